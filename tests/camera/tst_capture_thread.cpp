// SPDX-License-Identifier: GPL-3.0-or-later
// The capture threads on virtual cameras: real lavfi decoding of a picture
// with four coloured quarters, at the requested size, turned by the preview's
// angle; opening failures, stopping, reopening and the hand-over of frames.

#include "app/globals.h"
#include "app/log.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "guarded_heap.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace {

// Quarters: red top-left, green top-right, blue bottom-left, white bottom-right.
QImage quarters()
{
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::white);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            QColor c = Qt::white;
            if (y < 24) {
                c = x < 32 ? Qt::red : Qt::green;
            } else if (x < 32) {
                c = Qt::blue;
            }
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

// A light sheet on a dark desk, for the live document outline.
QImage sheetOnDesk()
{
    QImage image(640, 480, QImage::Format_RGB888);
    image.fill(QColor(40, 40, 40));
    for (int y = 100; y < 380; ++y) {
        for (int x = 160; x < 480; ++x) {
            image.setPixelColor(x, y, QColor(235, 235, 235));
        }
    }
    return image;
}

// The colour name of a pixel, when it is clearly one of the quarters' colours.
QString colourAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    auto near = [&](int r, int g, int b) {
        return qAbs(c.red() - r) < 64 && qAbs(c.green() - g) < 64 && qAbs(c.blue() - b) < 64;
    };
    if (near(255, 0, 0)) {
        return "red";
    }
    if (near(0, 255, 0)) {
        return "green";
    }
    if (near(0, 0, 255)) {
        return "blue";
    }
    if (near(255, 255, 255)) {
        return "white";
    }
    return c.name();
}

QByteArray logText()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The counter camera's frame n shows n in binary: ten upright stripes, the
// lowest bit on the left, white for 1.
constexpr int kCounterBits = 10;
const char* const kCounterCamera = "3";
const char* const kShortCamera = "4";
const char* const kCutCamera = "5";
const char* const kDamagedCamera = "6";
const char* const kFailingCamera = "7";

bool runFfmpeg(const QStringList& arguments)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        qWarning() << ffmpeg.readAll();
        return false;
    }
    return true;
}

// A moving test picture in MJPEG, as a camera sends it: some 20 KB a frame,
// more than FFmpeg reads ahead.
bool writeMotionClip(const QString& path)
{
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-frames:v", "600", "-c:v",
                      "mjpeg", "-q:v", "2", path});
}

bool writeCounterClip(const QString& path, int frames = 1023, const QString& codec = "ffv1")
{
    return runFfmpeg({"-f", "lavfi", "-i", "color=black:size=160x120:rate=30", "-vf",
                      "format=gray,geq=lum='255*mod(floor(N/pow(2,floor(X*10/W))),2)'", "-frames:v",
                      QString::number(frames), "-c:v", codec, "-q:v", "2", path});
}

// Wipes the JPEG data of pictures first .. last of a Motion JPEG file, start
// to end marker: their packets stay in place and hold no picture for the
// decoder.
bool damageJpegPictures(const QString& path, int first, int last)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        return false;
    }
    QByteArray bytes = file.readAll();
    int start = -1;
    for (int i = 0; i <= last; ++i) {
        start = bytes.indexOf("\xFF\xD8\xFF", start + 1);
        const int end = start < 0 ? -1 : bytes.indexOf("\xFF\xD9", start);
        if (end < 0) {
            return false;
        }
        if (i >= first) {
            bytes.replace(start, end + 2 - start, QByteArray(end + 2 - start, '\0'));
        }
    }
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// The number a counter frame shows, -1 for no picture.
int counterValue(const QImage& frame)
{
    if (frame.isNull()) {
        return -1;
    }
    const int stripe = frame.width() / kCounterBits;
    int value = 0;
    for (int bit = 0; bit < kCounterBits; ++bit) {
        if (qGray(frame.pixel(bit * stripe + stripe / 2, frame.height() / 2)) > 128) {
            value |= 1 << bit;
        }
    }
    return value;
}

// Counts the queued calls the interface thread runs on an object.
class QueuedCalls : public QObject
{
public:
    explicit QueuedCalls(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MetaCall;
        return false;
    }
    int count = 0;
};

