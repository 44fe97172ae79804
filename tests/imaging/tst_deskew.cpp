/*
 * Checks the steps that turn a photographed sheet into an upright picture: reading angle and size
 * from four corners, cutting the area out of the frame, mapping tones, and whitening what
 * surrounds the sheet. Corners travel as flat int arrays with eight ints to an area, so area n
 * starts at int 8 * n. The end-to-end test draws a tilted sheet, has its corners found in an RGB
 * frame and passes them to the crop with a BGR copy. No test depends on another; each builds its
 * own input.
 */
#include "drawing.h"
#include "imaging/deskew.h"
#include "imaging/document_edges.h"
#include "imaging/trimming.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

#include <vector>

using Corners = std::vector<int>; // x0, y0, x1, y1, x2, y2, x3, y3
// Lets QTest keep Corners in a data column and QFETCH read it back by the same type.
Q_DECLARE_METATYPE(Corners)

class TestDeskew : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls the slot ending in _data first to fill a table, then runs the slot of the same
    // name without that ending once per row.
    void getAngle_data();
    void getAngle();
    void getAngleSlotSelection();
    void cropArea_data();
    void cropArea();
    void skewedSheetComesOutUpright_data();
    void skewedSheetComesOutUpright();
    void gammaTable_data();
    void gammaTable();
    void trimSheetOnDarkDesk();
    void trimSmallAndPlainPictures_data();
    void trimSmallAndPlainPictures();
};

// The starting corner decides the result: the first two rows describe the same rectangle from
// different corners, yet expect 360 and 0. In the diagonal rows each side is sqrt(100 * 100 + 100
// * 100) = 141.42 long, kept as 141.
void TestDeskew::getAngle_data()
{
    QTest::addColumn<Corners>("corners");
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    // Level first side: a = 90, past the 45 split, so a full turn and the sides as given.
    QTest::newRow("level first side")
        << Corners{100, 50, 900, 50, 900, 650, 100, 650} << 360.0f << 800 << 600;
    // Upright first side: no turn, the sides swapped.
    QTest::newRow("upright first side")
        << Corners{100, 650, 100, 50, 900, 50, 900, 650} << 0.0f << 800 << 600;
    // atan(1) = 45 degrees scaled by 180 / 3.14 rather than pi, then + 90 (> 45).
    QTest::newRow("diagonal") << Corners{0, 100, 100, 0, 200, 100, 100, 200} << 405.0228f << 141 << 141;
    // atan(-1): a = 44.977 stays below the split.
    QTest::newRow("other diagonal") << Corners{0, 0, 100, 100, 0, 200, -100, 100} << 44.9772f << 141 << 141;
}

void TestDeskew::getAngle()
{
    QFETCH(Corners, corners);
    QFETCH(float, angle);
    QFETCH(int, width);
    QFETCH(int, height);

    AreaRect rect;
    AreaSize size;
    // The array holds just the eight ints of slot 0, so no other slot may be read here.
    const float result = GetAngle(0, corners.data(), rect, size);
    // The tolerance is tight enough to tell 3.14 from pi: 45 degrees comes out as 45.0228, which
    // is 0.0228 away from the exact value.
    QVERIFY2(std::abs(result - angle) < 0.01f, qPrintable(QString::number(result, 'f', 4)));
    QCOMPARE(size.width, width);
    QCOMPARE(size.height, height);

    const int xs[] = {corners[0], corners[2], corners[4], corners[6]};
    const int ys[] = {corners[1], corners[3], corners[5], corners[7]};
    // The rectangle is the upright box around the corners, with sides as plain differences and no
    // + 1: x from 100 to 900 gives a width of 800.
    QCOMPARE(rect.x, *std::min_element(xs, xs + 4));
    QCOMPARE(rect.y, *std::min_element(ys, ys + 4));
    QCOMPARE(rect.w, *std::max_element(xs, xs + 4) - rect.x);
    QCOMPARE(rect.h, *std::max_element(ys, ys + 4) - rect.y);
}

