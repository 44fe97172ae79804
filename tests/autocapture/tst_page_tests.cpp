// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic capture's tests on drawn frames: is there paper in view, is a
// frame nearly the same as the one before, and does it show the page captured
// last.

#include "imaging/page_turn.h"
#include "page_frames.h"

#include <QtTest>

#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(cv::Mat)

namespace {

const cv::Size kFrame(640, 480);

cv::Mat uniform(cv::Size size, int gray)
{
    return cv::Mat(size, CV_8UC3, cv::Scalar::all(gray));
}

// A uniform dark desk with one light rectangle of the given size.
cv::Mat deskWithRect(cv::Size frame, cv::Size rect)
{
    cv::Mat desk = uniform(frame, 40);
    cv::rectangle(desk, cv::Rect(cv::Point(frame.width / 3, frame.height / 3), rect), cv::Scalar::all(230),
                  cv::FILLED);
    return desk;
}

cv::Mat withNoise(const cv::Mat& frame, double sigma)
{
    cv::Mat noise(frame.size(), CV_16SC3);
    cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(sigma));
    cv::Mat wide;
    frame.convertTo(wide, CV_16SC3);
    cv::Mat out;
    cv::add(wide, noise, wide);
    wide.convertTo(out, CV_8UC3);
    return out;
}

// previous with the first `changed` pixels (in row order) brighter by `by`.
cv::Mat changedPixels(const cv::Mat& previous, int changed, int by)
{
    cv::Mat out = previous.clone();
    auto* p = out.ptr<cv::Vec3b>(0);
    for (int i = 0; i < changed; ++i) {
        p[i] += cv::Vec3b::all(uchar(by));
    }
    return out;
}

int paper(const cv::Mat& frame)
{
    return CheckIsHavePaper(frame.data, unsigned(frame.cols), unsigned(frame.rows));
}

} // namespace

class TestPageTests : public QObject
{
    Q_OBJECT

private slots:
    void paperInView_data()
    {
        QTest::addColumn<cv::Mat>("frame");
        QTest::addColumn<int>("expected");
        QTest::newRow("sheet on a dark desk") << drawPage(kFrame, 0) << 0;
        QTest::newRow("sheet at the frame's edge") << drawPage(kFrame, 1, {-200, 0}) << 0;
        QTest::newRow("empty desk with flecks") << drawEmptyDesk(kFrame) << -1;
        // A filled rectangle's contour runs through its border pixels:
        // w x h pixels enclose (w-1)(h-1).
        QTest::newRow("area 1200 is not paper") << deskWithRect(kFrame, {31, 41}) << -1;
        QTest::newRow("area 1230 is paper") << deskWithRect(kFrame, {31, 42}) << 0;
        // 100 x 100 pixels hold 9801, but a quarter of them only about 576.
        QTest::newRow("3145728 pixels are searched at a quarter")
            << deskWithRect({2048, 1536}, {100, 100}) << -1;
        QTest::newRow("3144192 pixels are searched at full size")
            << deskWithRect({2047, 1536}, {100, 100}) << 0;
        QTest::newRow("frame too small to search") << uniform({3, 3}, 200) << -1;
    }
    void paperInView()
    {
        QFETCH(cv::Mat, frame);
        QFETCH(int, expected);
        QCOMPARE(paper(frame), expected);
    }

    void similarity_data()
    {
        QTest::addColumn<cv::Mat>("previous");
        QTest::addColumn<cv::Mat>("frame");
        QTest::addColumn<int>("pixThreshold");
        QTest::addColumn<int>("expected");
        const cv::Mat page = drawPage(kFrame, 0);
        QTest::newRow("the same frame") << page << page.clone() << 25 << 0;
        QTest::newRow("noise only") << page << withNoise(page, 5) << 25 << 0;
        QTest::newRow("page moved by two pixels") << page << drawPage(kFrame, 0, {2, 2}) << 25 << 0;
        QTest::newRow("the next page") << page << drawPage(kFrame, 1) << 25 << -1;
        QTest::newRow("page sliding away") << page << drawTurn(kFrame, 0, 1, 0.1) << 25 << -1;
        QTest::newRow("page lifted off the desk") << page << drawEmptyDesk(kFrame) << 25 << -1;

        // 640 x 480 = 307200 pixels: similar when more than 3072 * 90 =
        // 276480 of them changed by less than the threshold.
        const cv::Mat gray = uniform(kFrame, 100);
        QTest::newRow("276481 unchanged is similar")
            << gray << changedPixels(gray, 307200 - 276481, 80) << 25 << 0;
        QTest::newRow("276480 unchanged has changed")
            << gray << changedPixels(gray, 307200 - 276480, 80) << 25 << -1;
        QTest::newRow("every pixel 24 brighter is similar") << gray << uniform(kFrame, 124) << 25 << 0;
        QTest::newRow("every pixel 25 brighter has changed") << gray << uniform(kFrame, 125) << 25 << -1;
        QTest::newRow("every pixel 25 darker has changed") << gray << uniform(kFrame, 75) << 25 << -1;
        QTest::newRow("threshold 0 counts every pixel as changed") << gray << gray.clone() << 0 << -1;
    }
    void similarity()
    {
        QFETCH(cv::Mat, previous);
        QFETCH(cv::Mat, frame);
        QFETCH(int, pixThreshold);
        QFETCH(int, expected);
        cv::Mat reference;
        QCOMPARE(
            CompareBuf(previous.data, unsigned(previous.cols), unsigned(previous.rows), 25, 90, reference),
            0);
        QCOMPARE(CompareBuf(frame.data, unsigned(frame.cols), unsigned(frame.rows), unsigned(pixThreshold),
                            90, reference),
                 expected);
        // The frame is the reference of the next comparison.
        QCOMPARE(CompareBuf(frame.data, unsigned(frame.cols), unsigned(frame.rows), 25, 90, reference), 0);
    }

