// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic capture benchmark.
//
//   bench_autocapture [seconds] [rounds]
//
// One turn of the page-turn detection on the demo camera at 1920x1080 and
// 3264x2448: the gray images read from the latest frame under its lock, the
// paper test and the similarity test, wall and thread CPU time (median and
// worst of 40 turns), beside a whole snapshot copy of the same frame and
// OpenCV's resize and colour conversion of it.
// Then the whole application (the real window, offscreen) previewing the demo
// camera at 3264x2448@15 for the given seconds (default 15) with automatic
// capture off, with its worker alone (no countdown, no capture) and on (the
// demo's pages captured as they turn), and off with the same number of stills
// pressed by hand (what automatic capture adds beyond the stills themselves),
// the four alternating for the given rounds (default 2), on the cores the
// benchmark was given (run it under taskset): frames shown per second, the
// process's CPU and the stills written. Each application run is a child
// process of its own.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "autocapture/wisecaptruethr.h"
#include "camera/ivideotread.h"
#include "imaging/page_turn.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const char* kDemoIni = BENCH_DEMO_DIR "/cameras.ini";

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// CPU seconds of this process's threads whose name starts with prefix (Qt
// names its threads after their class).
double threadsCpuSeconds(const QByteArray& prefix)
{
    double ticks = 0;
    for (const QString& task : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/self/task/" + task + "/comm"), stat("/proc/self/task/" + task + "/stat");
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(prefix) ||
            !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // After the name in parentheses: state is field 3, utime and stime 14 and 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) {
            ticks += fields[11].toDouble() + fields[12].toDouble();
        }
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

struct Figure
{
    std::vector<double> samples;
    void add(double ms) { samples.push_back(ms); }
    double median()
    {
        std::sort(samples.begin(), samples.end());
        return samples.empty() ? 0 : samples[samples.size() / 2];
    }
    double worst() { return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()); }
};

// Wall milliseconds of f, run as the worker runs it: on this thread alone.
double timed(const std::function<void()>& f)
{
    QElapsedTimer clock;
    clock.start();
    cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) { f(); });
    return clock.nsecsElapsed() / 1e6;
}

void benchTurn(const char* size)
{
    IVideoTread camera;
    camera.openCamera("0", size, "15");
    QElapsedTimer wait;
    wait.start();
    while (camera.takeSnapshot().empty() && wait.elapsed() < 30000) {
        QThread::msleep(20);
    }
    Figure snapshot, opencv, rgbFigure, reduce, paper, compare, whole, cpu, samePage;
    cv::Mat previous, small, gray;
    PageTurnReader reader;
    // What a whole copy of the frame, and OpenCV's reduction of it, would
    // cost, for comparison.
    auto copyFrame = [&] { snapshot.add(timed([&] { camera.takeSnapshot(); })); };
    auto opencvGray = [&] {
        opencv.add(timed([&] {
            camera.readLatestFrame([&](const PixelView& rgb, std::uint64_t) {
                const int w = rgb.width, h = rgb.height;
                const cv::Mat frame(h, w, CV_8UC3, const_cast<unsigned char*>(rgb.data));
                if (w * h >= int(kPaperShrinkPixels)) {
                    cv::resize(frame, small, cv::Size(w / 4, h / 4), 0, 0, cv::INTER_LINEAR);
                    cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
                } else {
                    cv::cvtColor(frame, gray, cv::COLOR_RGB2GRAY);
                }
            });
        }));
    };
    // The worker's read, from the decoder's luma, and the same read from
    // the RGB frame.
    double r = 0, readCpu = 0;
    bool fromLuma = false;
    auto readGray = [&] {
        const double cpu0 = threadCpuMs();
        r = timed([&] {
            camera.readLatestLuma([&](const PixelView& pixels, std::uint64_t) {
                fromLuma = pixels.isLuma();
                reader.read(pixels);
            });
        });
        readCpu = threadCpuMs() - cpu0;
    };
    PageTurnReader rgbReader;
    auto rgbGray = [&] {
        rgbFigure.add(timed([&] {
            camera.readLatestFrame(
                [&rgbReader](const PixelView& rgb, std::uint64_t) { rgbReader.read(rgb); });
        }));
    };
    const std::function<void()> reads[] = {copyFrame, opencvGray, rgbGray, readGray};
    for (int i = 0; i < 40; ++i) {
        // Each read goes first in turn: the first one finds less of the frame
        // in the caches.
        for (int k = 0; k < 4; ++k) {
            reads[(i + k) % 4]();
        }
        const PageTurnFrame& frame = reader.frame();
        const double cpu1 = threadCpuMs();
        const double p = timed([&] { paperInGray(frame.paperGray); });
        const double c = timed([&] { compareGray(frame.compareGray, 25, 90, previous); });
        // Once a still period ends: against another page, every blur is tried.
        cv::Mat otherPage;
        cv::flip(frame.compareGray, otherPage, -1);
        samePage.add(timed([&] { showsSamePage(frame.compareGray, otherPage); }));
        cpu.add(readCpu + threadCpuMs() - cpu1);
        reduce.add(r);
        paper.add(p);
        compare.add(c);
        whole.add(r + p + c);
        QThread::msleep(50);
    }
    camera.closeCamera();
    std::printf("%-10s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %10.1f %-5s %8.1f\n", size,
                snapshot.median(), opencv.median(), rgbFigure.median(), reduce.median(), paper.median(),
                compare.median(), whole.median(), whole.worst(), cpu.median(), fromLuma ? "luma" : "rgb",
                samePage.median());
}

