// SPDX-License-Identifier: GPL-3.0-or-later
// Preview pipeline benchmark.
//
//   bench_preview [seconds]
//
// For the demo scene as a virtual camera at 1920x1080@30 and 3264x2448@15,
// with the live document outline off and on, and at 3264x2448 with the
// outline in every turn of the preview: frames per second and CPU time per
// frame of a process running the main capture thread, beside the ffmpeg tool
// decoding the same lavfi source and converting it to rgb24 into the null
// muxer. Both sides are measured alike, in steady state: each child reports
// its frame count as it goes, and the whole process's CPU time is read from
// /proc/<pid>/stat at the report that passes the warm-up and at the one that
// passes warm-up plus the measured seconds, so that start-up counts on
// neither side. The ffmpeg and capture runs of a size alternate, and the
// table gives each capture run's ratio to the ffmpeg run just before it.
// Peak resident memory of each child from wait4. Then the 90 degree turn of
// a 3264x2448 frame beside cv::rotate, and the reductions of the edge
// overlay beside cv::resize, each on one thread.

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "imaging/document_edges.h"
#include "platform/virtual_cameras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr double kWarmUpSeconds = 2.0;

// CPU seconds of the whole process pid so far (all its threads).
double processCpuSeconds(pid_t pid)
{
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) {
        return -1;
    }
    char line[1024] = {0};
    const size_t n = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    // Fields after the name in parentheses; utime and stime are the 12th and 13th of them.
    const char* rest = std::strrchr(line, ')');
    unsigned long long utime = 0, stime = 0;
    if (n == 0 || !rest ||
        std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) {
        return -1;
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

struct Steady
{
    int frames = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    long peakRssKb = 0;
    bool ok() const { return frames > 0 && wallSeconds > 0; }
};

// Runs a child that writes lines "frame=N" as it delivers frames, and
// measures frames, wall and process CPU time between the first line after
// warmFrames and the first after warmFrames + measureFrames.
Steady runSteady(const std::vector<std::string>& args, int warmFrames, int measureFrames)
{
    Steady steady;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return steady;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return steady;
    }
    FILE* lines = fdopen(pipeFds[0], "r");
    char line[256];
    int startFrame = -1;
    double startCpu = 0;
    QElapsedTimer clock;
    while (lines && std::fgets(line, sizeof line, lines)) {
        int frame = 0;
        if (std::sscanf(line, "frame=%d", &frame) != 1) {
            continue;
        }
        if (startFrame < 0 && frame >= warmFrames) {
            startCpu = processCpuSeconds(pid);
            clock.start();
            startFrame = frame;
        } else if (startFrame >= 0 && frame >= startFrame + measureFrames) {
            steady.cpuSeconds = processCpuSeconds(pid) - startCpu;
            steady.wallSeconds = clock.nsecsElapsed() / 1e9;
            steady.frames = frame - startFrame;
            break;
        }
    }
    // The rest of the run is not measured.
    kill(pid, SIGTERM);
    if (lines) {
        while (std::fgets(line, sizeof line, lines)) {
        }
        std::fclose(lines);
    }
    int status = 0;
    struct rusage usage
    {
    };
    wait4(pid, &status, 0, &usage);
    steady.peakRssKb = usage.ru_maxrss;
    return steady;
}

// Child: the capture thread at one size, turn and crop mode; writes a line
// per frame delivered to the interface thread until it is ended.
int captureRun(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string size = argv[2];
    const std::string rate = argv[3];
    cutMode = std::atoi(argv[4]);
    IVideoTread thread;
    thread.setRotateAngle(std::atoi(argv[5]));
    int frames = 0;
    QObject::connect(&thread, &IVideoTread::sgImage, &app, [&](const QImage&) {
        std::printf("frame=%d\n", ++frames);
        std::fflush(stdout);
    });
    thread.openCamera("0", size, rate);
    app.exec();
    return 0;
}

