// SPDX-License-Identifier: GPL-3.0-or-later
// The key panel through the real window: a pseudo-terminal listed in
// CALMERIX_SERIAL_PORTS stands in for the panel's USB serial adapter, and a
// virtual camera plays a drawn page.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "buttons/panel_keys.h"
#include "camera/ivideotread.h"
#include "support/test_main.h"
#include "view/gr_view.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSerialPort>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <random>
#include <thread>

#include <pty.h>
#include <unistd.h>

// Drives the main window by writing key frames to the master end of a pseudo-terminal and watching
// the view, the picture list and the log. One window, opened in initTestCase, serves all the
// tests, and init puts the view and the global modes back before each of them. The window works
// from its event loop, so the tests poll or wait after a write. The last test leaves the port
// closed, so tests that press keys must come before it.
Q_DECLARE_METATYPE(std::vector<PanelKey>)

namespace {

// The source is the picture that initTestCase writes beside this file, and the mode has that
// picture's size. The capture test expects the same 1280x960.
const char* kCamera =
    "[page]\nname=Panel test camera\nvid=CA1E\npid=0119\nsource=page.png\nmodes=1280x960@10\n";

// Replaces the whole content, so an empty text leaves an empty file. The file is closed on return,
// so a reader called next sees all of it.
void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class TestPanelWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        char name[128] = {};
        QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
        // This variable and the camera one below are set before the window is constructed, which
        // has to find both devices as it starts.
        qputenv("CALMERIX_SERIAL_PORTS", name);

        camFolder = privateDocuments() + "/camera";
        QDir().mkpath(camFolder);
        cv::Mat page(960, 1280, CV_8UC3, cv::Scalar(40, 40, 40));
        cv::rectangle(page, cv::Rect(240, 130, 800, 700), cv::Scalar(250, 250, 250), cv::FILLED);
        QVERIFY(cv::imwrite((camFolder + "/page.png").toStdString(), page));
        writeText(camFolder + "/cameras.ini", kCamera);
        qputenv("CALMERIX_VIRTUAL_CAMERAS", (camFolder + "/cameras.ini").toUtf8());

