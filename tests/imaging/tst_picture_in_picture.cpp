// SPDX-License-Identifier: GPL-3.0-or-later
// Picture-in-picture arithmetic with plain numbers: where the inset lands for
// each position, how it is cut at the frame's edges, and the assist still's
// grey and black-and-white treatments.

#include "imaging/picture_in_picture.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

Q_DECLARE_METATYPE(cv::Rect)

class TestPictureInPicture : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void inset_data();
    void inset();
    void assistStill_data();
    void assistStill();
};

void TestPictureInPicture::placement_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<cv::Rect>("overlay");
    QTest::addColumn<cv::Rect>("shown");
    QTest::addColumn<QSize>("open");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<cv::Rect>("expected");

    // A 1920x1440 frame drawn at 640x480 from (80, 0): three frame pixels per
    // screen pixel; the overlay of size 1.0 sits at (280, 100).
    const cv::Rect overlay(280, 100, 200, 150), shown(80, 0, 640, 480);
    const QSize open(1920, 1440);
    QTest::newRow("free") << 0 << overlay << shown << open << 0 << cv::Rect(600, 300, 600, 450);
    QTest::newRow("upper left") << 1 << overlay << shown << open << 0 << cv::Rect(0, 0, 600, 450);
    QTest::newRow("upper right, flush right")
        << 2 << overlay << shown << open << 0 << cv::Rect(1320, 0, 600, 450);
    QTest::newRow("middle") << 3 << overlay << shown << open << 0 << cv::Rect(660, 495, 600, 450);
    QTest::newRow("bottom left, flush bottom")
        << 4 << overlay << shown << open << 0 << cv::Rect(0, 990, 600, 450);
    QTest::newRow("bottom right") << 5 << overlay << shown << open << 0 << cv::Rect(1320, 990, 600, 450);
    QTest::newRow("unknown position is free")
        << 9 << overlay << shown << open << 0 << cv::Rect(600, 300, 600, 450);
    QTest::newRow("upside down keeps the axes")
        << 0 << overlay << shown << open << 180 << cv::Rect(600, 300, 600, 450);

    // Turned by 90 or 270 degrees the 1920x1440 camera gives 1440x1920 frames,
    // drawn at 360x480: four frame pixels per screen pixel both ways.
    const cv::Rect tall(140, 0, 360, 480);
    QTest::newRow("turned 90") << 0 << cv::Rect(190, 50, 200, 150) << tall << open << 90
                               << cv::Rect(200, 200, 800, 600);
    QTest::newRow("turned 270, bottom right")
        << 5 << cv::Rect(190, 50, 200, 150) << tall << open << 270 << cv::Rect(640, 1320, 800, 600);

    // The centre is halved in screen pixels before scaling: (441 / 2) * 2.
    QTest::newRow("middle halves first") << 3 << cv::Rect(0, 0, 200, 150) << cv::Rect(0, 0, 641, 481)
                                         << QSize(1282, 962) << 0 << cv::Rect(440, 330, 400, 300);
    // 1.25 frame pixels per screen pixel: every product is truncated toward
    // zero, also left of the picture (-3.75 gives -3, not -4).
    QTest::newRow("truncated toward zero") << 0 << cv::Rect(77, 3, 200, 150) << cv::Rect(80, 0, 640, 480)
                                           << QSize(800, 600) << 0 << cv::Rect(-3, 3, 250, 187);
    // An overlay of size 2.5 over a picture drawn smaller than itself sits
    // flush right and bottom, so it reaches out left and above.
    QTest::newRow("larger than the picture") << 0 << cv::Rect(-100, -75, 500, 375) << cv::Rect(0, 0, 400, 300)
                                             << QSize(1600, 1200) << 0 << cv::Rect(-400, -300, 2000, 1500);
    QTest::newRow("no picture drawn") << 0 << overlay << cv::Rect() << open << 0 << cv::Rect();
    QTest::newRow("no camera opened") << 0 << overlay << shown << QSize(0, 0) << 0 << cv::Rect();
}

void TestPictureInPicture::placement()
{
    QFETCH(int, position);
    QFETCH(cv::Rect, overlay);
    QFETCH(cv::Rect, shown);
    QFETCH(QSize, open);
    QFETCH(int, rotation);
    QFETCH(cv::Rect, expected);
    const cv::Rect r = combinePlacement(position, overlay, shown, open.width(), open.height(), rotation);
    QCOMPARE(QRect(r.x, r.y, r.width, r.height),
             QRect(expected.x, expected.y, expected.width, expected.height));
}

