// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"
#include "imaging/document_edges.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Draws bright cards on a dark desk at known places, runs the document detector on the frame and
// compares what it reports and paints with the drawing. The same sheetCorners call gives both the
// drawn card and the expected corners, so the two cannot drift apart. Results arrive as
// areas[slot][corner][x or y], with room for eight documents; mode 3 reports several in reading
// order, mode 1 only the largest. Further tests hold the picture reductions to OpenCV's results,
// and check that a reused detector and its undo leave no traces.
struct Card
{
    cv::Point2f centre;
    cv::Size2f size;
    float angle;
};

// Neither the desk nor the card colour equals this, so one exact match is enough to prove that an
// outline was painted.
const cv::Vec3b green(0, 255, 0); // in the RGB frame
const cv::Scalar desk(45, 42, 40);

// Cards are painted in list order, so a later one would cover an earlier one. The new picture has
// no gaps between rows, which the tests rely on when they pass rgb.data without a row step.
cv::Mat drawFrame(cv::Size size, const std::vector<Card>& cards)
{
    cv::Mat rgb(size, CV_8UC3, desk);
    for (const Card& c : cards)
        fillQuad(rgb, sheetCorners(c.centre, c.size, c.angle), cv::Scalar(238, 236, 230));
    return rgb;
}

// Takes the middle of the diagonal from corner 0 to corner 2, so it holds only while the corners
// run round the page. Dividing by 2.0f keeps half pixels: 101 and 200 give 150.5, not 150.
cv::Point2f centreOf(const int slot[4][2])
{
    return cv::Point2f((slot[0][0] + slot[2][0]) / 2.0f, (slot[0][1] + slot[2][1]) / 2.0f);
}

// Searches a 9 x 9 square, because a detected side may lie a few pixels off the drawn one. The
// bounds test must stay in front of at(), as points near the frame's edge would otherwise be read
// outside the picture.
bool greenNear(const cv::Mat& rgb, cv::Point2f p)
{
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const cv::Point q(cvRound(p.x) + dx, cvRound(p.y) + dy);
            if (cv::Rect(0, 0, rgb.cols, rgb.rows).contains(q) && rgb.at<cv::Vec3b>(q) == green)
                return true;
        }
    return false;
}

// Midpoint of each side of a drawn card.
std::vector<cv::Point2f> sideMidpoints(const Card& c)
{
    const auto p = sheetCorners(c.centre, c.size, c.angle);
    std::vector<cv::Point2f> m;
    for (int i = 0; i < 4; ++i)
        m.push_back((p[i] + p[(i + 1) % 4]) * 0.5f);
    return m;
}

// Corners clockwise on the screen from the one nearest the top-left.
std::array<cv::Point2f, 4> inPageOrder(std::array<cv::Point2f, 4> p)
{
    const cv::Point2f c = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
    // Sorts by angle about the centre. With y pointing down, growing atan2 values run clockwise on
    // the screen.
    std::sort(p.begin(), p.end(), [&](cv::Point2f a, cv::Point2f b) {
        return std::atan2(a.y - c.y, a.x - c.x) < std::atan2(b.y - c.y, b.x - c.x);
    });
    // The smallest x + y marks the top-left corner. An upright 2000 x 1500 sheet centred on (1632,
    // 1224) has sums of 1106, 3106, 4606 and 2606, so the order starts at (632, 474). The rotation
    // then keeps the clockwise order.
    const auto first = std::min_element(p.begin(), p.end(),
                                        [](cv::Point2f a, cv::Point2f b) { return a.x + a.y < b.x + b.y; });
    std::rotate(p.begin(), first, p.end());
    return p;
}

} // namespace

// Qt needs these declarations to carry the types through addColumn and QFETCH. They must stand
// outside any namespace, hence after the unnamed one closes.
Q_DECLARE_METATYPE(std::vector<Card>)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(std::vector<cv::Rect>)

class TestDocumentEdges : public QObject
{
    Q_OBJECT

private slots:
    void detectsCards_data();
    void detectsCards();
    void readingOrderOfBoxes_data();
    void readingOrderOfBoxes();
    void oneSheetCorners();
    void nothingQualifies_data();
    void nothingQualifies();
    void areaLimit_data();
    void areaLimit();
    void quarterReductionMatchesOpenCv_data();
    void quarterReductionMatchesOpenCv();
    void reusedDetectorMatchesOneShot();
    void largeFramesKeepTheirCorners_data();
    void largeFramesKeepTheirCorners();
    void eighthReductionMatchesOpenCv_data();
    void eighthReductionMatchesOpenCv();
};

