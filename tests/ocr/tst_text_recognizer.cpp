// SPDX-License-Identifier: GPL-3.0-or-later
// Text recognition on drawn pages: the words come back, in order, at the
// places they were drawn.

#include "ocr/page_recognition.h"
#include "ocr/text_recognizer.h"
#include "text_pages.h"

#include <QGuiApplication>
#include <QtTest>

#include <opencv2/imgproc.hpp>

namespace {

// Each string is drawn as one row, so checkLines() expects three lines. Words such as "the" and
// "of" occur several times, which is why englishPage() looks for the nearest match.
const QStringList kEnglish = {
    "The quick brown fox jumps over the lazy dog while the teacher reads",
    "Invoice number 2026 of December lists seven boxes of paper and ink",
    "Archivists scan every page of the old town register before it fades",
};

// Takes an image of three bytes per pixel. The view borrows the QImage's memory, and
// bytesPerLine() is needed as its step because QImage pads rows to four bytes: 1633 pixels take
// 4899 bytes but a row spans 4900. cvtColor() fills a matrix of its own, so the result outlives
// the image.
cv::Mat toMat(const QImage& rgb)
{
    cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()), rgb.bytesPerLine());
    cv::Mat bgr;
    cv::cvtColor(view, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

QStringList textsOf(const std::vector<RecognizedWord>& words)
{
    QStringList texts;
    for (const RecognizedWord& w : words) {
        texts << QString::fromStdString(w.text);
    }
    return texts;
}

} // namespace

// The tests go from engines and pictures that can give no words to drawn pages whose words are
// known. For those, drawTextPage() supplies both the picture and the box of each word, and the
// recognized words are held against them for text, place and line number.
class TestTextRecognizer : public QObject
{
    Q_OBJECT

private slots:
    void languagesFollowTheInterface()
    {
        QCOMPARE(recognitionLanguages(0), std::string("eng"));
        QCOMPARE(recognitionLanguages(1), std::string("chi_sim+eng"));
    }

    void unknownLanguageIsNotReady()
    {
        TextRecognizer engine("xx_nonexistent");
        QVERIFY(!engine.ready());
        // An engine that is not ready must still accept a picture and answer with no words.
        QVERIFY(engine.recognize(cv::Mat(100, 100, CV_8UC1, cv::Scalar(255))).empty());
    }

    void unusablePicturesGiveNoWords()
    {
        TextRecognizer engine("eng");
        // Without this check, the empty results below could come from an engine that never loaded
        // its language.
        QVERIFY(engine.ready());
        QVERIFY(engine.recognize(cv::Mat()).empty());
        QVERIFY(engine.recognize(cv::Mat(50, 50, CV_16UC1, cv::Scalar(0))).empty());
        // Unlike the two before it, this picture is usable; it is plain white and has nothing to
        // read.
        QVERIFY(engine.recognize(cv::Mat(400, 400, CV_8UC3, cv::Scalar(255, 255, 255))).empty());
    }

