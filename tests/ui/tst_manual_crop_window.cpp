// SPDX-License-Identifier: GPL-3.0-or-later
// The manual crop rectangle in the real window: a virtual camera plays a
// picture whose colour tells each pixel's place, the user draws the
// rectangle with the mouse, and the stills written before and after a resize,
// a zoom or a turn are read back: they hold the same part of the picture.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "support/message_boxes.h"
#include "support/test_main.h"
#include "support/window_child.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"
#include "view/manualcutctl.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QToolButton>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

// Red grows to the right, green downwards, blue in 64-pixel stripes: no two
// parts of the picture look alike.
QImage placePicture()
{
    QImage picture(kWidth, kHeight, QImage::Format_RGB888);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            picture.setPixel(x, y, qRgb(x * 255 / (kWidth - 1), y * 255 / (kHeight - 1), (x / 64) % 2 * 200));
        }
    }
    return picture;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Presses of the left button at from, a move to to, and the release, as the
// overlay gets them from a mouse.
void drag(QWidget* widget, QPoint from, QPoint to)
{
    for (auto [type, at, button, held] :
         {std::tuple{QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseMove, to, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple{QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::MouseButtons()}}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    const cv::Scalar m = cv::mean(diff);
    return (m[0] + m[1] + m[2]) / 3;
}

} // namespace

class TestManualCropWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sameCutAfterTheViewChanges_data();
    void sameCutAfterTheViewChanges();

private:
    template <typename T> T* child(const char* name) { return windowChild<T>(window, name); }
    Gr_View* view() { return child<Gr_View>("graphicsView"); }
    ManualCutCtl* overlay() { return child<ManualCutCtl>("manualCutLabel"); }
    // Waits for a frame of the camera turned as the view is.
    bool framesTurned(int angle)
    {
        const QSize want = angle % 180 ? QSize(kHeight, kWidth) : QSize(kWidth, kHeight);
        return QTest::qWaitFor(
            [&] {
                const FrameSnapshot s = videoThread ? videoThread->takeSnapshot() : FrameSnapshot();
                return QSize(s.width, s.height) == want;
            },
            10000);
    }
    // One press of the capture button; the picture it wrote.
    cv::Mat capture()
    {
        const QStringList before = filesIn(SaveFolderPath);
        child<QToolButton>("bt_captrue")->click();
        window->waitForCaptures();
        for (const QString& f : filesIn(SaveFolderPath)) {
            if (!before.contains(f)) {
                return cv::imread((SaveFolderPath + "/" + f).toStdString(), cv::IMREAD_COLOR);
            }
        }
        return cv::Mat();
    }

    MainWindow* window = nullptr;
    cv::Mat source;
};

void TestManualCropWindow::initTestCase()
{
    const QString folder = privateDocuments() + "/../camera";
    QDir().mkpath(folder);
    const QImage picture = placePicture();
    QVERIFY(picture.save(folder + "/places.png"));
    source = cv::imread((folder + "/places.png").toStdString(), cv::IMREAD_COLOR);
    QFile ini(folder + "/cameras.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[places]\nname=Places camera\nvid=CA1E\npid=0119\nsource=places.png\nmodes=1280x960@10\n");
    ini.close();
    qputenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(ini.fileName()));

    closeInformationBoxes();
    window = new MainWindow();
    if (!videoThread) {
        window->getAndOpenCamera();
    }
    QVERIFY(QTest::qWaitFor(
        [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
    QCOMPARE(QSize(op_width, op_height), QSize(kWidth, kHeight));
    QDir().mkpath(SaveFolderPath);
    window->resize(1024, 680);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    child<QComboBox>("formatComBox")->setCurrentIndex(2); // PNG: the colours come back exactly
    child<QComboBox>("cropComBox")->setCurrentIndex(CropMode::Manual);
    QVERIFY(overlay()->isVisible());
}

void TestManualCropWindow::cleanupTestCase()
{
    window->releaseCameras();
    delete window;
}

void TestManualCropWindow::sameCutAfterTheViewChanges_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("larger window") << "grow";
    QTest::newRow("smaller window") << "shrink";
    QTest::newRow("zoomed in") << "zoom";
    QTest::newRow("turned right") << "turn";
}

void TestManualCropWindow::sameCutAfterTheViewChanges()
{
    QFETCH(QString, change);
    window->resize(1024, 680);
    QTRY_COMPARE(window->size(), QSize(1024, 680));
    child<QToolButton>("Bt_BestSize")->click();

    // Moved by its inside, then made larger by its bottom-right handle.
    ManualCutCtl* cut = overlay();
    cut->setGeometry(QRect(150, 160, 200, 150));
    const QPoint inside = cut->rect().center();
    drag(cut, inside, inside + QPoint(-60, -40));
    const QPoint corner = cut->rect().bottomRight() - QPoint(3, 3);
    drag(cut, corner, corner + QPoint(70, 50));
    const QRect drawn = cut->GetManualRect();
    const QRectF shown = view()->camItem()->showRectF();

    const cv::Mat before = capture();
    QVERIFY(!before.empty());
    // The still is what the rectangle covered on screen, in camera pixels.
    const double scale = kWidth / shown.width();
    const cv::Rect expected(int((drawn.x() - shown.x()) * scale), int((drawn.y() - shown.y()) * scale),
                            before.cols, before.rows);
    QVERIFY2(std::abs(before.cols - drawn.width() * scale) <= 6, qPrintable(QString::number(before.cols)));
    QVERIFY2(std::abs(before.rows - drawn.height() * scale) <= 6, qPrintable(QString::number(before.rows)));
    QVERIFY(meanDifference(before, source(expected)) < 6);

    if (change == "grow") {
        window->resize(1400, 950);
        QTRY_COMPARE(window->size(), QSize(1400, 950));
    } else if (change == "shrink") {
        window->resize(860, 660);
        QTRY_COMPARE(window->size(), QSize(860, 660));
    } else if (change == "zoom") {
        for (int i = 0; i < 4; ++i) {
            child<QToolButton>("Bt_ZoomIn")->click();
        }
    } else {
        child<QToolButton>("Bt_RightRotate")->click();
        QVERIFY(framesTurned(90));
    }
    QVERIFY(view()->camItem()->showRectF() != shown);

    cv::Mat after = capture();
    QVERIFY(!after.empty());
    if (change == "turn") {
        cv::rotate(after, after, cv::ROTATE_90_COUNTERCLOCKWISE);
        child<QToolButton>("Bt_LeftRotate")->click();
        QVERIFY(framesTurned(0));
    }
    QCOMPARE(QSize(after.cols, after.rows), QSize(before.cols, before.rows));
    QVERIFY2(meanDifference(after, before) < 2, qPrintable(QString::number(meanDifference(after, before))));
}

CALMERIX_TEST_MAIN(TestManualCropWindow, QApplication)
#include "tst_manual_crop_window.moc"
