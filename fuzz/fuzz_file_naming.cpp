// SPDX-License-Identifier: GPL-3.0-or-later
// A decoded code's text as a file name: whatever the code holds, the file
// lands in the save folder under one plain name, which the system accepts
// unless it is too long for a file name (the capture then keeps its planned
// name). Cleaned names are never hidden and copy to FAT and NTFS sticks.

#include "capture/file_naming.h"
#include "fuzz_support.h"

#include <QFileInfo>

#include <climits>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    QDir(fuzzHome()).mkpath("Image");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const std::string code(reinterpret_cast<const char*>(data), size);
    const std::string folder = fuzzHome().toStdString() + "/Image/";

    const std::string clean = cleanCodeText(code);
    FUZZ_CHECK(clean.size() <= code.size());
    for (const char c : clean)
        FUZZ_CHECK(c != '/' && c != '\0' && std::strchr("\\:*?<>|\"\x7F", c) == nullptr);
    // Never hidden, nothing FAT or NTFS would drop at the end, room for the suffixes.
    FUZZ_CHECK(clean.empty() || (clean.front() != '.' && clean.front() != ' '));
    FUZZ_CHECK(clean.empty() || (clean.back() != '.' && clean.back() != ' '));
    FUZZ_CHECK(clean.size() <= size_t(kMaxStemBytes));
    FUZZ_CHECK(QString::fromStdString(clean).toStdString() == clean); // well-formed UTF-8

    const std::string named = codeNamedPath(folder + "0.jpg", code);
    if (named.empty())
        return 0;
    FUZZ_CHECK(named.compare(0, folder.size(), folder) == 0);
    const std::string name = named.substr(folder.size());
    FUZZ_CHECK(name.find('/') == std::string::npos && name != "." && name != "..");
    FUZZ_CHECK(name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0);

    // The system takes the name as the writers hand it on: the file is
    // created there, and only there.
    QFile file(QString::fromStdString(named));
    if (QFileInfo(file).fileName().toUtf8().size() > NAME_MAX)
        return 0;
    FUZZ_CHECK(file.open(QIODevice::NewOnly));
    file.close();
    FUZZ_CHECK(QFileInfo(file).absolutePath() + "/" == QString::fromStdString(folder));
    FUZZ_CHECK(file.remove());

    const std::string piece = pieceName(named, 2);
    FUZZ_CHECK(piece.compare(0, folder.size(), folder) == 0 &&
               piece.find('/', folder.size()) == std::string::npos);
    return 0;
}