// Child: the application previewing the demo camera; prints frames shown
// per second, CPU percent of one core, and stills written meanwhile.
int runApplication(int argc, char** argv, const QByteArray& mode, int seconds, int presses)
{
    QApplication app(argc, argv);
    auto* window = new MainWindow();
    window->show();
    QElapsedTimer clock;
    clock.start();
    while (!(isOpenCamera && videoThread && !videoThread->takeSnapshot().empty()) &&
           clock.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!isOpenCamera) {
        std::printf("no camera\n");
        return 1;
    }
    long frames = 0;
    QObject::connect(videoThread, &IVideoTread::sgImage, [&frames] { ++frames; });
    if (mode == "worker" || mode == "on") {
        window->findChild<QToolButton*>("bt_wiseCaptrue")->click();
    }
    if (mode == "worker") {
        // The worker alone: its signals reach no countdown and no capture.
        QObject::disconnect(wiseCaptrueThread, nullptr, window, nullptr);
    }
    auto runFor = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    runFor(3000);
    const long frames0 = frames;
    const double cpu0 = processCpuSeconds();
    const double worker0 = threadsCpuSeconds("wiseCaptrue");
    clock.restart();
    if (mode == "hand") {
        // The stills automatic capture took, pressed by hand at even times.
        auto* captrue = window->findChild<QToolButton*>("bt_captrue");
        for (int p = 1; p <= presses; ++p) {
            QTimer::singleShot(p * seconds * 1000 / (presses + 1), captrue, &QToolButton::click);
        }
    }
    runFor(seconds * 1000);
    const double wall = clock.nsecsElapsed() / 1e9;
    const double cpu = processCpuSeconds() - cpu0;
    const double worker = threadsCpuSeconds("wiseCaptrue") - worker0;
    const int stills = QDir(SaveFolderPath).entryList(QDir::Files).size();
    std::printf("%.1f %.1f %d %.1f\n", (frames - frames0) / wall, 100 * cpu / wall, stills,
                100 * worker / wall);
    delete window;
    return 0;
}

struct AppRun
{
    double fps = 0;
    double cpuPercent = 0;
    int stills = 0;
    double workerPercent = 0; // the page-turn worker thread's own CPU
};

