// SPDX-License-Identifier: GPL-3.0-or-later
// The two capture threads on the demo cameras, decoding while the interface
// thread takes inset stills and assist stills from them: each copy is taken
// under its own thread's lock, and a camera that is closed, not yet
// delivering, or replaced by a new object gives nothing or works again.

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "capture/assist_capture.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

namespace {

bool delivers(CameraThread* thread)
{
    if (auto* main = qobject_cast<IVideoTread*>(thread)) {
        return !main->takeSnapshot().empty();
    }
    return !static_cast<IVideoTwoThread*>(thread)->takeSnapshot().empty();
}

// The demo card's blue-green.
int cardPixels(const cv::Mat& bgr)
{
    cv::Mat mask;
    cv::inRange(bgr, cv::Scalar(120, 90, 0), cv::Scalar(200, 170, 70), mask);
    return cv::countNonZero(mask);
}

} // namespace

class TestAssistCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QByteArray demo = QFile::encodeName(builtBinDir() + "/demo");
        QVERIFY(QFile::exists(builtBinDir() + "/demo/assist.mkv"));
        QFile ini(privateDocuments() + "/cameras.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[main]\nname=Main\nvid=DE00\npid=0001\nsource=\"" + demo +
                  "/scene.mkv\"\nmodes=1280x960@15\n[assist]\nname=Assist\nvid=DE00\npid=0002\nsource=\"" +
                  demo + "/assist.mkv\"\nmodes=640x480@30\n");
        ini.close();
        qputenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(ini.fileName()));
        QVERIFY(folder.isValid());
        ImgQuality = 80;
        colorMode = 0;
        // One after the other: the event queue they both post their frames
        // to has grown for one before the other joins.
        main.openCamera("0", "1280x960", "15");
        QVERIFY(QTest::qWaitFor([this] { return delivers(&main); }, 60000));
        openAssist();
        QVERIFY(QTest::qWaitFor([] { return delivers(videoTwoThread); }, 60000));
    }
    void cleanupTestCase()
    {
        main.closeCamera();
        assist.reset();
        videoTwoThread = nullptr;
    }

    // While both decode: every inset still shows the card at its place, every
    // assist still is the card.
    void stillsWhileBothDecode()
    {
        const cv::Rect placement(900, 660, 320, 240);
        for (int i = 0; i < 6; ++i) {
            const std::string path = folder.filePath(QString("inset%1.jpg").arg(i)).toStdString();
            const CombinedStill combined = main.CombineMainAssistImage(path, false, placement);
            QCOMPARE(combined.still.savePath, path);
            QVERIFY(!combined.noAssistPicture);
            const cv::Mat file = cv::imread(path);
            QCOMPARE(QSize(file.cols, file.rows), QSize(1280, 960));
            QVERIFY(cardPixels(file(placement)) > placement.area() / 2);
            QVERIFY(cardPixels(file(cv::Rect(0, 0, 880, 960))) < 50);

            const std::string second = folder.filePath(QString("assist%1.jpg").arg(i)).toStdString();
            QCOMPARE(assist->CaptureImage(second), second);
            QVERIFY(cardPixels(cv::imread(second)) > 640 * 480 / 2);
            QTest::qWait(30);
        }
    }

    // Closed (unplugged): nothing from it, the main camera goes on; a new
    // object for the camera plugged back works.
    void assistClosedThenReplaced()
    {
        assist->closeCamera();
        QVERIFY(!isOpenCameraTwo);
        const std::string path = folder.filePath("closed.jpg").toStdString();
        FailureReport failure;
        QVERIFY(assist->CaptureImage(path, &failure).empty());
        QCOMPARE(int(failure.kind), int(CaptureFailure::NoFrame));
        const CombinedStill combined = main.CombineMainAssistImage(path, false, cv::Rect(0, 0, 100, 100));
        QVERIFY(combined.noAssistPicture);
        QCOMPARE(int(combined.still.failure.kind), int(CaptureFailure::None)); // said by the caller
        QVERIFY(combined.still.savePath.empty());
        QVERIFY(!QFile::exists(QString::fromStdString(path)));
        std::string plain = path;
        QCOMPARE(main.CaptureImage(plain.data(), false), path);

        openAssist();
        // Before its first frame it writes nothing.
        const std::string early = folder.filePath("early.jpg").toStdString();
        QVERIFY(assist->CaptureImage(early).empty());
        QVERIFY(!QFile::exists(QString::fromStdString(early)));
        QVERIFY(QTest::qWaitFor([this] { return delivers(videoTwoThread); }, 60000));
        const std::string again = folder.filePath("again.jpg").toStdString();
        QCOMPARE(assist->CaptureImage(again), again);
    }

    void mainClosedWritesNothing()
    {
        main.closeCamera();
        const std::string path = folder.filePath("nomain.jpg").toStdString();
        const CombinedStill combined = main.CombineMainAssistImage(path, false, cv::Rect(0, 0, 100, 100));
        QVERIFY(combined.still.savePath.empty());
        QVERIFY(!combined.noAssistPicture);
        QCOMPARE(int(combined.still.failure.kind), int(CaptureFailure::NoFrame));
        QVERIFY(!QFile::exists(QString::fromStdString(path)));
    }

private:
    void openAssist()
    {
        if (assist) {
            assist->closeCamera();
        }
        assist = std::make_unique<IVideoTwoThread>();
        videoTwoThread = assist.get();
        assist->openCamera("1", "640x480", "30");
    }

    IVideoTread main;
    std::unique_ptr<IVideoTwoThread> assist;
    QTemporaryDir folder;
};

CALMERIX_TEST_MAIN(TestAssistCapture, QCoreApplication)
#include "tst_assist_capture.moc"