void TestDeskew::getAngleSlotSelection()
{
    int points[64] = {};
    // Slot 3 begins at int 3 * 8 = 24. Its sides are 410 - 10 = 400 and 320 - 20 = 300, while slot
    // 0 is all zeros, so the size shows which slot was read.
    const int slot3[8] = {10, 20, 410, 20, 410, 320, 10, 320};
    std::copy(slot3, slot3 + 8, points + 24);
    const int slot0[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::copy(slot0, slot0 + 8, points);

    AreaRect rect;
    AreaSize size;
    GetAngle(3, points, rect, size);
    QCOMPARE(size.width, 400);
    QCOMPARE(size.height, 300);
    // -1 and 8 lie just outside the valid slots 0 to 7. The size still holds 400 x 300 from slot
    // 3, so a call that left it alone would fail too.
    for (int slot : {-1, 8, 100}) {
        GetAngle(slot, points, rect, size);
        QCOMPARE(size.width, 0); // slot 0 is used
    }
}

void TestDeskew::cropArea_data()
{
    QTest::addColumn<Corners>("corners");
    QTest::addColumn<Corners>("shifted");
    QTest::addColumn<QSize>("pieceSize");
    QTest::addColumn<QPoint>("origin"); // frame pixel at the piece's (0, 0)

    // The piece starts two pixels inside the box on both axes: the corner at 100, 50 gives the
    // origin 102, 52.
    QTest::newRow("inside the frame")
        << Corners{100, 50, 900, 50, 900, 650, 100, 650} << Corners{100, 50, 900, 50, 900, 650, 100, 650}
        << QSize(800, 600) << QPoint(102, 52);
    // A negative left edge moves all corners right until it is 0, here by 10. The origin stays in
    // frame pixels, -10 + 2 = -8, so the first eight columns of the piece have no frame behind
    // them.
    QTest::newRow("left of the frame")
        << Corners{-10, 600, -10, 100, 490, 100, 490, 600} << Corners{0, 600, 0, 100, 500, 100, 500, 600}
        << QSize(500, 500) << QPoint(-8, 102);
    QTest::newRow("left and above") << Corners{-10, 500, -10, -20, 490, -20, 490, 500}
                                    << Corners{0, 520, 0, 0, 500, 0, 500, 520} << QSize(500, 520)
                                    << QPoint(-8, -18);
    // The box is 250 wide and is cut to 248, the next lower multiple of four. Running past the
    // right or bottom edge does not shift the corners, and here the piece starts exactly at the
    // box corner.
    QTest::newRow("right and below") << Corners{1700, 1100, 1700, 900, 1950, 900, 1950, 1100}
                                     << Corners{1700, 1100, 1700, 900, 1950, 900, 1950, 1100}
                                     << QSize(248, 200) << QPoint(1700, 900);
    QTest::newRow("degenerate") << Corners{5, 5, 5, 5, 5, 5, 5, 5} << Corners{5, 5, 5, 5, 5, 5, 5, 5}
                                << QSize(0, 0) << QPoint(0, 0);
}

void TestDeskew::cropArea()
{
    QFETCH(Corners, corners);
    QFETCH(Corners, shifted);
    QFETCH(QSize, pieceSize);
    QFETCH(QPoint, origin);

    // Every pixel distinct enough to tell where the piece came from.
    cv::Mat frame(1080, 1920, CV_8UC3);
    // The last channel is always odd because of the | 1, so no frame pixel equals the black
    // expected outside the frame. Even pixel 0, 0 is (0, 0, 1).
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x)
            frame.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 251, y % 241, (x / 251 + 7 * (y / 241)) % 256 | 1);

    int points[64] = {};
    std::copy(corners.begin(), corners.end(), points + 16);
    AreaRect rect;
    AreaSize size;
    // The corners were put at int 16, which is slot 2. The array is input and output: the crop
    // writes the shifted corners back to the same slot.
    const cv::Mat piece = cropDocumentArea(frame, 2, points, rect, size);

    QCOMPARE(Corners(points + 16, points + 24), shifted);
    QCOMPARE(QSize(piece.cols, piece.rows), pieceSize);
    // The degenerate row ends here, since an empty piece has no pixels to compare.
    if (piece.empty())
        return;
    QCOMPARE(piece.cols % 4, 0);
    QCOMPARE(piece.rows % 4, 0);
    for (int y = 0; y < piece.rows; ++y) {
        for (int x = 0; x < piece.cols; ++x) {
            const int fx = origin.x() + x, fy = origin.y() + y;
            // Where the piece reaches beyond the frame it must be filled with black.
            const bool inside = fx >= 0 && fy >= 0 && fx < frame.cols && fy < frame.rows;
            const cv::Vec3b expected = inside ? frame.at<cv::Vec3b>(fy, fx) : cv::Vec3b(0, 0, 0);
            if (piece.at<cv::Vec3b>(y, x) != expected)
                QFAIL(qPrintable(QString("piece pixel %1,%2 differs").arg(x).arg(y)));
        }
    }
}