QImage waitForFrame(QSignalSpy& spy)
{
    if (spy.isEmpty() && !spy.wait(15000)) {
        return QImage();
    }
    return spy.takeLast().at(0).value<QImage>();
}

} // namespace

class TestCaptureThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void framesTurnedByAngle_data();
    void framesTurnedByAngle();
    void overlayOnlyOnPreview();
    void openingFailures_data();
    void openingFailures();
    void closeWaitsForTheEnd();
    void reopenAndParameterChange();
    void latestFrameWins();
    void assistCamera();
    void silentCameraIsReported();
    void stopIsNoFailure();
    void everyFrameWidthStaysInItsBuffers_data();
    void everyFrameWidthStaysInItsBuffers();
    void damagedPacketIsSkipped();
    void failingCameraIsReported();
    void shortSourceComesRound();
    void truncatedSourceStillStops_data();
    void truncatedSourceStillStops();

private:
    QTemporaryDir dir;
};

void TestCaptureThread::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(quarters().save(dir.filePath("quarters.png")));
    QVERIFY(sheetOnDesk().save(dir.filePath("sheet.png")));
    QFile broken(dir.filePath("broken.mkv"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("this is not a video\n");
    broken.close();
    QVERIFY(writeCounterClip(dir.filePath("counter.mkv")));
    QVERIFY(writeMotionClip(dir.filePath("motion.mkv")));
    QVERIFY(QFile::copy(dir.filePath("motion.mkv"), dir.filePath("cut.mkv")));
    QVERIFY(writeCounterClip(dir.filePath("short.mkv"), 12));
    QVERIFY(writeCounterClip(dir.filePath("damaged.avi"), 120, "mjpeg"));
    QVERIFY(damageJpegPictures(dir.filePath("damaged.avi"), 45, 45));
    QVERIFY(writeCounterClip(dir.filePath("failing.avi"), 600, "mjpeg"));
    QVERIFY(damageJpegPictures(dir.filePath("failing.avi"), 20, 599));

    QFile ini(dir.filePath("cameras.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[quarters]\nname=Quarters camera\nvid=DE00\npid=0001\nsource=quarters.png\n"
              "modes=1920x1080@30, 1280x720@30, 642x480@30\n"
              "[sheet]\nname=Sheet camera\nvid=DE00\npid=0001\nsource=sheet.png\nmodes=640x480@30\n"
              "[broken]\nname=Broken camera\nvid=DE00\npid=0002\nsource=broken.mkv\nmodes=640x480@30\n"
              "[counter]\nname=Counter camera\nvid=DE00\npid=0001\nsource=counter.mkv\nmodes=160x120@30\n"
              "[short]\nname=Short camera\nvid=DE00\npid=0001\nsource=short.mkv\nmodes=160x120@30\n"
              "[cut]\nname=Cut camera\nvid=DE00\npid=0001\nsource=cut.mkv\nmodes=320x240@30\n"
              "[damaged]\nname=Damaged camera\nvid=DE00\npid=0001\nsource=damaged.avi\nmodes=160x120@30\n"
              "[failing]\nname=Failing camera\nvid=DE00\npid=0001\nsource=failing.avi\nmodes=160x120@30\n");
    ini.close();
    qputenv("CALMERIX_VIRTUAL_CAMERAS", dir.filePath("cameras.ini").toUtf8());
    qRegisterMetaType<QImage>();
}

void TestCaptureThread::cleanup()
{
    cutMode = 0;
}

void TestCaptureThread::framesTurnedByAngle_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<QSize>("size");
    // Colours at the quarter centres: top-left, top-right, bottom-left, bottom-right.
    QTest::addColumn<QStringList>("corners");
    QTest::newRow("0") << 0 << QSize(1920, 1080) << QStringList{"red", "green", "blue", "white"};
    QTest::newRow("90") << 90 << QSize(1080, 1920) << QStringList{"blue", "red", "white", "green"};
    QTest::newRow("180") << 180 << QSize(1920, 1080) << QStringList{"white", "blue", "green", "red"};
    QTest::newRow("270") << 270 << QSize(1080, 1920) << QStringList{"green", "white", "red", "blue"};
}

void TestCaptureThread::framesTurnedByAngle()
{
    QFETCH(int, angle);
    QFETCH(QSize, size);
    QFETCH(QStringList, corners);

    IVideoTread thread;
    thread.setRotateAngle(angle);
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    thread.openCamera("0", "1920x1080", "30");
    const QImage frame = waitForFrame(frames);
    QCOMPARE(frame.size(), size);
    QCOMPARE(frame.format(), QImage::Format_RGB888);
    QVERIFY(isOpenCamera);
    const int w = size.width(), h = size.height();
    QCOMPARE((QStringList{colourAt(frame, w / 4, h / 4), colourAt(frame, 3 * w / 4, h / 4),
                          colourAt(frame, w / 4, 3 * h / 4), colourAt(frame, 3 * w / 4, 3 * h / 4)}),
             corners);

    const FrameSnapshot still = thread.takeSnapshot();
    QCOMPARE(still.width, w);
    QCOMPARE(still.height, h);
    QCOMPARE(int(still.rgb.size()), w * h * 3);

    thread.closeCamera();
    QVERIFY(thread.isFinished());
    QVERIFY(!isOpenCamera);
    QVERIFY(!thread.isRunning);
    QVERIFY(thread.takeSnapshot().empty());
}

// The outline is drawn on the preview copy only; the still keeps the picture.
void TestCaptureThread::overlayOnlyOnPreview()
{
    IVideoTread thread;
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    cutMode = 1;
    thread.openCamera("1", "640x480", "30");
    QImage preview = waitForFrame(frames);
    QVERIFY(!preview.isNull());
    frames.clear();
    preview = waitForFrame(frames); // a frame that surely went through the detection
    const FrameSnapshot still = thread.takeSnapshot();
    thread.closeCamera();

    QCOMPARE(still.areaCount, 1);
    const QImage stillImage(still.rgb.data(), still.width, still.height, still.width * 3,
                            QImage::Format_RGB888);
    int outlined = 0;
    for (int y = 0; y < preview.height(); ++y) {
        for (int x = 0; x < preview.width(); ++x) {
            const QColor p = preview.pixelColor(x, y);
            if (p.green() > 200 && p.red() < 60 && p.blue() < 60) {
                ++outlined;
                const QColor s = stillImage.pixelColor(x, y);
                QVERIFY2(!(s.green() > 200 && s.red() < 60), "outline in the still frame");
            }
        }
    }
    QVERIFY2(outlined > 1000, qPrintable(QString::number(outlined)));
    // The corners of the sheet, in frame pixels.
    int minX = 1 << 30, maxX = 0;
    for (const cv::Point& p : still.areaPoints[0]) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    QVERIFY2(qAbs(minX - 160) <= 12 && qAbs(maxX - 480) <= 12,
             qPrintable(QString("%1 %2").arg(minX).arg(maxX)));
}

void TestCaptureThread::openingFailures_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<QByteArray>("videoSize");
    QTest::addColumn<QByteArray>("logLine");
    QTest::newRow("no camera at that index") << QByteArray("42") << QByteArray("1920x1080")
                                             << QByteArray("avformat_open_input error -19(No such device)");
    QTest::newRow("index that is no number") << QByteArray("video0") << QByteArray("1920x1080")
                                             << QByteArray("avformat_open_input error -19(No such device)");
    QTest::newRow("size that is no size") << QByteArray("0") << QByteArray("large")
                                          << QByteArray("avformat_open_input error -19(No such device)");
    QTest::newRow("source that does not decode")
        << QByteArray("2") << QByteArray("640x480") << QByteArray("avformat_open_input error");
}

