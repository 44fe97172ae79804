// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"
#include "imaging/color_modes.h"
#include "imaging/trimming.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

#include <functional>

// Runs the picture treatments on small drawn pictures whose pixel values are known and compares
// the results exactly, not within a tolerance. A _data slot fills a table and the slot of the same
// name runs once for each row, so a new case is usually just a new row. The document pictures come
// from sheetOnDesk, and sheetRect ties the drawing to the masks that tell desk from sheet. The
// last test runs the treatments again on a picture inside a larger one, where rows are not
// contiguous.
Q_DECLARE_METATYPE(cv::Vec3b)

namespace {

// A sheet of paper on a dark desk, BGR, with small patches of print on it.
const cv::Rect sheetRect(40, 40, 520, 320);

// The default patch has the paper's own colour, so the sheet is then blank. A 12 x 12 patch from
// (294, 194) reaches to (305, 205), which leaves at least 5 pixels of the same colour on every
// side of patchCentre.
cv::Mat sheetOnDesk(const cv::Vec3b& patch = cv::Vec3b(170, 170, 170))
{
    cv::Mat image(400, 600, CV_8UC3, cv::Scalar(30, 30, 30));
    image(sheetRect).setTo(cv::Scalar(170, 170, 170));
    image(cv::Rect(294, 194, 12, 12)).setTo(cv::Scalar(patch[0], patch[1], patch[2]));
    return image;
}

const cv::Point patchCentre(300, 200);

// Marks the desk with 255 and the sheet with 0. The size must be at least 560 x 360, where
// sheetRect ends, or OpenCV refuses the sub-rectangle.
cv::Mat deskMask(cv::Size size)
{
    cv::Mat m(size, CV_8UC1, cv::Scalar(255));
    m(sheetRect).setTo(0);
    return m;
}

} // namespace

class TestColorModes : public QObject
{
    Q_OBJECT

private slots:
    void grayLevels_data();
    void grayLevels();
    void binarization_data();
    void binarization();
    void otsuWindow_data();
    void otsuWindow();
    void documentOptimizationPixels_data();
    void documentOptimizationPixels();
    void documentOptimizationWhitensDesk();
    void documentOptimizationOfSkewedSheet();
    void documentOptimizationOfPlainPicture();
    void subPicture_data();
    void subPicture();
};

void TestColorModes::grayLevels_data()
{
    QTest::addColumn<cv::Vec3b>("bgr");
    QTest::addColumn<int>("gray");

    QTest::newRow("red") << cv::Vec3b(0, 0, 255) << 76;
    QTest::newRow("blue") << cv::Vec3b(255, 0, 0) << 29;
    QTest::newRow("green") << cv::Vec3b(0, 255, 0) << 149;
    // 0.114 * 10 + 0.587 * 20 + 0.299 * 30 = 21.85, so 21 shows that the fraction is cut off;
    // rounding would give 22.
    QTest::newRow("mixed, truncated") << cv::Vec3b(10, 20, 30) << 21;
    // Neutral grays keep their value (a double sum of the weights lands just below 128).
    QTest::newRow("neutral 128") << cv::Vec3b(128, 128, 128) << 128;
    QTest::newRow("neutral 254") << cv::Vec3b(254, 254, 254) << 254;
    QTest::newRow("white") << cv::Vec3b(255, 255, 255) << 255;
    QTest::newRow("black") << cv::Vec3b(0, 0, 0) << 0;
}

void TestColorModes::grayLevels()
{
    QFETCH(cv::Vec3b, bgr);
    QFETCH(int, gray);

    cv::Mat image(3, 5, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]));
    applyGrayMode(image);
    const cv::Mat all = cv::Mat::ones(image.size(), CV_8UC1);
    QCOMPARE(countOtherThan(image, all, cv::Vec3b(gray, gray, gray)), 0);
    // The one-channel conversion must give the same level as the in-place one, truncation
    // included.
    QCOMPARE(int(grayLevelPicture(cv::Mat(1, 1, CV_8UC3, cv::Scalar(bgr[0], bgr[1], bgr[2]))).at<uchar>(0)),
             gray);
}

void TestColorModes::binarization_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("left");  // gray value of the left half
    QTest::addColumn<int>("right"); // of the right half
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<int>("rightOut");

    // All counted values equal: the threshold stays 1.
    QTest::newRow("uniform 200") << QSize(10, 10) << 200 << 200 << 255 << 255;
    // A value equal to the threshold turns black; only values above it turn white.
    QTest::newRow("uniform 1") << QSize(10, 10) << 1 << 1 << 0 << 0;
    // No pixel strictly inside the window: threshold 160.
    QTest::newRow("2 x 2") << QSize(2, 2) << 150 << 170 << 0 << 255;
    QTest::newRow("one row") << QSize(8, 1) << 159 << 161 << 0 << 255;
    QTest::newRow("two levels") << QSize(20, 10) << 100 << 200 << 0 << 255;
    // Both levels lie below the fallback of 160, which would turn the whole picture black. White
    // paper on the right proves that the threshold came from the pixels.
    QTest::newRow("dark print on paper") << QSize(40, 30) << 40 << 90 << 0 << 255;
}