void TestDeskew::skewedSheetComesOutUpright_data()
{
    QTest::addColumn<float>("angle");
    QTest::addColumn<QSize>("sheet");

    QTest::newRow("landscape +12") << 12.0f << QSize(800, 560);
    QTest::newRow("landscape -7") << -7.0f << QSize(800, 560);
    QTest::newRow("landscape +30") << 30.0f << QSize(720, 480);
    // Portrait sheets must come out portrait: width and height are compared separately below, so a
    // piece turned by 90 degrees fails.
    QTest::newRow("portrait +9") << 9.0f << QSize(520, 760);
    QTest::newRow("portrait -25") << -25.0f << QSize(520, 760);
    QTest::newRow("level") << 0.0f << QSize(800, 560);
}

void TestDeskew::skewedSheetComesOutUpright()
{
    QFETCH(float, angle);
    QFETCH(QSize, sheet);

    // RGB frame: dark desk, white sheet with a dark rule parallel to its top side.
    cv::Mat rgb(1080, 1920, CV_8UC3, cv::Scalar(35, 35, 35));
    const cv::Point2f centre(960, 540);
    fillQuad(rgb, sheetCorners(centre, cv::Size2f(sheet.width(), sheet.height()), angle),
             cv::Scalar(235, 235, 235));
    const float a = angle * float(CV_PI) / 180;
    // Unit vectors along the sheet's top side and down its left side. With y growing downwards, a
    // positive angle turns the sheet clockwise on screen.
    const cv::Point2f along(std::cos(a), std::sin(a)), down(-std::sin(a), std::cos(a));
    const cv::Point2f ruleCentre = centre - down * (sheet.height() / 6.0f);
    cv::line(rgb, ruleCentre - along * (sheet.width() * 0.4f), ruleCentre + along * (sheet.width() * 0.4f),
             cv::Scalar(20, 20, 20), 5);

    cv::Mat bgr;
    // The BGR copy has to be made before the detection, which draws its outline into rgb;
    // otherwise the green line would end up in the cropped piece.
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    int areas[8][4][2];
    QCOMPARE(findAndOutlineDocuments(rgb.data, rgb.cols, rgb.rows, 1, areas), 1);

    AreaRect rect;
    AreaSize size;
    // Passing the first element turns the 8 x 4 x 2 array into the flat layout the crop expects.
    const cv::Mat piece = cropDocumentArea(bgr, 0, &areas[0][0][0], rect, size);
    QCOMPARE(piece.cols % 4, 0);
    QCOMPARE(piece.rows % 4, 0);
    QVERIFY2(std::abs(piece.cols - sheet.width()) <= 12 && std::abs(piece.rows - sheet.height()) <= 12,
             qPrintable(QString("piece %1x%2").arg(piece.cols).arg(piece.rows)));

    cv::Mat gray;
    cv::cvtColor(piece, gray, cv::COLOR_BGR2GRAY);
    // Upright: the corners are paper, not desk, and the rule is level.
    const int m = 12;
    // The limit of 200 lies between the desk at 35 and the paper at 235, so a corner still showing
    // desk fails.
    for (const cv::Point p : {cv::Point(m, m), cv::Point(gray.cols - m, m), cv::Point(m, gray.rows - m),
                              cv::Point(gray.cols - m, gray.rows - m)})
        QVERIFY2(gray.at<uchar>(p) > 200, qPrintable(QString("corner %1,%2").arg(p.x).arg(p.y)));
    // Finds the darkest row in a column. The rule at 20 is darker than the desk at 35, so a strip
    // of desk left at the edge cannot be taken for it.
    auto ruleRow = [&](int x) {
        int best = 0;
        for (int y = 1; y < gray.rows; ++y)
            if (gray.at<uchar>(y, x) < gray.at<uchar>(best, x))
                best = y;
        return best;
    };
    const int left = ruleRow(gray.cols / 4), right = ruleRow(gray.cols * 3 / 4);
    // The rule covers 80 percent of the width, so both quarter columns cross it. On a piece 800
    // wide they are 400 apart, and two rows of difference mean a tilt of about 0.3 degrees.
    QVERIFY2(std::abs(left - right) <= 2, qPrintable(QString("rule rows %1 and %2").arg(left).arg(right)));
    // This also catches an upside-down piece: at a height of 560 the rule belongs near row 280 -
    // 93 = 187, but would be near 373 after a half turn.
    QVERIFY(std::abs(left - (gray.rows / 2 - sheet.height() / 6)) <= 8);
}

void TestDeskew::gammaTable_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("mapped");
    QTest::newRow("gray") << 1 << true;
    QTest::newRow("colour") << 3 << true;
    // Pictures with four channels are expected to come back with their values unchanged.
    QTest::newRow("with alpha") << 4 << false;
}

