// The mode probe's output as the companion tool's pipe hands it over, in
// pieces that may end anywhere.

#include "camera/probe_parser.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    // The first byte chooses where the pipe cuts the rest.
    const int step = size > 0 ? 1 + data[0] % 64 : 1;
    ProbeOutput whole;
    ProbeOutput pieces;
    whole.append(bytes);
    for (int at = 0; at < bytes.size(); at += step)
        pieces.append(bytes.mid(at, step));
    if (!bytes.contains('\0'))
        FUZZ_CHECK(whole.all() == pieces.all());

    QStringList resList{"stale"};
    QStringList fpsList{"stale"};
    pieces.parse(resList, fpsList);
    FUZZ_CHECK(resList.size() == fpsList.size());
    for (const QString& size : qAsConst(resList)) {
        int width = -1;
        int height = -1;
        if (!splitResolution(size, width, height))
            FUZZ_CHECK(width == -1 && height == -1);
    }
    return 0;
}
