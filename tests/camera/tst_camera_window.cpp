// SPDX-License-Identifier: GPL-3.0-or-later
// The window's camera side on virtual cameras: the demo camera opens at its
// largest mode with the interpolated entries listed, a resolution or device
// choice reopens it, and the poll follows unplugging and plugging (done by
// rewriting the camera file).

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "app/option_tables.h"
#include "camera/ivideotread.h"
#include "camera/model_table.h"
#include "support/test_main.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>

namespace {

QByteArray groups(bool main, bool assist)
{
    const QByteArray demo = QFile::encodeName(builtBinDir() + "/demo");
    QByteArray text;
    if (main) {
        text += "[demo]\nname=Calmerix demo camera\nvid=DE00\npid=0001\nsource=\"" + demo +
                "/scene.mkv\"\nmodes=3264x2448@15, 1920x1080@30, 1280x720@30, 640x480@30\n";
    }
    if (assist) {
        text += "[assist]\nname=Calmerix demo assist camera\nvid=DE00\npid=0002\nsource=\"" + demo +
                "/assist.mkv\"\nmodes=640x480@30\n";
    }
    return text;
}

QString camerasFile()
{
    return privateDocuments() + "/cameras.ini";
}

void writeCameras(bool main, bool assist)
{
    QFile file(camerasFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(groups(main, assist));
}

QStringList items(QComboBox* box)
{
    QStringList list;
    for (int i = 0; i < box->count(); ++i) {
        list << box->itemText(i);
    }
    return list;
}

// Size of the frames the main camera delivers now (empty while none).
QSize stillSize()
{
    if (!videoThread) {
        return QSize();
    }
    const FrameSnapshot still = videoThread->takeSnapshot();
    return still.empty() ? QSize() : QSize(still.width, still.height);
}

int logCount(const QByteArray& line)
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll().count(line) : 0;
}

// Message boxes that come up meanwhile: their texts, and whether they had buttons.
struct BoxWatcher : QObject
{
    QStringList texts;
    bool withButtons = false;
    int timer = startTimer(50);
    void timerEvent(QTimerEvent*) override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible() && !box->property("seen").toBool()) {
                box->setProperty("seen", true);
                texts << box->text();
                withButtons = withButtons || !box->buttons().isEmpty();
            }
        }
    }
};

} // namespace

class TestCameraWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void demoCameraOpensAtLargestMode();
    void resolutionChoiceReopens();
    void focusReopensAtCurrentChoice();
    void deviceChoice();
    void unplugAndPlugBack();
    void unpluggedShowsNoPicture_data();
    void unpluggedShowsNoPicture();
    void onlyAssistCameraIsNoCamera();
    void damagedCameraFileIsReported();
    void genericCameraIsOffered_data();
    void genericCameraIsOffered();

private:
    QComboBox* combo(const char* name) { return window->findChild<QComboBox*>(name); }
    bool waitForSize(const QSize& size)
    {
        return QTest::qWaitFor([&] { return stillSize() == size; }, 30000);
    }

    MainWindow* window = nullptr;
    BoxWatcher boxes;
};

void TestCameraWindow::initTestCase()
{
    QVERIFY(QFile::exists(builtBinDir() + "/demo/scene.mkv"));
    writeCameras(true, true);
    qputenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(camerasFile()));
    // A user's model file with a bad row: its one summary line counts the reads.
    QVERIFY(QDir().mkpath(QFileInfo(userModelFilePath()).path()));
    QFile models(userModelFilePath());
    QVERIFY(models.open(QIODevice::WriteOnly | QIODevice::Truncate));
    models.write("[main]\nzz 99\n");
    models.close();
    window = new MainWindow();
    if (!videoThread) {
        window->getAndOpenCamera(); // start-up leaves the camera to the lead's constructor
    }
    window->show();
    QVERIFY(boxes.texts.isEmpty());
}

void TestCameraWindow::cleanupTestCase()
{
    window->releaseCameras();
    delete window;
    QVERIFY(!videoThread);
}

