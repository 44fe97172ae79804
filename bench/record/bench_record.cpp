// SPDX-License-Identifier: GPL-3.0-or-later
// Screen recording: 20 s of the X11 screen (a full-screen window that changes
// every frame) recorded through the recorder, the companion tool and ffmpeg,
// beside the same ffmpeg command run directly, in one run. Prints the CPU per
// recorded frame of the child processes, the frames recorded per second and
// the file's frame count against the frames expected at 30 fps from the
// moment the file appears to the moment Stop is pressed.
//
// Usage: bench_record [seconds [rounds]]   (default 20 s, 2 rounds of each path,
// alternating; the figures are their sums; needs DISPLAY)

#include "platform/camera_list.h"
#include "record/recorder.h"
#include "record/recording_rules.h"
#include "screen_recording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/resource.h>

namespace {

constexpr int kRate = 30;

// Something new on the whole screen at every frame, as a moving picture.
class MovingWindow : public QRasterWindow
{
public:
    MovingWindow()
    {
        connect(&ticker, &QTimer::timeout, this, [this] {
            ++frame;
            update();
        });
        ticker.start(1000 / kRate);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor::fromHsv(frame * 3 % 360, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv((frame * 3 + 180) % 360, 200, 120));
        p.fillRect(QRect(0, 0, width(), height()), gradient);
        const int x = frame * 17 % qMax(1, width());
        p.fillRect(x, 0, 120, height(), Qt::white);
        p.setPen(Qt::black);
        QFont font = p.font();
        font.setPixelSize(64);
        p.setFont(font);
        for (int row = 0; row < height(); row += 120) {
            p.drawText(20, row + 80, QStringLiteral("frame %1 row %2 page turning text").arg(frame).arg(row));
        }
    }

private:
    QTimer ticker;
    int frame = 0;
};

double childCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

void waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void spin(int ms)
{
    waitFor([] { return false; }, ms);
}

struct Result
{
    double cpuMs = 0;
    double recordedSeconds = 0; // file appeared .. Stop pressed
    int frames = 0;
    double duration = 0;

    Result& operator+=(const Result& other)
    {
        cpuMs += other.cpuMs;
        recordedSeconds += other.recordedSeconds;
        frames += other.frames;
        duration += other.duration;
        return *this;
    }
};

void readBack(const QString& path, Result* result)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                              "stream=nb_read_packets:format=duration", "-of", "default=nw=1", path});
    ffprobe.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("nb_read_packets=")) {
            result->frames = line.section('=', 1).toInt();
        } else if (line.startsWith("duration=")) {
            result->duration = line.section('=', 1).toDouble();
        }
    }
}

// Runs one recording: start() begins it, stop() asks it to end, finished()
// tells when the file is complete.
Result record(const QString& path, int seconds, const std::function<void()>& start,
              const std::function<void()>& stop, const std::function<bool()>& finished)
{
    Result result;
    const double cpu = childCpuMs();
    start();
    waitFor([&] { return QFileInfo::exists(path); }, 10000);
    QElapsedTimer clock;
    clock.start();
    spin(seconds * 1000);
    result.recordedSeconds = clock.nsecsElapsed() / 1e9;
    stop();
    waitFor(finished, 20000);
    result.cpuMs = childCpuMs() - cpu;
    readBack(path, &result);
    return result;
}

void print(const char* name, const Result& r)
{
    const double expected = r.recordedSeconds * kRate;
    std::printf("| %s | %.1f | %d | %.0f | %.3f | %.1f | %.1f |\n", name, r.duration, r.frames, expected,
                r.frames / expected, r.frames / r.recordedSeconds, r.frames > 0 ? r.cpuMs / r.frames : 0.0);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
    QDir().mkpath(home.path() + "/Documents");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_record needs an X server (DISPLAY)\n");
        return 1;
    }
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? qMax(1, atoi(argv[2])) : 2;

    MovingWindow window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.show();
    spin(1000);

    Recorder recorder;
    recorder.getScreenDevID();
    const QString screen = QString::number(platformCameras().size());
    waitFor([&] { return recorder.screenId() == screen; }, 10000);

    // Alternating rounds, so that neither path has the machine to itself.
    Result viaRecorder;
    Result direct;
    QStringList args;
    for (int round = 0; round < rounds; ++round) {
        const QString appPath = home.path() + QStringLiteral("/recorder-%1.mp4").arg(round);
        viaRecorder += record(
            appPath, seconds, [&] { recorder.StartREC(appPath); }, [&] { recorder.StopREC(); },
            [&] { return !recorder.isRunning(); });

        QString problem;
        const QString directPath = home.path() + QStringLiteral("/direct-%1.mp4").arg(round);
        args = ffmpegRecordingArguments(
            recordingArguments(screen, QString::number(kRate), QString(), directPath),
            qEnvironmentVariable("DISPLAY"), &problem);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        direct += record(
            directPath, seconds, [&] { ffmpeg.start("ffmpeg", args, QIODevice::ReadWrite); },
            [&] { ffmpeg.write("q"); }, [&] { return ffmpeg.state() == QProcess::NotRunning; });
    }

    std::printf("Recording the screen %s, %dx%d, %d x %d s, MP4 (H.264), no microphone:\n\n",
                qPrintable(qEnvironmentVariable("DISPLAY")), window.width(), window.height(), rounds,
                seconds);
    std::printf("| path | file s | frames | expected | frames / expected | fps | CPU ms/frame "
                "|\n|---|---|---|---|---|---|---|\n");
    print("recorder + tool + ffmpeg", viaRecorder);
    print("ffmpeg directly", direct);
    const double ratio =
        (viaRecorder.cpuMs / qMax(1, viaRecorder.frames)) / (direct.cpuMs / qMax(1, direct.frames));
    std::printf("\nCPU per frame, recorder path / direct: %.3f\n", ratio);
    std::printf("ffmpeg arguments: %s\n", qPrintable(args.join(' ')));
    return 0;
}
