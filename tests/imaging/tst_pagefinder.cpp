// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/page_finder.h"
#include "imaging/page_warp.h"
#include "page_scenes.h"
#include "support/test_main.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

// One sheet of a scene: what is printed on it and how it lies before the camera.
struct Placed
{
    Print print;
    PagePose pose;
    cv::Scalar paper = cv::Scalar(-1); // the print's own when negative
};

// Everything draw() and find() need to make and look at one test picture. The rows set desk and
// pages by position in braces, so these two must stay first and in this order; the other fields
// are set by name afterwards.
struct Scene
{
    Desk desk;
    std::vector<Placed> pages;
    // The same seed draws the same picture again, so a failing row can be repeated.
    int seed = 1;
    float light = 0;     // uneven light, as castUnevenLight takes it
    bool shadow = false; // a soft band across the first page
    int handOver = -1;   // the side of the first page (0 top, 1 right, 2 bottom, 3 left) fingers reach over
    float handAt = 0.5f; // where along that side
    double noise = 2.5;
    int jpegQuality = 0; // through a camera's JPEG compression when above 0
    cv::Size frame{1632, 1224};
    int reduction = 1; // the finder sees the frame reduced this many times, as the live outline does
};

// The finished picture with the truth to judge it by: each sheet's flat print and its exact
// corners, in the order of Scene::pages.
struct Drawn
{
    cv::Mat frame;
    std::vector<LaidPage> pages;
};

// Builds the picture in the order a camera would meet it: desk, sheets, light, shadow, hand,
// sensor noise, compression. One generator runs through all the steps, so an added or moved random
// draw changes everything drawn after it for the same seed.
Drawn draw(const Scene& s)
{
    cv::RNG rng(s.seed);
    Drawn d;
    d.frame = drawDesk(s.desk, s.frame, rng);
    for (const Placed& p : s.pages) {
        LaidPage laid;
        laid.flat = drawPage(p.print, 1400, rng, p.paper);
        laid.quad = posePage(s.frame, laid.flat.size(), p.pose);
        // The shadow goes down before layPage() so that the sheet covers the part of the band
        // under it.
        if (s.desk == Desk::White) {
            // Lifted a hair off the desk, the sheet casts a thin shadow on
            // its lower and right sides.
            const float w = s.frame.width / 300.0f;
            // At a frame width of 1632 the band is 5.44 pixels wide and moved as far right and
            // down. Corners 1 to 2 are the right side, 2 to 3 the lower one.
            const cv::Point2f off(w, w);
            castShadowBand(d.frame, laid.quad[1] + off, laid.quad[2] + off, w, 0.12f);
            castShadowBand(d.frame, laid.quad[2] + off, laid.quad[3] + off, w, 0.12f);
        }
        layPage(d.frame, laid.flat, laid.quad);
        d.pages.push_back(laid);
    }
    // Only after the sheets are laid, so that the light falls off across paper and desk alike.
    if (s.light > 0)
        castUnevenLight(d.frame, s.light, rng);
    if (s.shadow && !d.pages.empty()) {
        const PageQuad& q = d.pages[0].quad;
        // The band runs from 70% along the top side to 40% along the bottom side, both counted
        // from the left. Each end is pushed out by a fifth of the left side, so the band crosses
        // the page's edges and does not stop at them.
        castShadowBand(d.frame, (q[0] * 0.3f + q[1] * 0.7f) - (q[3] - q[0]) * 0.2f,
                       (q[3] * 0.6f + q[2] * 0.4f) + (q[3] - q[0]) * 0.2f, s.frame.width / 10.0f, 0.3f);
    }
    if (s.handOver >= 0 && !d.pages.empty()) {
        // Reaching in from the frame's edge straight out from the side.
        const PageQuad& q = d.pages[0].quad;
        // Side n runs from corner n to the next one; the modulo closes the ring, so side 3 goes
        // from corner 3 back to corner 0.
        const cv::Point2f a = q[s.handOver], b = q[(s.handOver + 1) % 4];
        const cv::Point2f side = a + (b - a) * s.handAt, centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        const cv::Point2f out = (side - centre) / float(cv::norm(side - centre));
        // The fingertip lies inside the page by 7% of its diagonal: 70 pixels for a diagonal of
        // 1000.
        const cv::Point2f tip = side - out * float(0.07 * cv::norm(q[2] - q[0]));
        float reach = 0;
        // Steps outward until the point has left the frame, so the arm comes in from the border
        // and doesn't begin in mid-picture.
        while (cv::Rect(0, 0, s.frame.width, s.frame.height).contains(tip + out * reach))
            reach += 4;
        drawHand(d.frame, tip, tip + out * reach, rng);
    }
    // Noise comes after everything in the scene, as it arises in the sensor, but before the JPEG
    // step, which then has to compress it too.
    addSensorNoise(d.frame, s.noise, rng);
    if (s.jpegQuality > 0) {
        std::vector<uchar> bytes;
        // Encoded and decoded in memory: the finder gets the block artefacts with no file written.
        cv::imencode(".jpg", d.frame, bytes, {cv::IMWRITE_JPEG_QUALITY, s.jpegQuality});
        d.frame = cv::imdecode(bytes, cv::IMREAD_COLOR);
    }
    return d;
}

