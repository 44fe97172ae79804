// SPDX-License-Identifier: GPL-3.0-or-later
// scanner.ini as the user (or a damaged disk) left it: every option read is
// one the window offers, each replaced key has its log line, and what is
// written back reads again as the same options, with nothing to replace, here
// and through the settings library.

#include "app/globals.h"
#include "app/settings.h"
#include "fuzz_support.h"

#include <QSettings>
#include <QVariantList>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

namespace {

QVariantList options()
{
    return {colorMode,  cutMode.load(), fNameType, fImgformat,
            fRecformat, ImgQuality,     sLanguage, SaveFolderPath};
}

QVariantList optionsThroughTheLibrary(const QString& path)
{
    QSettings library(path, QSettings::IniFormat);
    library.beginGroup("Set");
    const auto number = [&](const char* key) { return library.value(key).toInt(); };
    return {number("colorMode"),
            number("cutMode"),
            number("NameType"),
            number("Imgformat"),
            library.value("Recformat").toString(),
            number("ImgQuality"),
            number("Language"),
            library.value("SaveFolderPath").toString()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    // QSettings caches a file by its name: every input gets names of its own.
    static int n = 0;
    ++n;
    const QString read = QString("%1/Documents/scanner-%2.ini").arg(fuzzHome()).arg(n);
    const QString again = QString("%1/Documents/again-%2.ini").arg(fuzzHome()).arg(n);
    writeFile(read, fuzzBytes(data, size));

    const QStringList replaced = readcfgini(read);
    for (const QString& line : replaced)
        FUZZ_CHECK(line.startsWith("settings: "));
    FUZZ_CHECK(colorMode >= 0 && colorMode <= 3 && cutMode >= 0 && cutMode <= 3);
    FUZZ_CHECK(fNameType >= 0 && fNameType <= 4 && fImgformat >= 0 && fImgformat <= 4);
    FUZZ_CHECK(ImgQuality >= 1 && ImgQuality <= 100 && sLanguage >= 0 && sLanguage <= 1);
    FUZZ_CHECK(QStringList({"mov", "avi", "mp4"}).contains(fRecformat) && !SaveFolderPath.isEmpty());

    const QVariantList first = options();
    FUZZ_CHECK(writecfgini(again));
    FUZZ_CHECK(readcfgini(again).isEmpty());
    FUZZ_CHECK(options() == first);
    FUZZ_CHECK(optionsThroughTheLibrary(again) == first);

    QFile::remove(read);
    QFile::remove(again);
    return 0;
}
