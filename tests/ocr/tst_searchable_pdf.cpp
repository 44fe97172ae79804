// SPDX-License-Identifier: GPL-3.0-or-later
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

// Writes PDFs from pages whose words are known, reads them back with command-line tools and
// compares text, word boxes and embedded JPEG bytes with what went in. The direct tests call
// pdf_start, then pdf_addJpegPage and pdf_addTextLayer for each page, then pdf_end, and take the
// finished file's path from the global outPdfPath. The still tests get their file from
// TempImgToPdf and have to wait for the queue before they look at the layer. Pages are written at
// one point per pixel, so a BoxedWord in points compares directly with a box in pixels.
struct BoxedWord
{
    QString text;
    QRectF box; // points, from the page's top-left corner
};

// pdftotext -bbox: every word with its box, page after page.
QVector<BoxedWord> wordsOf(const QString& pdf)
{
    // The final "-" sends the output to standard output instead of a file.
    const QString xml = QString::fromUtf8(runTool("pdftotext", {"-bbox", pdf, "-"}));
    QVector<BoxedWord> words;
    // The pattern contains a closing parenthesis followed by a quote, which would end a plain raw
    // string, hence the re delimiter. The text group stops at the next tag, since a literal <
    // arrives escaped.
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

// Encodes in memory, so the very bytes given to the writer can be compared later with those
// extracted from the PDF.
QByteArray jpegOf(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

// Gives three channels in OpenCV's blue, green, red order, the form in which pages go to the
// recogniser and to TempImgToPdf.
cv::Mat decoded(const QByteArray& jpeg)
{
    return cv::imdecode(std::vector<uchar>(jpeg.begin(), jpeg.end()), cv::IMREAD_COLOR);
}

// One page per picture, each with its recognised words; the path written.
QString writeSearchable(const QString& path, const QList<QByteArray>& jpegs, TextRecognizer& engine)
{
    // A document that cannot be started or finished gives an empty path, which the callers test
    // before they read anything.
    if (pdf_start(path.toUtf8().constData()) != 0) {
        return QString();
    }
    for (const QByteArray& jpeg : jpegs) {
        pdf_addJpegPage(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size());
        // The layer belongs to the page just added, so it has to follow it; without a page it is
        // refused, as noPageNoLayer checks. Recognition works on the decoded JPEG, not on the
        // drawn picture, so it sees what the PDF shows.
        pdf_addTextLayer(engine.recognize(decoded(jpeg)));
    }
    return pdf_end() == 0 ? QString::fromStdString(outPdfPath) : QString();
}

// A PDF's text as pdftotext reads it: its words, or its characters (for
// Chinese, written without spaces).
QStringList tokensOf(const QString& text, bool characters)
{
    QStringList tokens = text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    if (characters) {
        // Joining drops the spaces and line breaks, and splitting at the empty string gives single
        // characters with an empty part at each end, which is skipped: two words of two characters
        // become four tokens.
        tokens = tokens.join(QString()).split(QString(), Qt::SkipEmptyParts);
    }
    return tokens;
}

QStringList drawnTokens(const TextPage& page, bool characters)
{
    QStringList words;
    for (const DrawnWord& w : page.words) {
        words << w.text;
    }
    // Goes through tokensOf as the text read back does, so both sides of a comparison are cut by
    // the same rule.
    return tokensOf(words.join(' '), characters);
}

// Shared area over the area the two cover together: 1 for equal boxes, 0 for separate ones. Two
// 10x10 boxes shifted by 5 share 50 and cover 150, so they give 1/3. At least one box needs an
// area, or this divides 0 by 0.
double iou(const QRectF& a, const QRectF& b)
{
    const QRectF common = a.intersected(b);
    const double shared = common.width() * common.height();
    return shared / (a.width() * a.height() + b.width() * b.height() - shared);
}

// The median, over the drawn words, of the best overlap of a read word of the
// same text (0 for a word not read).
double medianOverlap(const TextPage& page, const QVector<BoxedWord>& read)
{
    std::vector<double> best;
    for (const DrawnWord& drawn : page.words) {
        double overlap = 0;
        for (const BoxedWord& w : read) {
            if (w.text == drawn.text) {
                // A text can occur several times on a page, so the best overlap picks the
                // occurrence that belongs to this drawn word.
                overlap = std::max(overlap, iou(w.box, QRectF(drawn.box)));
            }
        }
        best.push_back(overlap);
    }
    // Only the middle element has to be in its sorted place, so a full sort is not needed. For an
    // even count this is the upper of the two middle values: index 2 of 4.
    std::nth_element(best.begin(), best.begin() + long(best.size() / 2), best.end());
    return best.empty() ? 0 : best[best.size() / 2];
}

// Two columns of a page, long enough for readers to tell them apart.
const QStringList kEnglishColumn = {
    "Calmerix turns every page under the camera into a searchable file for the archive",
    "Teachers clerks and archivists find their words again years later when the paper has gone",
    "A page is read line by line and each word is kept where it was printed on the sheet",
    "Invoices letters and forms come back in the order a person would read them aloud",
};
// Follows the first column in one list for the English test, and so continues its text instead of
// standing beside it.
const QStringList kEnglishColumn2 = {
    "Quarterly invoices arrive in brown envelopes with handwritten numbers on the front",
    "Each sheet is scanned twice and filed by date in the drawer beside the window",
    "The clerk writes the name of the sender on a small card and keeps it with the page",
    "Nobody has to type the numbers again because the text is found inside the file",
};
// Each entry has no spaces, so drawColumnsPage draws it as one word and records a single box for
// it. Accuracy on these pages is therefore counted by character.
const QStringList kChineseColumn = {
    QString::fromUtf8("文件扫描图片合并"), QString::fromUtf8("老师学生档案页面"),
    QString::fromUtf8("今天天气很好"),     QString::fromUtf8("我们明年再来看"),
    QString::fromUtf8("中国人民银行发行"), QString::fromUtf8("北京大学图书馆"),
    QString::fromUtf8("春天来了花开了"),   QString::fromUtf8("小河里的水很清"),
};
const QStringList kChineseColumn2 = {
    QString::fromUtf8("上海市人民政府"),   QString::fromUtf8("这本书非常有意思"),
    QString::fromUtf8("请把门关上"),       QString::fromUtf8("他每天早上跑步"),
    QString::fromUtf8("会议下午三点开始"), QString::fromUtf8("妈妈做的饭最好吃"),
    QString::fromUtf8("山上有很多树"),     QString::fromUtf8("我们一起去公园"),
};

// Tests rely on which words stand where: "searchable" is only in the first line, "clerks" and
// "archivists" only in the second.
const QStringList kEnglish = {
    "Calmerix turns every page under the camera into a searchable file",
    "Teachers clerks and archivists find their words again years later",
};

} // namespace

class TestSearchablePdf : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots, and its failure stops them all, so no test writes to a folder
    // that could not be made.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // Known words, no recognition: each comes back exactly, in its box.
    void wordsComeBackAtTheirBoxes()
    {
        // Plain letters, digits with hyphens, an accented letter and Chinese, in boxes 40, 30 and
        // 80 high, so both the encoding and the fitting to the box are put to the test.
        const std::vector<RecognizedWord> words = {
            {"Invoice", cv::Rect(100, 80, 240, 40), 90},
            {"2026-12-18", cv::Rect(400, 80, 300, 40), 90},
            {"naïve", cv::Rect(100, 300, 150, 30), 90},
            {"文件扫描", cv::Rect(100, 500, 320, 80), 90},
        };
        // The picture is blank, so whatever pdftotext finds can only come from the text layer.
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
        // Has to hold before the loop, which uses the same index for both lists and so also
        // expects the words in the order they were given.
        QCOMPARE(read.size(), int(words.size()));
        for (int i = 0; i < read.size(); ++i) {
            const RecognizedWord& w = words[i];
            QCOMPARE(read[i].text, QString::fromStdString(w.text));
            const QRectF drawn(w.box.x, w.box.y, w.box.width, w.box.height);
            for (const double edge :
                 {read[i].box.left() - drawn.left(), read[i].box.right() - drawn.right(),
                  read[i].box.top() - drawn.top(), read[i].box.bottom() - drawn.bottom()}) {
                // Each edge is checked by itself, so a word of the right size in the wrong place
                // fails as well. "Invoice" should span 100 to 340 across and 80 to 120 down,
                // within 3 points.
                QVERIFY2(std::abs(edge) <= 3, qPrintable(read[i].text));
            }
        }
        // Invisible: the page still looks like its picture alone.
        const QStringList jpegs = extractJpegs(QString::fromStdString(outPdfPath), dir.path() + "/known");
        QCOMPARE(jpegs.size(), 1);
        QFile embedded(jpegs.first());
        QVERIFY(embedded.open(QIODevice::ReadOnly));
        // Equal bytes show that the writer stored the JPEG as it was and did not encode it again.
        QCOMPARE(embedded.readAll(), jpeg);
    }

    // Boxes far from a word's natural shape are within libharu's limits:
    // the document is written and the words are there.
    void oddBoxesKeepTheDocument()
    {
        // The first three have to be stretched or squeezed hard: one letter across 700 points,
        // four letters in 2, and a box 560 high. The last two have no text or no width.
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
        // The word without text and the one without width are left out, yet pdf_addTextLayer still
        // returned 0 and the others kept their order.
        QCOMPARE(texts, QStringList({"I", "Wide", "tall"}));
    }

    // Words of one line share one size and baseline, so readers keep them
    // together; each still spans its own box from left to right, and the
    // line's text covers every word's box from top to bottom.
    void lineReadsAsOneLine_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QPoint>("lineRows"); // the engine's estimate: first and end row
        QTest::addColumn<QPoint>("textRows"); // where the line's text is expected
        // An empty range, 0 to 0, stands for no estimate, and the rows then come from the boxes:
        // even words span 200 to 240 and odd ones 206 to 237, together 200 to 240.
        const QPoint none(0, 0), boxes(200, 240);
        QTest::newRow("latin") << QStringList{"Calmerix", "turns", "pages", "quickly"}
                               << "Calmerix turns pages quickly" << none << boxes;
        // Chinese words are expected back without spaces between them despite the 25-pixel gaps,
        // while the mixed row keeps a space where Latin text or digits meet Chinese.
        QTest::newRow("chinese") << QStringList{"文件", "扫描", "图片"} << QString::fromUtf8("文件扫描图片")
                                 << none << boxes;
        QTest::newRow("mixed") << QStringList{"PDF", "文件", "2027"} << QString::fromUtf8("PDF 文件 2027")
                               << none << boxes;
        // 195 to 250 encloses the boxes, so the estimate is expected to win over their 200 to 240.
        QTest::newRow("estimated rows") << QStringList{"Calmerix", "turns", "pages"} << "Calmerix turns pages"
                                        << QPoint(195, 250) << QPoint(195, 250);
        // 20 to 60 lies far above the words, so this estimate has to be ignored and the boxes used
        // instead.
        QTest::newRow("estimate missing the words")
            << QStringList{"Calmerix", "turns", "pages"} << "Calmerix turns pages" << QPoint(20, 60) << boxes;
    }

    void lineReadsAsOneLine()
    {
        QFETCH(QStringList, texts);
        QFETCH(QString, expected);
        QFETCH(QPoint, lineRows);
        QFETCH(QPoint, textRows);
        // Boxes as recognition gives them: ascenders and descenders make the
        // words' boxes differ in top and bottom.
        std::vector<RecognizedWord> words;
        int x = 100;
        for (int i = 0; i < texts.size(); ++i) {
            const int width = 40 * int(texts[i].size());
            // Widths follow the number of characters: "Calmerix" takes 8 * 40 = 320 pixels from
            // 100 to 420, and the next word starts 25 further on at 445.
            words.push_back({texts[i].toStdString(), cv::Rect(x, 200 + 6 * (i % 2), width, 40 - 9 * (i % 2)),
                             90, 0, cv::Range(lineRows.x(), lineRows.y())});
            x += width + 25;
        }
        // The closing 1 sets this word apart from the others, which carry 0 there, and it is
        // expected back as a line of its own.
        words.push_back({"below", cv::Rect(100, 400, 200, 40), 90, 1});
        QImage page(1200, 600, QImage::Format_RGB888);
        page.fill(Qt::white);
        const QByteArray jpeg = jpegOf(page);
        QVERIFY(pdf_start((dir.path() + "/line.pdf").toUtf8().constData()) == 0);
        QCOMPARE(pdf_addJpegPage(reinterpret_cast<const unsigned char*>(jpeg.constData()), jpeg.size()), 0);
        QCOMPARE(pdf_addTextLayer(words), 0);
        QCOMPARE(pdf_end(), 0);
        const QString pdf = QString::fromStdString(outPdfPath);
        const QString text = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}));
        // pdftotext ends each page with a form feed, which would be left over as one more part, so
        // only the first two lines are compared.
        QCOMPARE(text.split('\n', Qt::SkipEmptyParts).mid(0, 2), QStringList({expected, "below"}));
        const QVector<BoxedWord> read = wordsOf(pdf);
        QVERIFY(!read.isEmpty());
        for (const BoxedWord& w : read) {
            if (w.text == "below") {
                continue;
            }
            // Compared without tolerance: with one size and one baseline for the line, each word
            // must report the very same top and bottom, although the boxes given differ.
            QCOMPARE(w.box.top(), read.first().box.top());
            QCOMPARE(w.box.bottom(), read.first().box.bottom());
            QVERIFY2(std::abs(w.box.top() - textRows.x()) <= 3 &&
                         std::abs(w.box.bottom() - textRows.y()) <= 3,
                     qPrintable(w.text));
        }
        // Latin words one by one: their left and right edges are their boxes'.
        for (const RecognizedWord& w : words) {
            const QString word = QString::fromStdString(w.text);
            const auto found =
                std::find_if(read.begin(), read.end(), [&](const BoxedWord& r) { return r.text == word; });
            // Chinese words may come back joined into one, and then no read word equals the single
            // text. Those are passed over here; the line's text was already compared above.
            if (found != read.end()) {
                QVERIFY2(std::abs(found->box.left() - w.box.x) <= 2, qPrintable(word));
                QVERIFY2(std::abs(found->box.right() - w.box.br().x) <= 2, qPrintable(word));
            }
        }
    }

    // Pages of many lines, Chinese in two columns, recognised and read back
    // by pdftotext: the text comes in reading order about as well as from
    // the recognition engine's own PDF of the same picture, with boxes at
    // least as tight.
    void readsInOrderLikeTheEngine_data()
    {
        QTest::addColumn<QList<QStringList>>("columns");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("languages");
        QTest::addColumn<bool>("characters");
        QTest::addColumn<double>("margin");
        // English in one column: at one point per pixel poppler takes two
        // columns of Latin text for one (the engine's own PDF too, written
        // at 72 dpi), as it does not at print size.
        QTest::newRow("english") << (QList<QStringList>() << kEnglishColumn + kEnglishColumn2)
                                 << "Liberation Sans"
                                 << "eng" << false << 0.02;
        // The two lists stay separate columns here, so the text has to come back down the first
        // column and then down the second, not across both.
        QTest::newRow("chinese") << QList<QStringList>{kChineseColumn, kChineseColumn2}
                                 << "WenQuanYi Micro Hei"
                                 << "chi_sim+eng" << true << 0.03;
    }

    void readsInOrderLikeTheEngine()
    {
        QFETCH(QList<QStringList>, columns);
        QFETCH(QString, family);
        QFETCH(QString, languages);
        QFETCH(bool, characters);
        QFETCH(double, margin);
        // An A4 page at 300 dots per inch. The font comes out at 2480 / 55 = 45 pixels, with the
        // default line step of 1.2.
        const TextPage page = drawColumnsPage({2480, 3508}, columns, family);
        // The row's name in the file name keeps the files of the two rows apart in the shared
        // folder.
        const QString name = dir.path() + "/columns-" + QTest::currentDataTag();
        const QByteArray jpeg = jpegOf(page.picture);
        QFile picture(name + ".jpg");
        QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write(jpeg) == jpeg.size());
        // Closed before another program reads it, so that no bytes are still held in the buffer.
        picture.close();
        TextRecognizer engine(languages.toStdString());
        const QString ours = writeSearchable(name + ".pdf", {jpeg}, engine);
        QVERIFY(!ours.isEmpty());
        runTool("tesseract", {picture.fileName(), name + "-engine", "-l", languages, "--dpi", "300", "pdf"});
        const QString theirs = name + "-engine.pdf";
        QVERIFY(QFileInfo::exists(theirs));
        const QStringList drawn = drawnTokens(page, characters);
        const QString oursText = QString::fromUtf8(runTool("pdftotext", {ours, "-"}));
        const QString theirsText = QString::fromUtf8(runTool("pdftotext", {theirs, "-"}));
        const double oursAccuracy = wordAccuracy(drawn, tokensOf(oursText, characters));
        const double theirsAccuracy = wordAccuracy(drawn, tokensOf(theirsText, characters));
        const QString report =
            QString("ours %1, engine's %2:\n%3").arg(oursAccuracy).arg(theirsAccuracy).arg(oursText);
        // Two limits hold together: ours may trail the engine's by the row's margin at most, and
        // may not drop below 0.9 even if the engine did badly too. With the engine at 0.98 and a
        // margin of 0.02, ours needs 0.96.
        QVERIFY2(oursAccuracy >= theirsAccuracy - margin, qPrintable(report));
        QVERIFY2(oursAccuracy >= 0.9, qPrintable(report));
        if (characters) {
            // Counting by character drops the spaces first, so the accuracy above cannot show a
            // stray space between two Chinese characters. This looks for one in the raw text.
            QVERIFY2(!oursText.contains(QRegularExpression("\\p{Han} \\p{Han}")), qPrintable(oursText));
        } else {
            const double oursOverlap = medianOverlap(page, wordsOf(ours));
            const double theirsOverlap = medianOverlap(page, wordsOf(theirs));
            QVERIFY2(oursOverlap >= theirsOverlap,
                     qPrintable(QString("%1 < %2").arg(oursOverlap).arg(theirsOverlap)));
        }
    }

    // Earlier tests ended their documents with pdf_end, so no page is open here and the call has
    // to report an error.
    void noPageNoLayer() { QVERIFY(pdf_addTextLayer({{"word", cv::Rect(0, 0, 10, 10), 90}}) != 0); }

    // A camera-sized English page recognised and written: pdftotext finds
    // the words, the JPEG is byte for byte the captured one.
    void englishPageAtCameraSize()
    {
        const TextPage page = drawTextPage({3264, 2448}, kEnglish, "Liberation Sans");
        const QByteArray jpeg = jpegOf(page.picture);
        TextRecognizer engine("eng");
        // The same JPEG is used twice, so both pages are held to the same words and the same
        // bytes.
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
            // The page has 21 words, so one wrong word still passes with 20 / 21 = 0.952, while
            // two fail with 0.905.
            QVERIFY2(accuracy >= 0.95, qPrintable(text));
        }
        const QStringList jpegs = extractJpegs(pdf, dir.path() + "/english");
        // Each page is expected to yield its own picture, even though both hold the same bytes.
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
        // Works on a copy, because remove changes the string it is called on.
        const QString characters = QString(line).remove(' ');
        for (const QChar c : characters) {
            // Each character is looked up anywhere in the text, so neither order nor added spaces
            // matter in this test; readsInOrderLikeTheEngine covers those.
            found += text.contains(c) ? 1 : 0;
        }
        // The line has 16 characters and 16 * 9 / 10 is 14 in whole numbers, so two may be
        // missing.
        QVERIFY2(found >= characters.size() * 9 / 10, qPrintable(text));
    }

    // A still in PDF format is complete at once; its text layer replaces it
    // later, with the very JPEG it was written with.
    void stillGetsItsLayerLater()
    {
        const TextPage page = drawTextPage({1632, 1224}, kEnglish, "Liberation Sans");
        const cv::Mat still = decoded(jpegOf(page.picture));
        std::vector<uchar> jpeg;
        // The expected bytes are made here from the same picture at quality 100. They match the
        // embedded ones only while TempImgToPdf encodes its still the same way.
        QVERIFY(cv::imencode(".jpg", still, jpeg, {cv::IMWRITE_JPEG_QUALITY, 100}));
        std::string written;
        QCOMPARE(TempImgToPdf((dir.path() + "/still.pdf").toUtf8().constData(), still, &written, "eng"), 0);
        // Checked before the wait: the file must already be a readable PDF of one page while its
        // layer is pending.
        QCOMPARE(pdfPageCount(QString::fromStdString(written)), 1);
        // The checks of the layer and of leftover files have to come after this, because the layer
        // is added after TempImgToPdf has returned.
        QVERIFY(waitForTextLayers(60000));
        const QString text = QString::fromUtf8(runTool("pdftotext", {QString::fromStdString(written), "-"}));
        QVERIFY2(text.contains("searchable") && text.contains("archivists"), qPrintable(text));
        const QStringList jpegs = extractJpegs(QString::fromStdString(written), dir.path() + "/still");
        QCOMPARE(jpegs.size(), 1);
        QFile embedded(jpegs.first());
        QVERIFY(embedded.open(QIODevice::ReadOnly));
        QCOMPARE(embedded.readAll(),
                 QByteArray(reinterpret_cast<const char*>(jpeg.data()), int(jpeg.size())));
        // The names start with a dot, so without QDir::Hidden the list would be empty whatever had
        // been left behind.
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
        // 600 rows by 800 columns of plain white: a page on which recognition has nothing to find.
        QCOMPARE(TempImgToPdf((dir.path() + "/blank.pdf").toUtf8().constData(),
                              cv::Mat(600, 800, CV_8UC3, cv::Scalar(255, 255, 255)), &blank, "eng"),
                 0);
        QFile user(QString::fromStdString(replaced));
        // Written over the still's own path before the wait, so the file found there when the
        // queue is done should be this one.
        QVERIFY(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
        user.write("the user's own file");
        user.close();
        QFile before(QString::fromStdString(blank));
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The whole file is kept, not just its text, so the comparison after the wait also shows a
        // rewrite that changed any byte.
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
        // Only the first entry names the pair's type; the bare braces after it are converted to
        // that type. Pointers keep the pages from being copied, and the first page is used again
        // as the third.
        for (const auto& [name, page] : {std::pair<QString, const TextPage*>{"p1.jpg", &first},
                                         {"p2.jpg", &second},
                                         {"p3.jpg", &first}}) {
            // The file is closed when it goes out of scope at the end of each round, so all pages
            // are fully on disk before the export opens them.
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
        // Three pages with three steps each: checked, read and written.
        QCOMPARE(end.stepsTotal, 9);
        QCOMPARE(end.steps, end.stepsTotal);
        QCOMPARE(pdfPageCount(result.path), 3);
        for (int p = 1; p <= 3; ++p) {
            const QString text = QString::fromUtf8(
                runTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), result.path, "-"}));
            // Only the second page holds "clerks" and only the first and third hold "searchable",
            // so a layer put on the wrong page or pages in the wrong order would show.
            QVERIFY2(text.contains(p == 2 ? "clerks" : "searchable"), qPrintable(text));
        }
        PdfExportProgress stopped;
        // Set before the call, so the export finds the request already there when it starts. A
        // second progress object keeps the finished count of the first export out of this one.
        stopped.cancel = true;
        const PdfExportResult cancelled =
            writePagesToPdf(dir.path() + "/cancelled.pdf", pages, "eng", &stopped);
        // Being cancelled is reported on its own, apart from not being written, so a caller can
        // tell it from a failure.
        QVERIFY(cancelled.cancelled && !cancelled.written);
        QVERIFY(!QFileInfo::exists(dir.path() + "/cancelled.pdf"));
        QVERIFY(QDir(dir.path()).entryList({".calmerix-*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

private:
    // Shared by all tests of the run, so each one uses file names of its own. The folder and its
    // contents go when the test object is destroyed.
    QTemporaryDir dir;
};

int main(int argc, char** argv)
{
    // Qt reads this while the application object is built, so it has to be set first; the pages
    // are then drawn without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pending layers are recorded beside the settings.
    enterPrivateHome();
    // Has to exist before the tests run, since drawing text needs the font system that it sets up.
    QGuiApplication app(argc, argv);
    TestSearchablePdf test;
    // The number of failed tests becomes the exit code, so 0 means that none failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_searchable_pdf.moc"