void TestDocumentEdges::detectsCards_data()
{
    QTest::addColumn<std::vector<Card>>("cards");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<int>>("reading"); // multi-graph: the card in each slot

    const std::vector<Card> three = {{{400, 300}, {300, 200}, 10},
                                     {{1300, 350}, {520, 360}, -8}, // the largest
                                     {{900, 850}, {400, 260}, 3}};
    std::vector<Card> ten;
    // Two rows of five cards that grow with i. Even the smallest, 140 x 110 = 15400 pixels, is
    // above the crumb limit of 0.4 % of the frame (about 8294), so cards 0 and 1 are dropped only
    // because eight others are larger.
    for (int i = 0; i < 10; ++i)
        ten.push_back(
            {{200.0f + 380 * (i % 5), 270.0f + 540 * (i / 5)}, {140.0f + 14 * i, 110.0f + 12 * i}, 4});

    // Identical cards on the 4-pixel grid of the working scale enclose exactly equal areas.
    const std::vector<Card> twins = {{{402, 402}, {400, 240}, 0}, {{1202, 602}, {400, 240}, 0}};

    // The largest lies below; the higher right card shares a row with the
    // lower left one, whose vertical extent it overlaps.
    const std::vector<Card> rows = {{{1000, 250}, {300, 200}, 0},
                                    {{800, 820}, {700, 360}, 2},
                                    {{350, 420}, {260, 300}, -4},
                                    {{1600, 240}, {220, 160}, 5}};

    // An empty reading order tells detectsCards to check the single largest card instead of a list
    // of slots.
    const std::vector<int> none;
    QTest::newRow("three cards, multi-graph") << three << 3 << 3 << std::vector<int>{0, 1, 2};
    QTest::newRow("identical cards, multi-graph") << twins << 3 << 2 << std::vector<int>{0, 1};
    QTest::newRow("identical cards, automatic") << twins << 1 << 1 << none;
    QTest::newRow("three cards, automatic") << three << 1 << 1 << none;
    QTest::newRow("ten cards, multi-graph: the eight largest")
        << ten << 3 << 8 << std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9};
    QTest::newRow("ten cards, automatic") << ten << 1 << 1 << none;
    // Card 2 spans roughly y 270 to 570 and card 0 y 150 to 350, so they share a row with card 3
    // and go by x: 350, 1000, 1600. Card 1 starts below them all and comes last.
    QTest::newRow("rows, multi-graph") << rows << 3 << 4 << std::vector<int>{2, 0, 3, 1};
    QTest::newRow("rows, automatic") << rows << 1 << 1 << none;
}

void TestDocumentEdges::detectsCards()
{
    QFETCH(std::vector<Card>, cards);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(std::vector<int>, reading);

    cv::Mat rgb = drawFrame(cv::Size(1920, 1080), cards);
    int areas[8][4][2];
    // The array starts out uninitialised, so only slots below the returned count may be read. A
    // failing QCOMPARE leaves the test at once, before any slot is looked at.
    QCOMPARE(findAndOutlineDocuments(rgb.data, rgb.cols, rgb.rows, mode, areas), count);

    const int stored = std::min<int>(cards.size(), 8);
    // Maps each card to the slot that reported it; -1 means that it was not reported and must show
    // no outline.
    std::vector<int> slotOf(cards.size(), -1);
    if (!reading.empty()) {
        // Multi-graph: slot i holds the i-th of the eight largest cards in reading order.
        QCOMPARE(int(reading.size()), stored);
        for (int i = 0; i < stored; ++i) {
            const cv::Point2f c = centreOf(areas[i]);
            QVERIFY2(cv::norm(c - cards[reading[i]].centre) < 6,
                     qPrintable(QString("slot %1 centre %2,%3").arg(i).arg(c.x).arg(c.y)));
            slotOf[reading[i]] = i;
        }
    }
    // Automatic: slot 0 holds the largest card (of equal ones, either), the
    // one a capture cuts.
    std::vector<Card> bySize = cards;
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const Card& a, const Card& b) { return a.size.area() > b.size.area(); });
    // Runs only for the automatic rows, and then just for slot 0.
    for (int i = 0; i < 1 && reading.empty(); ++i) {
        const cv::Point2f c = centreOf(areas[i]);
        bool found = false;
        for (size_t j = 0; j < cards.size() && !found; ++j) {
            // Matches by area and place, not by index, so that either of two identical cards is
            // accepted. The areas come from the same numbers, so comparing them exactly is sound.
            if (slotOf[j] < 0 && cards[j].size.area() == bySize[i].size.area() &&
                cv::norm(c - cards[j].centre) < 6) {
                slotOf[j] = i;
                found = true;
            }
        }
        QVERIFY2(found, qPrintable(QString("slot %1 centre %2,%3").arg(i).arg(c.x).arg(c.y)));
    }

    // The cards a capture would cut are outlined, the others not.
    const int outlined = mode == 1 ? 1 : stored;
    // Checks both directions: every side of a reported card shows green, and no side of another
    // does. With ten cards in automatic mode, one is outlined and nine must stay untouched.
    for (size_t j = 0; j < cards.size(); ++j) {
        for (const cv::Point2f& m : sideMidpoints(cards[j]))
            QCOMPARE(greenNear(rgb, m), slotOf[j] >= 0 && slotOf[j] < outlined);
    }
}