    // A page file that declares more pixels than OpenCV decodes (one replaced
    // after the export checked it) is read as a page without words; the
    // decoder's exception must not end the worker, and the program with it.
    void pageOverTheDecodersCapGivesNoWords()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.pgm");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The header alone is enough, as the size is checked before any pixels are read: 40000 by
        // 40000 is 1,600,000,000 pixels, above OpenCV's default limit of 1,073,741,824.
        file.write("P5\n40000 40000\n255\n");
        file.close();
        const PageRecognition read =
            recognizeFiles({QFile::encodeName(path).toStdString()}, "eng", 1, nullptr, nullptr);
        QVERIFY(!read.cancelled);
        // The unreadable page keeps its entry, so the word lists still match the files one to one.
        QCOMPARE(read.words.size(), size_t(1));
        QVERIFY(read.words[0].empty());
    }

    // Each drawn row is one line: its words numbered alike, lines counted up
    // in reading order, and the line's rows reaching over each word's box.
    static void checkLines(const TextPage& page, const std::vector<RecognizedWord>& words)
    {
        int rows = 0;
        for (int i = 0; i < page.words.size(); ++i) {
            // A word opens a new row when its top lies below the bottom of the word before it;
            // words side by side overlap in height and count once.
            rows += i == 0 || page.words[i].box.top() > page.words[i - 1].box.bottom() ? 1 : 0;
        }
        int previous = -1;
        int lineCentre = 0;
        for (const RecognizedWord& w : words) {
            const QString text = QString::fromStdString(w.text);
            // Going back a line, or skipping from 0 to 2, fails here.
            QVERIFY2(w.line == previous || w.line == previous + 1, qPrintable(text));
            const int centre = w.box.y + w.box.height / 2;
            if (w.line != previous) {
                lineCentre = centre;
            }
            previous = w.line;
            // Centres are measured from the line's first word. With lineRows from 100 to 160 the
            // size is 60, so a centre 29 rows away passes and one 30 away fails.
            QVERIFY2(std::abs(centre - lineCentre) < w.lineRows.size() / 2, qPrintable(text));
            // A quarter of the word's height is allowed at both edges: a box 40 high may stick out
            // of its line's rows by 10.
            const int slack = w.box.height / 4;
            QVERIFY2(w.lineRows.start <= w.box.y + slack && w.lineRows.end >= w.box.br().y - slack,
                     qPrintable(QString("%1: %2..%3 against %4..%5")
                                    .arg(text)
                                    .arg(w.lineRows.start)
                                    .arg(w.lineRows.end)
                                    .arg(w.box.y)
                                    .arg(w.box.br().y)));
        }
        QCOMPARE(previous + 1, rows);
    }

    // A camera-sized English page, read twice by one engine: the words, their
    // order and their places.
    void englishPage()
    {
        const TextPage page = drawTextPage({3264, 2448}, kEnglish, "Liberation Sans");
        TextRecognizer engine("eng");
        QStringList drawn;
        for (const DrawnWord& w : page.words) {
            drawn << w.text;
        }
        // The second pass shows whether anything kept from the first changes the result.
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<RecognizedWord> words = engine.recognize(toMat(page.picture));
            const double accuracy = wordAccuracy(drawn, textsOf(words));
            QVERIFY2(accuracy >= 0.95,
                     qPrintable(QString::number(accuracy) + ": " + textsOf(words).join(' ')));
            for (const RecognizedWord& w : words) {
                // The nearest drawn word of the same text (words repeat).
                const QString text = QString::fromStdString(w.text);
                const QPoint centre(w.box.x + w.box.width / 2, w.box.y + w.box.height / 2);
                int nearest = INT_MAX;
                for (const DrawnWord& d : page.words) {
                    if (d.text == text) {
                        nearest = std::min(nearest, (centre - d.box.center()).manhattanLength());
                    }
                }
                // A misread word matches no drawn one, keeps INT_MAX and passes; the accuracy
                // check above limits how many there can be. For the rest, 12 across and 7 down
                // makes 19 and passes, 12 and 8 makes 20 and fails.
                QVERIFY2(nearest == INT_MAX || nearest < 20, qPrintable(text));
            }
            // A failed check in checkLines() returns only from that function: the test is marked
            // failed, but this loop goes on.
            checkLines(page, words);
        }
    }

    void chinesePage()
    {
        const QStringList lines = {QString::fromUtf8("文件 扫描 图片 合并 页面"),
                                   QString::fromUtf8("老师 学生 档案 记录 书本")};
        const TextPage page = drawTextPage({1632, 1224}, lines, "WenQuanYi Micro Hei");
        TextRecognizer engine(recognitionLanguages(1));
        QVERIFY(engine.ready());
        const QString found = textsOf(engine.recognize(toMat(page.picture))).join("");
        int hits = 0, total = 0;
        // Taken by value because remove() changes the string. Characters are compared one by one,
        // without spaces, so it does not matter how the engine splits them into words, nor in what
        // order they come.
        for (QString line : lines) {
            for (const QChar c : line.remove(' ')) {
                ++total;
                hits += found.contains(c) ? 1 : 0;
            }
        }
        // The two lines hold 20 characters, so at least 18 must be found.
        QVERIFY2(hits >= total * 9 / 10, qPrintable(found));
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestTextRecognizer test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_text_recognizer.moc"
