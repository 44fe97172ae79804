// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/enlarge.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

#include <QSize>

namespace {

// A still with a left half of one colour and a right half of another, so
// that a stretched copy can be told from a garbled one.
cv::Mat still(int width, int height)
{
    // cv::Mat takes rows before columns, hence the height first, and the colours are in BGR order.
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(40, 90, 200));
    // colRange leaves its end column out and shares the pixels of image, so setTo writes into the
    // still itself. At width 400 it fills columns 200 to 399.
    image.colRange(width / 2, width).setTo(cv::Scalar(220, 180, 30));
    return image;
}

} // namespace

// Each check is a pair: Qt Test runs the _data slot first, then the slot of the same name once for
// each row, so the pairs must keep matching names.
class TestEnlarge : public QObject
{
    Q_OBJECT

private slots:
    void resolutionText_data();
    void resolutionText();
    void enlargedSizes_data();
    void enlargedSizes();
    void enlargesPicture_data();
    void enlargesPicture();
    void nothingToEnlarge_data();
    void nothingToEnlarge();
};

void TestEnlarge::resolutionText_data()
{
    // QFETCH looks the columns up by these names and types, so a change here needs the same change
    // in resolutionText().
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("4208x3120") << "4208x3120" << true << 4208 << 3120;
    QTest::newRow("640x480") << "640x480" << true << 640 << 480;
    QTest::newRow("empty") << "" << false << 0 << 0;
    QTest::newRow("no x") << "4208" << false << 0 << 0;
    QTest::newRow("x only") << "x" << false << 0 << 0;
    QTest::newRow("empty height") << "4208x" << false << 0 << 0;
    QTest::newRow("three parts") << "1x2x3" << false << 0 << 0;
    QTest::newRow("words") << "widexhigh" << false << 0 << 0;
    QTest::newRow("zero width") << "0x480" << false << 0 << 0;
    QTest::newRow("negative") << "-640x480" << false << 0 << 0;
    // Beyond 2147483647, the largest 32-bit int: the number has to be refused, not wrapped round.
    QTest::newRow("too large") << "99999999999x480" << false << 0 << 0;
    QTest::newRow("upper-case X") << "640X480" << false << 0 << 0;
}

void TestEnlarge::resolutionText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, width);
    QFETCH(int, height);

    // No valid row expects -1, so a parser that writes to its outputs before it fails is caught
    // below.
    int w = -1, h = -1;
    QCOMPARE(parseResolutionText(text.toStdString(), w, h), valid);
    if (valid) {
        QCOMPARE(w, width);
        QCOMPARE(h, height);
    } else {
        QCOMPARE(w, -1); // untouched
        QCOMPARE(h, -1);
    }
}

void TestEnlarge::enlargedSizes_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("size");

    QTest::newRow("unturned") << "4208x3120" << 0 << QSize(4208, 3120);
    // A quarter turn swaps the sides, a half turn keeps them.
    QTest::newRow("turned 90") << "4208x3120" << 90 << QSize(3120, 4208);
    QTest::newRow("turned 180") << "3264x2448" << 180 << QSize(3264, 2448);
    QTest::newRow("turned 270") << "3264x2448" << 270 << QSize(2448, 3264);
    // The 0x0 result is also what nothingToEnlarge() passes on in its "no size" row.
    QTest::newRow("no size named") << "Auto" << 0 << QSize(0, 0);
}

void TestEnlarge::enlargedSizes()
{
    QFETCH(QString, resolution);
    QFETCH(int, rotation);
    QFETCH(QSize, size);
    const cv::Size got = enlargedSize(resolution.toStdString(), rotation);
    QCOMPARE(QSize(got.width, got.height), size);
}

void TestEnlarge::enlargesPicture_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("colour") << CV_8UC3;
    QTest::newRow("gray") << CV_8UC1;
}

void TestEnlarge::enlargesPicture()
{
    QFETCH(int, type);
    // 400x300 to 1600x1200 is four times along both sides, so the proportions stay.
    cv::Mat picture = still(400, 300);
    if (type == CV_8UC1)
        cv::cvtColor(picture, picture, cv::COLOR_BGR2GRAY);

    const cv::Mat big = enlargePicture(picture, cv::Size(1600, 1200));
    QCOMPARE(QSize(big.cols, big.rows), QSize(1600, 1200));
    QCOMPARE(big.type(), type);
    // Stretched, not garbled: the halves keep their levels.
    for (const double x : {0.25, 0.75}) {
        // At x = 0.25 the patches start at column 99 of 400 and column 399 of 1600. Both lie well
        // away from the colour boundary (200 and 800), where interpolation mixes the halves.
        const cv::Mat small = picture(cv::Rect(int(x * 400) - 1, 149, 2, 2));
        const cv::Mat large = big(cv::Rect(int(x * 1600) - 1, 599, 2, 2));
        // The small margin leaves room for rounding; swapped or shifted halves differ by far more.
        QVERIFY(cv::norm(cv::mean(small) - cv::mean(large)) < 3);
    }
}

void TestEnlarge::nothingToEnlarge_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("size");
    QTest::newRow("no size") << QSize(40, 30) << QSize(0, 0);
    QTest::newRow("no width") << QSize(40, 30) << QSize(0, 600);
    QTest::newRow("no picture") << QSize(0, 0) << QSize(800, 600);
}

void TestEnlarge::nothingToEnlarge()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, size);
    // isEmpty() holds for 0x0, which gives a Mat without any data.
    const cv::Mat from = picture.isEmpty() ? cv::Mat() : still(picture.width(), picture.height());
    QVERIFY(enlargePicture(from, cv::Size(size.width(), size.height())).empty());
}

CALMERIX_TEST_MAIN(TestEnlarge, QCoreApplication)
#include "tst_enlarge.moc"