// The expected numbers are indices into boxes, in the order in which the boxes are read.
void TestDocumentEdges::readingOrderOfBoxes_data()
{
    QTest::addColumn<std::vector<cv::Rect>>("boxes");
    QTest::addColumn<std::vector<int>>("reading");
    QTest::newRow("none") << std::vector<cv::Rect>{} << std::vector<int>{};
    // The vertical extents 10 to 90, 30 to 110 and 0 to 80 all overlap, so this is one row
    // although no two tops agree, and only x decides.
    QTest::newRow("one row, right to left given")
        << std::vector<cv::Rect>{{500, 10, 100, 80}, {300, 30, 100, 80}, {100, 0, 100, 80}}
        << std::vector<int>{2, 1, 0};
    QTest::newRow("two rows") << std::vector<cv::Rect>{{500, 300, 100, 80},
                                                       {100, 300, 100, 80},
                                                       {300, 0, 100, 80}}
                              << std::vector<int>{2, 1, 0};
    // The first box ends at y 100, where the second begins. They form two rows, so the upper box
    // comes first although it lies further right.
    QTest::newRow("touching is no overlap")
        << std::vector<cv::Rect>{{500, 0, 100, 100}, {100, 100, 100, 100}} << std::vector<int>{0, 1};
    // The outer boxes, y 0 to 80 and 300 to 380, do not overlap each other, but the tall one from
    // 50 to 350 overlaps both. All three become one row, read by x: 0, 300, 600.
    QTest::newRow("a tall box joins two rows")
        << std::vector<cv::Rect>{{300, 0, 100, 80}, {0, 50, 100, 300}, {600, 300, 100, 80}}
        << std::vector<int>{1, 0, 2};
    QTest::newRow("equal centres keep their order")
        << std::vector<cv::Rect>{{100, 0, 100, 80}, {100, 40, 100, 80}} << std::vector<int>{0, 1};
}

void TestDocumentEdges::readingOrderOfBoxes()
{
    QFETCH(std::vector<cv::Rect>, boxes);
    QFETCH(std::vector<int>, reading);
    QCOMPARE(readingOrder(boxes), reading);
}