void TestCaptureThread::openingFailures()
{
    QFETCH(QByteArray, index);
    QFETCH(QByteArray, videoSize);
    QFETCH(QByteArray, logLine);
    const int logBefore = logText().size();

    IVideoTread thread;
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    QSignalSpy failures(&thread, &CameraThread::openFailed);
    QSignalSpy lost(&thread, &CameraThread::pictureLost);
    thread.openCamera(index.toStdString(), videoSize.toStdString(), "30");
    QVERIFY(thread.wait(15000)); // the thread ends by itself
    // The loop's last act takes the frame lock (releaseFrames), and so does
    // this: ThreadSanitizer sees the spies, filled on the loop's thread, read
    // after that. QThread::wait synchronises where it cannot see.
    QVERIFY(thread.takeSnapshot().empty());
    QCoreApplication::processEvents();
    QVERIFY(frames.isEmpty());
    // The window hears why, once; an open that failed is no lost picture.
    QCOMPARE(failures.size(), 1);
    QVERIFY2(failures.at(0).at(0).toString().toUtf8().contains(logLine),
             qPrintable(failures.at(0).at(0).toString()));
    QTest::qWait(1500);
    QVERIFY(lost.isEmpty());
    QVERIFY(!isOpenCamera);
    QVERIFY(!thread.isRunning);

    const QByteArray log = logText().mid(logBefore);
    QVERIFY2(log.contains("openCamera start") && log.contains("run start"), log.constData());
    QVERIFY2(log.contains(logLine), log.constData());
    // The camera input itself is always there; it is the device that fails.
    QVERIFY2(log.contains("av_find_input_format ok"), log.constData());
    QVERIFY(!log.contains("avformat_open_input ok"));
    QVERIFY(!log.contains("run end"));
}

