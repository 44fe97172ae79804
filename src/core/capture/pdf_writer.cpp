// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/pdf_writer.h"

#include "capture/free_name.h"
#include "capture/text_layer_queue.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <opencv2/imgcodecs.hpp>

#include <cstdio>
#include <memory>
#include <vector>

HPDF_Doc pdf = nullptr;
std::string outPdfPath;
std::mutex pdfDocumentMutex;

namespace {

// Set by error_handler; once set, the document under construction is dropped.
bool pdfFailed = false;
unsigned documentSerial = 0;

bool usable()
{
    return pdf != nullptr && !pdfFailed;
}

int addPageWith(HPDF_Image image)
{
    if (image == nullptr) {
        // libharu rejects some unreadable files without calling the handler.
        pdfFailed = true;
    }
    if (!usable()) {
        return -1;
    }
    HPDF_Page page = HPDF_AddPage(pdf);
    if (!usable() || page == nullptr) {
        return -1;
    }
    const HPDF_REAL w = static_cast<HPDF_REAL>(HPDF_Image_GetWidth(image));
    const HPDF_REAL h = static_cast<HPDF_REAL>(HPDF_Image_GetHeight(image));
    HPDF_Page_SetWidth(page, w);
    HPDF_Page_SetHeight(page, h);
    HPDF_Page_DrawImage(page, image, 0, 0, w, h);
    return usable() ? 0 : -1;
}

QByteArray nativePath(const QString& path)
{
    return QFile::encodeName(path);
}

} // namespace

bool pdf_usable()
{
    return usable();
}

unsigned pdf_documentSerial()
{
    return documentSerial;
}

void error_handler(HPDF_STATUS error_no, HPDF_STATUS detail_no, void* /*user_data*/)
{
    std::printf("ERROR: error_no=%04X, detail_no=%u\n", static_cast<unsigned>(error_no),
                static_cast<unsigned>(detail_no));
    std::fflush(stdout);
    // Returning lets libharu unwind its own call normally; the document is
    // abandoned instead of jumping across C++ frames.
    pdfFailed = true;
}

int pdf_start(const char* path)
{
    if (pdf != nullptr) {
        HPDF_Free(pdf); // a document left behind by an unfinished export
    }
    outPdfPath = path ? path : "";
    pdfFailed = false;
    ++documentSerial;
    pdf = HPDF_New(error_handler, nullptr);
    if (pdf != nullptr) {
        // Deflates PNG pages (a 7 MB PNG is not stored as 37 MB of raw
        // pixels) and the page contents; JPEG streams keep their own coding.
        HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    }
    if (pdf == nullptr || pdfFailed) {
        if (pdf != nullptr) {
            HPDF_Free(pdf);
            pdf = nullptr;
        }
        return -1;
    }
    return 0;
}

int pdf_addPage(const char* imagePath)
{
    if (!usable() || imagePath == nullptr) {
        return -1;
    }
    const std::string p(imagePath);
    // Pictures from cameras and phones: "PHOTO.JPG" and ".jpeg" as well.
    const QString ext = QFileInfo(QString::fromStdString(p)).suffix().toLower();
    const QByteArray native = nativePath(QString::fromStdString(p));
    HPDF_Image image = nullptr;
    if (ext == "png") {
        image = HPDF_LoadPngImageFromFile(pdf, native.constData());
    } else if (ext == "jpg" || ext == "jpeg") {
        // Loaded from memory: libharu's file loader leaks on some damaged
        // files. Neither loader reads past the header, so callers check that
        // the data is complete (pictureDecodesCompletely).
        QFile file(QString::fromStdString(p));
        if (!file.open(QIODevice::ReadOnly)) {
            qDebug() << "pdf_addPage: cannot read" << QString::fromStdString(p);
            pdfFailed = true;
            return -1;
        }
        const QByteArray bytes = file.readAll();
        return pdf_addJpegPage(reinterpret_cast<const unsigned char*>(bytes.constData()),
                               static_cast<size_t>(bytes.size()));
    } else {
        qDebug() << "pdf_addPage: not a jpg or png file:" << QString::fromStdString(p);
        pdfFailed = true;
        return -1;
    }
    return addPageWith(image);
}

int pdf_addJpegPage(const unsigned char* data, size_t size)
{
    if (!usable() || data == nullptr || size == 0) {
        pdfFailed = true;
        return -1;
    }
    return addPageWith(HPDF_LoadJpegImageFromMem(pdf, data, static_cast<HPDF_UINT>(size)));
}

int pdf_end()
{
    if (pdf == nullptr) {
        return -1;
    }
    QString written;
    if (!pdfFailed) {
        PendingFile file(QString::fromStdString(outPdfPath));
        if (file.prepare()) {
            const QByteArray temp = nativePath(file.tempPath());
            if (HPDF_SaveToFile(pdf, temp.constData()) == HPDF_OK && !pdfFailed) {
                written = file.publish();
            }
        }
    }
    HPDF_Free(pdf);
    pdf = nullptr;
    pdfFailed = false;
    if (written.isEmpty()) {
        qDebug() << "pdf_end: no document written for" << QString::fromStdString(outPdfPath);
        return -1;
    }
    outPdfPath = written.toStdString();
    return 0;
}

void pdf_abandon()
{
    if (pdf != nullptr) {
        HPDF_Free(pdf);
        pdf = nullptr;
    }
    pdfFailed = false;
}

int pdf_endToMemory(std::vector<unsigned char>* bytes)
{
    if (pdf == nullptr || bytes == nullptr) {
        return -1;
    }
    bool saved = !pdfFailed && HPDF_SaveToStream(pdf) == HPDF_OK && !pdfFailed;
    if (saved) {
        bytes->resize(HPDF_GetStreamSize(pdf));
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(bytes->size());
        // Asking for exactly the stream's size reads it whole without
        // reaching its end, which libharu would report as an error.
        saved =
            HPDF_ReadFromStream(pdf, bytes->data(), &size) == HPDF_OK && !pdfFailed && size == bytes->size();
    }
    HPDF_Free(pdf);
    pdf = nullptr;
    pdfFailed = false;
    return saved ? 0 : -1;
}

int TempImgToPdf(const char* pdfPath, cv::Mat image, std::string* written, const std::string& textLanguages,
                 int jpegQuality)
{
    if (written) {
        written->clear();
    }
    if (pdfPath == nullptr || image.empty()) {
        return -1;
    }
    // The page's JPEG is made in memory, so no intermediate file can clash
    // with a file of the user or be left behind.
    std::vector<unsigned char> jpeg;
    try {
        if (!cv::imencode(".jpg", image, jpeg, {cv::IMWRITE_JPEG_QUALITY, jpegQuality})) {
            return -1;
        }
    } catch (const cv::Exception& e) {
        qDebug() << "TempImgToPdf: JPEG encoding failed:" << e.what();
        return -1;
    }
    const std::lock_guard<std::mutex> lock(pdfDocumentMutex);
    if (pdf_start(pdfPath) != 0) {
        return -1;
    }
    pdf_addJpegPage(jpeg.data(), jpeg.size());
    if (pdf_end() != 0) {
        return -1;
    }
    if (written) {
        *written = outPdfPath;
    }
    if (!textLanguages.empty()) {
        addTextLayerLater(outPdfPath, std::move(jpeg), textLanguages);
    }
    return 0;
}
