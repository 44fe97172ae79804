// Preview pipeline benchmark.
//
//   bench_preview [seconds]
//
// For the demo scene as a virtual camera at 1920x1080@30 and 3264x2448@15,
// with the live document outline off and on: frames per second and CPU time
// per frame of a process running the main capture thread, beside the ffmpeg
// tool decoding the same lavfi source and converting it to rgb24 into the
// null muxer; the peak resident memory of each run. The process CPU time is
// the figure compared; beside it, the share of the busiest thread (the decode
// loop, which converts, turns and outlines) and of all other threads (the
// decoder's and filter's threads, any OpenCV workers) shows where it went.
// Then the 90 degree turn of a 3264x2448 frame beside cv::rotate, and the
// quarter-size reduction of the edge overlay beside cv::resize. Each run is a
// child process of its own, so that its CPU time and peak memory are its own.

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "imaging/document_edges.h"
#include "platform/virtual_cameras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct ChildRun
{
    std::string output;
    double cpuSeconds = 0;
    long peakRssKb = 0;
    double wallSeconds = 0;
};

ChildRun runChild(const std::vector<std::string>& args)
{
    ChildRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return run;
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
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    int status = 0;
    struct rusage usage
    {
    };
    wait4(pid, &status, 0, &usage);
    run.wallSeconds = clock.nsecsElapsed() / 1e9;
    run.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
    run.peakRssKb = usage.ru_maxrss;
    return run;
}

double processCpuSeconds()
{
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

// CPU seconds of each live thread of this process, by thread id.
std::map<long, double> threadCpuSeconds()
{
    std::map<long, double> result;
    const double tick = double(sysconf(_SC_CLK_TCK));
    DIR* dir = opendir("/proc/self/task");
    if (!dir) {
        return result;
    }
    while (const dirent* entry = readdir(dir)) {
        const long tid = std::atol(entry->d_name);
        if (tid <= 0) {
            continue;
        }
        FILE* file = std::fopen(("/proc/self/task/" + std::to_string(tid) + "/stat").c_str(), "r");
        if (!file) {
            continue;
        }
        char line[1024] = {0};
        const size_t n = std::fread(line, 1, sizeof line - 1, file);
        std::fclose(file);
        // Fields after the name in parentheses; utime and stime are the 12th and 13th of them.
        const char* rest = std::strrchr(line, ')');
        if (n == 0 || !rest) {
            continue;
        }
        unsigned long long utime = 0, stime = 0;
        if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) ==
            2) {
            result[tid] = (utime + stime) / tick;
        }
    }
    closedir(dir);
    return result;
}