// Closing returns once the loop has ended, also right after opening, while the
// stream is still being opened.
void TestCaptureThread::closeWaitsForTheEnd()
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        IVideoTread thread;
        QSignalSpy frames(&thread, &IVideoTread::sgImage);
        thread.openCamera("0", "1280x720", "30");
        if (attempt > 0) {
            QTest::qWait(attempt == 1 ? 5 : 150);
        }
        thread.closeCamera();
        QVERIFY(thread.isFinished());
        QVERIFY(!isOpenCamera);
        QVERIFY(thread.takeSnapshot().empty());
        frames.clear();
        QTest::qWait(100);
        QVERIFY(frames.isEmpty());
    }
    const QByteArray log = logText();
    QVERIFY(log.contains("closeCamera start"));
    QVERIFY(log.contains("closeCamera end"));
}

void TestCaptureThread::reopenAndParameterChange()
{
    IVideoTread thread;
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    thread.openCamera("0", "1920x1080", "30");
    QCOMPARE(waitForFrame(frames).size(), QSize(1920, 1080));

    const int loops = logText().count("run start");

    // The same texts again: the running loop goes on.
    thread.openCamera("0", "1920x1080", "30");
    QVERIFY(thread.QThread::isRunning());
    frames.clear();
    QCOMPARE(waitForFrame(frames).size(), QSize(1920, 1080));
    QCOMPARE(logText().count("run start"), loops);

    // Other texts while running: the old loop ends before the new one starts.
    const int ends = logText().count("run end");
    thread.openCamera("0", "1280x720", "30");
    QTest::qWait(100);
    frames.clear();
    QCOMPARE(waitForFrame(frames).size(), QSize(1280, 720));
    QCOMPARE(logText().count("run start"), loops + 1);
    QCOMPARE(logText().count("run end"), ends + 1);

    // Closed and opened again, as a resolution change does; rows of 642 * 3
    // bytes are no multiple of 4 and still arrive unsheared.
    thread.closeCamera();
    thread.openCamera("0", "642x480", "30");
    frames.clear();
    const QImage odd = waitForFrame(frames);
    QCOMPARE(odd.size(), QSize(642, 480));
    for (int y : {2, 120, 236}) {
        // the red-green edge stays near x = 321 on every row
        QCOMPARE(colourAt(odd, 270, y), QString("red"));
        QCOMPARE(colourAt(odd, 372, y), QString("green"));
    }
    QCOMPARE(colourAt(odd, 160, 360), QString("blue"));
    QCOMPARE(colourAt(odd, 480, 477), QString("white"));
    thread.closeCamera();
}

