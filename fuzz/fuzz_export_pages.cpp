// SPDX-License-Identifier: GPL-3.0-or-later
// Pages of a searchable PDF export: the picture bytes go through the export's
// own checks, OpenCV's decoder and the recognition engine, whose words become
// the page's text layer. The same bytes are also read straight by the
// recognition, as they would be when the file changed after the export
// checked it.

#include "fuzz_support.h"
#include "modes/pdf_export.h"
#include "modes/picture_file.h"
#include "ocr/page_recognition.h"

#include <QGuiApplication>

#include <opencv2/imgcodecs.hpp>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // OpenCV's decoders read formats the lists' header check does not know;
    // they get the same cap, read once at OpenCV's first decode.
    qputenv("OPENCV_IO_MAX_IMAGE_PIXELS", "65536");
    fuzzInitialize<QGuiApplication>(argc, argv);
    return 0;
}

namespace {

// Recognition takes about a millisecond per thousand pixels: pictures that
// declare more are not decoded, so that the run finds faults instead of
// measuring the engine.
constexpr qint64 kMaxPixels = 256 * 256;

const char* const kExtensions[] = {"jpg", "png"};

void checkWords(const std::vector<RecognizedWord>& words, const cv::Mat& picture)
{
    const cv::Rect whole(0, 0, picture.cols, picture.rows);
    for (const RecognizedWord& word : words) {
        FUZZ_CHECK(!word.text.empty());
        FUZZ_CHECK(QString::fromUtf8(word.text.c_str()).toUtf8() == QByteArray(word.text.c_str()));
        FUZZ_CHECK(word.box.area() > 0 && (word.box & whole) == word.box);
        FUZZ_CHECK(word.confidence >= 0 && word.confidence <= 100);
    }
}

} // namespace

// Input: one byte choosing the file's extension, then the file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = fuzzHome() + "/Documents/page." + kExtensions[data[0] % 2];
    writeFile(path, fuzzBytes(data + 1, size - 1));
    const QSize declared = declaredPictureSize(path);
    if (qint64(declared.width()) * declared.height() > kMaxPixels)
        return 0;

    const QString pdf = fuzzHome() + "/Documents/export.pdf";
    const PdfExportResult result = writePagesToPdf(pdf, {path}, "eng");
    FUZZ_CHECK(!result.cancelled);
    FUZZ_CHECK(result.pages + result.skipped.size() == 1);
    FUZZ_CHECK(result.written == (result.pages == 1));
    if (result.written) {
        FUZZ_CHECK(result.path == pdf);
        FUZZ_CHECK(QFile::remove(pdf));
    }

    const std::string file = QFile::encodeName(path).toStdString();
    const PageRecognition read = recognizeFiles({file}, "eng", 1, nullptr, nullptr);
    FUZZ_CHECK(!read.cancelled && read.words.size() == 1);
    if (!read.words[0].empty()) // words come only from a picture OpenCV decoded
        checkWords(read.words[0], cv::imread(file, cv::IMREAD_GRAYSCALE));
    return 0;
}