void TestColorModes::binarization()
{
    QFETCH(QSize, size);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, leftOut);
    QFETCH(int, rightOut);

    cv::Mat image(size.height(), size.width(), CV_8UC3, cv::Scalar::all(right));
    image.colRange(0, size.width() / 2).setTo(cv::Scalar::all(left));
    applyBinarization(image);

    cv::Mat leftHalf = cv::Mat::zeros(image.size(), CV_8UC1);
    leftHalf.colRange(0, size.width() / 2).setTo(255);
    QCOMPARE(countOtherThan(image, leftHalf, cv::Vec3b(leftOut, leftOut, leftOut)), 0);
    QCOMPARE(countOtherThan(image, 255 - leftHalf, cv::Vec3b(rightOut, rightOut, rightOut)), 0);
}

void TestColorModes::otsuWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("threshold");

    // The picture is 0 except the 3 x 3 block at (3, 3): 4 pixels of 100, 5 of 200.
    QTest::newRow("block inside the window") << QRect(2, 2, 5, 5) << 100;
    // Inside the ring lie 25 pixels: 16 zeros, 4 of 100, 5 of 200. Otsu's measure is 16 * 9 *
    // 155.6², about 3.48 million, for a split at 0 and 20 * 5 * 180² = 3.24 million at 100, so 0
    // wins.
    QTest::newRow("window's ring of zeros counted") << QRect(1, 1, 7, 7) << 0;
    QTest::newRow("single pixel inside") << QRect(2, 2, 3, 3) << 1;
    // A window two pixels wide is all ring, so nothing is counted and the fallback applies.
    QTest::newRow("empty inside") << QRect(0, 0, 2, 20) << 160;
    QTest::newRow("window past the picture") << QRect(-40, -40, 100, 100) << 0;
}

void TestColorModes::otsuWindow()
{
    QFETCH(QRect, window);
    QFETCH(int, threshold);

    cv::Mat gray = cv::Mat::zeros(10, 10, CV_8UC1);
    // The order matters: the 2 x 2 block of 100 overwrites part of the 200s, which leaves five of
    // them.
    gray(cv::Rect(3, 3, 3, 3)).setTo(200);
    gray(cv::Rect(3, 3, 2, 2)).setTo(100);
    QCOMPARE(otsu(gray, window.x(), window.y(), window.width(), window.height()), threshold);
}

void TestColorModes::documentOptimizationPixels_data()
{
    QTest::addColumn<cv::Vec3b>("photographed");
    QTest::addColumn<cv::Vec3b>("written");

    // Uniform patches: the sharpening gives 1.5 times the value inside them.
    QTest::newRow("paper") << cv::Vec3b(170, 170, 170) << cv::Vec3b(255, 255, 255);
    QTest::newRow("dark gray print") << cv::Vec3b(60, 60, 60) << cv::Vec3b(60, 60, 60);
    QTest::newRow("tinted gray print") << cv::Vec3b(50, 60, 70) << cv::Vec3b(50, 60, 70);
    // Sharpened to (60, 60, 210), then blue and green fall by 40 and red rises by 80, held at 255.
    QTest::newRow("red stamp") << cv::Vec3b(40, 40, 140) << cv::Vec3b(20, 20, 255);
    // Sharpened to (90, 30, 165): blue becomes 50, green stops at 0 and red reaches 245 without
    // being cut, so this row pins down the size of the rise.
    QTest::newRow("red stamp, faint blue") << cv::Vec3b(60, 20, 110) << cv::Vec3b(50, 0, 245);
    QTest::newRow("blue ink") << cv::Vec3b(120, 40, 28) << cv::Vec3b(180, 60, 42);
    QTest::newRow("green mark") << cv::Vec3b(30, 110, 40) << cv::Vec3b(45, 165, 60);
}

void TestColorModes::documentOptimizationPixels()
{
    QFETCH(cv::Vec3b, photographed);
    QFETCH(cv::Vec3b, written);

    cv::Mat image = sheetOnDesk(photographed);
    FN_DeleteBackcolor(image);
    QCOMPARE(image.at<cv::Vec3b>(patchCentre), written);
}

void TestColorModes::documentOptimizationWhitensDesk()
{
    cv::Mat image = sheetOnDesk(cv::Vec3b(60, 60, 60));
    // A clone is needed, as a plain cv::Mat copy would share the pixels and the comparison could
    // never fail.
    const cv::Mat before = image.clone();

    const cv::Mat e = FillBlackEdgeToWhite(image);
    QCOMPARE(cv::norm(image, before, cv::NORM_INF), 0.0); // the mask leaves the picture alone
    QCOMPARE(e.type(), CV_8UC1);
    QCOMPARE(cv::countNonZero((e != 255) & deskMask(image.size())), 0);
    cv::Mat inner = cv::Mat::zeros(image.size(), CV_8UC1);
    // The outermost 3 pixels of the sheet are left unchecked, since the mask's border may fall on
    // either side of the edge there.
    inner(cv::Rect(sheetRect.x + 3, sheetRect.y + 3, sheetRect.width - 6, sheetRect.height - 6)).setTo(255);
    QCOMPARE(cv::countNonZero(e & inner), 0);

    FN_DeleteBackcolor(image);
    QCOMPARE(countOtherThan(image, deskMask(image.size()), cv::Vec3b(255, 255, 255)), 0);
}