    // A focus hunt or an exposure drift leaves the page the captured one; a
    // turned, moved or lifted page does not.
    void samePage_data()
    {
        QTest::addColumn<cv::Mat>("captured");
        QTest::addColumn<cv::Mat>("frame");
        QTest::addColumn<bool>("expected");
        const cv::Mat page = drawPage(kFrame, 0);
        const cv::Mat next = drawPage(kFrame, 1);
        QTest::newRow("the same frame") << page << page.clone() << true;
        QTest::newRow("noise only") << page << withNoise(page, 5) << true;
        QTest::newRow("slightly out of focus") << page << outOfFocus(page, 1.5) << true;
        QTest::newRow("far out of focus") << page << outOfFocus(page, 6) << true;
        QTest::newRow("captured out of focus, sharp now") << outOfFocus(page, 3) << page << true;
        QTest::newRow("darker by a third") << page << exposed(page, 0.67) << true;
        QTest::newRow("brighter, less contrast") << page << exposed(page, 0.8, 40) << true;
        QTest::newRow("darker and out of focus") << page << exposed(outOfFocus(page, 3), 0.75) << true;
        QTest::newRow("grown by a pixel as focus moved") << page << drawPage(kFrame, 0, {1, 1}) << true;
        QTest::newRow("the next page") << page << next << false;
        QTest::newRow("the next page out of focus") << page << outOfFocus(next, 3) << false;
        QTest::newRow("the next page darker") << page << exposed(next, 0.7) << false;
        QTest::newRow("the third page") << next << drawPage(kFrame, 2) << false;
        QTest::newRow("the page moved by eight pixels") << page << drawPage(kFrame, 0, {8, 0}) << false;
        QTest::newRow("the page half turned") << page << drawTurn(kFrame, 0, 1, 0.5) << false;
        QTest::newRow("the page lifted off the desk") << page << drawEmptyDesk(kFrame) << false;
        const cv::Size large(2304, 1728);
        QTest::newRow("2304x1728 out of focus")
            << drawPage(large, 0) << outOfFocus(drawPage(large, 0), 10) << true;
        QTest::newRow("2304x1728 the next page") << drawPage(large, 0) << drawPage(large, 1) << false;
        QTest::newRow("another frame size") << page << drawPage({800, 600}, 0) << false;
    }
    void samePage()
    {
        QFETCH(cv::Mat, captured);
        QFETCH(cv::Mat, frame);
        QFETCH(bool, expected);
        const auto gray = [](const cv::Mat& picture) {
            return pageTurnFrame(picture.data, unsigned(picture.cols), unsigned(picture.rows)).compareGray;
        };
        QCOMPARE(showsSamePage(gray(frame), gray(captured)), expected);
        QVERIFY(!showsSamePage(gray(frame), cv::Mat()));
    }