void TestDocumentEdges::oneSheetCorners()
{
    const Card sheet{{960, 540}, {1000, 700}, 8};
    cv::Mat rgb = drawFrame(cv::Size(1920, 1080), {sheet});
    const cv::Mat before = rgb.clone();
    int areas[8][4][2];
    QCOMPARE(findAndOutlineDocuments(rgb.data, rgb.cols, rgb.rows, 1, areas), 1);

    // Each drawn corner has a detected one close by, in frame pixels.
    for (const cv::Point2f& corner : sheetCorners(sheet.centre, sheet.size, sheet.angle)) {
        // Looks for the closest detected corner, so this check does not depend on which corner
        // comes first; the order is tested separately below.
        double nearest = 1e9;
        for (int n = 0; n < 4; ++n)
            nearest = std::min(nearest, cv::norm(corner - cv::Point2f(areas[0][n][0], areas[0][n][1])));
        QVERIFY2(nearest < 8,
                 qPrintable(QString("corner %1,%2 off by %3").arg(corner.x).arg(corner.y).arg(nearest)));
    }
    // Corners in order round the page: the sides from corner 0 to corners 1 and 3 are at right angles.
    const cv::Point2f p0(areas[0][0][0], areas[0][0][1]), p1(areas[0][1][0], areas[0][1][1]),
        p3(areas[0][3][0], areas[0][3][1]);
    const cv::Point2f a = p1 - p0, b = p3 - p0;
    // The quotient is the cosine of the angle at corner 0; below 0.02 means within about 1.2
    // degrees of a right angle. If corner 1 or 3 were the opposite one, a side and the diagonal
    // would meet here, with a cosine of at least 0.57 for this sheet.
    QVERIFY(std::abs(a.dot(b)) / (cv::norm(a) * cv::norm(b)) < 0.02);

    // The outline is drawn only about the sheet's edge, 6 pixels thick.
    cv::Mat changed;
    cv::Mat diff;
    cv::absdiff(rgb, before, diff);
    // countNonZero takes one channel only, so the difference is folded to grey first.
    cv::cvtColor(diff, changed, cv::COLOR_RGB2GRAY);
    const auto corners = sheetCorners(sheet.centre, sheet.size, sheet.angle);
    // The margin of 12 pixels holds half the line's thickness, 3, and a corner error of up to 8.
    // Anything changed further inside the sheet, or further outside it, is a stray mark.
    QCOMPARE(cv::countNonZero(changed & quadMask(rgb.size(), corners, -12)), 0);
    QCOMPARE(cv::countNonZero(changed & (255 - quadMask(rgb.size(), corners, 12))), 0);
    for (const cv::Point2f& m : sideMidpoints(sheet))
        QVERIFY(greenNear(rgb, m));
}

void TestDocumentEdges::nothingQualifies_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::vector<Card>>("cards");

    QTest::newRow("empty desk") << QSize(1920, 1080) << std::vector<Card>{};
    // The cards cover 1600 and 1800 pixels, far below the 0.4 % limit of about 8294.
    QTest::newRow("only crumbs") << QSize(1920, 1080)
                                 << std::vector<Card>{{{300, 300}, {40, 40}, 0}, {{900, 600}, {60, 30}, 20}};
    QTest::newRow("frame smaller than the working scale") << QSize(3, 3) << std::vector<Card>{};
    // A quarter of one row is no row at all, so there is nothing to search even though the width
    // would do.
    QTest::newRow("one pixel row") << QSize(640, 1) << std::vector<Card>{};
}

void TestDocumentEdges::nothingQualifies()
{
    QFETCH(QSize, size);
    QFETCH(std::vector<Card>, cards);

    cv::Mat rgb = drawFrame(cv::Size(size.width(), size.height()), cards);
    const cv::Mat before = rgb.clone();
    int areas[8][4][2];
    // No corner can be at -7, so a slot that was written to shows at once.
    for (auto& slot : areas)
        for (auto& corner : slot)
            corner[0] = corner[1] = -7;

    // Both modes run on the same frame and array. That works only because a search without a
    // result must change neither, which is checked after the loop.
    for (int mode : {1, 3})
        QCOMPARE(findAndOutlineDocuments(rgb.data, rgb.cols, rgb.rows, mode, areas), 0);
    for (auto& slot : areas)
        for (auto& corner : slot)
            QVERIFY(corner[0] == -7 && corner[1] == -7); // the previous areas stay
    QCOMPARE(cv::norm(rgb, before, cv::NORM_INF), 0.0);
}

void TestDocumentEdges::areaLimit_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("count");

    // Pages of less than 0.4 % of the frame are crumbs: a square of 84 pixels
    // on a 1920x1080 frame is 0.34 %, one of 100 pixels 0.48 %.
    QTest::newRow("a crumb does not count") << 84 << 0;
    QTest::newRow("a card counts") << 100 << 1;
}

void TestDocumentEdges::areaLimit()
{
    QFETCH(int, side);
    QFETCH(int, count);

    cv::Mat rgb(1080, 1920, CV_8UC3, cv::Scalar(0, 0, 0));
    // The square's edges lie on multiples of 4, from 800 to 884 or 900 across, so a reduction to a
    // quarter gives no mixed pixels and the area alone decides.
    rgb(cv::Rect(800, 400, side, side)).setTo(cv::Scalar(255, 255, 255));
    int areas[8][4][2] = {};
    QCOMPARE(findAndOutlineDocuments(rgb.data, rgb.cols, rgb.rows, 3, areas), count);
}