void TestCameraWindow::demoCameraOpensAtLargestMode()
{
    QVERIFY(waitForSize(QSize(3264, 2448)));
    QVERIFY(isOpenCamera);
    QCOMPARE(QSize(op_width, op_height), QSize(3264, 2448));
    QCOMPARE(allCameraCount, 2);
    QCOMPARE(items(combo("deviceComBox")),
             (QStringList{"Calmerix demo camera", "Calmerix demo assist camera"}));
    // The tool lists the largest mode first; the list holds the modes in
    // reverse, the interpolated size on top and marked.
    QCOMPARE(items(combo("resolutionComBox")),
             (QStringList{"4208x3120 (interpolated)", "1280x720", "1920x1080", "3264x2448"}));
    QCOMPARE(combo("resolutionComBox")->currentText(), QString("4208x3120 (interpolated)"));
    // The mark follows the language, and the camera stays as it is.
    const int closes = logCount("closeCamera start");
    combo("languageComBox")->setCurrentIndex(1);
    QCOMPARE(combo("resolutionComBox")->itemText(0), QString("4208x3120（插值）"));
    combo("languageComBox")->setCurrentIndex(0);
    QCOMPARE(combo("resolutionComBox")->itemText(0), QString("4208x3120 (interpolated)"));
    QCOMPARE(logCount("closeCamera start"), closes);
    QVERIFY(isPhoto800wTo1300w);
    QVERIFY(isCanDo);
    QCOMPARE(logCount("camera models: 1 problem(s)"), 1); // read once at start
    // The frames reach the preview item.
    Gr_View* view = window->findChild<Gr_View*>("graphicsView");
    QVERIFY(view && view->camItem());
    QTRY_COMPARE_WITH_TIMEOUT(view->camItem()->currentImage().size(), QSize(3264, 2448), 10000);
}

void TestCameraWindow::resolutionChoiceReopens()
{
    QVERIFY(waitForSize(QSize(3264, 2448)));
    combo("resolutionComBox")->setCurrentText("1920x1080");
    QCOMPARE(QSize(op_width, op_height), QSize(1920, 1080));
    QVERIFY(!isPhoto800wTo1300w);
    QVERIFY(waitForSize(QSize(1920, 1080)));

    // The interpolated entry opens the native size again.
    combo("resolutionComBox")->setCurrentText("4208x3120 (interpolated)");
    QCOMPARE(QSize(op_width, op_height), QSize(3264, 2448));
    QVERIFY(isPhoto800wTo1300w);
    QVERIFY(waitForSize(QSize(3264, 2448)));
    combo("resolutionComBox")->setCurrentText("1280x720");
    QVERIFY(waitForSize(QSize(1280, 720)));
}

void TestCameraWindow::focusReopensAtCurrentChoice()
{
    QVERIFY(waitForSize(QSize(1280, 720)));
    auto* focus = window->findChild<QToolButton*>("Bt_Focus");
    QVERIFY(focus);
    const int closes = logCount("closeCamera start");
    focus->click();
    QCOMPARE(logCount("closeCamera start"), closes + 1);
    QVERIFY(waitForSize(QSize(1280, 720)));
    QVERIFY(QTest::qWaitFor([] { return bool(isOpenCamera); }, 10000));

    // Nothing to refocus while no camera delivers.
    isOpenCamera = false;
    focus->click();
    QCOMPARE(logCount("closeCamera start"), closes + 1);
    QVERIFY(QTest::qWaitFor([] { return bool(isOpenCamera); }, 10000));
}

void TestCameraWindow::deviceChoice()
{
    QVERIFY(waitForSize(QSize(1280, 720)));
    // The assist camera as main device: its one mode is too small to offer,
    // which is said, and the main camera comes back at its largest mode.
    const int notices = logCount("notice: This camera cannot serve as the main camera");
    combo("deviceComBox")->setCurrentIndex(1);
    QCOMPARE(camid, 1);
    QTRY_COMPARE_WITH_TIMEOUT(logCount("notice: This camera cannot serve as the main camera"), notices + 1,
                              15000);
    QVERIFY(logCount("main camera is used again: Calmerix demo assist camera: it offers 640x480") > 0);
    QVERIFY(window->currentNotice().startsWith("This camera cannot serve as the main camera"));
    QTRY_COMPARE_WITH_TIMEOUT(combo("deviceComBox")->currentIndex(), 0, 5000);
    QCOMPARE(camid, 0);
    QVERIFY(waitForSize(QSize(3264, 2448)));
    QCOMPARE(items(combo("resolutionComBox")).first(), QString("4208x3120 (interpolated)"));
    QVERIFY(boxes.texts.isEmpty());
}

