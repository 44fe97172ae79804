// SPDX-License-Identifier: GPL-3.0-or-later
// The orientation a virtual camera's JPEG photo carries in its EXIF block:
// the photo is a user's file, its markers and directories whatever a camera
// or an editor wrote.

#include "fuzz_support.h"
#include "platform/exif_orientation.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

// Input: the file's bytes; most inputs start as a JPEG with an APP1 block.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    static const QString path = fuzzHome() + "/photo.jpg";
    writeFile(path, fuzzBytes(data, size));
    const int orientation = exifOrientation(path);
    FUZZ_CHECK(orientation >= 1 && orientation <= 8);
    const QByteArray filters = uprightFilters(orientation);
    FUZZ_CHECK(orientation == 1 ? filters.isEmpty() : filters.startsWith(','));
    return 0;
}
