// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode/barqrdecode.h"
#include "barcode/code_fixtures.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <string>
#include <unistd.h>

using codefixtures::CodeStyle;
using codefixtures::drawCode;
using codefixtures::Symbology;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(Symbology)

namespace {

const std::string kNoCodeLine = "No BarQrCode!!\r\n";

// Workers for the calls that are not about the worker count.
constexpr unsigned kWorkers = 4;

// What a call writes to standard output, read back from a temporary file.
template <class Call> std::string stdoutOf(Call&& call)
{
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    call();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string text;
    std::rewind(sink);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;)
        text.append(buffer, n);
    std::fclose(sink);
    return text;
}

int countOf(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

cv::Mat whitePage(int width = 1400, int height = 1000)
{
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
}

cv::Mat grayOf(const cv::Mat& bgr)
{
    cv::Mat gray;
    cv::cvtColor(bgr, gray, cv::COLOR_BGR2GRAY);
    return gray;
}

struct Cascade
{
    std::string result;
    int noCodeLines = 0;
};

// Runs the one-after-another cascade and the parallel one on no worker (taken
// as one), on fewer workers than scans and on more than the cap, and insists
// that they all agree in result and in every line written.
Cascade cascadeOf(const cv::Mat& gray, int kind)
{
    std::string sequential;
    const std::string sequentialOut = stdoutOf([&] { sequential = GetQRSequential(gray, kind); });
    for (const unsigned workers : {0u, 3u, 100u}) {
        std::string parallel;
        const std::string parallelOut = stdoutOf([&] { parallel = GetQR(gray, kind, workers); });
        [&] {
            QVERIFY2(parallel == sequential, qPrintable(QString("%1 workers").arg(workers)));
            QVERIFY2(parallelOut == sequentialOut, qPrintable(QString("%1 workers").arg(workers)));
        }();
    }
    return {sequential, countOf(sequentialOut, kNoCodeLine)};
}

double otsuThresholdOf(const cv::Mat& gray)
{
    cv::Mat ignored;
    return cv::threshold(gray, ignored, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
}

// Grey paper on a darker desk, printed faintly: Otsu separates desk from paper
// at 100 and keeps the print white; the adaptive threshold hollows the wide
// bars and spaces of the large modules. Only a fixed threshold between ink and
// paper (170) shows the code, and 160 is the fourth rung (100, 120, 140, 160).
cv::Mat faintCodeOnDesk(const std::string& data, int ink)
{
    cv::Mat page(1300, 2600, CV_8UC3, cv::Scalar(100, 100, 100));
    cv::rectangle(page, cv::Rect(0, 650, 2600, 650), cv::Scalar(170, 170, 170), cv::FILLED);
    CodeStyle style;
    style.module = 10;
    style.barHeight = 300;
    style.ink = cv::Scalar::all(ink);
    style.paper = cv::Scalar(170, 170, 170);
    drawCode(page, Symbology::Code128, data, {60, 760}, style);
    return page;
}

} // namespace

class TestBarcode : public QObject
{
    Q_OBJECT

private slots:
    void decodesWantedKind_data();
    void decodesWantedKind();
    void kindRuleOnPageWithBoth_data();
    void kindRuleOnPageWithBoth();
    void laterRungOfLadder_data();
    void laterRungOfLadder();
    void readAfterOpening();
    void pagesWithoutCode_data();
    void pagesWithoutCode();
    void grayIsLumaOfBlueGreenRed();
    void subPictures();
    void unusablePictures_data();
    void unusablePictures();
};

void TestBarcode::decodesWantedKind_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<std::string>("data");
    QTest::addColumn<int>("kind");
    QTest::addColumn<std::string>("expected");

    const std::string ean = "4006381333931";
    QTest::newRow("EAN-13 as barcode") << Symbology::Ean13 << ean << 0 << ean;
    QTest::newRow("EAN-13 as QR") << Symbology::Ean13 << ean << 1 << std::string();
    QTest::newRow("Code 128 as barcode")
        << Symbology::Code128 << std::string("CMX-2026-0042") << 0 << std::string("CMX-2026-0042");
    QTest::newRow("Code 128 as QR") << Symbology::Code128 << std::string("CMX-2026-0042") << 1
                                    << std::string();
    QTest::newRow("QR as QR") << Symbology::Qr << std::string("Invoice 2026/118 Calmerix") << 1
                              << std::string("Invoice 2026/118 Calmerix");
    QTest::newRow("QR as barcode") << Symbology::Qr << std::string("Invoice 2026") << 0 << std::string();
    QTest::newRow("any kind but 0 is QR")
        << Symbology::Qr << std::string("kind 7") << 7 << std::string("kind 7");

    // The text comes back as decoded; making a file name of it is the caller's job.
    const std::string awkward = "../a/b\tc\x01"
                                "d\x1f";
    QTest::newRow("Code 128 slash and controls") << Symbology::Code128 << awkward << 0 << awkward;
    QTest::newRow("QR slash and controls") << Symbology::Qr << awkward << 1 << awkward;

    // A QR code's bytes that are UTF-8 are that text; other bytes are read by
    // zbar's guess of their encoding (Shift-JIS here).
    const std::string street = "M\xC3\xBCller Stra\xC3\x9F\x65";
    QTest::newRow("QR UTF-8 text") << Symbology::Qr << street << 1 << street;
    QTest::newRow("QR UTF-8 Japanese") << Symbology::Qr << std::string("\xE6\x97\xA5\xE6\x9C\xAC") << 1
                                       << std::string("\xE6\x97\xA5\xE6\x9C\xAC");
    QTest::newRow("QR Shift-JIS text")
        << Symbology::Qr << std::string("\x93\xFA\x96\x7B") << 1 << std::string("\xE6\x97\xA5\xE6\x9C\xAC");
}

