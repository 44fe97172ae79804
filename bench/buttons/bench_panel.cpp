// SPDX-License-Identifier: GPL-3.0-or-later
// The key panel: the matcher's throughput over a stream of noise and frames,
// and the time from a frame written to the panel's port (a pseudo-terminal)
// to its action having run in the window. Runs in a private home with the
// demo camera; prints medians.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "buttons/panel_keys.h"
#include "camera/ivideotread.h"
#include "support/test_env.h"
#include "view/gr_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include <pty.h>
#include <unistd.h>

namespace {

// 1 MiB of random bytes with a key frame every ~100 bytes, cut into reads of
// 1 to 64 bytes as an adapter would deliver them.
std::vector<std::string> mixedReads(std::size_t* frames)
{
    // A fixed seed, so that repeated runs feed the matcher the same bytes and their figures can be
    // compared.
    std::mt19937 random(7);
    std::string stream;
    *frames = 0;
    // Whole rounds of noise and frame are appended, so the stream ends slightly above 1 MiB and
    // never in the middle of a frame.
    while (stream.size() < (1u << 20)) {
        const int noise = std::uniform_int_distribution<int>(50, 150)(random);
        for (int i = 0; i < noise; ++i) {
            stream += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        const auto& keys = allPanelKeys();
        stream += panelFrame(keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)]);
        ++*frames;
    }
    std::vector<std::string> reads;
    // The cuts ignore frame borders, so a frame may be spread over several reads and the matcher
    // has to carry its state from one feed to the next. The last substr is clamped to what is
    // left.
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 64)(random);
        reads.push_back(stream.substr(at, n));
        at += n;
    }
    return reads;
}

void matcherThroughput()
{
    std::size_t frames = 0;
    const std::vector<std::string> reads = mixedReads(&frames);
    std::size_t bytes = 0;
    for (const auto& r : reads) {
        bytes += r.size();
    }
    std::vector<double> mbps;
    std::size_t keys = 0;
    for (int run = 0; run < 7; ++run) {
        // A new matcher and a reset count for each run, so no state carries over and the printed
        // keys are those of one pass, comparable with frames.
        PanelKeyMatcher matcher;
        keys = 0;
        const auto t0 = std::chrono::steady_clock::now();
        for (const auto& r : reads) {
            keys += matcher.feed(r.data(), r.size()).size();
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Decimal megabytes: 1,048,576 bytes in 0.01 s would be about 104.9 MB/s.
        mbps.push_back(bytes / s / 1e6);
    }
    std::sort(mbps.begin(), mbps.end());
    std::printf("matcher: %.1f MB/s (median of 7), %zu reads, %zu frames, %zu keys found\n", mbps[3],
                reads.size(), frames, keys);
}

// Writes a frame to the master end and processes events until the view's angle changes, so the
// time covers the port, the matcher and the window's handling together.
void keyToAction(const MainWindow& window, int master)
{
    Gr_View* view = window.findChild<Gr_View*>("graphicsView");
    const std::string frame = panelFrame(PanelKey::RotateRight);
    std::vector<double> ms;
    for (int press = 0; press < 50; ++press) {
        // Any change from this angle ends the wait, so the presses can build on one another
        // without the view being reset.
        const int before = view->getRotateAngle();
        QElapsedTimer clock;
        clock.start();
        if (::write(master, frame.data(), frame.size()) != ssize_t(frame.size())) {
            std::printf("write to the pseudo-terminal failed\n");
            return;
        }
        // Short turns of the event loop keep the polling delay small. A press without effect is
        // not dropped: it enters the samples with about 2000 ms.
        while (view->getRotateAngle() == before && clock.elapsed() < 2000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        ms.push_back(clock.nsecsElapsed() / 1e6);
        // Frames apart, as a hand presses keys.
        QElapsedTimer pause;
        pause.start();
        // Events are still processed during the pause, so work left over from one press does not
        // run into the time of the next.
        while (pause.elapsed() < 100) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    std::sort(ms.begin(), ms.end());
    std::printf("key to action (rotate right): median %.2f ms, min %.2f, max %.2f over 50 presses\n",
                ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char** argv)
{
    // Measured before the window and its camera exist, so no preview work competes for the CPU.
    matcherThroughput();

    int master = -1, slave = -1;
    char name[128] = {};
    // name receives the path of the slave end, which the window gets as its serial port; this
    // benchmark writes to the master end.
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::printf("no pseudo-terminal\n");
        return 1;
    }
    // The home and the variables must be in place before the application and the window are
    // created.
    enterPrivateHome();
    qputenv("CALMERIX_SERIAL_PORTS", name);
    qputenv("CALMERIX_VIRTUAL_CAMERAS", BENCH_DEMO_DIR "/cameras.ini");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    {
        // The inner scope destroys the window before the pseudo-terminal is closed and before app
        // goes.
        MainWindow window;
        window.show();
        QElapsedTimer wait;
        wait.start();
        while (!(isOpenCamera && videoThread && !videoThread->takeSnapshot().empty()) &&
               wait.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // Without an open port or camera the presses would only run into their timeouts, so the
        // run stops here.
        if (!serial || !serial->isOpen() || !isOpenCamera) {
            std::printf("the window did not open the camera and the port\n");
            return 1;
        }
        keyToAction(window, master);
        window.releaseCameras();
    }
    ::close(master);
    ::close(slave);
    return 0;
}