void TestPictureInPicture::inset_data()
{
    QTest::addColumn<cv::Rect>("placement");
    QTest::newRow("inside") << cv::Rect(4, 5, 16, 12);
    QTest::newRow("out at the right and bottom") << cv::Rect(30, 24, 16, 12);
    QTest::newRow("out at the left and top") << cv::Rect(-6, -4, 16, 12);
    QTest::newRow("larger than the frame") << cv::Rect(-10, -10, 60, 50);
    QTest::newRow("wholly outside") << cv::Rect(50, 40, 10, 10);
    QTest::newRow("wholly left of it") << cv::Rect(-20, 5, 10, 10);
    QTest::newRow("no size") << cv::Rect(5, 5, 0, 0);
}

// Each frame pixel inside the placement shows the assist picture scaled to
// the placement's size at the matching place; every other pixel is untouched.
void TestPictureInPicture::inset()
{
    QFETCH(cv::Rect, placement);
    const cv::Mat frame(30, 40, CV_8UC3, cv::Scalar(10, 20, 30));
    // Left half red, right half blue, a green row at the top: a misplaced
    // crop of the scaled picture shows.
    cv::Mat assist(6, 8, CV_8UC3, cv::Scalar(0, 0, 255));
    assist(cv::Rect(4, 0, 4, 6)).setTo(cv::Scalar(255, 0, 0));
    assist.row(0).setTo(cv::Scalar(0, 255, 0));

    cv::Mat expected = frame.clone();
    if (!placement.empty()) {
        cv::Mat scaled;
        cv::resize(assist, scaled, placement.size(), 0, 0, cv::INTER_LINEAR);
        for (int y = 0; y < frame.rows; ++y) {
            for (int x = 0; x < frame.cols; ++x) {
                if (placement.contains(cv::Point(x, y))) {
                    expected.at<cv::Vec3b>(y, x) = scaled.at<cv::Vec3b>(y - placement.y, x - placement.x);
                }
            }
        }
    }
    cv::Mat result = frame.clone();
    insetPicture(result, assist, placement);
    QCOMPARE(result.size(), frame.size());
    QCOMPARE(cv::norm(result, expected, cv::NORM_INF), 0.0);
}

void TestPictureInPicture::assistStill_data()
{
    QTest::addColumn<int>("colorMode");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("blackAndWhite");
    QTest::newRow("original") << 0 << 3 << false;
    QTest::newRow("gray") << 1 << 1 << false;
    QTest::newRow("binarization") << 2 << 1 << true;
    QTest::newRow("document optimization leaves it") << 3 << 3 << false;
}

void TestPictureInPicture::assistStill()
{
    QFETCH(int, colorMode);
    QFETCH(int, channels);
    QFETCH(bool, blackAndWhite);
    // A light, slightly shaded card with a dark mark and an orange patch.
    cv::Mat card(300, 400, CV_8UC3);
    for (int x = 0; x < card.cols; ++x) {
        card.col(x).setTo(cv::Scalar(190 + x / 20, 200 + x / 20, 205));
    }
    card(cv::Rect(150, 100, 60, 40)).setTo(cv::Scalar(40, 40, 40));
    card(cv::Rect(300, 200, 30, 30)).setTo(cv::Scalar(0, 128, 255));
    const cv::Mat before = card.clone();

    const cv::Mat still = assistStillPicture(card, colorMode);
    QCOMPARE(still.channels(), channels);
    QCOMPARE(still.size(), card.size());
    QCOMPARE(cv::norm(card, before, cv::NORM_INF), 0.0); // the frame itself is left alone
    if (channels == 3) {
        QCOMPARE(cv::norm(still, before, cv::NORM_INF), 0.0);
        return;
    }
    const uchar mark = still.at<uchar>(120, 180);
    const uchar paper = still.at<uchar>(20, 20);
    if (!blackAndWhite) {
        // BT.601 grey levels: orange (R 255, G 128, B 0) is 151.
        QCOMPARE(int(still.at<uchar>(210, 310)), int(0.299 * 255 + 0.587 * 128));
        QCOMPARE(int(mark), 40);
        return;
    }
    cv::Mat notBinary = (still != 0) & (still != 255);
    QCOMPARE(cv::countNonZero(notBinary), 0);
    QCOMPARE(int(mark), 0);
    QCOMPARE(int(paper), 255);
}

CALMERIX_TEST_MAIN(TestPictureInPicture, QCoreApplication)
#include "tst_picture_in_picture.moc"