// The pages the finder sees, in frame pixels. The live outline looks at the
// RGB frame the camera thread keeps, reduced.
std::vector<PageQuad> find(const Scene& s, const cv::Mat& frame)
{
    // Whole frames go in as drawn, in BGR.
    if (s.reduction == 1)
        return findPageQuads(frame, 8);
    cv::Mat small;
    // INTER_AREA averages the pixels it merges, so thin edges fade but don't drop out. 1632x1224
    // with a reduction of 2 becomes 816x612.
    cv::resize(frame, small, frame.size() / s.reduction, 0, 0, cv::INTER_AREA);
    cv::cvtColor(small, small, cv::COLOR_BGR2RGB);
    // The channel order has to agree with the conversion above.
    std::vector<PageQuad> found = findPageQuads(small, 8, ChannelOrder::Rgb);
    const float r = float(s.reduction);
    // Scales about pixel centres, not pixel corners. With r = 2 the small pixel 0 covers frame
    // pixels 0 and 1, and 2 * (0 + 0.5) - 0.5 gives their middle, 0.5. Plain multiplication would
    // move every corner up and left by half a pixel here, and by 1.5 at r = 4.
    for (PageQuad& q : found)
        for (cv::Point2f& p : q)
            p = cv::Point2f(r * (p.x + 0.5f) - 0.5f, r * (p.y + 0.5f) - 0.5f);
    return found;
}

// The mean of the corners. Under perspective this isn't the image of the page's middle, but it is
// enough to tell sheets apart.
cv::Point2f centreOf(const PageQuad& q)
{
    return (q[0] + q[1] + q[2] + q[3]) * 0.25f;
}

// The largest corner error of found against truth, and found's corner that
// stands for truth's first (0 when the page reads upright).
double cornerError(const PageQuad& found, const PageQuad& truth, int& shift)
{
    // Starts above any real error, so the first turn tried already sets shift.
    double best = 1e9;
    // A page may be found starting at any corner, so all four starts are tried. The direction
    // round the page is not: a quad that runs the other way gets a large error.
    for (int k = 0; k < 4; ++k) {
        double worst = 0;
        for (int i = 0; i < 4; ++i)
            worst = std::max(worst, cv::norm(found[(i + k) % 4] - truth[i]));
        // Strictly less, so on a tie the smaller shift stays.
        if (worst < best) {
            best = worst;
            shift = k;
        }
    }
    return best;
}

// The flat page as the warp of a quad starting at its corner shift shows it.
cv::Mat turnedBy(const cv::Mat& flat, int shift)
{
    cv::Mat out;
    // Shares its pixels with flat, so callers must only read the result.
    if (shift == 0)
        return flat;
    // With shift 1, found's corner 1 is the page's top left, so found's corner 0 is its bottom
    // left. The warp puts that corner at the top left, which is what a clockwise quarter turn of
    // the flat page does.
    cv::rotate(flat, out,
               shift == 1   ? cv::ROTATE_90_CLOCKWISE
               : shift == 2 ? cv::ROTATE_180
                            : cv::ROTATE_90_COUNTERCLOCKWISE);
    return out;
}

