// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_main.h"

#include "capture/still_pipeline.h"
#include "desk_scenes.h"
#include "imaging/treatment_modes.h"
#include "page_scenes.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

// Stills of pages as they lie on real desks, through the live detection and
// the capture: each written file is the flat page alone.

namespace {

// Draws pages lying on desks, runs the picture through detection and capture, and compares the
// written files with the flat pages they were drawn from. A scene holds the desk, the placed pages
// and a seed; draw turns it into a camera frame and keeps each flat original as the truth. The
// frame goes through snapshotOf into captureStill, with the same crop mode given to both, and the
// files are read back from disk. A second test uses a plain bright page, where a strip of desk at
// the still's edge shows up as dark pixels.
struct Placed
{
    Print print;
    PagePose pose;
    cv::Scalar paper = cv::Scalar(-1);
};

// A scene fully describes its picture: the seed starts the only random generator used, so a
// failing row can be drawn again exactly. The light stays at 0 for scenes without uneven lighting.
struct Scene
{
    Desk desk;
    std::vector<Placed> pages;
    int seed = 1;
    cv::Size frame{3264, 2448};
    float light = 0;
};

// The pages keep the order in which they were laid, and the "reading" column of the test refers to
// them by that index.
struct Drawn
{
    cv::Mat frame; // BGR
    std::vector<LaidPage> pages;
};

// Desk, pages, light and noise draw from one generator in this order. An extra random draw early
// on therefore changes everything after it, and scenes that pass by a small margin may need a new
// look.
Drawn draw(const Scene& s)
{
    cv::RNG rng(s.seed);
    Drawn d;
    d.frame = drawDesk(s.desk, s.frame, rng);
    for (const Placed& p : s.pages) {
        LaidPage laid;
        laid.flat = drawPage(p.print, 1400, rng, p.paper);
        laid.quad = posePage(s.frame, laid.flat.size(), p.pose);
        layPage(d.frame, laid.flat, laid.quad);
        d.pages.push_back(laid);
    }
    if (s.light > 0)
        castUnevenLight(d.frame, s.light, rng);
    // Noise comes last because a sensor adds it to the light that reaches it. It is not shaded or
    // warped along with the page.
    addSensorNoise(d.frame, 2.5, rng);
    return d;
}

// The proportions and the SSIM of a written still against the flat page,
// both at most 600 pixels along the longer side.
void compareWithFlat(const cv::Mat& still, const cv::Mat& flat, double& aspectError, double& similarity)
{
    // Relative error of width over height: a still of 1010x1000 for a square page gives 0.01, just
    // the limit the test allows.
    aspectError = std::abs((double(still.cols) / still.rows) / (double(flat.cols) / flat.rows) - 1);
    // The scale follows the smaller of 600 and the still's longer side. A still 1200 high and a
    // flat page of 990x1400 give k = 600/1400 and a size of 424x600; a still 500 high would bring
    // the page down to 500 instead of being enlarged.
    const double k = std::min(600, std::max(still.cols, still.rows)) / double(std::max(flat.cols, flat.rows));
    const cv::Size size(cvRound(flat.cols * k), cvRound(flat.rows * k));
    cv::Mat a, b;
    // Both pictures are brought to one size for the comparison. This stretches away an error in
    // the proportions, which is why that error is measured separately above.
    cv::resize(still, a, size, 0, 0, cv::INTER_AREA);
    cv::resize(flat, b, size, 0, 0, cv::INTER_AREA);
    similarity = ssim(a, b);
}

} // namespace

// Needed so that the types can serve as test data columns. The macro specialises a Qt template and
// so has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(std::vector<int>)
Q_DECLARE_METATYPE(PagePose)

class TestPageStills : public QObject
{
    Q_OBJECT

private slots:
    void stillsAreTheFlatPages_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<int>("mode");
        QTest::addColumn<std::vector<int>>("reading"); // the page each file holds, in file order