void TestDocumentEdges::quarterReductionMatchesOpenCv_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("subPicture");
    QTest::newRow("smallest") << 4 << 4 << false;
    QTest::newRow("1920x1080") << 1920 << 1080 << false;
    QTest::newRow("odd block count") << 644 << 484 << false;
    // Here the ratio is 642 / 160 = 4.0125 across and 481 / 120 = 4.008 down, so OpenCV's areas no
    // longer fall on whole pixels. The result must still agree exactly.
    QTest::newRow("sides not multiples of four") << 642 << 481 << false;
    QTest::newRow("too small") << 3 << 7 << false;
    QTest::newRow("rows with gaps") << 320 << 240 << true;
}

void TestDocumentEdges::quarterReductionMatchesOpenCv()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, subPicture);
    cv::Mat whole(height + 8, width + 12, CV_8UC3);
    // The upper bound is exclusive, so 256 is needed for the value 255 to occur.
    cv::randu(whole, cv::Scalar::all(0), cv::Scalar::all(256));
    // The sub-picture keeps the row step of the larger picture and so has gaps between its rows;
    // clone() packs the rows tightly for the other cases.
    const cv::Mat picture =
        subPicture ? whole(cv::Rect(5, 3, width, height)) : whole(cv::Rect(0, 0, width, height)).clone();

    cv::Mat ours;
    std::vector<unsigned short> rowSums;
    reduceToQuarter(picture, ours, rowSums);
    // With a side below 4 the reduced picture would have no pixels, and the output must be left
    // empty.
    if (width < 4 || height < 4) {
        QVERIFY(ours.empty());
        return;
    }
    cv::Mat theirs;
    cv::resize(picture, theirs, cv::Size(width / 4, height / 4), 0, 0, cv::INTER_AREA);
    QCOMPARE(ours.size(), theirs.size());
    QCOMPARE(cv::norm(ours, theirs, cv::NORM_INF), 0.0);
}

void TestDocumentEdges::reusedDetectorMatchesOneShot()
{
    // One detector across frames of changing size and content, as the capture
    // thread uses it: no working state of one frame may leak into the next.
    // Every frame also in place in rows padded beyond its width, as the
    // capture thread's frames are: the padding is neither read nor written.
    const std::vector<std::pair<cv::Size, std::vector<Card>>> frames{
        {{1920, 1080}, {{{600, 500}, {500, 350}, 12}, {{1400, 500}, {300, 420}, -20}}},
        {{640, 480}, {}},
        {{1280, 720}, {{{640, 360}, {700, 500}, 5}}},
        {{1920, 1080},
         {{{500, 300}, {200, 150}, 0}, {{900, 700}, {260, 180}, 30}, {{1500, 400}, {240, 300}, -8}}},
    };
    // Declared outside the loops on purpose: a detector made anew for each frame could not show
    // state left over from the one before. The empty 640 x 480 frame follows one with two cards,
    // so stale results would appear there.
    DocumentEdgeDetector detector;
    for (const auto& [size, cards] : frames) {
        for (int mode : {1, 3}) {
            for (int padding : {0, 13}) {
                cv::Mat expected = drawFrame(size, cards);
                cv::Mat rows(size.height, size.width + padding, CV_8UC3, cv::Scalar::all(0xA5));
                // A view into rows, not a copy: whatever is written to actual lands between the
                // padding columns.
                cv::Mat actual = rows.colRange(0, size.width);
                expected.copyTo(actual);
                // Must be taken before the search, which paints the outline into expected.
                const cv::Mat before = expected.clone();
                int expectedAreas[8][4][2] = {};
                int actualAreas[8][4][2] = {};
                OutlineUndo undo;
                const int n =
                    findAndOutlineDocuments(expected.data, size.width, size.height, mode, expectedAreas);
                // The one-shot call on a packed frame is the reference. A step of 0 is passed when
                // the rows have no padding, so the packed and the padded layouts are both run.
                QCOMPARE(detector.findAndOutline(actual.data, size.width, size.height, mode, actualAreas,
                                                 &undo, padding ? rows.step[0] : 0),
                         n);
                // Comparing whole arrays works because both were zeroed, so the unused slots have
                // to agree too.
                QCOMPARE(std::memcmp(expectedAreas, actualAreas, sizeof expectedAreas), 0);
                QCOMPARE(cv::norm(expected, actual, cv::NORM_INF), 0.0);
                // Undone, on the frame itself and on a packed copy of it.
                cv::Mat packed = actual.clone();
                // The copy has a shorter row step than the padded frame, so the undo may not rely
                // on the step used in the search. It is restored first and the frame second, so
                // one undo must serve twice.
                undo.restore(packed.data, packed.step[0]);
                QCOMPARE(cv::norm(packed, before, cv::NORM_INF), 0.0);
                undo.restore(actual.data, rows.step[0]);
                QCOMPARE(cv::norm(actual, before, cv::NORM_INF), 0.0);
                if (padding) {
                    // reshape(1) turns the three channels into single bytes, as countNonZero
                    // needs, and every padding byte must still be 0xA5.
                    QCOMPARE(
                        cv::countNonZero(rows.colRange(size.width, size.width + padding).reshape(1) != 0xA5),
                        0);
                }
            }
        }
    }
}