// While the interface thread is busy, frames do not queue up: when it comes
// back it is given the newest one only.
// The interface thread looks at no event while the capture thread decodes
// some twenty frames: then a single queued call shows a single frame, the
// newest one, and nothing piles up behind it.
void TestCaptureThread::latestFrameWins()
{
    IVideoTread thread;
    int delivered = 0;
    QImage shown;
    connect(&thread, &IVideoTread::sgImage, this, [&](const QImage& frame) {
        ++delivered;
        shown = frame;
    });
    QueuedCalls calls(&thread);
    thread.openCamera(kCounterCamera, "160x120", "30");
    QTRY_VERIFY_WITH_TIMEOUT(delivered > 0, 15000);
    const int first = counterValue(shown);
    QVERIFY(first >= 0);

    // Blocked: frames are counted on the still, which the thread keeps itself.
    int newest = first;
    QElapsedTimer giveUp;
    giveUp.start();
    while (newest < first + 20 && !giveUp.hasExpired(30000)) {
        QThread::msleep(20);
        const FrameSnapshot still = thread.takeSnapshot();
        newest = counterValue(
            QImage(still.rgb.data(), still.width, still.height, still.width * 3, QImage::Format_RGB888));
    }
    QVERIFY2(newest >= first + 20, qPrintable(QString("frames %1 to %2").arg(first).arg(newest)));

    delivered = 0;
    calls.count = 0;
    QCoreApplication::sendPostedEvents(); // what was posted while blocked, nothing newer
    QCOMPARE(calls.count, 1);
    QCOMPARE(delivered, 1);
    // The still is set just before its frame is handed over.
    QVERIFY2(counterValue(shown) >= newest - 1,
             qPrintable(QString("shown %1, newest %2").arg(counterValue(shown)).arg(newest)));

    thread.closeCamera();
    QCoreApplication::sendPostedEvents();
    QVERIFY(delivered <= 2);
}

void TestCaptureThread::assistCamera()
{
    IVideoTwoThread thread;
    QSignalSpy frames(&thread, &IVideoTwoThread::sgImageTwo);
    thread.openCamera("0", "642x480", "30");
    const QImage frame = waitForFrame(frames);
    QCOMPARE(frame.size(), QSize(642, 480));
    QVERIFY(isOpenCameraTwo);
    QCOMPARE(colourAt(frame, 160, 120), QString("red")); // never turned
    const FrameSnapshot still = thread.takeSnapshot();
    QCOMPARE(still.width, 642);
    QCOMPARE(int(still.rgb.size()), 642 * 480 * 3);
    thread.closeCamera();
    QVERIFY(thread.isFinished());
    QVERIFY(!isOpenCameraTwo);
    QVERIFY(thread.takeSnapshot().empty());
    const QByteArray log = logText();
    QVERIFY(log.contains("openCameraTwo start"));
    QVERIFY(log.contains("closeCameraTwo end"));
}

// A camera that goes quiet (here its loop is held up, as by a read that hangs
// in a driver) is reported once per silence; pictures that come again end
// it, and a closed camera reports nothing.
void TestCaptureThread::silentCameraIsReported()
{
    IVideoTread thread;
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    QSignalSpy lost(&thread, &CameraThread::pictureLost);
    thread.openCamera("0", "640x480", "30");
    QVERIFY(!waitForFrame(frames).isNull());
    {
        std::lock_guard<std::mutex> hold(thread.frameLock);
        QVERIFY(lost.wait(CameraThread::kPictureLostMs + 3000));
        QVERIFY2(lost.at(0).at(0).toString().startsWith("no picture for 5 s"),
                 qPrintable(lost.at(0).at(0).toString()));
        QTest::qWait(1500);
        QCOMPARE(lost.size(), 1);
        frames.clear();
    }
    QVERIFY(!waitForFrame(frames).isNull());
    QTest::qWait(1500);
    thread.closeCamera();
    QTest::qWait(1500);
    QCOMPARE(lost.size(), 1);
}

