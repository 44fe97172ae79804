// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/page_warp.h"
#include "page_scenes.h"
#include "support/test_main.h"

#include <opencv2/imgproc.hpp>

namespace {

const cv::Size kFrame(1632, 1224);

PageQuad upright(float x0, float y0, float x1, float y1)
{
    // Clockwise from the top left, the order the quads have throughout these tests.
    return {cv::Point2f(x0, y0), cv::Point2f(x1, y0), cv::Point2f(x1, y1), cv::Point2f(x0, y1)};
}

// quad turned by degrees about its centre.
PageQuad turned(const PageQuad& quad, double degrees)
{
    // The middle of one diagonal is the centre only where opposite sides are parallel, as in the
    // quads from upright().
    const cv::Point2f c = (quad[0] + quad[2]) * 0.5f;
    // The y axis points down, so positive degrees turn clockwise on the screen.
    const float a = float(degrees * CV_PI / 180), ca = std::cos(a), sa = std::sin(a);
    PageQuad q;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = quad[i] - c;
        q[i] = c + cv::Point2f(ca * d.x - sa * d.y, sa * d.x + ca * d.y);
    }
    return q;
}

} // namespace

// Needed for the pose and quad columns below, and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(PagePose)
Q_DECLARE_METATYPE(PageQuad)

class TestPageWarp : public QObject
{
    Q_OBJECT

private slots:
    void aspectUnderPerspective_data();
    void aspectUnderPerspective();
    void squareOnPagesAreCutNotResampled_data();
    void squareOnPagesAreCutNotResampled();
    void warpLeavesNoDesk();
    void degenerateQuads_data();
    void degenerateQuads();
};

void TestPageWarp::aspectUnderPerspective_data()
{
    QTest::addColumn<QSize>("page");
    QTest::addColumn<PagePose>("pose");

    // 1414 / 1000 is close to the square root of 2, the proportions of A4.
    QTest::newRow("A4 square-on") << QSize(1000, 1414) << PagePose{0, 0, 0, {0.5f, 0.5f}, 0.8f};
    QTest::newRow("A4 tilted 25 degrees") << QSize(1000, 1414) << PagePose{25, 0, 3, {0.5f, 0.5f}, 0.8f};
    QTest::newRow("A4 tilted both ways, off centre")
        << QSize(1000, 1414) << PagePose{-18, 14, -9, {0.4f, 0.6f}, 0.6f};
    QTest::newRow("banknote tilted sideways") << QSize(1400, 672) << PagePose{0, 22, 17, {0.6f, 0.45f}, 0.5f};
    QTest::newRow("receipt turned 35 degrees, tilted")
        << QSize(500, 1400) << PagePose{12, -6, 35, {0.5f, 0.5f}, 0.9f};
    QTest::newRow("square card, slight tilt") << QSize(800, 800) << PagePose{3, 2, -4, {0.3f, 0.3f}, 0.3f};
}

void TestPageWarp::aspectUnderPerspective()
{
    QFETCH(QSize, page);
    QFETCH(PagePose, pose);
    const PageQuad q = posePage(kFrame, cv::Size(page.width(), page.height()), pose);
    const double truth = double(page.width()) / page.height();
    // The optical centre in pixel-centre coordinates: (815.5, 611.5) for 1632x1224, midway between
    // the two middle columns and rows. Perspective is measured from this point, so pages placed
    // off centre depend on it.
    const double aspect = pageAspect(q, cv::Point2f(kFrame.width / 2.0f - 0.5f, kFrame.height / 2.0f - 0.5f));
    // A relative limit of 0.2%: for A4, about 0.0014 on 0.707.
    QVERIFY2(std::abs(aspect / truth - 1) < 0.002, qPrintable(QString("%1 for %2").arg(aspect).arg(truth)));
}

void TestPageWarp::squareOnPagesAreCutNotResampled_data()
{
    QTest::addColumn<double>("turn");
    QTest::addColumn<bool>("cut");

    QTest::newRow("upright") << 0.0 << true;
    QTest::newRow("turned 0.3 degrees") << 0.3 << true;
    // The rows close in on the limit from both sides, between 0.45 and 0.6 degrees, and this one
    // shows that the sign of the turn doesn't matter.
    QTest::newRow("turned -0.45 degrees") << -0.45 << true;
    QTest::newRow("turned 0.6 degrees") << 0.6 << false;
    QTest::newRow("turned 2 degrees") << 2.0 << false;
}