        window = new MainWindow();
        // Pictures come from the camera's own thread, so an open camera is not enough: the wait
        // ends with the first picture that is not empty.
        QVERIFY(QTest::qWaitFor(
            [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
        QVERIFY(serial && serial->isOpen());
        view = window->findChild<Gr_View*>("graphicsView");
        images = window->findChild<QListWidget*>("listWidget1");
        QVERIFY(view && images);
        QDir().mkpath(SaveFolderPath);
    }
    void cleanupTestCase()
    {
        // The window goes first, while both ends of the terminal are still open, and it must leave
        // the global port pointer null.
        delete window;
        QVERIFY(!serial);
        ::close(master);
        ::close(slave);
    }
    void init()
    {
        isOpenAssistCam = false;
        currentFunMode = FunctionMode::Document;
        fNameType = 1;
        // Turns on until the view is upright, whatever angle the test before left.
        while (view->getRotateAngle() != 0) {
            view->toRotate(1);
        }
        view->toSuitable();
    }

    void captureKeyWritesAndLists()
    {
        const int before = images->count();
        press(PanelKey::Capture);
        QTRY_COMPARE_WITH_TIMEOUT(images->count(), before + 1, 5000);
        // The list entry's tooltip holds the path of the picture. If the file were missing or
        // unreadable, imread would return an empty picture and the size would not match.
        const QString path = images->item(images->count() - 1)->toolTip();
        QCOMPARE(cv::imread(path.toStdString()).size(), cv::Size(1280, 960));
    }

    void viewKeys_data()
    {
        // The key travels as an int because only the vector of PanelKey is declared as a metatype
        // here.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("angle");
        // The sign gives the direction in which the scale must move; 0 leaves the scale unchecked.
        QTest::addColumn<double>("zoomTowards");
        QTest::newRow("rotate right") << int(PanelKey::RotateRight) << 90 << 0.0;
        QTest::newRow("rotate left") << int(PanelKey::RotateLeft) << 270 << 0.0;
        QTest::newRow("zoom in") << int(PanelKey::ZoomIn) << 0 << 1.0;
        QTest::newRow("zoom out") << int(PanelKey::ZoomOut) << 0 << -1.0;
    }
    void viewKeys()
    {
        QFETCH(int, key);
        QFETCH(int, angle);
        QFETCH(double, zoomTowards);
        const double scale = view->getZoomScale();
        press(PanelKey(key));
        QTRY_COMPARE_WITH_TIMEOUT(view->getRotateAngle(), angle, 3000);
        if (zoomTowards != 0.0) {
            // Multiplying by the sign lets one test serve both directions: a fall from 1.0 to 0.9
            // gives -0.1 * -1 = 0.1, which is above 0.
            QTRY_VERIFY_WITH_TIMEOUT((view->getZoomScale() - scale) * zoomTowards > 0, 3000);
        }
    }

    // The fit key brings the picture back however it was zoomed.
    void fitKey()
    {
        view->toZoom(1);
        view->toZoom(1);
        // Makes sure the picture is really zoomed, or the fit key could do nothing and still pass.
        QVERIFY(view->getZoomScale() > 1.0);
        press(PanelKey::BestSize);
        QTRY_COMPARE_WITH_TIMEOUT(view->getZoomScale(), 1.0, 3000);
    }

    // Frames that arrive in one write run one by one, in their order: with
    // a fixed key order "fit, zoom in" would end fitted and a repeated
    // rotation would turn once.
    void keysInOneWrite_data()
    {
        QTest::addColumn<std::vector<PanelKey>>("keys");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("zoom");
        using K = PanelKey;
        // One left turn gives 270 and two give 180, so a repeat that was dropped would show as
        // 270.
        QTest::newRow("rotate left twice") << std::vector<K>{K::RotateLeft, K::RotateLeft} << 180 << "";
        QTest::newRow("left three times, right once")
            << std::vector<K>{K::RotateLeft, K::RotateLeft, K::RotateLeft, K::RotateRight} << 180 << "";
        QTest::newRow("fit, then zoom in") << std::vector<K>{K::BestSize, K::ZoomIn} << 0 << "zoomed";
        QTest::newRow("zoom in, then fit") << std::vector<K>{K::ZoomIn, K::BestSize} << 0 << "fitted";
    }
    void keysInOneWrite()
    {
        QFETCH(std::vector<PanelKey>, keys);
        QFETCH(int, angle);
        QFETCH(QString, zoom);
        std::string frames;
        for (const PanelKey key : keys) {
            frames += panelFrame(key);
        }
        QCOMPARE(::write(master, frames.data(), frames.size()), ssize_t(frames.size()));
        QTRY_COMPARE_WITH_TIMEOUT(view->getRotateAngle(), angle, 3000);
        // The angle can match too early. Three lefts and a right pass through 270, 180, 90 and
        // 180, and the zoom rows expect 0, which holds before any key has run. The wait lets the
        // remaining keys run before the angle is compared again.
        QTest::qWait(300);
        QCOMPARE(view->getRotateAngle(), angle);
        if (!zoom.isEmpty()) {
            QCOMPARE(view->getZoomScale() > 1.0, zoom == "zoomed");
        }
    }

    // Megabytes of line noise: the debug output holds counts, a line a
    // second at most, never the bytes; every byte is counted.
    void noiseFloodLogsCounts()
    {
        // Static because the message handler is a plain function pointer, so its lambda cannot
        // capture anything.
        static QByteArray output;
        static int panelLines = 0;
        static qint64 counted = 0;
        // The counts of the keys before go out first.
        QTest::qWait(int(PanelTrafficLog::intervalMs) + 300);
        output.clear();
        panelLines = 0;
        counted = 0;
        const QtMessageHandler before =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                output += text.toUtf8() + '\n';
                const QRegularExpressionMatch m =
                    QRegularExpression("^key panel: (\\d+) bytes?, \\d+ frames?$").match(text);
                if (m.hasMatch()) {
                    ++panelLines;
                    counted += m.captured(1).toLongLong();
                }
            });
        // 2 << 20 is 2097152 bytes, or 2 MiB.
        std::string noise(2 << 20, '\0');
        std::mt19937 random(99);
        for (char& c : noise) {
            c = static_cast<char>(random() % 255); // never FF: no frame by chance
        }
        QElapsedTimer clock;
        clock.start();
        // The terminal buffers only a little, so write blocks until the window reads. On this
        // thread it would hold up the event loop that does the reading, and neither side would
        // move.
        std::thread writer([&] {
            for (std::size_t at = 0; at < noise.size();) {
                const ssize_t n =
                    ::write(master, noise.data() + at, std::min<std::size_t>(65536, noise.size() - at));
                if (n <= 0) {
                    return;
                }
                // write may take fewer bytes than offered, so the position moves by what it took.
                at += std::size_t(n);
            }
        });
        // Waits for the counts rather than for the writer, since the last bytes may be logged some
        // time after they were written.
        const bool all = QTest::qWaitFor([&] { return counted == qint64(noise.size()); }, 60000);
        writer.join();
        const double seconds = clock.elapsed() / 1000.0;
        // Put back before the checks, because a failing check returns at once and would leave the
        // test's handler installed.
        qInstallMessageHandler(before);
        QVERIFY2(all, qPrintable(QString("%1 of %2 bytes counted").arg(counted).arg(noise.size())));
        // One line a second, with two to spare for the start and the end: 3.4 seconds allow 5
        // lines.
        QVERIFY2(panelLines <= int(seconds) + 2,
                 qPrintable(QString("%1 lines in %2 s").arg(panelLines).arg(seconds)));
        // The noise is 32 times this limit, so output that contained the bytes would exceed it.
        QVERIFY2(output.size() < 64 * 1024, output.left(2000).constData());
        // The port still runs its keys.
        press(PanelKey::RotateRight);
        QTRY_COMPARE_WITH_TIMEOUT(view->getRotateAngle(), 90, 3000);
    }