// Both pictures at most 600 pixels along the longer side: the page's far
// side holds no more than that under a steep tilt, and the frame's noise is
// averaged as the eye averages it.
cv::Mat compared(const cv::Mat& picture, cv::Size size)
{
    cv::Mat out;
    cv::resize(picture, out, size, 0, 0, cv::INTER_AREA);
    return out;
}

// Each corner begins with a space, which is why the messages have none before the placeholder.
QString describe(const PageQuad& q)
{
    QString s;
    for (const cv::Point2f& p : q)
        s += QString(" (%1,%2)").arg(p.x, 0, 'f', 1).arg(p.y, 0, 'f', 1);
    return s;
}

} // namespace

// Lets Scene travel as a test column through addColumn and QFETCH. The macro has to stand outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Scene)

class TestPageFinder : public QObject
{
    Q_OBJECT

private slots:
    void findsAndFlattensPages_data();
    void findsAndFlattensPages();
    void findsNothing_data();
    void findsNothing();
    void limitsAndUnusablePictures();
    void reusedFinderMatchesOneShot();
};

void TestPageFinder::findsAndFlattensPages_data()
{
    QTest::addColumn<Scene>("scene");
    // In the poses the rows use, the first two numbers are tilts and the third the turn, in
    // degrees. Then come the place in the frame, as fractions of it, and the size.
    const auto one = [](Desk desk, Print print, PagePose pose, int seed) {
        Scene s{desk, {{print, pose}}};
        s.seed = seed;
        return s;
    };
    QTest::newRow("letter on dark wood, turned")
        << one(Desk::DarkWood, Print::Letter, {0, 0, 8, {0.5f, 0.5f}, 0.8f}, 11);
    QTest::newRow("letter on dark wood, tilted 25 degrees")
        << one(Desk::DarkWood, Print::Letter, {25, 0, -6, {0.48f, 0.52f}, 0.75f}, 12);
    {
        Scene s = one(Desk::LightWood, Print::Letter, {20, -10, 4, {0.52f, 0.5f}, 0.78f}, 13);
        s.light = 0.25f;
        QTest::newRow("letter on light wood, uneven light") << s;
    }
    QTest::newRow("table on light wood, tilted sideways")
        << one(Desk::LightWood, Print::Table, {0, 15, -12, {0.5f, 0.47f}, 0.8f}, 14);
    QTest::newRow("banknote on dark wood")
        << one(Desk::DarkWood, Print::Banknote, {10, 5, 15, {0.45f, 0.55f}, 0.5f}, 15);
    QTest::newRow("lined notepad on light wood")
        << one(Desk::LightWood, Print::Lined, {12, 0, 3, {0.5f, 0.5f}, 0.82f}, 16);
    QTest::newRow("lined notepad on dark wood, tilted 25 degrees")
        << one(Desk::DarkWood, Print::Lined, {-25, 8, -4, {0.53f, 0.5f}, 0.7f}, 17);
    QTest::newRow("squared page on cloth")
        << one(Desk::Cloth, Print::Squared, {18, 0, -20, {0.5f, 0.5f}, 0.7f}, 18);
    QTest::newRow("table on cloth") << one(Desk::Cloth, Print::Table, {5, -3, 2, {0.55f, 0.5f}, 0.85f}, 19);
    QTest::newRow("photo page on dark wood, turned 30 degrees")
        << one(Desk::DarkWood, Print::Photo, {22, 0, 30, {0.5f, 0.5f}, 0.65f}, 20);
    QTest::newRow("letter on a white desk")
        << one(Desk::White, Print::Letter, {10, 4, 5, {0.5f, 0.5f}, 0.8f}, 21);
    {
        Scene s = one(Desk::Grey, Print::Letter, {15, 0, -7, {0.5f, 0.52f}, 0.78f}, 22);
        // Paper at 165 with 15 levels of contrast puts the desk near 150, so noise and uneven
        // light are of an order that matters beside the edge itself.
        s.pages[0].paper = cv::Scalar(165, 165, 165);
        s.noise = 3;
        s.light = 0.1f;
        QTest::newRow("low contrast, 15 grey levels") << s;
    }
    {
        Scene s = one(Desk::LightWood, Print::Letter, {8, 0, -3, {0.5f, 0.5f}, 0.8f}, 23);
        s.shadow = true;
        QTest::newRow("shadow across the page") << s;
    }
    {
        Scene s = one(Desk::DarkWood, Print::Letter, {10, -5, 6, {0.45f, 0.5f}, 0.72f}, 24);
        // handAt keeps its default, so the fingers reach over the middle of the right side.
        s.handOver = 1;
        QTest::newRow("hand over the page's edge") << s;
    }
    {
        Scene s = one(Desk::LightWood, Print::Table, {-12, 0, -5, {0.5f, 0.45f}, 0.75f}, 35);
        s.handOver = 2;
        // The lower side runs from the bottom right corner to the bottom left, so 0.7 lies nearer
        // the left one.
        s.handAt = 0.7f;
        QTest::newRow("hand over the lower edge, near a corner") << s;
    }
    QTest::newRow("receipt on dark wood")
        << one(Desk::DarkWood, Print::Receipt, {6, 0, -9, {0.5f, 0.5f}, 0.85f}, 25);
    // Large, yet still to be found; findsNothing_data() has the same turn at size 1.6, where no
    // page may be reported.
    QTest::newRow("page filling the frame")
        << one(Desk::DarkWood, Print::Letter, {2, 1, 90, {0.5f, 0.5f}, 1.25f}, 26);
    {
        Scene s{Desk::DarkWood,
                {{Print::Letter, {8, 0, -5, {0.28f, 0.5f}, 0.62f}},
                 {Print::Table, {8, 0, 7, {0.73f, 0.5f}, 0.62f}}}};
        s.seed = 27;
        QTest::newRow("two sheets on dark wood") << s;
    }
    {
        Scene s{Desk::LightWood,
                {{Print::Letter, {10, 0, 4, {0.22f, 0.5f}, 0.55f}},
                 {Print::Receipt, {10, 0, -8, {0.55f, 0.45f}, 0.6f}},
                 {Print::Banknote, {10, 0, 12, {0.8f, 0.6f}, 0.3f}}}};
        s.seed = 28;
        QTest::newRow("three sheets on light wood") << s;
    }
    {
        Scene s = one(Desk::LightWood, Print::Photo, {-20, 12, -15, {0.55f, 0.45f}, 0.7f}, 31);
        s.jpegQuality = 60;
        s.noise = 4;
        s.light = 0.3f;
        QTest::newRow("phone photo: JPEG, noisy, dim corners") << s;
    }
    {
        Scene s{Desk::Cloth,
                {{Print::Squared, {-15, 0, 20, {0.3f, 0.45f}, 0.55f}},
                 {Print::Letter, {-15, 0, -10, {0.72f, 0.55f}, 0.6f}}}};
        s.seed = 32;
        // The band falls on the first page of the list, the squared one, and is placed by that
        // page's corners.
        s.shadow = true;
        QTest::newRow("two sheets on cloth, shadow across one") << s;
    }
    {
        // Darker than the desk: a navy folder on a white desk.
        Scene s = one(Desk::White, Print::Letter, {-16, 10, 12, {0.5f, 0.5f}, 0.75f}, 34);
        // In BGR order, so blue is the strongest channel.
        s.pages[0].paper = cv::Scalar(90, 45, 35);
        QTest::newRow("dark folder on a white desk") << s;
    }
    {
        // Grey thermal paper, 18 levels above the desk, beside white letters.
        Scene s{Desk::Grey,
                {{Print::Letter, {6, 0, 3, {0.2f, 0.5f}, 0.5f}},
                 {Print::Letter, {6, 0, -4, {0.5f, 0.5f}, 0.5f}},
                 {Print::Receipt, {6, 0, 8, {0.8f, 0.5f}, 0.6f}, cv::Scalar(168, 168, 168)}}};
        // Only the receipt names its paper; the letters keep the negative default and with it
        // their print's own.
        s.seed = 33;
        QTest::newRow("grey receipt beside white letters") << s;
    }
    {
        Scene s = one(Desk::DarkWood, Print::Letter, {15, 5, -10, {0.5f, 0.5f}, 0.75f}, 29);
        // Any reduction other than 1 also ends the check after the corners, with no warp compared.
        s.reduction = 2;
        QTest::newRow("live picture of a page in perspective, 816x612") << s;
    }
    {
        Scene s = one(Desk::LightWood, Print::Lined, {-12, 0, 6, {0.5f, 0.5f}, 0.8f}, 30);
        s.frame = cv::Size(1920, 1080);
        // 1920x1080 divided by 4 gives 480x270.
        s.reduction = 4;
        QTest::newRow("live picture of a notepad, 480x270") << s;
    }
}

