// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic capture in the real window: a virtual camera plays a clip of
// pages being turned, and "Start captrue" must capture each page once after
// its countdown, stop at once, and survive the camera going away.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "page_frames.h"
#include "support/message_boxes.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

const cv::Size kFrame(1280, 960);
constexpr int kFps = 5;
const QStringList kCountdown = {"3", "2", "1", "Wait for the next page..."};
const char* kCameraGroup = "[turns]\nname=Page turn camera\nvid=CA1E\npid=0119\nsource=turns.mkv\n"
                           "modes=1280x960@15\n";

// Page 0 for 6 s, then pages 1 and 2 for 4 s each; each page slides away
// over the next in 0.6 s, and the last one over the first.
bool writeClip(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
                 {"-hide_banner", "-loglevel", "error",    "-y",       "-f",      "rawvideo",
                  "-pix_fmt",     "rgb24",     "-s",       "1280x960", "-r",      QString::number(kFps),
                  "-i",           "pipe:0",    "-c:v",     "libx264",  "-preset", "veryfast",
                  "-crf",         "18",        "-pix_fmt", "yuv420p",  path});
    if (!ffmpeg.waitForStarted()) {
        return false;
    }
    auto write = [&](const cv::Mat& frame, int times) {
        for (int i = 0; i < times; ++i) {
            ffmpeg.write(reinterpret_cast<const char*>(frame.data), qint64(frame.total() * 3));
            ffmpeg.waitForBytesWritten(-1);
        }
    };
    for (int page = 0; page < 3; ++page) {
        write(drawPage(kFrame, page), page == 0 ? 6 * kFps : 4 * kFps);
        for (int step = 1; step <= 3; ++step) {
            write(drawTurn(kFrame, page, (page + 1) % 3, step * 0.25), 1);
        }
    }
    ffmpeg.closeWriteChannel();
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// The page a still shows, by the dark mark only that page carries; -1 when
// none or several are dark.
int pageOf(const QString& path)
{
    cv::Mat still = cv::imread(path.toStdString(), cv::IMREAD_GRAYSCALE);
    if (still.size() != kFrame) {
        return -1;
    }
    int found = -1;
    for (int page = 0; page < 3; ++page) {
        if (cv::mean(still(pageMark(kFrame, page)))[0] < 80) {
            if (found >= 0) {
                return -1;
            }
            found = page;
        }
    }
    return found;
}

// The stills in the save folder, oldest first.
QStringList stills()
{
    QStringList paths;
    for (const QFileInfo& info :
         QDir(SaveFolderPath).entryInfoList({"*.jpg"}, QDir::Files, QDir::Time | QDir::Reversed)) {
        paths.append(info.filePath());
    }
    return paths;
}

} // namespace

class TestAutocaptureWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString camFolder = privateDocuments() + "/camera";
        QDir().mkpath(camFolder);
        QVERIFY(writeClip(camFolder + "/turns.mkv"));
        iniPath = camFolder + "/cameras.ini";
        plugCamera(true);
        qputenv("CALMERIX_VIRTUAL_CAMERAS", iniPath.toUtf8());

        closeInformationBoxes();
        window = new MainWindow();
        window->show();
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 30000));
        label = window->findChild<QLabel*>("wiseTimeLabel");
        button = window->findChild<QToolButton*>("bt_wiseCaptrue");
        QVERIFY(label && button);

        // The texts the label shows, in order, with "" while it is hidden.
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] {
            const QString now = label->isVisible() ? label->text() : QString();
            if (shown.isEmpty() || shown.last() != now) {
                shown.append(now);
            }
        });
        watch->start(5);
    }
    void cleanupTestCase()
    {
        delete window;
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }
    void init()
    {
        sLanguage = 0;
        currentFunMode = FunctionMode::Document;
        QDir(SaveFolderPath).removeRecursively();
        QDir().mkpath(SaveFolderPath);
        restartClip();
        shown.clear();
    }
    void cleanup()
    {
        if (isWiseCaptrue) {
            button->click();
        }
    }

    // Three pages turned: three stills, one of each page in turn, each after
    // "3", "2", "1", and "Wait for the next page..." until the page moves.
    void eachPageCapturedOnce()
    {
        button->click();
        QVERIFY(isWiseCaptrue);
        QCOMPARE(button->text(), QString("Stop captrue"));
        QVERIFY2(QTest::qWaitFor([] { return stills().size() == 3; }, 30000),
                 qPrintable(stills().join(", ")));
        QVERIFY(QTest::qWaitFor([this] { return shown.last() == kCountdown.last(); }, 2000));
        button->click();
        QCOMPARE(button->text(), QString("Start captrue"));
        QVERIFY(!label->isVisible());

        QList<int> pages;
        for (const QString& path : stills()) {
            pages.append(pageOf(path));
        }
        QCOMPARE(pages, QList<int>({0, 1, 2}));
        window->waitForCaptures();
        QCOMPARE(window->findChild<QListWidget*>("listWidget1")->count(), 3);
        QStringList texts = shown;
        texts.removeAll(QString());
        QVERIFY2(texts == kCountdown + kCountdown + kCountdown, qPrintable(shown.join('|')));
    }

    // The texts follow the interface language.
    void chineseTexts()
    {
        sLanguage = 1;
        button->click();
        QCOMPARE(button->text(), QString::fromUtf8("停止连拍"));
        QVERIFY(QTest::qWaitFor(
            [this] { return label->isVisible() && label->text() == QString::fromUtf8("等待翻页..."); },
            15000));
        window->waitForCaptures();
        QCOMPARE(stills().size(), 1);
        button->click();
        QCOMPARE(button->text(), QString::fromUtf8("开始连拍"));
    }

    // Switching off during the countdown: no capture after the user said stop.
    void switchedOffDuringCountdown()
    {
        button->click();
        QVERIFY(QTest::qWaitFor([this] { return label->isVisible() && label->text() == "2"; }, 15000));
        QVERIFY(isTimerDoing);
        button->click();
        QVERIFY(!isTimerDoing);
        QVERIFY(!label->isVisible());
        QTest::qWait(1500);
        QCOMPARE(stills().size(), 0);
        QVERIFY(!label->isVisible());
    }

    // The camera unplugged and plugged in again while automatic capture is
    // on: the worker waits, then goes on with the new capture thread; it can
    // be switched off without a camera, and not on.
    void cameraUnpluggedWhileOn()
    {
        button->click();
        QVERIFY(QTest::qWaitFor([] { return stills().size() == 1; }, 15000));
        plugCamera(false);
        QVERIFY(QTest::qWaitFor([] { return !isOpenCamera; }, 10000));
        QTest::qWait(500);
        plugCamera(true);
        // The clip starts again on page 0, already captured: the next still is
        // page 1, after the turn.
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 30000));
        QVERIFY(QTest::qWaitFor([] { return stills().size() == 2; }, 20000));
        QCOMPARE(pageOf(stills().last()), 1);

        plugCamera(false);
        QVERIFY(QTest::qWaitFor([] { return !isOpenCamera; }, 10000));
        button->click();
        QVERIFY(!isWiseCaptrue);
        QCOMPARE(button->text(), QString("Start captrue"));
        button->click();
        QVERIFY(!isWiseCaptrue);
        QCOMPARE(window->currentNotice(), QString("Automatic capture needs an open camera."));
        plugCamera(true);
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 30000));
    }

private:
    void plugCamera(bool present)
    {
        QFile ini(iniPath);
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(present ? kCameraGroup : "");
    }

    // Opens the camera again, so that the clip starts from its first page.
    void restartClip()
    {
        videoThread->closeCamera();
        videoThread->openCamera(std::to_string(camid), "1280x960", "15");
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 15000));
    }

    MainWindow* window = nullptr;
    QLabel* label = nullptr;
    QToolButton* button = nullptr;
    QString iniPath;
    QStringList shown;
};

CALMERIX_TEST_MAIN(TestAutocaptureWindow, QApplication)
#include "tst_autocapture_window.moc"
