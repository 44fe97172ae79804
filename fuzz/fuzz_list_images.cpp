// SPDX-License-Identifier: GPL-3.0-or-later
// Picture files added to the image list and the Multi-pdf list, and exported
// into a PDF: JPEG, PNG, TIFF and BMP through the decoders the application
// uses (Qt's image readers for the tiles, libharu and the PDF writer for the
// export).

#include "fuzz_support.h"
#include "modes/pdf_export.h"
#include "modes/picture_file.h"
#include "modes/thumbnail_tile.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QGuiApplication>(argc, argv);
    return 0;
}

namespace {

// Like FFmpeg's decoder fuzzers, pictures that declare more pixels than this
// are not decoded: the run would measure the decoders' speed, not find faults.
constexpr qint64 kMaxPixels = 4096 * 4096 / 16;

const char* const kExtensions[] = {"jpg", "png", "tif", "bmp"};

} // namespace

// Input: one byte choosing the file's extension, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString ext = kExtensions[data[0] % 4];
    const QString path = fuzzHome() + "/Documents/page." + ext;
    writeFile(path, fuzzBytes(data + 1, size - 1));

    const QSize declared = declaredPictureSize(path);
    if (qint64(declared.width()) * declared.height() > kMaxPixels)
        return 0;
    for (const ThumbnailList list : {ThumbnailList::Image, ThumbnailList::Pdf})
        FUZZ_CHECK(makeFileThumbnailTile(path, list).size() == thumbnailTileSize(list));

    const QString pdf = fuzzHome() + "/Documents/export.pdf";
    const PdfExportResult result = writePagesToPdf(pdf, {path});
    FUZZ_CHECK(result.pages + result.skipped.size() == 1);
    FUZZ_CHECK(result.written == (result.pages == 1));
    if (result.written) {
        FUZZ_CHECK(result.path == pdf);
        FUZZ_CHECK(QFile::remove(pdf));
    }
    return 0;
}