void TestPageFinder::findsAndFlattensPages()
{
    QFETCH(Scene, scene);
    const Drawn d = draw(scene);
    const std::vector<PageQuad> found = find(scene, d.frame);
    // Also guards the search below, which starts from found[0]: with a page drawn, found can't be
    // empty past this line.
    QCOMPARE(found.size(), d.pages.size());
    // Largest first, as the automatic crop takes the first.
    for (size_t i = 1; i < found.size(); ++i)
        QVERIFY(cv::contourArea(std::vector<cv::Point2f>(found[i - 1].begin(), found[i - 1].end())) >=
                cv::contourArea(std::vector<cv::Point2f>(found[i].begin(), found[i].end())));

    for (const LaidPage& page : d.pages) {
        // The found quad nearest this page.
        size_t at = 0;
        // The finder sorts by area and the scene lists its pages in any order, so the indices
        // can't be paired directly.
        for (size_t i = 1; i < found.size(); ++i)
            if (cv::norm(centreOf(found[i]) - centreOf(page.quad)) <
                cv::norm(centreOf(found[at]) - centreOf(page.quad)))
                at = i;
        int shift = 0;
        const double diagonal =
            std::max(cv::norm(page.quad[2] - page.quad[0]), cv::norm(page.quad[3] - page.quad[1]));
        // Fills shift as well, which the comparison of the pictures needs further down.
        const double error = cornerError(found[at], page.quad, shift);
        QVERIFY2(error <= 0.01 * diagonal, qPrintable(QString("corners off by %1 of %2 pixels:%3 for%4")
                                                          .arg(error, 0, 'f', 1)
                                                          .arg(0.01 * diagonal, 0, 'f', 1)
                                                          .arg(describe(found[at]))
                                                          .arg(describe(page.quad))));

        // Flat again: the page's own proportions, the page's own picture.
        // Stills are cut from corners found on the whole frame.
        if (scene.reduction != 1)
            continue;
        // The warp starts at the found quad's first corner, so the print is turned to match before
        // proportions and pixels are compared.
        const cv::Mat flat = turnedBy(page.flat, shift);
        const cv::Mat warped = warpPage(d.frame, found[at]);
        QVERIFY(!warped.empty());
        const double aspect = double(warped.cols) / warped.rows, truth = double(flat.cols) / flat.rows;
        // Taken as a ratio, so the 1% means the same for a narrow receipt and a wide banknote.
        QVERIFY2(std::abs(aspect / truth - 1) <= 0.01,
                 qPrintable(QString("aspect %1, page %2").arg(aspect, 0, 'f', 4).arg(truth, 0, 'f', 4)));
        // Both pictures must have one size for ssim(). A warp of 900x1200 and a print of 990x1400
        // give k = 600 / 1400, so both become 424x600. A warp with a longer side of only 450 sets
        // the limit itself, so it isn't blown up.
        const double k =
            std::min(600, std::max(warped.cols, warped.rows)) / double(std::max(flat.cols, flat.rows));
        const cv::Size size(cvRound(flat.cols * k), cvRound(flat.rows * k));
        const double similarity = ssim(compared(warped, size), compared(flat, size));
        QVERIFY2(similarity >= 0.9, qPrintable(QString("SSIM %1").arg(similarity, 0, 'f', 3)));
    }
}

