// scanner.ini as the user (or a damaged disk) left it: what is read is
// written back and reads again as the same options.

#include "app/globals.h"
#include "app/settings.h"
#include "fuzz_support.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    // QSettings caches a file by its name: every input gets names of its own.
    static int n = 0;
    ++n;
    const QString read = QString("%1/Documents/scanner-%2.ini").arg(fuzzHome()).arg(n);
    const QString again = QString("%1/Documents/again-%2.ini").arg(fuzzHome()).arg(n);
    writeFile(read, fuzzBytes(data, size));

    readcfgini(read);
    const QVariantList first = options();
    writecfgini(again);
    readcfgini(again);
    FUZZ_CHECK(options() == first);

    QFile::remove(read);
    QFile::remove(again);
    return 0;
}