void TestDocumentEdges::largeFramesKeepTheirCorners_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<std::vector<Card>>("cards"); // multi-graph: in reading order
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");

    const QSize big(3264, 2448);
    QTest::newRow("centred, turned 8") << big << std::vector<Card>{{{1632, 1224}, {2000, 1500}, 8}} << 1 << 1;
    QTest::newRow("upright, edges on the 8-pixel grid")
        << big << std::vector<Card>{{{1632, 1224}, {2000, 1500}, 0}} << 1 << 1;
    // With these odd sizes the left edge falls at 1635 - 1001.5 = 633.5 and the top at 1229 -
    // 748.5 = 480.5.
    QTest::newRow("upright, edges off the grid")
        << big << std::vector<Card>{{{1635, 1229}, {2003, 1497}, 0}} << 1 << 1;
    QTest::newRow("moved to the top left, turned -5")
        << big << std::vector<Card>{{{900, 700}, {1200, 900}, -5}} << 1 << 1;
    QTest::newRow("moved to the bottom right, turned 20")
        << big << std::vector<Card>{{{2300, 1700}, {1300, 900}, 20}} << 1 << 1;
    QTest::newRow("turned 35") << big << std::vector<Card>{{{1632, 1224}, {1500, 1000}, 35}} << 1 << 1;
    QTest::newRow("turned -30") << big << std::vector<Card>{{{1632, 1224}, {1500, 1000}, -30}} << 1 << 1;
    QTest::newRow("turned 60") << big << std::vector<Card>{{{1630, 1220}, {1600, 1100}, 60}} << 1 << 1;
    QTest::newRow("portrait") << big << std::vector<Card>{{{1632, 1224}, {1400, 2000}, -6}} << 1 << 1;
    QTest::newRow("small page") << big << std::vector<Card>{{{2400, 1800}, {420, 300}, 12}} << 1 << 1;
    // 260 x 180 = 46800 pixels, above the 0.4 % limit of this frame, about 31961.
    QTest::newRow("card of 260x180") << big << std::vector<Card>{{{2000, 900}, {260, 180}, 10}} << 3 << 1;
    QTest::newRow("page filling the frame")
        << big << std::vector<Card>{{{1632, 1224}, {3000, 2250}, 2}} << 1 << 1;
    QTest::newRow("three cards, multi-graph") << big
                                              << std::vector<Card>{{{700, 600}, {600, 400}, 10},
                                                                   {{2300, 700}, {1000, 700}, -8},
                                                                   {{1600, 1800}, {800, 520}, 3}}
                                              << 3 << 3;
    QTest::newRow("4208x3120") << QSize(4208, 3120) << std::vector<Card>{{{2104, 1560}, {2600, 1900}, 7}} << 1
                               << 1;
    // The largest of these covers 70 x 70 = 4900 pixels, well below the same limit.
    QTest::newRow("only crumbs") << big
                                 << std::vector<Card>{{{500, 500}, {40, 40}, 0},
                                                      {{1500, 900}, {60, 30}, 20},
                                                      {{2500, 2000}, {70, 70}, 45}}
                                 << 3 << 0;
    QTest::newRow("no page") << big << std::vector<Card>{} << 1 << 0;
}

