// Text recognition: one camera-sized page and ten pages through our engine
// (loaded once and reused; ten pages side by side, one engine per worker)
// beside the tesseract command-line tool on the same pictures with the same
// language and page segmentation, in one run. Prints time per page and word
// accuracy against the drawn text on both sides.

#include "ocr/text_recognizer.h"
#include "support/pdf_probe.h"
#include "text_pages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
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

int allowedCores()
{
    cpu_set_t set;
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const TextPage page = drawTextPage({3264, 2448}, kLines, "Liberation Sans");
    QStringList drawn;
    for (const DrawnWord& w : page.words) {
        drawn << w.text;
    }
    const QString png = dir.path() + "/page.png";
    page.picture.save(png);
    const cv::Mat picture = cv::imread(png.toStdString(), cv::IMREAD_COLOR);

    // One page, our engine (loaded before the clock starts, as the
    // application keeps it) beside one tool run (which must load its own).
    TextRecognizer engine("eng");
    engine.recognize(picture); // warm-up
    QElapsedTimer clock;
    clock.start();
    const std::vector<RecognizedWord> ours = engine.recognize(picture);
    const double oursMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QString cli = QString::fromUtf8(runTool("tesseract", {png, "-", "-l", "eng", "--psm", "3"}));
    const double cliMs = clock.nsecsElapsed() / 1e6;
    std::printf("one 3264x2448 page: ours %.0f ms (accuracy %.3f), tesseract tool %.0f ms (accuracy %.3f)\n",
                oursMs, wordAccuracy(drawn, wordsOf(ours)), cliMs, wordAccuracy(drawn, split(cli)));

    // Ten pages: side by side, one engine per worker, as an export runs them;
    // the tool reads the same ten files from a list in one run.
    const int pages = 10;
    const int workers = std::min(allowedCores(), pages);
    QStringList list;
    for (int i = 0; i < pages; ++i) {
        list << png;
    }
    QFile listFile(dir.path() + "/pages.txt");
    listFile.open(QIODevice::WriteOnly);
    listFile.write(list.join('\n').toUtf8() + "\n");
    listFile.close();
    std::vector<double> accuracy(pages);
    clock.restart();
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            TextRecognizer mine("eng");
            for (int i = next++; i < pages; i = next++) {
                accuracy[i] = wordAccuracy(drawn, wordsOf(mine.recognize(picture)));
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const double oursTen = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QString cliTen =
        QString::fromUtf8(runTool("tesseract", {listFile.fileName(), "-", "-l", "eng", "--psm", "3"}));
    const double cliTenMs = clock.nsecsElapsed() / 1e6;
    const double cliTenAccuracy = wordAccuracy(QStringList(drawn) << drawn << drawn << drawn << drawn << drawn
                                                                  << drawn << drawn << drawn << drawn,
                                               split(cliTen));
    std::printf("ten pages on %d cores: ours %.0f ms (%.0f ms a page, %d workers, accuracy %.3f), "
                "tesseract tool %.0f ms (%.0f ms a page, accuracy %.3f)\n",
                allowedCores(), oursTen, oursTen / pages, workers,
                *std::min_element(accuracy.begin(), accuracy.end()), cliTenMs, cliTenMs / pages,
                cliTenAccuracy);
    return 0;
}