    // The reference is kept at the size the frame is compared at.
    void comparedSize_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QSize>("compared");
        QTest::newRow("2592x1944 at a quarter") << QSize(2592, 1944) << QSize(648, 486);
        QTest::newRow("2591x1944 at full size") << QSize(2591, 1944) << QSize(2591, 1944);
        QTest::newRow("3264x2448 at a quarter") << QSize(3264, 2448) << QSize(816, 612);
        QTest::newRow("1920x1080 at full size") << QSize(1920, 1080) << QSize(1920, 1080);
    }
    void comparedSize()
    {
        QFETCH(QSize, frame);
        QFETCH(QSize, compared);
        const cv::Mat page = drawPage({frame.width(), frame.height()}, 0);
        cv::Mat reference;
        QCOMPARE(CompareBuf(page.data, unsigned(page.cols), unsigned(page.rows), 25, 90, reference), 0);
        QCOMPARE(QSize(reference.cols, reference.rows), compared);
        QCOMPARE(reference.type(), CV_8UC1);
    }

    // The one-pass quarter reduction against OpenCV's resize and colour
    // conversion. Every pixel is noise, so a sample taken from the wrong
    // pixel, row or channel, or weighed wrongly, shows at once; odd sizes put
    // the samples off the pixel grid.
    void quarterGrayMatchesOpenCV_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::newRow("3264x2448, sides multiples of 4") << QSize(3264, 2448);
        QTest::newRow("2049x1537") << QSize(2049, 1537);
        QTest::newRow("2050x1538") << QSize(2050, 1538);
        QTest::newRow("2051x1539") << QSize(2051, 1539);
        QTest::newRow("4207x3119") << QSize(4207, 3119);
        QTest::newRow("4x4, one pixel") << QSize(4, 4);
        QTest::newRow("7x5") << QSize(7, 5);
        QTest::newRow("31x4, one row") << QSize(31, 4);
    }
    void quarterGrayMatchesOpenCV()
    {
        QFETCH(QSize, frame);
        cv::Mat rgb(frame.height(), frame.width(), CV_8UC3);
        cv::randu(rgb, cv::Scalar::all(0), cv::Scalar::all(256));
        cv::Mat small, expected;
        cv::resize(rgb, small, cv::Size(frame.width() / 4, frame.height() / 4), 0, 0, cv::INTER_LINEAR);
        cv::cvtColor(small, expected, cv::COLOR_RGB2GRAY);

        QuarterGray quarter;
        cv::Mat gray;
        quarter.shrink(PixelView::rgb(rgb.data, rgb.cols, rgb.rows), gray);
        QCOMPARE(gray.type(), CV_8UC1);
        QCOMPARE(QSize(gray.cols, gray.rows), QSize(expected.cols, expected.rows));
        QVERIFY2(cv::norm(gray, expected, cv::NORM_INF) <= 1, "more than one gray level off");
        // Another frame of the same size through the same tables and buffer.
        const uchar* buffer = gray.data;
        cv::Mat next = rgb.clone();
        cv::flip(rgb, next, -1);
        cv::resize(next, small, small.size(), 0, 0, cv::INTER_LINEAR);
        cv::cvtColor(small, expected, cv::COLOR_RGB2GRAY);
        quarter.shrink(PixelView::rgb(next.data, next.cols, next.rows), gray);
        QCOMPARE(gray.data, buffer);
        QVERIFY2(cv::norm(gray, expected, cv::NORM_INF) <= 1, "more than one gray level off");
    }

    // One reader through frames of every kind, each size change keeping or
    // dropping the sharing of its two images: each frame reads as it would
    // alone.
    void readerKeepsNothingStale()
    {
        const QList<QSize> sizes = {{3264, 2448}, {2304, 1728}, {640, 480}, {2304, 1728},
                                    {3264, 2448}, {3263, 2447}, {3, 3},     {2048, 1536}};
        PageTurnReader reader;
        int page = 0;
        for (const QSize& size : sizes) {
            const cv::Mat frame = drawPage({size.width(), size.height()}, page++ % 3);
            const PageTurnFrame alone = pageTurnFrame(frame.data, unsigned(frame.cols), unsigned(frame.rows));
            const PageTurnFrame& read = reader.read(frame.data, unsigned(frame.cols), unsigned(frame.rows));
            QCOMPARE(read.empty(), alone.empty());
            for (const auto& [mine, expected] : {std::pair(read.paperGray, alone.paperGray),
                                                 std::pair(read.compareGray, alone.compareGray)}) {
                QCOMPARE(mine.empty(), expected.empty());
                if (!expected.empty()) {
                    QCOMPARE(mine.size(), expected.size());
                    QCOMPARE(cv::norm(mine, expected, cv::NORM_INF), 0.0);
                }
            }
        }
    }

    // A reference of another size is never compared with: the comparison
    // starts afresh with the new frame.
    void otherSizeStartsAfresh()
    {
        const cv::Mat small = drawPage({320, 240}, 0);
        const cv::Mat large = drawEmptyDesk({640, 480});
        cv::Mat reference;
        QCOMPARE(CompareBuf(small.data, 320, 240, 25, 90, reference), 0);
        QCOMPARE(CompareBuf(large.data, 640, 480, 25, 90, reference), 0);
        QCOMPARE(QSize(reference.cols, reference.rows), QSize(640, 480));
        const cv::Mat page = drawPage({640, 480}, 0);
        QCOMPARE(CompareBuf(page.data, 640, 480, 25, 90, reference), -1);
    }
};

QTEST_APPLESS_MAIN(TestPageTests)
#include "tst_page_tests.moc"
