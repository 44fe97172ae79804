// SPDX-License-Identifier: GPL-3.0-or-later
// Text recognition: one camera-sized page and ten pages through our engine
// (loaded once and reused; ten pages side by side, one engine per worker)
// beside the tesseract command-line tool on the same pictures with the same
// language and page segmentation, in one run. Prints time per page and word
// accuracy against the drawn text on both sides, and for the page as a
// searchable PDF the in-order accuracy of pdftotext's reading and the size,
// beside the tool's own PDF of the same JPEG.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "capture/pdf_text_layer.h"
#include "capture/pdf_writer.h"
#include "ocr/page_recognition.h"
#include "ocr/text_recognizer.h"
#include "platform/usable_cpus.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"
#include "text_pages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QStringList kLines = {
    "Calmerix turns every page under the camera into a searchable file for the archive",
    "The quick brown fox jumps over the lazy dog while the teacher reads aloud to the class",
    "Invoice number 2026 of December lists seven boxes of paper and three bottles of ink",
    "Archivists scan every page of the old town register before the ink fades away",
    "Clerks find a contract again by one word of it years after it was signed",
};

QStringList wordsOf(const std::vector<RecognizedWord>& words)
{
    QStringList texts;
    for (const RecognizedWord& w : words) {
        texts << QString::fromStdString(w.text);
    }
    return texts;
}

QStringList split(const QString& text)
{
    return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char** argv)
{
    enterPrivateHome();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const TextPage page = drawTextPage({3264, 2448}, kLines, "Liberation Sans");
    QStringList drawn;
    for (const DrawnWord& w : page.words) {
        drawn << w.text;
    }
    const QString pagePath = dir.path() + "/page.jpg";
    page.picture.save(pagePath);
    const cv::Mat picture = cv::imread(pagePath.toStdString(), cv::IMREAD_COLOR);

    // One page, our engine (loaded before the clock starts, as the
    // application keeps it) beside one tool run (which must load its own).
    TextRecognizer engine("eng");
    engine.recognize(picture); // warm-up
    QElapsedTimer clock;
    clock.start();
    const std::vector<RecognizedWord> ours = engine.recognize(picture);
    const double oursMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QString cli = QString::fromUtf8(runTool("tesseract", {pagePath, "-", "-l", "eng", "--psm", "3"}));
    const double cliMs = clock.nsecsElapsed() / 1e6;
    std::printf("one 3264x2448 page: ours %.0f ms (accuracy %.3f), tesseract tool %.0f ms (accuracy %.3f)\n",
                oursMs, wordAccuracy(drawn, wordsOf(ours)), cliMs, wordAccuracy(drawn, split(cli)));

    // The page as a searchable PDF, read back by pdftotext.
    const QString oursPdf = dir.path() + "/ours.pdf";
    clock.restart();
    {
        const std::lock_guard<std::mutex> lock(pdfDocumentMutex);
        pdf_start(oursPdf.toUtf8().constData());
        pdf_addPage(pagePath.toUtf8().constData());
        pdf_addTextLayer(ours);
        pdf_end();
    }
    const double oursPdfMs = oursMs + clock.nsecsElapsed() / 1e6;
    clock.restart();
    runTool("tesseract", {pagePath, dir.path() + "/tool", "-l", "eng", "--psm", "3", "pdf"});
    const double toolPdfMs = clock.nsecsElapsed() / 1e6;
    const QString toolPdf = dir.path() + "/tool.pdf";
    const auto inOrder = [&](const QString& pdf) {
        return wordAccuracy(drawn, split(QString::fromUtf8(runTool("pdftotext", {pdf, "-"}))));
    };
    std::printf(
        "the page as a searchable PDF (recognised and written): ours %.0f ms, in order %.3f, %lld bytes; "
        "tesseract tool's PDF %.0f ms, in order %.3f, %lld bytes\n",
        oursPdfMs, inOrder(oursPdf), static_cast<long long>(QFileInfo(oursPdf).size()), toolPdfMs,
        inOrder(toolPdf), static_cast<long long>(QFileInfo(toolPdf).size()));

    // Ten pages: side by side, one engine per worker, as an export runs them;
    // the tool reads the same ten files from a list in one run.
    const int pages = 10;
    const int workers = recognitionWorkersFor(static_cast<int>(usableCpuCount()));
    QStringList list;
    for (int i = 0; i < pages; ++i) {
        list << pagePath;
    }
    QFile listFile(dir.path() + "/pages.txt");
    listFile.open(QIODevice::WriteOnly);
    listFile.write(list.join('\n').toUtf8() + "\n");
    listFile.close();
    // The export's own path: pages read side by side, engines kept.
    std::vector<std::string> files(pages, pagePath.toStdString());
    recognizeFiles({files.front()}, "eng", workers, nullptr, nullptr); // loads the engines once
    clock.restart();
    const PageRecognition read = recognizeFiles(files, "eng", workers, nullptr, nullptr);
    const double oursTen = clock.nsecsElapsed() / 1e6;
    std::vector<double> accuracy;
    for (const auto& words : read.words) {
        accuracy.push_back(wordAccuracy(drawn, wordsOf(words)));
    }
    clock.restart();
    const QString cliTen =
        QString::fromUtf8(runTool("tesseract", {listFile.fileName(), "-", "-l", "eng", "--psm", "3"}));
    const double cliTenMs = clock.nsecsElapsed() / 1e6;
    const double cliTenAccuracy = wordAccuracy(QStringList(drawn) << drawn << drawn << drawn << drawn << drawn
                                                                  << drawn << drawn << drawn << drawn,
                                               split(cliTen));
    std::printf("ten pages on %d cores: ours %.0f ms (%.0f ms a page, %d workers, accuracy %.3f), "
                "tesseract tool %.0f ms (%.0f ms a page, accuracy %.3f)\n",
                static_cast<int>(usableCpuCount()), oursTen, oursTen / pages, workers,
                *std::min_element(accuracy.begin(), accuracy.end()), cliTenMs, cliTenMs / pages,
                cliTenAccuracy);

    // A searchable export of the ten pages from the window: the longest
    // pause of the interface thread's event loop (a 5 ms timer's gaps).
    MainWindow window;
    window.show();
    QDir().mkpath(SaveFolderPath);
    auto* pdfList = window.findChild<QListWidget*>("pdflistWidget");
    for (int i = 0; i < pages; ++i) {
        const QString page = SaveFolderPath + QString("/page%1.jpg").arg(i);
        QFile::copy(pagePath, page);
        window.addToPdfImageList(page, QFileInfo(page).fileName());
    }
    isSearchablePdf = true;
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    ticker.start();
    sinceTick.start();
    clock.restart();
    window.exportCheckedEntriesToPdf(pdfList, "searchable.pdf");
    const QString written = window.waitForExport();
    std::printf(
        "searchable export of ten pages from the window: %.0f ms, longest pause of the window %lld ms%s\n",
        clock.nsecsElapsed() / 1e6, static_cast<long long>(std::max(longest, sinceTick.elapsed())),
        written.isEmpty() ? " (NOTHING WRITTEN)" : "");
    return 0;
}
