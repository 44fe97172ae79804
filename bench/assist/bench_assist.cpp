// SPDX-License-Identifier: GPL-3.0-or-later
// Assist camera benchmark.
//
//   bench_assist [seconds]
//
// 1. One capture of the demo scene at 3264x2448 with the demo assist card
//    (640x480) inset at the overlay sizes 1.0 and 2.5, beside a plain capture
//    of the same camera in the same run (median of 7, JPEG quality 80). Both
//    cameras run as capture threads while the captures are taken.
// 2. The whole application (the main window, offscreen) previewing the demo
//    camera at 3264x2448@15, alone and with the assist camera at 640x480@30
//    switched on: main frames per second and the process's CPU time per main
//    frame; then the same limited to two cores (taskset -c 0,1). Each run is
//    a child process of its own, so its CPU time is its own.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "capture/assist_capture.h"
#include "imaging/picture_in_picture.h"
#include "view/camtwo_view.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

// User plus system time of all threads of this process, so the work of the capture threads is
// counted too. Child processes are not included.
double processCpuSeconds()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// Polls done about every 5 ms and runs the event loop between polls, so queued signals and timers
// of the calling thread still get through. A condition that already holds returns true before any
// event is processed; false means it still failed after more than ms milliseconds.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        usleep(5000);
    }
    return true;
}