void TestColorModes::documentOptimizationOfSkewedSheet()
{
    // The desk's corners beside a turned sheet are reached by rows and columns
    // that cross the sheet only in part.
    cv::Mat image(600, 800, CV_8UC3, cv::Scalar(20, 22, 24));
    const auto corners = sheetCorners(cv::Point2f(400, 300), cv::Size2f(600, 400), -9);
    fillQuad(image, corners, cv::Scalar(176, 180, 178));
    for (int i = 0; i < 5; ++i)
        cv::putText(image, "Calmerix 0123", cv::Point(250, 220 + 40 * i), cv::FONT_HERSHEY_SIMPLEX, 0.9,
                    cv::Scalar(40, 40, 40), 2);
    cv::circle(image, cv::Point(540, 400), 25, cv::Scalar(40, 40, 150), -1);

    FN_DeleteBackcolor(image);

    QCOMPARE(countOtherThan(image, 255 - quadMask(image.size(), corners, 2), cv::Vec3b(255, 255, 255)), 0);
    // at() with two numbers takes row first: this is x 200, y 300, left of the text that starts at
    // x 250.
    QCOMPARE(image.at<cv::Vec3b>(300, 200), cv::Vec3b(255, 255, 255)); // paper
    QCOMPARE(image.at<cv::Vec3b>(400, 540), cv::Vec3b(20, 20, 255));   // the stamp, redder
    // The print keeps its photographed gray.
    cv::Mat print;
    cv::inRange(image, cv::Scalar(40, 40, 40), cv::Scalar(40, 40, 40), print);
    // Counting pixels of exactly 40 fails if the print is whitened along with the paper or changed
    // by the sharpening.
    QVERIFY(cv::countNonZero(print) > 500);
}

void TestColorModes::documentOptimizationOfPlainPicture()
{
    // No outline and no colour: every row runs through, the picture turns white.
    cv::Mat image(120, 160, CV_8UC3, cv::Scalar(90, 95, 100));
    FN_DeleteBackcolor(image);
    QCOMPARE(countOtherThan(image, cv::Mat::ones(image.size(), CV_8UC1), cv::Vec3b(255, 255, 255)), 0);
}

using Treatment = std::function<void(cv::Mat)>;
// The picture is passed by value, but a cv::Mat copy shares its pixels, so a treatment that writes
// in place still changes the caller's picture.
Q_DECLARE_METATYPE(Treatment)

void TestColorModes::subPicture_data()
{
    QTest::addColumn<Treatment>("treatment");
    QTest::newRow("gray") << Treatment(applyGrayMode);
    QTest::newRow("binarization") << Treatment(applyBinarization);
    QTest::newRow("document optimization") << Treatment(FN_DeleteBackcolor);
    QTest::newRow("trimming") << Treatment(FN_DeleteBlackEdge);
}

void TestColorModes::subPicture()
{
    QFETCH(Treatment, treatment);

    // The sub-picture's rows are not contiguous and its surround is loud: a
    // treatment that runs over the bytes as one block, or filters across the
    // sub-picture's edge, shows in either the surround or the result.
    const cv::Mat picture = sheetOnDesk(cv::Vec3b(40, 40, 140));
    cv::Mat parent(picture.rows + 60, picture.cols + 90, CV_8UC3, cv::Scalar(0, 0, 250));
    cv::randu(parent(cv::Rect(0, 0, 30, parent.rows)), 0, 255);
    const cv::Rect where(50, 20, picture.cols, picture.rows);
    picture.copyTo(parent(where));
    const cv::Mat parentBefore = parent.clone();

    cv::Mat alone = picture.clone();
    treatment(alone);
    cv::Mat sub = parent(where);
    // Guards the test itself: the parent's rows hold 690 pixels and the sub-picture's 600, so a
    // gap follows each row.
    QVERIFY(!sub.isContinuous());
    treatment(sub);

    QCOMPARE(cv::norm(sub, alone, cv::NORM_INF), 0.0);
    cv::Mat surround = parent.clone();
    // Putting the untreated picture back in the copy leaves only changes to the surround for the
    // comparison.
    parentBefore(where).copyTo(surround(where));
    QCOMPARE(cv::norm(surround, parentBefore, cv::NORM_INF), 0.0);
    QVERIFY(cv::norm(alone, picture, cv::NORM_INF) > 0); // the treatment did something
}

CALMERIX_TEST_MAIN(TestColorModes, QCoreApplication)
#include "tst_colormodes.moc"
