// SPDX-License-Identifier: GPL-3.0-or-later
// The page-turn worker: its detection driven frame by frame (no clock), and
// its loop around a real capture thread decoding a virtual camera.

#include "app/globals.h"
#include "autocapture/wisecaptruethr.h"
#include "camera/ivideotread.h"
#include "page_frames.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

const cv::Size kFrame(640, 480);

PageTurnFrame grayOf(const cv::Mat& picture)
{
    return pageTurnFrame(picture.data, unsigned(picture.cols), unsigned(picture.rows));
}

// One frame of a sequence: A, B, C the pages 0, 1, 2; a page 0 nudged by two
// pixels; T1..T3 page 0 sliding away over page 1; E the empty desk; L page 0
// at 800x600 (the camera reopened at another size); M, N pages 0, 1 at
// 2304x1728 (searched for paper at a quarter, compared at full size); F2,
// F4, ... page 0 out of focus by a blur of that many pixels, G2, G4, ... page 1;
// D2, D4, ... page 0 darker by a tenth for each step; 0 no frame at all.
PageTurnFrame frameFor(const QString& token)
{
    if (token.size() > 1 && (token[0] == 'F' || token[0] == 'G')) {
        return grayOf(outOfFocus(drawPage(kFrame, token[0] == 'F' ? 0 : 1), token.mid(1).toInt()));
    }
    if (token.size() > 1 && token[0] == 'D') {
        return grayOf(exposed(drawPage(kFrame, 0), 1 - token.mid(1).toInt() / 10.0));
    }
    if (token == "A" || token == "B" || token == "C") {
        return grayOf(drawPage(kFrame, token[0].unicode() - 'A'));
    }
    if (token == "a") {
        return grayOf(drawPage(kFrame, 0, {2, 2}));
    }
    if (token.startsWith('T')) {
        return grayOf(drawTurn(kFrame, 0, 1, token.mid(1).toInt() * 0.25));
    }
    if (token == "E") {
        return grayOf(drawEmptyDesk(kFrame));
    }
    if (token == "L") {
        return grayOf(drawPage({800, 600}, 0));
    }
    if (token == "M" || token == "N") {
        return grayOf(drawPage({2304, 1728}, token == "M" ? 0 : 1));
    }
    return PageTurnFrame();
}

struct Signals
{
    int captures = 0;
    int moving = 0;
};

// How a frame repeated in a sequence reaches the worker: read again each
// time, or (as from a camera slower than the turns) stepped again unread.
enum class Repeat { readAgain, stepAgain };

// Feeds "A*16 B A" (a frame, optionally repeated) to the worker's step.
Signals feed(wiseCaptrueThr& worker, const QString& sequence, Repeat repeat = Repeat::readAgain)
{
    Signals seen;
    QObject::connect(&worker, &wiseCaptrueThr::wiseCaptrueSignal,
                     [&seen](bool capture) { ++(capture ? seen.captures : seen.moving); });
    for (const QString& item : sequence.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split('*');
        const PageTurnFrame frame = frameFor(parts[0]);
        const int times = parts.size() > 1 ? parts[1].toInt() : 1;
        for (int i = 0; i < times; ++i) {
            // No frame at all is never a frame seen before.
            if (i > 0 && repeat == Repeat::stepAgain && !frame.empty()) {
                worker.stepAgain();
            } else {
                worker.step(frame);
            }
        }
    }
    worker.disconnect();
    return seen;
}

// The worker's signals, counted on the worker's thread.
struct Received
{
    explicit Received(wiseCaptrueThr& worker)
    {
        QObject::connect(
            &worker, &wiseCaptrueThr::wiseCaptrueSignal, &worker,
            [this](bool capture) { ++(capture ? captures : moving); }, Qt::DirectConnection);
    }
    std::atomic<int> captures{0};
    std::atomic<int> moving{0};
};