// Runs work one round after another and takes the middle of the sorted times: with 7 rounds, index
// 3. The first round that reports failure ends the series with -1, so no median is ever formed
// from a partial series.
double medianMs(int rounds, const std::function<bool()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!work()) {
            return -1;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Part 1, in this process: both cameras as capture threads.
int captureBench(const QString& folder)
{
    IVideoTread main;
    IVideoTwoThread assist;
    // The globals hold the addresses of these two locals, so at the end of the run they are
    // cleared before the locals go out of scope.
    videoThread = &main;
    videoTwoThread = &assist;
    main.openCamera("0", "3264x2448", "15");
    assist.openCamera("1", "640x480", "30");
    // Both cameras must have delivered a frame before timing starts, otherwise the first round
    // would have no picture to work on.
    if (!waitFor([&] { return !main.takeSnapshot().empty() && !assist.takeSnapshot().empty(); }, 30000)) {
        std::fprintf(stderr, "the demo cameras delivered no frames\n");
        return 1;
    }
    ImgQuality = 80;
    colorMode = 0;
    cutMode = 0;
    int n = 0;
    // The counter runs on through all three series, so each still gets a new file: the plain
    // captures take still0 to still6, the first inset size still7 to still13.
    const auto next = [&] { return (folder + QString("/still%1.jpg").arg(n++)).toStdString(); };
    const double plain = medianMs(7, [&] {
        std::string path = next();
        return !main.CaptureImage(path.data(), false).empty();
    });
    std::printf("one capture at 3264x2448, JPEG quality 80 (median of 7)\n");
    std::printf("  %-28s %8.1f ms\n", "plain", plain);
    // The preview draws the frame in 800x600; the overlay sits at (100, 100).
    for (const auto& [label, index] : {std::pair{"inset, size 1.0", 1}, std::pair{"inset, size 2.5", 6}}) {
        const QSize size = assistOverlaySize(index);
        // 800x600 and 3264x2448 have the same shape: 3264/800 and 2448/600 are both 4.08, so the
        // preview scales to the still by one factor.
        const cv::Rect placement = combinePlacement(Free, cv::Rect(100, 100, size.width(), size.height()),
                                                    cv::Rect(0, 0, 800, 600), 3264, 2448, 0);
        // A round counts as successful only when the result names a saved file. As in the plain
        // series, the time covers the whole call.
        const double inset = medianMs(
            7, [&] { return !main.CombineMainAssistImage(next(), false, placement).still.savePath.empty(); });
        std::printf("  %-28s %8.1f ms   %dx%d inset, ratio to plain %.2f\n", label, inset, placement.width,
                    placement.height, inset / plain);
    }
    // The cameras are closed while the globals still point at them; only then are the pointers
    // cleared.
    main.closeCamera();
    assist.closeCamera();
    videoThread = nullptr;
    videoTwoThread = nullptr;
    return 0;
}

// Part 2, a child: the main window previewing; prints main frames, seconds
// and CPU seconds after the warm-up.
int appRun(int argc, char** argv)
{
    // Expects the arguments runApp passes: "--app", then "main" or "both", then the seconds. The
    // camera list and the offscreen platform come through the environment inherited from the
    // parent.
    QApplication app(argc, argv);
    const bool withAssist = std::string(argv[2]) == "both";
    const double seconds = std::atof(argv[3]);
    auto* window = new MainWindow();
    window->show();
    // The null test has to come before the snapshot, since the pointer is polled while the window
    // is still starting up.
    if (!waitFor([] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000)) {
        return 1;
    }
    if (withAssist) {
        window->on_bt_cam2_on_clicked();
        if (!waitFor([] { return videoTwoThread && !videoTwoThread->takeSnapshot().empty(); }, 30000)) {
            return 1;
        }
    }
    // The condition never holds, so this processes events for the full 2000 ms; the false it
    // returns means nothing here.
    waitFor([] { return false; }, 2000); // warm-up
    int frames = 0;
    // With app as context the counter runs in the main thread, whichever thread emits the signal,
    // so frames needs no lock. It advances while waitFor processes events.
    QObject::connect(videoThread, &IVideoTread::sgImage, &app, [&](const QImage&) { ++frames; });
    const double cpu0 = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    // The limit lies one second beyond the condition, so the condition normally ends the wait: 10
    // seconds give 10000 ms against 11000 ms.
    waitFor([&] { return clock.elapsed() >= seconds * 1000; }, int(seconds * 1000) + 1000);
    const double cpu = processCpuSeconds() - cpu0;
    // Measured rather than taken from seconds, because the wait can overrun by a poll and the
    // frame rate is divided by this.
    const double wall = clock.nsecsElapsed() / 1e9;
    // runApp parses these three numbers in this order from the very start of the output, so
    // nothing may be printed to stdout before them.
    std::printf("%d %.6f %.6f\n", frames, wall, cpu);
    std::fflush(stdout);
    window->releaseCameras();
    delete window;
    return 0;
}

struct AppFigures
{
    double fps = 0;
    double cpuMsPerFrame = 0;
};

// Starts this executable again as a child and turns its line into rates: 150 frames in 10 s with 6
// s of CPU give 15 fps and 40 ms per frame. Without a usable line all figures stay 0.
AppFigures runApp(const QString& exe, const QString& cameras, double seconds, bool twoCores)
{
    QProcess child;
    QStringList args{"--app", cameras, QString::number(seconds)};
    if (twoCores) {
        child.start("taskset", QStringList{"-c", "0,1", exe} + args);
    } else {
        child.start(exe, args);
    }
    // The extra 90 s cover the child's two camera waits of up to 30 s each and its 2 s warm-up,
    // with some left for starting and closing.
    child.waitForFinished(int(seconds * 1000) + 90000);
    int frames = 0;
    double wall = 0, cpu = 0;
    const QByteArray out = child.readAllStandardOutput();
    // Requiring at least one frame also keeps the division by frames below from dividing by zero.
    if (std::sscanf(out.constData(), "%d %lf %lf", &frames, &wall, &cpu) != 3 || frames < 1) {
        return {};
    }
    return {frames / wall, cpu * 1000 / frames};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--app") {
        return appRun(argc, argv);
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const QString demo = QStringLiteral(BENCH_DEMO_DIR);
    QTemporaryDir home;
    // Holds the camera list, the stills and the settings of the runs; the directory is removed
    // when this object is destroyed.
    QFile ini(home.filePath("cameras.ini"));
    if (!QFile::exists(demo + "/scene.mkv") || !ini.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "demo scene missing in %s\n", qPrintable(demo));
        return 1;
    }
    const QByteArray dir = QFile::encodeName(demo);
    // The modes listed are the ones captureBench asks for. The paths are quoted in the file
    // because the demo folder's name may contain special characters.
    ini.write("[demo]\nname=Demo\nvid=DE00\npid=0001\nsource=\"" + dir +
              "/scene.mkv\"\nmodes=3264x2448@15\n" +
              "[assist]\nname=Demo assist\nvid=DE00\npid=0002\nsource=\"" + dir +
              "/assist.mkv\"\nmodes=640x480@30\n");
    ini.close();
    // Set before any application object exists: Qt reads the platform name when a QApplication is
    // built, and the children inherit these variables.
    setenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(ini.fileName()).constData(), 1);
    setenv("QT_LOGGING_RULES", "*.debug=false", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(home.path() + "/Documents").constData(), 1);
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config").constData(), 1);
    QDir().mkpath(home.path() + "/Documents");

    int result = 0;
    {
        // Needed for event processing, QProcess and applicationFilePath. The parent opens no
        // window, so a core application is enough.
        QCoreApplication app(argc, argv);
        result = captureBench(home.path() + "/Documents");
        if (result != 0) {
            return result;
        }
        const QString exe = QCoreApplication::applicationFilePath();
        std::printf("\nthe whole application previewing 3264x2448@15, %.0f s per run after a warm-up\n",
                    seconds);
        std::printf("  %-46s %8s %12s\n", "run", "fps", "CPU ms/frame");
        for (const bool twoCores : {false, true}) {
            const AppFigures alone = runApp(exe, "main", seconds, twoCores);
            const AppFigures both = runApp(exe, "both", seconds, twoCores);
            const char* cores = twoCores ? ", two cores" : "";
            std::printf("  %-46s %8.1f %12.1f\n", (std::string("main camera alone") + cores).c_str(),
                        alone.fps, alone.cpuMsPerFrame);
            // The ratio compares CPU time per main frame, so 60 ms against 40 ms prints 1.50. It
            // prints 0 when the run with the main camera alone gave no figures.
            std::printf("  %-46s %8.1f %12.1f   ratio %.2f\n",
                        (std::string("with the assist camera 640x480@30") + cores).c_str(), both.fps,
                        both.cpuMsPerFrame,
                        alone.cpuMsPerFrame > 0 ? both.cpuMsPerFrame / alone.cpuMsPerFrame : 0);
        }
    }
    return result;
}
