// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/pdf_export.h"

#include "app/log.h"
#include "capture/pdf_text_layer.h"
#include "capture/pdf_writer.h"
#include "modes/picture_file.h"
#include "ocr/page_recognition.h"
#include "platform/usable_cpus.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <hpdf.h>

namespace {

// libharu's limits for a page side, in points (one point per pixel here).
constexpr HPDF_UINT kMinPageSide = 3;
constexpr HPDF_UINT kMaxPageSide = 14400;

// Both limits count as fitting. A reader that cannot tell a size reports -1 for each side, which
// fails here too.
bool fitsOnAPage(int side)
{
    return side >= int(kMinPageSide) && side <= int(kMaxPageSide);
}

void HPDF_STDCALL ignoreError(HPDF_STATUS, HPDF_STATUS, void*)
{
    // Returning lets the failing call report NULL; the probe reads that.
}

bool cancelRequested(const PdfExportProgress* progress)
{
    return progress && progress->cancel;
}

void beginStage(PdfExportProgress* progress, PdfExportProgress::Stage stage, int pages)
{
    if (progress)
        progress->begin(stage, pages);
}

void pageDone(PdfExportProgress* progress)
{
    if (progress)
        progress->pageDone();
}

// The files keep the order of pages, because writePagesToPdf() pairs words[i] with the i-th
// placeable page.
PageRecognition recognizePlaceable(const QStringList& pages, const std::string& languages,
                                   PdfExportProgress* progress)
{
    std::vector<std::string> files;
    for (const QString& page : pages)
        files.push_back(QFile::encodeName(page).toStdString());
    beginStage(progress, PdfExportProgress::Reading, static_cast<int>(files.size()));
    return recognizeFiles(
        files, languages, recognitionWorkersFor(static_cast<int>(usableCpuCount())),
        [progress] { return cancelRequested(progress); }, [progress] { pageDone(progress); });
}

// Takes no page number: the layer belongs to the page pdf_addPage() placed last, so call it right
// after that. page serves the log line only, and a failed layer leaves the picture page in the
// document.
void addLayer(const std::vector<RecognizedWord>& words, const QString& page)
{
    if (words.empty())
        logText("text layer: no text found on " + page);
    else if (pdf_addTextLayer(words) != 0)
        logText("text layer: could not be added to " + page);
}

} // namespace

// The checks run from cheap to costly: extension, file, format, declared size, full decode, then a
// trial load by libharu itself.
bool pdfCanPlacePage(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    const bool jpeg = ext == "jpg" || ext == "jpeg";
    if (!jpeg && ext != "png")
        return false;
    if (!QFileInfo(path).isFile())
        return false;
    // The content must match the loader libharu is given: libharu hands PNG
    // data to libpng without a recovery point, so a damaged PNG would abort
    // the process inside it.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A PNG renamed to scan.jpg reports "png" where "jpeg" is expected and is refused.
    if (reader.format() != (jpeg ? "jpeg" : "png"))
        return false;
    // What no page can hold is refused before anything is decoded.
    const QSize declared = reader.size();
    if (!fitsOnAPage(declared.width()) || !fitsOnAPage(declared.height()) || !pictureDecodesCompletely(path))
        return false;

    // A throwaway document, used only to see whether libharu takes the picture; it is never saved.
    HPDF_Doc doc = HPDF_New(ignoreError, nullptr);
    if (!doc)
        return false;
    const QByteArray file = path.toUtf8();
    HPDF_Image image = jpeg ? HPDF_LoadJpegImageFromFile(doc, file.constData())
                            : HPDF_LoadPngImageFromFile(doc, file.constData());
    bool ok = false;
    if (image) {
        const HPDF_UINT w = HPDF_Image_GetWidth(image);
        const HPDF_UINT h = HPDF_Image_GetHeight(image);
        ok = fitsOnAPage(int(w)) && fitsOnAPage(int(h));
    }
    // The image belongs to the document and is freed with it, so its sizes have to be read before
    // this.
    HPDF_Free(doc);
    return ok;
}

// Hands out a copy made under the lock, so page, pages and steps belong to the same moment.
PdfExportProgress::State PdfExportProgress::state() const
{
    const std::lock_guard<std::mutex> hold(lock);
    return current;
}

void PdfExportProgress::start(int pages, int stages)
{
    const std::lock_guard<std::mutex> hold(lock);
    current = State();
    current.pages = pages;
    current.stepsTotal = pages * stages;
    exportPages = pages;
    // The checking stage starts here without a begin() call, so it is already counted.
    stagesBegun = 1;
}

void PdfExportProgress::begin(Stage stage, int stagePages)
{
    const std::lock_guard<std::mutex> hold(lock);
    current.stage = stage;
    current.page = 0;
    current.pages = stagePages;
    // The pages this stage leaves out are done with.
    current.steps = stagesBegun * exportPages + (exportPages - stagePages);
    ++stagesBegun;
}

void PdfExportProgress::pageDone()
{
    const std::lock_guard<std::mutex> hold(lock);
    ++current.page;
    ++current.steps;
}

// started stays false only when pdf_start() fails. The earlier exits set it themselves, so a
// caller can tell a refused start from a stop or a list with nothing to place.
PdfExportResult writePagesToPdf(const QString& pdfPath, const QStringList& pages,
                                const std::string& textLanguages, PdfExportProgress* progress)
{
    PdfExportResult result;
    // Without languages there is no reading stage, so the total counts two stages instead of
    // three.
    if (progress)
        progress->start(pages.size(), textLanguages.empty() ? 2 : 3);
    QStringList placeable;
    for (const QString& page : pages) {
        if (cancelRequested(progress)) {
            result.started = true;
            result.cancelled = true;
            return result;
        }
        if (QFileInfo::exists(page) && pdfCanPlacePage(page))
            placeable << page;
        else
            result.skipped << page;
        pageDone(progress);
    }
    if (placeable.isEmpty()) {
        // A PDF without pages is not a valid document: write none.
        result.started = true;
        return result;
    }
    PageRecognition text;
    if (!textLanguages.empty()) {
        // Reading comes before pdfDocumentMutex is taken, so another document can be written in
        // the meantime.
        text = recognizePlaceable(placeable, textLanguages, progress);
        if (text.cancelled) {
            result.started = true;
            result.cancelled = true;
            return result;
        }
    }
    // Begun before the lock: while another document holds it, the progress shows writing with no
    // page done.
    beginStage(progress, PdfExportProgress::Writing, placeable.size());
    const std::lock_guard<std::mutex> lock(pdfDocumentMutex);
    const QByteArray target = pdfPath.toUtf8();
    if (pdf_start(target.constData()) != 0)
        return result;
    result.started = true;
    for (int i = 0; i < placeable.size() && !cancelRequested(progress); ++i) {
        const QByteArray file = placeable[i].toUtf8();
        pdf_addPage(file.constData());
        // Counts pages handed over, whatever pdf_addPage() made of them.
        ++result.pages;
        // words is empty when no languages were given, and indexing it would then be out of range.
        if (!text.words.empty())
            addLayer(text.words[i], placeable[i]);
        pageDone(progress);
    }
    // Asked again after the loop, to catch a request that came during the last page. Later
    // requests have no effect, as the document is then finished.
    if (cancelRequested(progress)) {
        // Nothing of a stopped export is written, however far it got.
        pdf_abandon();
        result.cancelled = true;
        return result;
    }
    if (pdf_end() == 0) {
        // Read while the mutex is still held, since the next document may change outPdfPath.
        result.path = QString::fromStdString(outPdfPath);
        result.written = QFileInfo::exists(result.path);
    }
    return result;
}