void TestBarcode::decodesWantedKind()
{
    QFETCH(Symbology, symbology);
    QFETCH(std::string, data);
    QFETCH(int, kind);
    QFETCH(std::string, expected);

    cv::Mat page = whitePage();
    drawCode(page, symbology, data, {200, 150});

    std::string result;
    const std::string out = stdoutOf([&] { result = BarQrDecodePro(page, kind, kWorkers); });
    QCOMPARE(result, expected);
    QVERIFY(out.rfind("BarQrDecodePro start\r\n", 0) == 0);
    QVERIFY(out.size() >= 20 && out.compare(out.size() - 20, 20, "BarQrDecodePro end\r\n") == 0);

    QCOMPARE(cascadeOf(grayOf(page), kind).result, expected);
}

void TestBarcode::kindRuleOnPageWithBoth_data()
{
    QTest::addColumn<bool>("qrFirst");
    QTest::addColumn<int>("kind");
    QTest::addColumn<std::string>("expected");

    QTest::newRow("barcode wanted, QR above") << true << 0 << std::string("BOX-77");
    QTest::newRow("barcode wanted, QR below") << false << 0 << std::string("BOX-77");
    QTest::newRow("QR wanted, QR above") << true << 1 << std::string("https://calmerix.example/doc?id=9");
    QTest::newRow("QR wanted, QR below") << false << 1 << std::string("https://calmerix.example/doc?id=9");
}

void TestBarcode::kindRuleOnPageWithBoth()
{
    QFETCH(bool, qrFirst);
    QFETCH(int, kind);
    QFETCH(std::string, expected);

    cv::Mat page = whitePage(1400, 1400);
    drawCode(page, Symbology::Qr, "https://calmerix.example/doc?id=9", {150, qrFirst ? 100 : 800}, {});
    drawCode(page, Symbology::Code128, "BOX-77", {150, qrFirst ? 800 : 100}, {});

    QCOMPARE(BarQrDecodePro(page, kind, kWorkers), expected);
    QCOMPARE(cascadeOf(grayOf(page), kind).result, expected);
}

void TestBarcode::laterRungOfLadder_data()
{
    QTest::addColumn<int>("ink");

    // Rungs whose thresholds have no gray level between them make one picture;
    // an ink level right above the third rung or right at the fourth tells
    // them apart by a single level.
    QTest::newRow("ink between the rungs") << 150;
    QTest::newRow("ink one level above 140") << 141;
    QTest::newRow("ink at 160 itself") << 160;
}

void TestBarcode::laterRungOfLadder()
{
    QFETCH(int, ink);
    const std::string data = "RUNG-160";
    const cv::Mat page = faintCodeOnDesk(data, ink);
    const cv::Mat gray = grayOf(page);

    // The fixture does what it claims: only the ladder finds the code.
    QCOMPARE(otsuThresholdOf(gray), 100.0);
    cv::Mat adaptive, fixed;
    cv::adaptiveThreshold(gray, adaptive, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 33, 0);
    QCOMPARE(GetQRInBinImg(adaptive, 0), std::string());
    for (int t : {100, 120, 140, 180}) {
        cv::threshold(gray, fixed, t, 255, cv::THRESH_BINARY);
        QCOMPARE(GetQRInBinImg(fixed, 0), std::string());
    }

    QCOMPARE(BarQrDecodePro(page, 0, kWorkers), data);
    // Two empty scans for each of Otsu, adaptive, 100, 120 and 140; 160 reads it
    // unchanged.
    const Cascade cascade = cascadeOf(gray, 0);
    QCOMPARE(cascade.result, data);
    QCOMPARE(cascade.noCodeLines, 10);
}

