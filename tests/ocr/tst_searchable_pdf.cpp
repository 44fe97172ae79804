// Searchable PDFs read back with poppler: the invisible words come back as
// the same Unicode text at their places, and the page's JPEG is untouched.

#include "capture/pdf_text_layer.h"
#include "capture/pdf_writer.h"
#include "capture/text_layer_queue.h"
#include "modes/pdf_export.h"
#include "ocr/text_recognizer.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"
#include "text_pages.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

namespace {

struct BoxedWord
{
    QString text;
    QRectF box; // points, from the page's top-left corner
};

// pdftotext -bbox: every word with its box, page after page.
QVector<BoxedWord> wordsOf(const QString& pdf)
{
    const QString xml = QString::fromUtf8(runTool("pdftotext", {"-bbox", pdf, "-"}));
    QVector<BoxedWord> words;
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        QString text = m.captured(5);
        text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
        words.append({text, box});
    }
    return words;
}

QByteArray jpegOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

cv::Mat decoded(const QByteArray& jpeg)
{
    return cv::imdecode(std::vector<uchar>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
}

// One page per picture, each with its recognised words; the path written.
QString writeSearchable(const QString& path, const QList<QByteArray>& jpegs, TextRecognizer& engine)
{
    if (pdf_start(path.toUtf8().constData()) != 0) {
        return QString();
    }
    for (const QByteArray& jpeg : jpegs) {
        pdf_addJpegPage(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size());
        pdf_addTextLayer(engine.recognize(decoded(jpeg)));
    }
    return pdf_end() == 0 ? QString::fromStdString(outPdfPath) : QString();
}

const QStringList kEnglish = {
    "Calmerix turns every page under the camera into a searchable file",
    "Teachers clerks and archivists find their words again years later",
};

} // namespace

class TestSearchablePdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Known words, no recognition: each comes back exactly, in its box.
    void wordsComeBackAtTheirBoxes()
    {
        const std::vector<RecognizedWord> words = {
            {"Invoice", cv::Rect(100, 80, 240, 40), 90},
            {"2026-12-18", cv::Rect(400, 80, 300, 40), 90},
            {"naïve", cv::Rect(100, 300, 150, 30), 90},
            {"文件扫描", cv::Rect(100, 500, 320, 80), 90},
        };
        const QImage page = [] {
            QImage p(800, 700, QImage::Format_RGB888);
            p.fill(Qt::white);
            return p;
        }();
        const QByteArray jpeg = jpegOf(page);
        QVERIFY(pdf_start((dir.path() + "/known.pdf").toUtf8().constData()) == 0);
        QCOMPARE(pdf_addJpegPage(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size()), 0);
        QCOMPARE(pdf_addTextLayer(words), 0);
        QCOMPARE(pdf_end(), 0);
        const QVector<BoxedWord> read = wordsOf(QString::fromStdString(outPdfPath));
        QCOMPARE(read.size(), int(words.size()));
        for (int i = 0; i < read.size(); ++i) {
            const RecognizedWord& w = words[i];
            QCOMPARE(read[i].text, QString::fromStdString(w.text));
            const QRectF drawn(w.box.x, w.box.y, w.box.width, w.box.height);
            for (const double edge :
                 {read[i].box.left() - drawn.left(), read[i].box.right() - drawn.right(),
                  read[i].box.top() - drawn.top(), read[i].box.bottom() - drawn.bottom()}) {
                QVERIFY2(std::abs(edge) <= 3, qPrintable(read[i].text));
            }
        }
        // Invisible: the page still looks like its picture alone.
        const QStringList jpegs = extractJpegs(QString::fromStdString(outPdfPath), dir.path() + "/known");
        QCOMPARE(jpegs.size(), 1);
        QFile embedded(jpegs.first());
        QVERIFY(embedded.open(QIODevice::ReadOnly));
        QCOMPARE(embedded.readAll(), jpeg);
    }

    // Boxes far from a word's natural shape are within libharu's limits:
    // the document is written and the words are there.
    void oddBoxesKeepTheDocument()
    {
        const std::vector<RecognizedWord> words = {{"I", cv::Rect(10, 10, 700, 20), 50},
                                                   {"Wide", cv::Rect(10, 100, 2, 60), 50},
                                                   {"tall", cv::Rect(400, 20, 40, 560), 50},
                                                   {"", cv::Rect(10, 300, 40, 20), 50},
                                                   {"zero", cv::Rect(10, 400, 0, 20), 50}};
        QImage page(800, 600, QImage::Format_RGB888);
        page.fill(Qt::white);
        const QByteArray jpeg = jpegOf(page);
        QVERIFY(pdf_start((dir.path() + "/odd.pdf").toUtf8().constData()) == 0);
        QCOMPARE(pdf_addJpegPage(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size()), 0);
        QCOMPARE(pdf_addTextLayer(words), 0);
        QCOMPARE(pdf_end(), 0);
        QStringList texts;
        for (const BoxedWord& w : wordsOf(QString::fromStdString(outPdfPath))) {
            texts << w.text;
        }
        QCOMPARE(texts, QStringList({"I", "Wide", "tall"}));
    }

    void noPageNoLayer() { QVERIFY(pdf_addTextLayer({{"word", cv::Rect(0, 0, 10, 10), 90}}) != 0); }

    // A camera-sized English page recognised and written: pdftotext finds
    // the words, the JPEG is byte for byte the captured one.
    void englishPageAtCameraSize()
    {
        const TextPage page = drawTextPage({3264, 2448}, kEnglish, "Liberation Sans");
        const QByteArray jpeg = jpegOf(page.picture);
        TextRecognizer engine("eng");
        const QString pdf = writeSearchable(dir.path() + "/english.pdf", {jpeg, jpeg}, engine);
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdfPageCount(pdf), 2);
        QStringList drawn;
        for (const DrawnWord& w : page.words) {
            drawn << w.text;
        }
        for (int p = 1; p <= 2; ++p) {
            const QString text = QString::fromUtf8(
                runTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), pdf, "-"}));
            const double accuracy =
                wordAccuracy(drawn, text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts));
            QVERIFY2(accuracy >= 0.95, qPrintable(text));
        }
        const QStringList jpegs = extractJpegs(pdf, dir.path() + "/english");
        QCOMPARE(jpegs.size(), 2);
        for (const QString& file : jpegs) {
            QFile embedded(file);
            QVERIFY(embedded.open(QIODevice::ReadOnly));
            QCOMPARE(embedded.readAll(), jpeg);
        }
    }

    void chinesePage()
    {
        const QString line = QString::fromUtf8("文件 扫描 图片 合并 页面 老师 学生 档案");
        const TextPage page = drawTextPage({1632, 1224}, {line}, "WenQuanYi Micro Hei");
        TextRecognizer engine(recognitionLanguages(1));
        const QString pdf = writeSearchable(dir.path() + "/chinese.pdf", {jpegOf(page.picture)}, engine);
        QVERIFY(!pdf.isEmpty());
        const QString text = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}));
        int found = 0;
        const QString characters = QString(line).remove(' ');
        for (const QChar c : characters) {
            found += text.contains(c) ? 1 : 0;
        }
        QVERIFY2(found >= characters.size() * 9 / 10, qPrintable(text));
    }

    // A still in PDF format is complete at once; its text layer replaces it
    // later, with the very JPEG it was written with.
    void stillGetsItsLayerLater()
    {
        const TextPage page = drawTextPage({1632, 1224}, kEnglish, "Liberation Sans");
        const cv::Mat still = decoded(jpegOf(page.picture));
        std::vector<uchar> jpeg;
        QVERIFY(cv::imencode(".jpg", still, jpeg, {cv::IMWRITE_JPEG_QUALITY, 100}));
        std::string written;
        QCOMPARE(TempImgToPdf((dir.path() + "/still.pdf").toUtf8().constData(), still, &written, "eng"), 0);
        QCOMPARE(pdfPageCount(QString::fromStdString(written)), 1);
        QVERIFY(waitForTextLayers(60000));
        const QString text = QString::fromUtf8(runTool("pdftotext", {QString::fromStdString(written), "-"}));
        QVERIFY2(text.contains("searchable") && text.contains("archivists"), qPrintable(text));
        const QStringList jpegs = extractJpegs(QString::fromStdString(written), dir.path() + "/still");
        QCOMPARE(jpegs.size(), 1);
        QFile embedded(jpegs.first());
        QVERIFY(embedded.open(QIODevice::ReadOnly));
        QCOMPARE(embedded.readAll(),
                 QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())));
        QVERIFY(QDir(dir.path()).entryList({".calmerix-*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

    // A file put in the still's place before its layer is ready is the
    // user's: it is never replaced. A page without text stays as written.
    void layerNeverReplacesAnotherFile()
    {
        const TextPage page = drawTextPage({1632, 1224}, kEnglish, "Liberation Sans");
        std::string replaced, blank;
        QCOMPARE(TempImgToPdf((dir.path() + "/mine.pdf").toUtf8().constData(), decoded(jpegOf(page.picture)),
                              &replaced, "eng"),
                 0);
        QCOMPARE(TempImgToPdf((dir.path() + "/blank.pdf").toUtf8().constData(),
                              cv::Mat(600, 800, CV_8UC3, cv::Scalar(255, 255, 255)), &blank, "eng"),
                 0);
        QFile user(QString::fromStdString(replaced));
        QVERIFY(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
        user.write("the user's own file");
        user.close();
        QFile before(QString::fromStdString(blank));
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray blankBytes = before.readAll();
        before.close();
        QVERIFY(waitForTextLayers(60000));
        QVERIFY(user.open(QIODevice::ReadOnly));
        QCOMPARE(user.readAll(), QByteArray("the user's own file"));
        QFile after(QString::fromStdString(blank));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), blankBytes);
    }

    // An export of several pages with the layer on every page; a cancelled
    // one writes nothing at all.
    void exportWithLayerAndCancel()
    {
        const TextPage first = drawTextPage({1632, 1224}, {kEnglish[0]}, "Liberation Sans");
        const TextPage second = drawTextPage({1632, 1224}, {kEnglish[1]}, "Liberation Sans");
        QStringList pages;
        for (const auto& [name, page] : {std::pair<QString, const TextPage*>{"p1.jpg", &first},
                                         {"p2.jpg", &second},
                                         {"p3.jpg", &first}}) {
            QFile file(dir.path() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(jpegOf(page->picture));
            pages << file.fileName();
        }
        PdfExportProgress progress;
        const PdfExportResult result = writePagesToPdf(dir.path() + "/export.pdf", pages, "eng", &progress);
        QVERIFY(result.written);
        // Every page checked, read and written: the count ends full.
        const PdfExportProgress::State end = progress.state();
        QCOMPARE(end.stage, PdfExportProgress::Writing);
        QCOMPARE(end.page, 3);
        QCOMPARE(end.stepsTotal, 9);
        QCOMPARE(end.steps, end.stepsTotal);
        QCOMPARE(pdfPageCount(result.path), 3);
        for (int p = 1; p <= 3; ++p) {
            const QString text = QString::fromUtf8(
                runTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), result.path, "-"}));
            QVERIFY2(text.contains(p == 2 ? "clerks" : "searchable"), qPrintable(text));
        }
        PdfExportProgress stopped;
        stopped.cancel = true;
        const PdfExportResult cancelled =
            writePagesToPdf(dir.path() + "/cancelled.pdf", pages, "eng", &stopped);
        QVERIFY(cancelled.cancelled && !cancelled.written);
        QVERIFY(!QFileInfo::exists(dir.path() + "/cancelled.pdf"));
        QVERIFY(QDir(dir.path()).entryList({".calmerix-*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

private:
    QTemporaryDir dir;
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pending layers are recorded beside the settings.
    enterPrivateHome();
    QGuiApplication app(argc, argv);
    TestSearchablePdf test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_searchable_pdf.moc"