void TestCameraWindow::unplugAndPlugBack()
{
    QVERIFY(waitForSize(QSize(3264, 2448)));
    QPointer<IVideoTread> before = videoThread;

    // Unplugged: both cameras close and leave the lists; a notice, no box.
    writeCameras(false, true);
    window->on_timer_timeout();
    QCOMPARE(allCameraCount, 0);
    QVERIFY(!isOpenCamera);
    QVERIFY(videoThread->isFinished());
    QVERIFY(stillSize().isEmpty());
    QCOMPARE(combo("deviceComBox")->count(), 0);
    QCOMPARE(combo("resolutionComBox")->count(), 0);
    QCOMPARE(window->currentNotice(), QString("The camera was unplugged"));
    QTest::qWait(200);
    QVERIFY(boxes.texts.isEmpty());
    window->on_timer_timeout(); // an unchanged count does nothing
    QCOMPARE(videoThread, before.data());

    // Plugged back without the assist camera: everything is rebuilt. The
    // view was turned meanwhile; the new thread turns the pixels with it.
    Gr_View* view = window->findChild<Gr_View*>("graphicsView");
    QVERIFY(view);
    view->rotateRight();
    writeCameras(true, false);
    window->on_timer_timeout();
    QCOMPARE(allCameraCount, 1);
    QVERIFY(videoThread != before.data());
    QVERIFY(waitForSize(QSize(2448, 3264)));
    view->rotateLeft();
    QVERIFY(waitForSize(QSize(3264, 2448)));
    QCOMPARE(items(combo("deviceComBox")), QStringList{"Calmerix demo camera"});
    // The replaced capture thread object has been released.
    QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), 5000);
}

// The last frame, live outline and all, does not stay as if the camera were
// there: the preview turns grey under "No picture" and the reason, a capture
// is refused with a notice and writes nothing, and the next frame ends it.
void TestCameraWindow::unpluggedShowsNoPicture_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QStringList>("switched"); // after a switch to the other language
    const QStringList english{"No picture", "The camera was unplugged"};
    const QStringList chinese{"无画面", "摄像头已拔出"};
    QTest::newRow("English") << int(Language::English) << english
                             << "Nothing saved: no picture from the camera" << chinese;
    QTest::newRow("Chinese") << int(Language::Chinese) << chinese << "未保存：摄像头没有画面" << english;
}

void TestCameraWindow::unpluggedShowsNoPicture()
{
    QFETCH(int, language);
    QFETCH(QStringList, shown);
    QFETCH(QString, refused);
    QFETCH(QStringList, switched);
    Gr_View* view = window->findChild<Gr_View*>("graphicsView");
    QVERIFY(waitForSize(QSize(3264, 2448)));
    cutMode = CropMode::Automatic; // the live outline is drawn on the frames
    QTRY_VERIFY_WITH_TIMEOUT(!view->camItem()->currentImage().isNull(), 10000);
    QVERIFY(!window->previewHasNoPicture());
    combo("languageComBox")->setCurrentIndex(language);
    const int filesBefore = QDir(SaveFolderPath).entryList(QDir::Files).size();

    writeCameras(false, false);
    window->on_timer_timeout();
    QVERIFY(window->previewHasNoPicture());
    auto* label = window->findChild<QLabel*>("noPictureLabel");
    QVERIFY(label && label->isVisible());
    for (const QString& text : shown) {
        QVERIFY2(label->text().contains(text), qPrintable(label->text()));
    }
    // One neutral grey, nothing of the frame or its outline.
    const QImage picture = view->camItem()->currentImage().convertToFormat(QImage::Format_RGB888);
    QVERIFY(!picture.isNull());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            QCOMPARE(picture.pixelColor(x, y), QColor(128, 128, 128));
        }
    }
    window->findChild<QToolButton*>("bt_captrue")->click();
    QCOMPARE(window->currentNotice(), refused);
    QTest::qWait(500);
    QCOMPARE(QDir(SaveFolderPath).entryList(QDir::Files).size(), filesBefore);
    auto* languages = combo("languageComBox");
    languages->setCurrentIndex(1 - language);
    QTRY_VERIFY(label->text().contains(switched.first()) && label->text().contains(switched.last()));
    languages->setCurrentIndex(Language::English);
    cutMode = CropMode::None;

    writeCameras(true, true);
    window->on_timer_timeout();
    QTRY_VERIFY_WITH_TIMEOUT(!window->previewHasNoPicture(), 30000);
    QVERIFY(!label->isVisible());
    QVERIFY(waitForSize(QSize(3264, 2448)));
}

void TestCameraWindow::onlyAssistCameraIsNoCamera()
{
    window->releaseCameras();
    writeCameras(false, true);
    boxes.texts.clear();
    window->getAndOpenCamera(); // the box closes itself after three seconds
    QCOMPARE(boxes.texts, QStringList{"No camera!"});
    QVERIFY(!boxes.withButtons);
    QCOMPARE(allCameraCount, 0);
    QVERIFY(videoThread);
    QVERIFY(!videoThread->QThread::isRunning());
    QVERIFY(!isOpenCamera);
}