void TestDeskew::gammaTable()
{
    QFETCH(int, channels);
    QFETCH(bool, mapped);

    cv::Mat src(1, 256, CV_8UC(channels));
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < channels; ++c)
            src.ptr<uchar>(0)[v * channels + c] = static_cast<uchar>(v);
    cv::Mat dst;
    GammaCorrection(src, dst, 0.4f);
    QCOMPARE(dst.type(), src.type());
    const uchar* d = dst.ptr<uchar>(0);
    // The values follow 255 * (v / 255) ^ 0.4, rounded: 1 gives 27.8 and so 28, 128 gives 193.6
    // and so 194. Both ends stay fixed.
    const int expected[][2] = {{0, 0}, {1, 28}, {128, 194}, {255, 255}};
    for (const auto& e : expected)
        for (int c = 0; c < channels; ++c)
            QCOMPARE(int(d[e[0] * channels + c]), mapped ? e[1] : e[0]);
    QCOMPARE(int(src.ptr<uchar>(0)[128 * channels]), 128); // source untouched
}

void TestDeskew::trimSheetOnDarkDesk()
{
    // The picture is a sub-picture of a larger one whose surround must stay as it is.
    cv::Mat parent(700, 1000, CV_8UC3, cv::Scalar(0, 0, 90));
    // This is a view that shares its pixels with parent, so a write past its borders would show up
    // in the surround.
    cv::Mat image = parent(cv::Rect(60, 40, 800, 600));
    image.setTo(cv::Scalar(25, 25, 25));
    const auto corners = sheetCorners(cv::Point2f(410, 290), cv::Size2f(560, 400), 6);
    fillQuad(image, corners, cv::Scalar(225, 230, 228));
    // The dark text checks that dark pixels inside the sheet survive while the equally dark desk
    // is cleared.
    for (int i = 0; i < 6; ++i)
        cv::putText(image, "Calmerix 0123", cv::Point(230, 200 + 40 * i), cv::FONT_HERSHEY_SIMPLEX, 0.9,
                    cv::Scalar(20, 20, 20), 2);
    const cv::Mat before = parent.clone();

    FN_DeleteBlackEdge(image);

    // The margins 2 here and -4 below leave a narrow band along the sheet's edge where neither
    // check applies, since the exact border may fall either way.
    const cv::Mat outsideSheet = 255 - quadMask(image.size(), corners, 2);
    QCOMPARE(countOtherThan(image, outsideSheet, cv::Vec3b(255, 255, 255)), 0);
    const cv::Mat inner = quadMask(image.size(), corners, -4);
    cv::Mat diff;
    cv::absdiff(image, before(cv::Rect(60, 40, 800, 600)), diff);
    cv::Mat changed;
    cv::cvtColor(diff, changed, cv::COLOR_BGR2GRAY);
    QCOMPARE(cv::countNonZero(changed & inner), 0);

    cv::Mat surround = cv::Mat::ones(parent.size(), CV_8UC1) * 255;
    surround(cv::Rect(60, 40, 800, 600)).setTo(0);
    QCOMPARE(countOtherThan(parent, surround, cv::Vec3b(0, 0, 90)), 0);
}

void TestDeskew::trimSmallAndPlainPictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("band"); // width of the white band along the edge; -1 all white

    QTest::newRow("plain paper") << QSize(400, 300) << 3;
    QTest::newRow("too small for a sheet") << QSize(100, 200) << -1;
    QTest::newRow("one row") << QSize(300, 1) << -1;
}

void TestDeskew::trimSmallAndPlainPictures()
{
    QFETCH(QSize, size);
    QFETCH(int, band);

    const cv::Vec3b paper(200, 205, 210);
    cv::Mat image(size.height(), size.width(), CV_8UC3, cv::Scalar(paper[0], paper[1], paper[2]));
    FN_DeleteBlackEdge(image);

    const cv::Mat all = cv::Mat::ones(image.size(), CV_8UC1) * 255;
    // Leaves early because a band of -1 would make the rectangle below larger than the picture.
    if (band < 0) {
        QCOMPARE(countOtherThan(image, all, cv::Vec3b(255, 255, 255)), 0);
        return;
    }
    cv::Mat edge = all.clone();
    edge(cv::Rect(band, band, image.cols - 2 * band, image.rows - 2 * band)).setTo(0);
    QCOMPARE(countOtherThan(image, edge, cv::Vec3b(255, 255, 255)), 0);
    // Inside the band the paper must keep its exact colour: for 400 x 300 that is an area of 394 x
    // 294.
    QCOMPARE(countOtherThan(image, 255 - edge, paper), 0);
}

// The moc file is included after the class because the Q_OBJECT class is declared in this source
// file and not in a header.
CALMERIX_TEST_MAIN(TestDeskew, QCoreApplication)
#include "tst_deskew.moc"