AppRun spawnApplication(const QString& self, const char* mode, int seconds, int presses)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CALMERIX_VIRTUAL_CAMERAS", kDemoIni);
    QDir().mkpath(home.path() + "/Documents");
    QProcess child;
    child.setProcessEnvironment(env);
    // The child inherits the benchmark's cores.
    child.setProgram(self);
    child.setArguments({"--app", mode, QString::number(seconds), QString::number(presses)});
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    child.waitForFinished(-1);
    const QStringList lastLine =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split('\n').last().split(' ');
    AppRun run;
    if (lastLine.size() == 4) {
        run.fps = lastLine[0].toDouble();
        run.cpuPercent = lastLine[1].toDouble();
        run.stills = lastLine[2].toInt();
        run.workerPercent = lastLine[3].toDouble();
    }
    return run;
}

// "low-high" of values, or the one value.
QByteArray range(std::vector<double> values, int decimals)
{
    std::sort(values.begin(), values.end());
    const QByteArray low = QByteArray::number(values.front(), 'f', decimals);
    const QByteArray high = QByteArray::number(values.back(), 'f', decimals);
    return low == high ? low : low + "-" + high;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && QByteArray(argv[1]) == "--app") {
        return runApplication(argc, argv, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    }
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 15;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    {
        QCoreApplication app(argc, argv);
        qputenv("CALMERIX_VIRTUAL_CAMERAS", kDemoIni);
        std::printf(
            "One detection turn (ms; median of 40, worst; thread CPU median). snapshot: a whole copy\n"
            "of the frame, opencv: cv::resize (INTER_LINEAR) and cv::cvtColor of it, rgb: the\n"
            "worker's reading of the RGB frame, all for comparison; gray: the gray images read\n"
            "under the frame lock as the worker reads them (from: the decoder's luma or RGB);\n"
            "same page: the test against the last captured page when a still period ends, on\n"
            "another page (every blur tried)\n");
        std::printf("%-10s %8s %8s %8s %8s %8s %8s %8s %8s %10s %-5s %8s\n", "frame", "snapshot", "opencv",
                    "rgb", "gray", "paper", "compare", "turn", "worst", "CPU ms", "from", "same");
        benchTurn("1920x1080");
        benchTurn("3264x2448");
        std::fflush(stdout);

        cpu_set_t cores;
        CPU_ZERO(&cores);
        sched_getaffinity(0, sizeof(cores), &cores);
        const QString self = QCoreApplication::applicationFilePath();
        std::printf("\nThe application previewing the demo camera at 3264x2448@15 on %d cores, %d s each,\n"
                    "off, worker, on, and off with on's stills pressed by hand, alternating; ratio: CPU\n"
                    "against off in the same round; on/hand: on against hand\n",
                    CPU_COUNT(&cores), seconds);
        std::printf("%-6s %-8s %8s %8s %8s %8s %8s\n", "round", "mode", "fps", "CPU %", "worker %", "stills",
                    "ratio");
        const char* modes[] = {"off", "worker", "on", "hand"};
        std::vector<double> cpu[4], ratios[4], onByHand;
        for (int round = 1; round <= rounds; ++round) {
            AppRun runs[4];
            for (int m = 0; m < 4; ++m) {
                runs[m] = spawnApplication(self, modes[m], seconds, runs[2].stills);
                const double off = runs[0].cpuPercent;
                const double ratio = off > 0 ? runs[m].cpuPercent / off : 0;
                cpu[m].push_back(runs[m].cpuPercent);
                ratios[m].push_back(ratio);
                std::printf("%-6d %-8s %8.1f %8.1f %8.1f %8d %8.2f\n", round, modes[m], runs[m].fps,
                            runs[m].cpuPercent, runs[m].workerPercent, runs[m].stills, ratio);
                std::fflush(stdout);
            }
            onByHand.push_back(runs[3].cpuPercent > 0 ? runs[2].cpuPercent / runs[3].cpuPercent : 0);
        }
        std::printf(
            "CPU %%: off %s, worker %s, on %s, hand %s; ratio: worker %s, on %s, hand %s; on/hand %s\n",
            range(cpu[0], 1).data(), range(cpu[1], 1).data(), range(cpu[2], 1).data(),
            range(cpu[3], 1).data(), range(ratios[1], 2).data(), range(ratios[2], 2).data(),
            range(ratios[3], 2).data(), range(onByHand, 2).data());
    }
    return 0;
}