        // For scenes with a single page; the settings not passed here keep the defaults of Scene.
        const auto one = [](Desk desk, Print print, PagePose pose, int seed) {
            Scene s{desk, {{print, pose}}};
            s.seed = seed;
            return s;
        };
        const std::vector<int> first{0};
        QTest::newRow("letter on dark wood, tilted 25 degrees")
            << one(Desk::DarkWood, Print::Letter, {25, 0, -6, {0.48f, 0.52f}, 0.75f}, 12) << 1 << first;
        {
            Scene s = one(Desk::LightWood, Print::Letter, {20, -10, 4, {0.52f, 0.5f}, 0.78f}, 13);
            s.light = 0.25f;
            QTest::newRow("letter on light wood, uneven light") << s << 1 << first;
        }
        QTest::newRow("banknote on dark wood")
            << one(Desk::DarkWood, Print::Banknote, {10, 5, 15, {0.45f, 0.55f}, 0.5f}, 15) << 1 << first;
        // The lambda is called on the spot, so the frame size can be changed within the expression
        // that adds the row.
        QTest::newRow("lined notepad on light wood, 1920x1080") << [&] {
            Scene s = one(Desk::LightWood, Print::Lined, {12, 0, 3, {0.5f, 0.5f}, 0.82f}, 16);
            s.frame = cv::Size(1920, 1080);
            return s;
        }() << 1 << first;
        {
            Scene s = one(Desk::Grey, Print::Letter, {15, 0, -7, {0.5f, 0.52f}, 0.78f}, 22);
            // A paper colour of its own replaces the default, to bring the page close to the
            // desk's grey.
            s.pages[0].paper = cv::Scalar(165, 165, 165);
            QTest::newRow("low contrast, 15 grey levels") << s << 1 << first;
        }
        QTest::newRow("table on cloth, square-on, cut as it lies")
            << one(Desk::Cloth, Print::Table, {0, 0, 0, {0.55f, 0.5f}, 0.85f}, 19) << 1 << first;
        {
            // The page laid first sits on the right, at 0.73 of the width, the second at 0.28. The
            // files run from left to right, so the first file holds page 1 and the order is {1,
            // 0}.
            Scene s{Desk::DarkWood,
                    {{Print::Table, {8, 0, 7, {0.73f, 0.5f}, 0.62f}},
                     {Print::Letter, {8, 0, -5, {0.28f, 0.5f}, 0.62f}}}};
            s.seed = 27;
            QTest::newRow("two sheets on dark wood, right one laid first")
                << s << 3 << std::vector<int>{1, 0};
        }
        {
            // The centres lie at 0.55, 0.8 and 0.22 of the width, so from left to right the pages
            // are 2, 0, 1. Their heights differ, from 0.45 to 0.6, but still count as one row.
            Scene s{Desk::LightWood,
                    {{Print::Receipt, {10, 0, -8, {0.55f, 0.45f}, 0.6f}},
                     {Print::Banknote, {10, 0, 12, {0.8f, 0.6f}, 0.3f}},
                     {Print::Letter, {10, 0, 4, {0.22f, 0.5f}, 0.55f}}}};
            s.seed = 28;
            QTest::newRow("three sheets on light wood, in one row") << s << 3 << std::vector<int>{2, 0, 1};
        }
        {
            // Two rows: the upper row's two sheets, then the one below.
            Scene s{Desk::Cloth,
                    {{Print::Letter, {-10, 0, 3, {0.5f, 0.74f}, 0.42f}},
                     {Print::Squared, {-10, 0, -4, {0.72f, 0.27f}, 0.4f}},
                     {Print::Receipt, {-10, 0, 6, {0.28f, 0.28f}, 0.42f}}}};
            // In the upper row page 1 lies a little higher than page 2, at 0.27 against 0.28, yet
            // page 2 comes first because it is further left. Sorting by height alone would swap
            // them.
            s.seed = 36;
            QTest::newRow("three sheets on cloth, in two rows") << s << 3 << std::vector<int>{2, 1, 0};
        }
    }
    void stillsAreTheFlatPages()
    {
        QFETCH(Scene, scene);
        QFETCH(int, mode);
        QFETCH(std::vector<int>, reading);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        const Drawn d = draw(scene);
        StillRequest req;
        // PNG stores the pixels without loss, so a low similarity comes from the crop and not from
        // compression.
        req.path = (dir.path() + "/page.png").toStdString();
        req.cutMode = mode;
        const StillResult r = captureStill(snapshotOf(d.frame, mode), req);
        // The counts must match before the loop, which uses one index for both lists.
        QCOMPARE(r.written.size(), reading.size());
        for (size_t i = 0; i < reading.size(); ++i) {
            const QString name = QFileInfo(QString::fromStdString(r.written[i])).fileName();
            // The first page keeps the requested name, and the later ones get _1, _2 and so on.
            // Together with the comparison below, this ties each name to its page.
            QCOMPARE(name, i == 0 ? QString("page.png") : QString("page_%1.png").arg(i));
            const cv::Mat still = cv::imread(r.written[i], cv::IMREAD_COLOR);
            QVERIFY(!still.empty());
            double aspectError = 0, similarity = 0;
            compareWithFlat(still, d.pages[reading[i]].flat, aspectError, similarity);
            // Both limits must hold: proportions within 1 % and a similarity of at least 0.9. A
            // crop that includes desk or loses a margin shifts the print and lowers the similarity
            // even when its proportions are right.
            QVERIFY2(aspectError <= 0.01 && similarity >= 0.9,
                     qPrintable(QString("%1: %2x%3, proportions off by %4 %, SSIM %5")
                                    .arg(name)
                                    .arg(still.cols)
                                    .arg(still.rows)
                                    .arg(100 * aspectError, 0, 'f', 2)
                                    .arg(similarity, 0, 'f', 3)));
        }
    }

    void noDeskAtTheStillsEdges_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<PagePose>("pose");
        QTest::newRow("3264x2448, tilted") << QSize(3264, 2448) << PagePose{22, -8, 11, {0.5f, 0.5f}, 0.85f};
        QTest::newRow("4208x3120, turned") << QSize(4208, 3120) << PagePose{0, 0, -7, {0.45f, 0.55f}, 0.6f};
        QTest::newRow("1920x1080, tilted sideways")
            << QSize(1920, 1080) << PagePose{0, 18, 4, {0.5f, 0.5f}, 0.8f};
    }
    void noDeskAtTheStillsEdges()
    {
        // The live detection holds a corner to a few frame pixels only; the
        // capture takes it from the whole frame, so that no strip of desk
        // runs along the still's sides.
        QFETCH(QSize, frame);
        QFETCH(PagePose, pose);
        cv::RNG rng(5);
        cv::Mat desk = drawDesk(Desk::DarkWood, cv::Size(frame.width(), frame.height()), rng);
        // Plain paper without print, and no light or noise added afterwards: whatever is clearly
        // darker than 240 in the still can only come from the desk or from blending with it.
        const cv::Mat blank(1414, 1000, CV_8UC3, cv::Scalar(240, 240, 240));
        layPage(desk, blank, posePage(desk.size(), blank.size(), pose));
        QTemporaryDir dir;
        StillRequest req;
        req.path = (dir.path() + "/blank.png").toStdString();
        req.cutMode = CropMode::Automatic;
        const StillResult r = captureStill(snapshotOf(desk, CropMode::Automatic), req);
        QCOMPARE(r.written.size(), size_t(1));
        cv::Mat gray = cv::imread(r.savePath, cv::IMREAD_GRAYSCALE);
        // Also catches a picture that could not be read, whose sides are 0, and makes sure that
        // the inner rectangle below is valid.
        QVERIFY(gray.cols > 100 && gray.rows > 100);
        // The outermost pixels may mix a little desk in; two pixels in, none.
        double lowest = 0;
        // Two pixels are left out on each side, hence the 4 taken off width and height. The
        // minimum is used because a mean would hide a strip one pixel wide.
        cv::minMaxLoc(gray(cv::Rect(2, 2, gray.cols - 4, gray.rows - 4)), &lowest);
        // The limit lies 15 below the paper's 240, which leaves room for interpolation but not for
        // dark wood.
        QVERIFY2(lowest >= 225, qPrintable(QString("darkest %1").arg(lowest)));
    }
};

CALMERIX_TEST_MAIN(TestPageStills, QCoreApplication)
#include "tst_page_stills.moc"