// Cameras the file cannot give (a NUL byte, a mode FFmpeg refuses) are named
// in the log and on a notice, the others still load; a main camera whose
// source does not decode says it could not be opened.
void TestCameraWindow::damagedCameraFileIsReported()
{
    QFile file(camerasFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray("[nul]\nname=NUL camera\nvid=DE00\npid=0001\nsource=cameras.ini\nmodes=\0", 66) +
               "640x480@30\n[huge]\nname=Huge camera\nvid=DE00\npid=0001\nsource=cameras.ini\n"
               "modes=16384x16384@30\n[broken]\nname=Broken camera\nvid=DE00\npid=0001\nsource=cameras.ini\n"
               "modes=1920x1080@30\n" +
               groups(false, true));
    file.close();
    const int modelReads = logCount("camera models: 1 problem(s)");
    const int boxesBefore = boxes.texts.size();
    window->on_timer_timeout();
    QCOMPARE(logCount("camera models: 1 problem(s)"), modelReads + 1); // once per rebuild
    QCOMPARE(allCameraCount, 2);
    QCOMPARE(items(combo("deviceComBox")), (QStringList{"Broken camera", "Calmerix demo assist camera"}));
    QVERIFY(logCount("camera [nul] skipped: line 6 holds a NUL byte") >= 1);
    QVERIFY(logCount("camera [huge] skipped: modes: mode \"16384x16384@30\" is larger than FFmpeg decodes") ==
            1);
    QCOMPARE(logCount("notice: Some virtual cameras could not be loaded: Virtual cameras: "), 1);
    QVERIFY(logCount("(and 1 more)") == 1);

    QTRY_VERIFY_WITH_TIMEOUT(
        logCount("notice: The camera could not be opened: avformat_open_input error") == 1, 15000);
    QCOMPARE(window->currentNotice(), QString("The camera could not be opened"));
    QCOMPARE(window->noPictureReason(), QString("The camera could not be opened"));
    QVERIFY(!isOpenCamera);
    QCOMPARE(boxes.texts.size(), boxesBefore);
}

// A UVC camera of no listed model (1778:0202) is offered as a generic
// camera and used as the main one when no listed model is there, which the
// window says; a listed model stays the default.
void TestCameraWindow::genericCameraIsOffered_data()
{
    QTest::addColumn<bool>("withListedModel");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QSize>("opened");
    QTest::newRow("alone") << false << QStringList{"UVC Camera (generic camera)"} << QSize(1920, 1080);
    QTest::newRow("beside a listed model")
        << true << QStringList{"Calmerix demo camera", "UVC Camera (generic camera)"} << QSize(3264, 2448);
}

void TestCameraWindow::genericCameraIsOffered()
{
    QFETCH(bool, withListedModel);
    QFETCH(QStringList, devices);
    QFETCH(QSize, opened);
    const QByteArray uvc = "[uvc]\nname=UVC Camera\nvid=1778\npid=0202\nsource=\"" +
                           QFile::encodeName(builtBinDir() + "/demo") +
                           "/scene.mkv\"\nmodes=1920x1080@30, 1280x720@30, 640x480@30\n";
    QFile file(camerasFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((withListedModel ? groups(true, false) : QByteArray()) + uvc);
    file.close();
    const QByteArray said =
        "notice: No supported camera model is connected; UVC Camera is used as a generic camera";
    const int saidBefore = logCount(said);
    const int boxesBefore = boxes.texts.size();

    window->releaseCameras();
    window->getAndOpenCamera();
    QCOMPARE(items(combo("deviceComBox")), devices);
    QCOMPARE(logCount(said), saidBefore + (withListedModel ? 0 : 1));
    QVERIFY(waitForSize(opened));
    QTRY_VERIFY_WITH_TIMEOUT(!window->previewHasNoPicture(), 10000);
    QCOMPARE(items(combo("resolutionComBox")).contains("4208x3120 (interpolated)"), withListedModel);

    if (withListedModel) {
        // Chosen in the Device list, it serves as the main camera.
        combo("deviceComBox")->setCurrentIndex(1);
        QVERIFY(waitForSize(QSize(1920, 1080)));
        QVERIFY(items(combo("resolutionComBox")).filter("4208x3120").isEmpty());
    }
    QCOMPARE(boxes.texts.size(), boxesBefore);
}

CALMERIX_TEST_MAIN(TestCameraWindow, QApplication)
#include "tst_camera_window.moc"