void TestPageFinder::findsNothing_data()
{
    QTest::addColumn<Scene>("scene");
    const auto bare = [](Desk desk, int seed, float light) {
        // With no pages, draw() lays no sheet, and its shadow and hand steps would be skipped even
        // if set.
        Scene s{desk, {}};
        s.seed = seed;
        s.light = light;
        return s;
    };
    QTest::newRow("dark wood") << bare(Desk::DarkWood, 41, 0.2f);
    QTest::newRow("light wood") << bare(Desk::LightWood, 42, 0.25f);
    QTest::newRow("cloth") << bare(Desk::Cloth, 43, 0.15f);
    QTest::newRow("white desk") << bare(Desk::White, 44, 0.2f);
    // The lambda is called on the spot, so the row receives the changed scene and not the lambda.
    QTest::newRow("grey desk, noisy") << [&] {
        Scene s = bare(Desk::Grey, 45, 0.1f);
        s.noise = 5;
        return s;
    }();
    // Beyond every edge of the frame the page is the whole picture: there is
    // no page to cut out of it.
    QTest::newRow("page beyond the frame's edges") << [&] {
        Scene s = bare(Desk::DarkWood, 46, 0);
        s.pages = {{Print::Letter, {0, 0, 90, {0.5f, 0.5f}, 1.6f}}};
        return s;
    }();
}