// Child: the capture thread at one size; prints the frames delivered to the
// interface thread, the CPU time spent after the first one, and of that the
// busiest thread's share.
int captureRun(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string size = argv[2];
    const std::string rate = argv[3];
    cutMode = std::atoi(argv[4]);
    const double seconds = std::atof(argv[5]);

    IVideoTread thread;
    int frames = 0;
    double cpuAtFirst = 0;
    std::map<long, double> threadsAtFirst;
    QElapsedTimer clock;
    QObject::connect(&thread, &IVideoTread::sgImage, &app, [&](const QImage&) {
        if (frames++ == 0) {
            threadsAtFirst = threadCpuSeconds();
            cpuAtFirst = processCpuSeconds();
            clock.start();
            QTimer::singleShot(int(seconds * 1000), &app, &QCoreApplication::quit);
        }
    });
    thread.openCamera("0", size, rate);
    QTimer::singleShot(int(seconds * 1000) + 30000, &app, &QCoreApplication::quit);
    app.exec();
    const double wall = clock.isValid() ? clock.nsecsElapsed() / 1e9 : 0;
    const double cpu = processCpuSeconds() - cpuAtFirst;
    double busiest = 0;
    for (const auto& t : threadCpuSeconds()) {
        const auto before = threadsAtFirst.find(t.first);
        busiest = std::max(busiest, t.second - (before == threadsAtFirst.end() ? 0.0 : before->second));
    }
    thread.closeCamera();
    std::printf("%d %.6f %.6f %.6f\n", frames - 1, wall, cpu, busiest);
    return frames > 0 ? 0 : 1;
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

// The overlay's quarter-size reduction beside the OpenCV call it stands for,
// on the same 3264x2448 picture, both on one thread.
void reductionBench()
{
    cv::Mat picture(2448, 3264, CV_8UC3);
    cv::randu(picture, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::Mat ours, opencv;
    std::vector<unsigned short> rowSums;
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    const double oursMs = bestMs(15, [&] { reduceToQuarter(picture, ours, rowSums); });
    const double opencvMs =
        bestMs(15, [&] { cv::resize(picture, opencv, cv::Size(816, 612), 0, 0, cv::INTER_AREA); });
    cv::setNumThreads(threads);
    std::printf("\nquarter-size reduction of 3264x2448, one thread (best of 15)\n");
    std::printf("  reduceToQuarter   %8.2f ms\n", oursMs);
    std::printf("  cv::resize AREA   %8.2f ms\n", opencvMs);
    std::printf("  ratio ours/opencv %8.2f   (same pixels: %s)\n", oursMs / opencvMs,
                cv::norm(ours, opencv, cv::NORM_INF) == 0 ? "yes" : "NO");
}

void rotationBench()
{
    const int w = 3264, h = 2448;
    std::vector<unsigned char> src(size_t(w) * h * 3), dst(src.size()), ref(src.size());
    for (size_t i = 0; i < src.size(); ++i) {
        src[i] = static_cast<unsigned char>(i * 31 + (i >> 11));
    }
    const cv::Mat srcMat(h, w, CV_8UC3, src.data());
    cv::Mat refMat(w, h, CV_8UC3, ref.data());
    const double ours = bestMs(15, [&] { IVideoTread::NoMirrorRotate90(dst.data(), src.data(), w, h); });
    const double opencv = bestMs(15, [&] { cv::rotate(srcMat, refMat, cv::ROTATE_90_CLOCKWISE); });
    std::printf("\nrotation 90 of %dx%d (best of 15)\n", w, h);
    std::printf("  NoMirrorRotate90  %8.2f ms\n", ours);
    std::printf("  cv::rotate        %8.2f ms\n", opencv);
    std::printf("  ratio ours/opencv %8.2f   (same pixels: %s)\n", ours / opencv, dst == ref ? "yes" : "NO");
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

    std::printf("capture of the demo scene, %.0f s per run after the first frame\n", seconds);
    std::printf("%-22s %8s %10s %9s %9s %9s   %-10s %8s %10s %9s   %9s\n", "run", "fps", "CPU ms/fr",
                "busiest", "others", "peak MB", "", "fps", "CPU ms/fr", "peak MB", "CPU ratio");
    struct Size
    {
        int w, h, fps;
    };
    for (const Size& s : {Size{1920, 1080, 30}, Size{3264, 2448, 15}}) {
        const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
        const std::string rate = std::to_string(s.fps);

        // The ffmpeg tool on the same source, converting to rgb24.
        const std::string graph = lavfiGraphFor(scene, s.w, s.h, s.fps).toStdString();
        const int toolFrames = int(seconds * s.fps);
        const ChildRun tool =
            runChild({BENCH_FFMPEG_TOOL, "-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", graph,
                      "-frames:v", std::to_string(toolFrames), "-pix_fmt", "rgb24", "-f", "null", "-"});
        const double toolFps = toolFrames / tool.wallSeconds;
        const double toolCpu = tool.cpuSeconds * 1000 / toolFrames;

        for (int overlay : {0, 1}) {
            const ChildRun ours =
                runChild({exe, "--capture", size, rate, overlay ? "1" : "0", std::to_string(seconds)});
            int frames = 0;
            double wall = 0, cpu = 0, busiest = 0;
            if (std::sscanf(ours.output.c_str(), "%d %lf %lf %lf", &frames, &wall, &cpu, &busiest) != 4 ||
                frames < 1) {
                std::printf("%s@%s overlay %s: no frames\n", size.c_str(), rate.c_str(),
                            overlay ? "on" : "off");
                continue;
            }
            const double fps = frames / wall;
            const double cpuPerFrame = cpu * 1000 / frames;
            char label[64];
            std::snprintf(label, sizeof label, "%s@%s %s", size.c_str(), rate.c_str(),
                          overlay ? "outline" : "plain");
            std::printf("%-22s %8.1f %10.2f %9.2f %9.2f %9.1f   %-10s %8.1f %10.2f %9.1f   %9.2f\n", label,
                        fps, cpuPerFrame, busiest * 1000 / frames, (cpu - busiest) * 1000 / frames,
                        ours.peakRssKb / 1024.0, "ffmpeg", toolFps, toolCpu, tool.peakRssKb / 1024.0,
                        cpuPerFrame / toolCpu);
        }
    }
    std::printf("(CPU ms/fr of the capture: whole process after the first frame, split into its busiest\n"
                " thread and all others; of ffmpeg: whole run. The source is paced at the requested\n"
                " rate, so fps below it means frames were missed.)\n");
    rotationBench();
    reductionBench();
    return 0;
}