void TestDocumentEdges::largeFramesKeepTheirCorners()
{
    QFETCH(QSize, size);
    QFETCH(std::vector<Card>, cards);
    QFETCH(int, mode);
    QFETCH(int, count);

    // In rows padded beyond the width, as the capture thread runs it.
    const cv::Mat drawn = drawFrame(cv::Size(size.width(), size.height()), cards);
    cv::Mat rows(drawn.rows, drawn.cols + 22, CV_8UC3, cv::Scalar::all(0));
    cv::Mat frame = rows.colRange(0, drawn.cols);
    drawn.copyTo(frame);
    DocumentEdgeDetector detector;
    OutlineUndo undo;
    int areas[8][4][2] = {};
    QCOMPARE(detector.findAndOutline(frame.data, frame.cols, frame.rows, mode, areas, &undo, rows.step[0]),
             count);
    // Found on a picture an eighth of each side, a corner lies within one
    // of its pixels of the page's, top-left first and clockwise.
    for (int slot = 0; slot < count; ++slot) {
        // Slot and card are paired by index, so multi-graph rows must list their cards in reading
        // order. The corners are compared by index as well, so a correct page whose corners start
        // elsewhere fails.
        const auto truth = inPageOrder(sheetCorners(cards[slot].centre, cards[slot].size, cards[slot].angle));
        for (int n = 0; n < 4; ++n) {
            const cv::Point2f found(areas[slot][n][0], areas[slot][n][1]);
            QVERIFY2(cv::norm(found - truth[n]) <= 8,
                     qPrintable(QString("slot %1 corner %2: %3,%4 against %5,%6")
                                    .arg(slot)
                                    .arg(n)
                                    .arg(found.x)
                                    .arg(found.y)
                                    .arg(truth[n].x)
                                    .arg(truth[n].y)));
        }
    }
}

void TestDocumentEdges::eighthReductionMatchesOpenCv_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("subPicture");
    QTest::newRow("smallest") << 8 << 8 << false;
    QTest::newRow("3264x2448") << 3264 << 2448 << false;
    // 651 / 8 gives 81 blocks and 487 / 8 gives 60, so the last 3 columns and 7 rows belong to no
    // whole block and take no part in the reference.
    QTest::newRow("sides not multiples of eight") << 651 << 487 << false;
    QTest::newRow("too small") << 7 << 20 << false;
    QTest::newRow("rows with gaps") << 320 << 240 << true;
}

void TestDocumentEdges::eighthReductionMatchesOpenCv()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, subPicture);
    cv::Mat whole(height + 8, width + 12, CV_8UC3);
    cv::randu(whole, cv::Scalar::all(0), cv::Scalar::all(256));
    const cv::Mat picture =
        subPicture ? whole(cv::Rect(5, 3, width, height)) : whole(cv::Rect(0, 0, width, height)).clone();

    cv::Mat ours;
    std::vector<unsigned short> rowSums;
    reduceToEighth(picture, ours, rowSums);
    const int w = width / 8, h = height / 8;
    // Whole-number division makes w zero for a width of 7, whatever the height, and the output
    // must then be empty.
    if (w < 1 || h < 1) {
        QVERIFY(ours.empty());
        return;
    }
    // OpenCV's area mean over rows 2 and 5 of each whole block.
    cv::Mat sampled(2 * h, 8 * w, CV_8UC3);
    // Rows 8y + 2 and 8y + 5 become rows 2y and 2y + 1; for y = 1, rows 10 and 13 go to rows 2 and
    // 3.
    for (int y = 0; y < h; ++y) {
        picture.row(8 * y + 2).colRange(0, 8 * w).copyTo(sampled.row(2 * y));
        picture.row(8 * y + 5).colRange(0, 8 * w).copyTo(sampled.row(2 * y + 1));
    }
    cv::Mat theirs;
    // The ratio is exactly 8 across and 2 down, so each result pixel is the mean of 16 whole
    // pixels per channel.
    cv::resize(sampled, theirs, cv::Size(w, h), 0, 0, cv::INTER_AREA);
    QCOMPARE(ours.size(), theirs.size());
    QCOMPARE(cv::norm(ours, theirs, cv::NORM_INF), 0.0);
}

// The test class is declared in this source file, so the moc output has to be included here as
// well; without it the class's meta-object code would be missing when linking.
CALMERIX_TEST_MAIN(TestDocumentEdges, QCoreApplication)
#include "tst_documentedges.moc"
