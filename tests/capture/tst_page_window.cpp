// SPDX-License-Identifier: GPL-3.0-or-later
// A page photographed at an angle, played by a virtual camera through FFmpeg
// into the real window: the live outline holds its four corners and the
// automatic crop writes the flat page alone.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "page_scenes.h"
#include "still_folder.h"
#include "support/message_boxes.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Takes one page through the real application window: initTestCase draws a desk with a letter on
// it, offers the picture as a virtual camera and waits until frames arrive. The test then compares
// the detected corners with the drawn ones, presses the capture button and checks the new file
// against the flat page. The window, the camera thread and the settings are shared through
// globals, so the camera has to be running before the settings and the capture mean anything. This
// frame size must agree with the mode written to the camera's ini file.
const cv::Size kFrame(1632, 1224);

// Returns a set, so that subtracting an earlier listing leaves just the files added since.
QSet<QString> filesIn(const QString& folder)
{
    const QStringList list = QDir(folder).entryList(QDir::Files);
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

class TestPageWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The fixed seed gives the same desk, print and noise in each run.
        cv::RNG rng(41);
        desk = drawDesk(Desk::LightWood, kFrame, rng);
        page.flat = drawPage(Print::Letter, 1400, rng);
        page.quad = posePage(kFrame, page.flat.size(), {20, -8, 6, {0.5f, 0.5f}, 0.78f});
        layPage(desk, page.flat, page.quad);
        castUnevenLight(desk, 0.2f, rng);
        addSensorNoise(desk, 2.5, rng);

        const QString camFolder = privateDocuments() + "/camera";
        QDir().mkpath(camFolder);
        // The ini file names this picture as page.png without a folder, so both files are put side
        // by side.
        QVERIFY(cv::imwrite((camFolder + "/page.png").toStdString(), desk));
        QFile ini(camFolder + "/cameras.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[page]\nname=Page test camera\nvid=CA1E\npid=0119\nsource=page.png\nmodes=1632x1224@10\n");
        // Closed here so that the text is on disk before the window looks for cameras; the
        // destructor would do it only at the end of the function.
        ini.close();
        // Has to be set before the window is created, since the cameras are looked for from then
        // on.
        qputenv("CALMERIX_VIRTUAL_CAMERAS", (camFolder + "/cameras.ini").toUtf8());

        closeInformationBoxes();
        window = new MainWindow();
        // Opens the camera by hand only if creating the window has not already started a thread.
        if (!videoThread) {
            window->getAndOpenCamera();
        }
        // A running thread may not have a frame yet, so the wait goes on until a snapshot holds
        // one, for up to 30 seconds.
        QVERIFY(QTest::qWaitFor(
            [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
        // The corner check compares frame pixels directly, which works only if the camera delivers
        // the drawn size without scaling.
        QCOMPARE(QSize(op_width, op_height), QSize(kFrame.width, kFrame.height));
        QDir().mkpath(SaveFolderPath);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase()
    {
        // The cameras are released while the window still exists, and the variable is unset once
        // nothing reads from the camera any more.
        window->releaseCameras();
        delete window;
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }

    void automaticCropWritesTheFlatPage()
    {
        // These are globals that the capture reads, so they must be set before the button is
        // pressed; cutMode also has to be set before waiting for a detected area.
        currentFunMode = FunctionMode::Document;
        fImgformat = 2; // PNG: the page as the warp left it
        fNameType = 1;
        colorMode = 0;
        isDelBlackedge = false;
        cutMode = 1;
        // The live outline: the page's four corners, each within 1 % of its
        // diagonal, in the order the warp takes them.
        const double reach = 0.01 * cv::norm(page.quad[2] - page.quad[0]);
        QVERIFY(QTest::qWaitFor([] { return videoThread->takeSnapshot().areaCount >= 1; }, 5000));
        const FrameSnapshot snap = videoThread->takeSnapshot();
        for (int c = 0; c < 4; ++c) {
            const cv::Point2f seen(snap.areaPoints[0][c]);
            // Corners are compared index by index, so the right four points in a rotated order
            // fail too. For a page with a diagonal of 1000 pixels each corner may be off by 10.
            QVERIFY2(cv::norm(seen - page.quad[c]) <= reach,
                     qPrintable(QString("corner %1 at %2,%3, the page's at %4,%5")
                                    .arg(c)
                                    .arg(seen.x)
                                    .arg(seen.y)
                                    .arg(page.quad[c].x)
                                    .arg(page.quad[c].y)));
        }

        const auto before = filesIn(SaveFolderPath);
        window->on_bt_captrue_clicked();
        // The click does not wait for the file. Listing the folder without this call could miss
        // it.
        window->waitForCaptures();
        const auto added = filesIn(SaveFolderPath) - before;
        // The file is found by comparing the listings, since its name is not known beforehand.
        // Exactly one is expected, which makes taking the first entry below valid.
        QCOMPARE(added.size(), 1);
        const cv::Mat still =
            cv::imread((SaveFolderPath + "/" + *added.begin()).toStdString(), cv::IMREAD_COLOR);
        QVERIFY(!still.empty());
        const double aspect = double(still.cols) / still.rows,
                     truth = double(page.flat.cols) / page.flat.rows;
        QVERIFY2(std::abs(aspect / truth - 1) <= 0.01,
                 qPrintable(QString("%1x%2").arg(still.cols).arg(still.rows)));
        // The flat page is brought to 600 pixels along its longer side and the still to the same
        // size, so that the two can be compared pixel by pixel.
        const double k = 600.0 / std::max(page.flat.cols, page.flat.rows);
        const cv::Size size(cvRound(page.flat.cols * k), cvRound(page.flat.rows * k));
        cv::Mat a, b;
        cv::resize(still, a, size, 0, 0, cv::INTER_AREA);
        cv::resize(page.flat, b, size, 0, 0, cv::INTER_AREA);
        const double similarity = ssim(a, b);
        QVERIFY2(similarity >= 0.9, qPrintable(QString("SSIM %1").arg(similarity, 0, 'f', 3)));
    }

private:
    cv::Mat desk;
    // The truth for the test: the page before it was laid, and where its corners came to lie in
    // the frame.
    LaidPage page;
    MainWindow* window = nullptr;
};

CALMERIX_TEST_MAIN(TestPageWindow, QApplication)
#include "tst_page_window.moc"