void TestPageWarp::squareOnPagesAreCutNotResampled()
{
    QFETCH(double, turn);
    QFETCH(bool, cut);
    cv::RNG rng(7);
    cv::Mat frame = drawDesk(Desk::DarkWood, kFrame, rng);
    // The corners lie between whole pixels on purpose, so the cut has to choose which partly
    // covered pixels to leave out.
    const PageQuad quad = turned(upright(300.4f, 150.7f, 1250.2f, 1100.9f), turn);
    layPage(frame, drawPage(Print::Letter, 1400, rng), quad);

    QCOMPARE(isSquareOn(quad), cut);
    const cv::Mat page = warpPage(frame, quad);
    QVERIFY(!page.empty());
    if (cut) {
        // The frame's own pixels, inside every side.
        const cv::Rect r(cvCeil(std::max(quad[0].x, quad[3].x)), cvCeil(std::max(quad[0].y, quad[1].y)),
                         page.cols, page.rows);
        // The largest difference of any pixel is zero, which interpolation at fractional corners
        // would not give.
        QCOMPARE(cv::norm(page, frame(r), cv::NORM_INF), 0.0);
        // br() lies one past the last pixel, hence the -1. Upright, the last column may be 1250 at
        // most, as the right side is at 1250.2.
        QVERIFY(r.br().x - 1 <= std::min(quad[1].x, quad[2].x) &&
                r.br().y - 1 <= std::min(quad[2].y, quad[3].y));
    } else {
        // Resampled to the page's own proportions.
        QVERIFY(std::abs(double(page.cols) / page.rows - 950.0 / 950.2) < 0.01);
    }
}

void TestPageWarp::warpLeavesNoDesk()
{
    // A white page on a dark desk, tilted: the warped page is paper to its
    // very edge, with no wedge of desk in a corner.
    cv::RNG rng(3);
    cv::Mat frame = drawDesk(Desk::DarkWood, kFrame, rng);
    const cv::Mat blank(1414, 1000, CV_8UC3, cv::Scalar(240, 240, 240));
    const PageQuad quad = posePage(kFrame, blank.size(), {22, -8, 11, {0.5f, 0.5f}, 0.85f});
    layPage(frame, blank, quad);
    const cv::Mat page = warpPage(frame, quad);
    // minMaxLoc takes one channel only when it isn't given a mask or positions to fill, and one
    // grey level is enough to tell paper from dark desk.
    cv::Mat gray;
    cv::cvtColor(page, gray, cv::COLOR_BGR2GRAY);
    // The outermost pixel may mix a little desk in; one pixel in, none.
    cv::Mat inner = gray(cv::Rect(1, 1, gray.cols - 2, gray.rows - 2));
    double lowest = 0;
    cv::minMaxLoc(inner, &lowest);
    // The paper is 240, so 15 levels are left for interpolation and rounding.
    QVERIFY2(lowest >= 225, qPrintable(QString("darkest %1").arg(lowest)));
}

void TestPageWarp::degenerateQuads_data()
{
    QTest::addColumn<PageQuad>("quad");
    QTest::newRow("a point") << upright(100, 100, 100, 100);
    // 800 pixels long but only one high: a length alone doesn't make a page.
    QTest::newRow("a line") << upright(100, 100, 900, 101);
    // A well-formed square, but wholly beyond the 1632x1224 frame, so there is nothing to take
    // pixels from.
    QTest::newRow("outside the frame") << upright(5000, 5000, 6000, 6000);
}

void TestPageWarp::degenerateQuads()
{
    QFETCH(PageQuad, quad);
    const cv::Mat frame(kFrame, CV_8UC3, cv::Scalar(40, 40, 40));
    QVERIFY(warpPage(frame, quad).empty());
    // The other way round: a usable quad with no picture behind it.
    QVERIFY(warpPage(cv::Mat(), upright(0, 0, 100, 100)).empty());
}

CALMERIX_TEST_MAIN(TestPageWarp, QCoreApplication)
#include "tst_pagewarp.moc"