// Closing while the camera still opens, and reopening with other texts, end
// loops on request: neither is a failure.
void TestCaptureThread::stopIsNoFailure()
{
    IVideoTread thread;
    QSignalSpy failures(&thread, &CameraThread::openFailed);
    QSignalSpy lost(&thread, &CameraThread::pictureLost);
    thread.openCamera("0", "1920x1080", "30");
    thread.closeCamera();
    thread.openCamera("0", "1280x720", "30");
    thread.openCamera("1", "640x480", "30");
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    QVERIFY(!waitForFrame(frames).isNull());
    thread.closeCamera();
    QTest::qWait(1500);
    QVERIFY(failures.isEmpty());
    QVERIFY(lost.isEmpty());
}

// Widths whose rows end inside a SIMD block of the converters (57, 424, 1400,
// 1944 modulo 16 are 9 to 8), on both threads, turned and outlined. Every
// large block of the process has guard pages while the camera runs: a write
// past a buffer ends the test with a SIGSEGV.
void TestCaptureThread::everyFrameWidthStaysInItsBuffers_data()
{
    QTest::addColumn<bool>("assist");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("crop");
    QTest::newRow("57x16384") << false << QSize(57, 16384) << 0 << 0;
    QTest::newRow("424x240 turned") << false << QSize(424, 240) << 90 << 0;
    QTest::newRow("1400x1050 outlined") << false << QSize(1400, 1050) << 0 << 1;
    QTest::newRow("1944x1296 turned") << false << QSize(1944, 1296) << 270 << 0;
    QTest::newRow("642x480 outlined") << false << QSize(642, 480) << 180 << 3;
    QTest::newRow("assist 57x16384") << true << QSize(57, 16384) << 0 << 0;
    QTest::newRow("assist 1400x1050") << true << QSize(1400, 1050) << 0 << 0;
}

void TestCaptureThread::everyFrameWidthStaysInItsBuffers()
{
    QFETCH(bool, assist);
    QFETCH(QSize, size);
    QFETCH(int, angle);
    QFETCH(int, crop);
    const long guardedBefore = guardedBlockCount();
    cutMode = crop;
    const std::string videoSize = QString("%1x%2").arg(size.width()).arg(size.height()).toStdString();

    armGuardedHeap(true);
    std::unique_ptr<CameraThread> thread;
    std::unique_ptr<QSignalSpy> frames;
    if (assist) {
        auto* two = new IVideoTwoThread;
        thread.reset(two);
        frames.reset(new QSignalSpy(two, &IVideoTwoThread::sgImageTwo));
    } else {
        auto* one = new IVideoTread;
        one->setRotateAngle(angle);
        thread.reset(one);
        frames.reset(new QSignalSpy(one, &IVideoTread::sgImage));
    }
    thread->openCamera("0", videoSize, "30");
    QImage frame = waitForFrame(*frames);
    frames->clear();
    frame = waitForFrame(*frames);
    thread->closeCamera();
    const bool ended = thread->isFinished();
    thread.reset();
    armGuardedHeap(false);

    QVERIFY(ended);
    const QSize shown = angle % 180 ? size.transposed() : size;
    QCOMPARE(frame.size(), shown);
    // Rows were read whole and in place, at the padded stride too.
    if (crop == 0) {
        const QMap<int, QStringList> corners = {{0, {"red", "green", "blue", "white"}},
                                                {90, {"blue", "red", "white", "green"}},
                                                {270, {"green", "white", "red", "blue"}}};
        const int w = shown.width(), h = shown.height();
        QCOMPARE((QStringList{colourAt(frame, w / 4, h / 4), colourAt(frame, 3 * w / 4, h / 4),
                              colourAt(frame, w / 4, 3 * h / 4), colourAt(frame, 3 * w / 4, 3 * h / 4)}),
                 corners.value(angle));
        QCOMPARE(colourAt(frame, w - 1, h - 1), corners.value(angle).last());
    }
    if (guardedHeapAvailable()) {
        QVERIFY(guardedBlockCount() > guardedBefore);
    }
}