// Waits without handling events: the capture thread's frame hand-over
// goes through Qt's posted events, whose locks ThreadSanitizer cannot see,
// so the events it posts are left until the camera has been closed (a wait
// on its thread that ThreadSanitizer does follow).
bool waitUntil(const std::function<bool()>& done, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void waitFor(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

class TestWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const cv::Mat page = drawPage(kFrame, 0);
        QVERIFY(QImage(page.data, page.cols, page.rows, int(page.step), QImage::Format_RGB888)
                    .save(dir.filePath("page.png")));
        QFile ini(dir.filePath("cameras.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[page]\nname=Page camera\nvid=DE00\npid=0001\nsource=page.png\nmodes=640x480@30, 320x240@30\n");
        ini.close();
        qputenv("CALMERIX_VIRTUAL_CAMERAS", dir.filePath("cameras.ini").toUtf8());
    }
    void cleanup() { isWiseCaptrue = false; }

    void detection_data()
    {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("captures");
        QTest::addColumn<int>("moving");
        QTest::newRow("15 still frames after switching on") << "A*15" << 0 << 0;
        QTest::newRow("the 16th still frame captures without movement") << "A*16" << 1 << 0;
        QTest::newRow("no second shot while the page lies still") << "A*80" << 1 << 0;
        QTest::newRow("a nudge is no movement") << "A*16 a A*40" << 1 << 0;
        QTest::newRow("movement restarts the count: 15 still") << "A*10 B*16" << 0 << 1;
        QTest::newRow("movement restarts the count: 16 still") << "A*10 B*17" << 1 << 1;
        QTest::newRow("the same page lifted and put back") << "A*16 E*10 A*40" << 1 << 0;
        QTest::newRow("another page laid down unseen") << "A*16 E*10 B*40" << 1 << 1;
        QTest::newRow("two changed frames do not re-arm") << "A*16 B A*40" << 1 << 2;
        QTest::newRow("three changed frames re-arm: 15 still") << "A*16 B A B*16" << 1 << 3;
        QTest::newRow("three changed frames re-arm: 16 still") << "A*16 B A B*17" << 2 << 3;
        // The last frame of the turn shows little of the page that went.
        QTest::newRow("a page turn") << "A*16 T1 T2 T3 B*40" << 2 << 3;
        QTest::newRow("page after page") << "A*20 T1 T2 T3 B*20 C A B C*20" << 3 << 7;
        QTest::newRow("no paper while moving") << "A*16 E B E A E B*40" << 2 << 3;
        QTest::newRow("the camera gone and back") << "A*16 0*3 A*40" << 1 << 0;
        QTest::newRow("the camera reopened at another size") << "A*16 L*40" << 1 << 0;
        QTest::newRow("no camera at all") << "0*40" << 0 << 0;
        QTest::newRow("pages between the two shrink sizes") << "M*16 N M N*17" << 2 << 3;
        // Changes that turn no page: the page that settles is the one captured.
        QTest::newRow("the captured page back after three changes") << "A*16 B A B A*17" << 1 << 4;
        QTest::newRow("a focus hunt") << "A*16 F2 F4 F8 F4 F2 A*40" << 1 << 6;
        QTest::newRow("a focus hunt every few seconds")
            << "A*16 F2 F4 F8 F4 F2 A*100 F2 F4 F8 F4 F2 A*100 F2 F4 F8 F4 F2 A*100" << 1 << 18;
        QTest::newRow("a hunt that settles out of focus") << "A*16 F2 F4 F8 F3*40" << 1 << 4;
        QTest::newRow("exposure drifting down") << "A*16 D2 D4 D6 D4*40" << 1 << 4;
        QTest::newRow("a page turn after a hunt") << "A*16 F2 F4 F8 F4 A*20 T1 T2 T3 B*40" << 2 << 8;
        QTest::newRow("the next page coming into focus") << "A*16 T1 T2 T3 G8 G4 B*40" << 2 << 6;
    }
    void detection()
    {
        QFETCH(QString, sequence);
        QFETCH(int, captures);
        QFETCH(int, moving);
        wiseCaptrueThr worker;
        worker.isFirstShot = true; // as toStart leaves it
        const Signals seen = feed(worker, sequence);
        QCOMPARE(seen.captures, captures);
        QCOMPARE(seen.moving, moving);
    }

    // The same sequences with every repeated frame stepped again unread:
    // the same decisions, and the same state behind them.
    void detectionOnRepeatedFrames_data() { detection_data(); }
    void detectionOnRepeatedFrames()
    {
        QFETCH(QString, sequence);
        QFETCH(int, captures);
        QFETCH(int, moving);
        wiseCaptrueThr read, again;
        read.isFirstShot = again.isFirstShot = true;
        feed(read, sequence);
        const Signals seen = feed(again, sequence, Repeat::stepAgain);
        QCOMPARE(seen.captures, captures);
        QCOMPARE(seen.moving, moving);
        QCOMPARE(again.stableCount, read.stableCount);
        QCOMPARE(again.changeCount, read.changeCount);
        QCOMPARE(again.compareCount, read.compareCount);
        QCOMPARE(again.shotFlag, read.shotFlag);
        QCOMPARE(again.isShotDone, read.isShotDone);
        QCOMPARE(again.previousImage.empty(), read.previousImage.empty());
        if (!read.previousImage.empty()) {
            QCOMPARE(cv::norm(again.previousImage, read.previousImage, cv::NORM_INF), 0.0);
        }
    }

    // Switching off and on again: the previous frame and the captured page
    // are dropped, and the first still period may capture again without
    // movement.
    void restartComparesAfresh()
    {
        wiseCaptrueThr worker;
        worker.isFirstShot = true;
        QCOMPARE(feed(worker, "A*16").captures, 1);
        worker.toStop();
        QVERIFY(worker.previousImage.empty());
        QCOMPARE(worker.compareCount, 0);
        worker.isFirstShot = true;
        const Signals seen = feed(worker, "B*16");
        QCOMPARE(seen.moving, 0);
        QCOMPARE(seen.captures, 1);
        // Nor is the page captured before switching off kept: switched on
        // over it again, the user asks for it once more.
        worker.toStop();
        QVERIFY(worker.capturedPage.empty());
        worker.isFirstShot = true;
        QCOMPARE(feed(worker, "B*16").captures, 1);
    }

    // The loop on a real capture thread: one capture of a page lying still,
    // none after it, and a stop that waits for the loop. At 5 frames per
    // second most turns find the frame they read before.
    void loopOnACamera_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::newRow("30 fps, a new frame every turn") << "30";
        QTest::newRow("5 fps, the same frame for several turns") << "5";
    }
    void loopOnACamera()
    {
        QFETCH(QString, rate);
        IVideoTread camera;
        camera.openCamera("0", "640x480", rate.toStdString());
        QVERIFY(waitUntil([&] { return !camera.takeSnapshot().empty(); }, 15000));

        wiseCaptrueThr worker;
        const Received seen(worker);
        worker.setFrameSource(&camera);
        isWiseCaptrue = true;
        worker.toStart();
        QVERIFY(waitUntil([&] { return seen.captures == 1; }, 10000));
        waitFor(1500);
        QCOMPARE(seen.captures, 1);
        QCOMPARE(seen.moving, 0);

        worker.toStop();
        QVERIFY(!worker.isRunning());
        QVERIFY(worker.previousImage.empty());
        camera.closeCamera();
    }

    // A virtual camera decodes to yuv420p: the loop reads its luma, which
    // gives the gray images of the RGB frame shown.
    void readsTheDecodersLuma()
    {
        IVideoTread camera;
        camera.openCamera("0", "640x480", "30");
        QVERIFY(waitUntil([&] { return !camera.takeSnapshot().empty(); }, 15000));
        PageTurnReader fromLuma, fromRgb;
        PixelView::Kind kind = PixelView::Kind::Rgb;
        QVERIFY(camera.readLatestLuma([&](const PixelView& pixels, std::uint64_t) {
            kind = pixels.kind;
            fromLuma.read(pixels);
        }));
        QVERIFY(
            camera.readLatestFrame([&](const PixelView& pixels, std::uint64_t) { fromRgb.read(pixels); }));
        camera.closeCamera();
        QCOMPARE(kind, PixelView::Kind::VideoLuma);
        const cv::Mat& luma = fromLuma.frame().paperGray;
        const cv::Mat& rgb = fromRgb.frame().paperGray;
        QCOMPARE(luma.size(), rgb.size());
        QVERIFY2(cv::norm(luma, rgb, cv::NORM_INF) <= 4, "more than four gray levels off");
        QCOMPARE(paperInGray(luma), 0);
    }

    // The camera closing, reopening at another size and its thread object
    // going away while the loop runs: no crash, no comparison across sizes.
    void cameraChangesUnderTheLoop()
    {
        auto camera = std::make_unique<IVideoTread>();
        camera->openCamera("0", "640x480", "30");
        QVERIFY(waitUntil([&] { return !camera->takeSnapshot().empty(); }, 15000));

        wiseCaptrueThr worker;
        const Received seen(worker);
        worker.setFrameSource(camera.get());
        isWiseCaptrue = true;
        worker.toStart();
        QVERIFY(waitUntil([&] { return seen.captures == 1; }, 10000));

        camera->closeCamera();
        waitFor(300);
        camera->openCamera("0", "320x240", "30");
        QVERIFY(waitUntil([&] { return camera->takeSnapshot().width == 320; }, 15000));
        waitFor(1500);
        QCOMPARE(seen.moving, 0);
        QCOMPARE(seen.captures, 1);

        auto replacement = std::make_unique<IVideoTread>();
        worker.setFrameSource(replacement.get());
        camera.reset();
        waitFor(300);
        worker.setFrameSource(nullptr);
        replacement.reset();
        waitFor(300);
        QVERIFY(worker.isRunning());
        worker.toStop();
        QCOMPARE(seen.moving, 0);
    }

private:
    QTemporaryDir dir;
};

CALMERIX_TEST_MAIN(TestWorker, QCoreApplication)
#include "tst_worker.moc"
