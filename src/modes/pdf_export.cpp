#include "modes/pdf_export.h"

#include "capture/pdf_writer.h"
#include "modes/picture_file.h"

#include <QFileInfo>
#include <QImageReader>

#include <hpdf.h>

namespace {

// libharu's limits for a page side, in points (one point per pixel here).
constexpr HPDF_UINT kMinPageSide = 3;
constexpr HPDF_UINT kMaxPageSide = 14400;

void HPDF_STDCALL ignoreError(HPDF_STATUS, HPDF_STATUS, void*)
{
    // Returning lets the failing call report NULL; the probe reads that.
}

} // namespace

bool pdfCanPlacePage(const QString& path)
{
    const QString ext = path.right(3);
    if (ext != "jpg" && ext != "png")
        return false;
    if (!QFileInfo(path).isFile())
        return false;
    // The content must match the loader libharu is given: libharu hands PNG
    // data to libpng without a recovery point, so a damaged PNG would abort
    // the process inside it.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != (ext == "jpg" ? "jpeg" : "png") || !pictureDecodesCompletely(path))
        return false;

    HPDF_Doc doc = HPDF_New(ignoreError, nullptr);
    if (!doc)
        return false;
    const QByteArray file = path.toUtf8();
    HPDF_Image image = ext == "jpg" ? HPDF_LoadJpegImageFromFile(doc, file.constData())
                                    : HPDF_LoadPngImageFromFile(doc, file.constData());
    bool ok = false;
    if (image) {
        const HPDF_UINT w = HPDF_Image_GetWidth(image);
        const HPDF_UINT h = HPDF_Image_GetHeight(image);
        ok = w >= kMinPageSide && h >= kMinPageSide && w <= kMaxPageSide && h <= kMaxPageSide;
    }
    HPDF_Free(doc);
    return ok;
}

PdfExportResult writePagesToPdf(const QString& pdfPath, const QStringList& pages)
{
    PdfExportResult result;
    QStringList placeable;
    for (const QString& page : pages) {
        if (QFileInfo::exists(page) && pdfCanPlacePage(page))
            placeable << page;
        else
            result.skipped << page;
    }
    if (placeable.isEmpty()) {
        // A PDF without pages is not a valid document: write none.
        result.started = true;
        return result;
    }
    const std::lock_guard<std::mutex> lock(pdfDocumentMutex);
    const QByteArray target = pdfPath.toUtf8();
    if (pdf_start(target.constData()) != 0)
        return result;
    result.started = true;
    for (const QString& page : placeable) {
        const QByteArray file = page.toUtf8();
        pdf_addPage(file.constData());
        ++result.pages;
    }
    if (pdf_end() == 0) {
        result.path = QString::fromStdString(outPdfPath);
        result.written = QFileInfo::exists(result.path);
    }
    return result;
}