// A camera sending Motion JPEG whose one packet holds no picture: the
// preview goes on with the pictures after it, and nothing is reported.
void TestCaptureThread::damagedPacketIsSkipped()
{
    IVideoTread thread;
    QList<int> shown;
    connect(&thread, &IVideoTread::sgImage, this,
            [&](const QImage& frame) { shown.append(counterValue(frame)); });
    QSignalSpy failures(&thread, &CameraThread::openFailed);
    QSignalSpy lost(&thread, &CameraThread::pictureLost);
    const int logBefore = logText().size();
    thread.openCamera(kDamagedCamera, "160x120", "30");
    // The 120 pictures take four seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && shown.last() > 60, 15000);
    QVERIFY(thread.QThread::isRunning());
    thread.closeCamera();

    QVERIFY2(!shown.contains(45), "the damaged picture was shown");
    QVERIFY(shown.contains(44) || shown.contains(46));
    QVERIFY(failures.isEmpty());
    QVERIFY(lost.isEmpty());
    const QByteArray log = logText().mid(logBefore);
    QVERIFY2(log.contains("Decode Error") && log.contains("takes pictures again after 1 refused"),
             log.constData());
}

// A camera whose every packet fails from some point on goes quiet: the
// watchdog reports it once, with the decoder's reason, and the loop still
// ends when told.
void TestCaptureThread::failingCameraIsReported()
{
    IVideoTread thread;
    QSignalSpy frames(&thread, &IVideoTread::sgImage);
    QSignalSpy lost(&thread, &CameraThread::pictureLost);
    thread.openCamera(kFailingCamera, "160x120", "30");
    QVERIFY(!waitForFrame(frames).isNull());
    QVERIFY(lost.wait(CameraThread::kPictureLostMs + 10000));
    const QString reason = lost.at(0).at(0).toString();
    QVERIFY2(reason.contains("Decode Error") && reason.contains("Invalid data"), qPrintable(reason));
    QVERIFY(thread.QThread::isRunning());
    thread.closeCamera();
    QVERIFY(thread.isFinished());
    QCOMPARE(lost.size(), 1);
}

// A virtual camera's video plays again from its start whenever it ends: 12
// frames at 30 fps come round again and again.
void TestCaptureThread::shortSourceComesRound()
{
    IVideoTread thread;
    QList<int> shown;
    int restarts = 0;
    connect(&thread, &IVideoTread::sgImage, this, [&](const QImage& frame) {
        const int value = counterValue(frame);
        restarts += !shown.isEmpty() && value < shown.last();
        shown.append(value);
    });
    QSignalSpy lost(&thread, &CameraThread::pictureLost);
    thread.openCamera(kShortCamera, "160x120", "30");
    QTRY_VERIFY_WITH_TIMEOUT(restarts >= 3, 20000);
    thread.closeCamera();
    for (int value : qAsConst(shown)) {
        QVERIFY2(value >= 0 && value < 12, qPrintable(QString::number(value)));
    }
    QVERIFY(lost.isEmpty());
}

// The file of a playing virtual camera cut short, as by a copy that failed:
// the loop still ends within about a second of being told, and no thread is
// left behind.
void TestCaptureThread::truncatedSourceStillStops_data()
{
    QTest::addColumn<qint64>("keptBytes");
    QTest::newRow("emptied") << qint64(0);
    QTest::newRow("header only") << qint64(600);
    QTest::newRow("half") << qint64(-2);
}

void TestCaptureThread::truncatedSourceStillStops()
{
    QFETCH(qint64, keptBytes);
    const QString cut = dir.filePath("cut.mkv");
    QFile::remove(cut);
    QVERIFY(QFile::copy(dir.filePath("motion.mkv"), cut));
    const qint64 size = QFileInfo(cut).size();

    // Left behind, not destroyed, if it never ends: the test fails instead of hanging.
    auto* thread = new IVideoTread;
    QSignalSpy frames(thread, &IVideoTread::sgImage);
    thread->openCamera(kCutCamera, "320x240", "30");
    QVERIFY(!waitForFrame(frames).isNull());
    QVERIFY(QFile::resize(cut, keptBytes < 0 ? size / -keptBytes : keptBytes));
    QTest::qWait(1500); // the source reaches the cut

    thread->closeCamera();
    QTRY_VERIFY_WITH_TIMEOUT(thread->isFinished(), 5000);
    QVERIFY(!thread->isRunning);
    delete thread;
}

CALMERIX_TEST_MAIN(TestCaptureThread, QCoreApplication)
#include "tst_capture_thread.moc"