void TestPageFinder::findsNothing()
{
    QFETCH(Scene, scene);
    const Drawn d = draw(scene);
    const std::vector<PageQuad> found = find(scene, d.frame);
    // describe() is reached only when something was found, so building the message never reads
    // found[0] from an empty list.
    QVERIFY2(
        found.empty(),
        qPrintable(
            QString("found %1:%2").arg(found.size()).arg(found.empty() ? QString() : describe(found[0]))));
}

void TestPageFinder::limitsAndUnusablePictures()
{
    QVERIFY(findPageQuads(cv::Mat(), 8).empty());
    // Bright as paper, but only 8x8 pixels.
    QVERIFY(findPageQuads(cv::Mat(8, 8, CV_8UC3, cv::Scalar(240, 240, 240)), 8).empty());
    QVERIFY(findPageQuads(cv::Mat(300, 400, CV_8UC1, cv::Scalar(10)), 8).empty());
    // Two cards: at most maxPages of them, the larger kept.
    cv::Mat desk(300, 400, CV_8UC3, cv::Scalar(40, 50, 90));
    // 10800 pixels here against 28800 for the second card, which is therefore the one to keep when
    // only one page is allowed.
    desk(cv::Rect(30, 60, 120, 90)).setTo(cv::Scalar(240, 240, 240));
    desk(cv::Rect(200, 60, 160, 180)).setTo(cv::Scalar(240, 240, 240));
    QCOMPARE(findPageQuads(desk, 8).size(), size_t(2));
    const std::vector<PageQuad> one = findPageQuads(desk, 1);
    QCOMPARE(one.size(), size_t(1));
    // The larger card starts at pixel (200, 60). Its outline runs along the outer border of that
    // pixel, half a pixel before the centre, hence 199.5 and 59.5. This also pins the first corner
    // to the top left.
    QVERIFY(cv::norm(one[0][0] - cv::Point2f(199.5f, 59.5f)) < 1.5);
    QVERIFY(findPageQuads(desk, 0).empty());
}

void TestPageFinder::reusedFinderMatchesOneShot()
{
    // One finder kept across frames, as the camera thread keeps it: a frame
    // with three sheets, then one with a page, then an empty desk.
    Scene three{Desk::LightWood,
                {{Print::Letter, {10, 0, 4, {0.22f, 0.5f}, 0.55f}},
                 {Print::Receipt, {10, 0, -8, {0.55f, 0.45f}, 0.6f}},
                 {Print::Banknote, {10, 0, 12, {0.8f, 0.6f}, 0.3f}}}};
    Scene one{Desk::DarkWood, {{Print::Lined, {-14, 6, 9, {0.5f, 0.5f}, 0.8f}}}};
    Scene none{Desk::Cloth, {}};
    PageFinder finder;
    // Three sheets come again after the empty desk, so anything kept from an earlier frame would
    // show, both when the count falls and when it rises. Each call of draw() seeds its generator
    // anew, so the last frame equals the first.
    for (const Scene* s : {&three, &one, &none, &three}) {
        const cv::Mat frame = draw(*s).frame;
        const std::vector<PageQuad> kept = finder.find(frame, 8), fresh = findPageQuads(frame, 8);
        // Has to come before the loop, which uses one index for both lists.
        QCOMPARE(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(kept[i][c], fresh[i][c]);
    }
}

CALMERIX_TEST_MAIN(TestPageFinder, QCoreApplication)
#include "tst_pagefinder.moc"