    // Capture is pressed last: once its picture is listed, the keys sent before it have had their
    // turn. The angle and scale must then still be those set by init.
    void assistCameraLeavesOnlyFitAndCapture()
    {
        isOpenAssistCam = true;
        const int before = images->count();
        press(PanelKey::RotateRight);
        press(PanelKey::ZoomIn);
        press(PanelKey::TrueSize);
        press(PanelKey::Capture);
        QTRY_COMPARE_WITH_TIMEOUT(images->count(), before + 1, 5000);
        QCOMPARE(view->getRotateAngle(), 0);
        QCOMPARE(view->getZoomScale(), 1.0);
    }

    // A camera unplugged and plugged back re-opens the panel's port; the
    // replaced port object is released.
    void replugReopensThePort()
    {
        // A QPointer turns null when its object is deleted, which is how the test sees the old
        // port released.
        QPointer<QSerialPort> before = serial;
        writeText(camFolder + "/cameras.ini", "");
        // The slot is called directly, so the test needs no timer tick to have the camera list
        // read again.
        window->on_timer_timeout();
        QCOMPARE(allCameraCount, 0);
        writeText(camFolder + "/cameras.ini", kCamera);
        window->on_timer_timeout();
        QCOMPARE(allCameraCount, 1);
        QVERIFY(serial && serial != before.data() && serial->isOpen());
        // The old port may be deleted only once the event loop runs, so this polls instead of
        // checking at once.
        QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), 3000);
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 30000));
        press(PanelKey::RotateRight);
        QTRY_COMPARE_WITH_TIMEOUT(view->getRotateAngle(), 90, 3000);
        view->toRotate(0);
    }

    // A path that is no terminal: the reason is logged, the window goes on.
    void portThatCannotOpenIsLogged()
    {
        const QString notATerminal = camFolder + "/not-a-port";
        writeText(notATerminal, "x");
        qputenv("CALMERIX_SERIAL_PORTS", notATerminal.toUtf8());
        window->openPanelPort();
        QVERIFY(serial && !serial->isOpen());
        QFile log(privateDocuments() + "/scanerlog");
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(("key panel port " + notATerminal + " cannot be opened: ").toUtf8()));
        const int before = images->count();
        // The panel's port is closed now, so the capture goes through the button's slot. Waiting
        // for the captures lets the count be compared directly.
        window->on_bt_captrue_clicked();
        window->waitForCaptures();
        QCOMPARE(images->count(), before + 1);
    }

private:
    // Sends one whole frame and runs the event loop for 150 ms so the window can read it. Slower
    // effects are left for the caller to poll.
    void press(PanelKey key)
    {
        const std::string frame = panelFrame(key);
        QCOMPARE(::write(master, frame.data(), frame.size()), ssize_t(frame.size()));
        QTest::qWait(150);
    }

    int master = -1;
    // Held open throughout, so the terminal keeps an open slave end while the window replaces its
    // port.
    int slave = -1;
    QString camFolder;
    // Owned by this class and deleted in cleanupTestCase. The view and the list are its children,
    // found by object name, and go with it.
    MainWindow* window = nullptr;
    Gr_View* view = nullptr;
    QListWidget* images = nullptr;
};

CALMERIX_TEST_MAIN(TestPanelWindow, QApplication)
#include "tst_panel_window.moc"