void TestBarcode::readAfterOpening()
{
    // Hairlines of paper cut through every bar: each row reads as too many bars
    // until the opening closes them.
    cv::Mat page = whitePage();
    CodeStyle style;
    style.module = 4;
    const cv::Rect code = drawCode(page, Symbology::Code128, "OPENED-1", {200, 150}, style);
    for (int x = code.x; x < code.x + code.width; x += 6)
        cv::line(page, {x, code.y}, {x, code.y + code.height - 1}, cv::Scalar::all(255));
    const cv::Mat gray = grayOf(page);
    QCOMPARE(ZbarDecoder(gray, 0), std::string());
    QCOMPARE(GetQRInBinImg(gray, 0), std::string("OPENED-1"));

    const Cascade cascade = cascadeOf(gray, 0);
    QCOMPARE(cascade.result, std::string("OPENED-1"));
    QCOMPARE(cascade.noCodeLines, 1);
}

void TestBarcode::pagesWithoutCode_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<double>("otsu");
    QTest::addColumn<int>("scans");

    // Two scans (unchanged, opened) for Otsu, adaptive and every rung from the
    // Otsu threshold below 240.
    QTest::newRow("blank page, threshold 0, twelve rungs") << 255 << 255 << 0.0 << 28;
    QTest::newRow("black page, threshold 0, twelve rungs") << 0 << 0 << 0.0 << 28;
    QTest::newRow("threshold 100, seven rungs") << 100 << 170 << 100.0 << 18;
    QTest::newRow("threshold 220, one rung") << 220 << 250 << 220.0 << 6;
    QTest::newRow("threshold 245, no ladder") << 245 << 255 << 245.0 << 4;
}

void TestBarcode::pagesWithoutCode()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(double, otsu);
    QFETCH(int, scans);

    cv::Mat page = whitePage(1600, 1200);
    page.setTo(cv::Scalar::all(low));
    page(cv::Rect(0, 600, 1600, 600)).setTo(cv::Scalar::all(high));
    const cv::Mat gray = grayOf(page);
    QCOMPARE(otsuThresholdOf(gray), otsu);

    for (int kind : {0, 1}) {
        const Cascade cascade = cascadeOf(gray, kind);
        QCOMPARE(cascade.result, std::string());
        QCOMPARE(cascade.noCodeLines, scans);
    }
}

void TestBarcode::grayIsLumaOfBlueGreenRed()
{
    // Blue print on orange paper: in blue-green-red order the gray contrast is
    // strong (29 against 111); read as red-green-blue the print would be the
    // lighter of the two and the code would vanish.
    cv::Mat page = whitePage();
    CodeStyle style;
    style.ink = cv::Scalar(255, 0, 0);
    style.paper = cv::Scalar(0, 60, 255);
    page.setTo(style.paper);
    drawCode(page, Symbology::Code128, "BLUE-ON-ORANGE", {200, 150}, style);

    cv::Mat swapped;
    cv::cvtColor(page, swapped, cv::COLOR_RGB2GRAY);
    QCOMPARE(GetQRSequential(swapped, 0), std::string());
    QCOMPARE(BarQrDecodePro(page, 0, kWorkers), std::string("BLUE-ON-ORANGE"));
}

void TestBarcode::subPictures()
{
    // The capture pipeline hands over crops of a larger frame.
    cv::Mat frame = whitePage(1800, 1200);
    const cv::Rect code = drawCode(frame, Symbology::Ean13, "4006381333931", {900, 700});

    const cv::Rect around(code.x - 40, code.y - 40, code.width + 80, code.height + 80);
    QCOMPARE(BarQrDecodePro(frame(around), 0, kWorkers), std::string("4006381333931"));
    QCOMPARE(BarQrDecodePro(frame(cv::Rect(0, 0, 800, 600)), 0, kWorkers), std::string());

    // zbar reads rows without gaps; a crop of a gray picture has gaps.
    const cv::Mat gray = grayOf(frame);
    QVERIFY(!gray(around).isContinuous());
    QCOMPARE(ZbarDecoder(gray(around), 0), std::string("4006381333931"));
}

void TestBarcode::unusablePictures_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("type");

    // A manual crop that starts beyond the frame fits to an empty picture.
    QTest::newRow("empty") << 0 << 0 << CV_8UC3;
    QTest::newRow("zero width") << 100 << 0 << CV_8UC3;
    QTest::newRow("one channel") << 400 << 400 << CV_8UC1;
    QTest::newRow("16-bit") << 400 << 400 << CV_16UC3;
}

void TestBarcode::unusablePictures()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, type);

    // No exception, no code, whichever step is handed the picture.
    const cv::Mat picture = cv::Mat::zeros(rows, cols, type);
    for (int kind : {0, 1}) {
        QCOMPARE(BarQrDecodePro(picture, kind, kWorkers), std::string());
        QCOMPARE(GetQR(picture, kind, kWorkers), std::string());
        QCOMPARE(GetQRSequential(picture, kind), std::string());
        QCOMPARE(GetQRInBinImg(picture, kind), std::string());
        QCOMPARE(ZbarDecoder(picture, kind), std::string());
    }
}

CALMERIX_TEST_MAIN(TestBarcode, QCoreApplication)
#include "tst_barcode.moc"