double bestMs(int rounds, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

// The overlay's reductions of a 3264x2448 picture beside OpenCV's area
// resize to the same size, all on one thread: the quarter (same pixels), and
// the eighth that frames of this size get (two rows of each block against
// all eight).
void reductionBench()
{
    cv::Mat picture(2448, 3264, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat ours, opencv;
    std::vector<unsigned short> rowSums;
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    std::printf("\nreductions of 3264x2448, one thread (best of 15)\n");
    for (int reduction : {4, 8}) {
        const cv::Size size(picture.cols / reduction, picture.rows / reduction);
        const double oursMs = bestMs(15, [&] {
            if (reduction == 4) {
                reduceToQuarter(picture, ours, rowSums);
            } else {
                reduceToEighth(picture, ours, rowSums);
            }
        });
        const double opencvMs = bestMs(15, [&] { cv::resize(picture, opencv, size, 0, 0, cv::INTER_AREA); });
        std::printf("  %-15s %8.2f ms   cv::resize AREA %8.2f ms   ratio ours/opencv %5.2f",
                    reduction == 4 ? "reduceToQuarter" : "reduceToEighth", oursMs, opencvMs,
                    oursMs / opencvMs);
        if (reduction == 4) {
            std::printf("   (same pixels: %s)", cv::norm(ours, opencv, cv::NORM_INF) == 0 ? "yes" : "NO");
        }
        std::printf("\n");
    }
    cv::setNumThreads(threads);
}

// On the same source rows, padded as the capture thread's converted frames
// are, into packed rows; both on one thread.
void rotationBench()
{
    const int w = 3264, h = 2448;
    const size_t stride = (size_t(w) * 3 + 63) / 64 * 64;
    std::vector<unsigned char> src(stride * h), dst(size_t(w) * h * 3), ref(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = static_cast<unsigned char>(i * 31 + (i >> 11));
    }
    const cv::Mat srcMat(h, w, CV_8UC3, src.data(), stride);
    cv::Mat refMat(w, h, CV_8UC3, ref.data());
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    std::printf("\nrotation of %dx%d, padded source rows, one thread (best of 15)\n", w, h);
    for (int angle : {90, 270}) {
        const double ours = bestMs(15, [&] {
            if (angle == 90) {
                IVideoTread::NoMirrorRotate90(dst.data(), src.data(), w, h, ptrdiff_t(stride));
            } else {
                IVideoTread::NoMirrorRotate270(dst.data(), src.data(), w, h, ptrdiff_t(stride));
            }
        });
        const double opencv = bestMs(15, [&] {
            cv::rotate(srcMat, refMat,
                       angle == 90 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE);
        });
        std::printf("  NoMirrorRotate%d  %8.2f ms   cv::rotate %8.2f ms   ratio ours/opencv %5.2f   (same "
                    "pixels: %s)\n",
                    angle, ours, opencv, ours / opencv, dst == ref ? "yes" : "NO");
    }
    cv::setNumThreads(threads);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--capture") {
        return captureRun(argc, argv);
    }
    const double seconds = argc > 1 ? std::atof(argv[1]) : 8.0;

    const QString scene = QStringLiteral(BENCH_DEMO_DIR "/scene.mkv");
    if (!QFile::exists(scene)) {
        std::fprintf(stderr, "demo scene missing: %s\n", qPrintable(scene));
        return 1;
    }
    QTemporaryDir dir;
    QFile ini(dir.filePath("cameras.ini"));
    if (!ini.open(QIODevice::WriteOnly)) {
        return 1;
    }
    ini.write("[bench]\nname=Bench camera\nvid=DE00\npid=0001\nsource=\"" + QFile::encodeName(scene) +
              "\"\nmodes=3264x2448@15, 1920x1080@30\n");
    ini.close();
    setenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(ini.fileName()).constData(), 1);
    // The children keep their debug lines and their log to themselves.
    setenv("QT_LOGGING_RULES", "*.debug=false", 1);
    setenv("HOME", QFile::encodeName(dir.path()).constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", QFile::encodeName(dir.path()).constData(), 1);
    const std::string self = QFile::encodeName(QString::fromLocal8Bit(argv[0])).toStdString();
    char selfPath[4096] = {0};
    const ssize_t len = readlink("/proc/self/exe", selfPath, sizeof selfPath - 1);
    const std::string exe = len > 0 ? std::string(selfPath, size_t(len)) : self;

    std::printf("capture of the demo scene, %.0f s measured per run after %.0f s of warm-up\n", seconds,
                kWarmUpSeconds);
    std::printf("%-28s %8s %10s %9s   %8s %10s %9s   %9s\n", "run", "fps", "CPU ms/fr", "peak MB", "ffmpeg",
                "CPU ms/fr", "peak MB", "CPU ratio");
    struct Run
    {
        int w, h, fps, crop, angle;
    };
    const std::vector<Run> runs{{1920, 1080, 30, 0, 0},   {1920, 1080, 30, 1, 0},  {3264, 2448, 15, 0, 0},
                                {3264, 2448, 15, 1, 0},   {3264, 2448, 15, 1, 90}, {3264, 2448, 15, 1, 180},
                                {3264, 2448, 15, 1, 270}, {3264, 2448, 15, 0, 90}};
    for (const Run& r : runs) {
        const std::string size = std::to_string(r.w) + "x" + std::to_string(r.h);
        const std::string rate = std::to_string(r.fps);
        const int warm = int(kWarmUpSeconds * r.fps), measure = int(seconds * r.fps);

        // The ffmpeg tool on the same source, converting to rgb24, reporting
        // its frame count every 0.1 s.
        const std::string graph = lavfiGraphFor(scene, r.w, r.h, r.fps).toStdString();
        const Steady tool = runSteady({BENCH_FFMPEG_TOOL, "-hide_banner", "-loglevel", "error", "-nostats",
                                       "-progress", "pipe:1", "-stats_period", "0.1", "-f", "lavfi", "-i",
                                       graph, "-pix_fmt", "rgb24", "-f", "null", "-"},
                                      warm, measure);
        const Steady ours = runSteady(
            {exe, "--capture", size, rate, std::to_string(r.crop), std::to_string(r.angle)}, warm, measure);
        char label[64];
        std::snprintf(label, sizeof label, "%s@%s %s, turn %d", size.c_str(), rate.c_str(),
                      r.crop ? "outline" : "plain", r.angle);
        if (!ours.ok() || !tool.ok()) {
            std::printf("%-28s no frames (%s)\n", label, ours.ok() ? "ffmpeg" : "capture");
            continue;
        }
        const double oursCpu = ours.cpuSeconds * 1000 / ours.frames;
        const double toolCpu = tool.cpuSeconds * 1000 / tool.frames;
        std::printf("%-28s %8.1f %10.2f %9.1f   %8.1f %10.2f %9.1f   %9.2f\n", label,
                    ours.frames / ours.wallSeconds, oursCpu, ours.peakRssKb / 1024.0,
                    tool.frames / tool.wallSeconds, toolCpu, tool.peakRssKb / 1024.0, oursCpu / toolCpu);
    }
    std::printf("(CPU ms/fr: the whole process, steady state, on both sides. The source is paced at\n"
                " the requested rate, so fps below it means frames were missed.)\n");
    rotationBench();
    reductionBench();
    return 0;
}
