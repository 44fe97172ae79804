#pragma once

// The real window in Record mode under the X server: a small virtual camera
// so that start-up finds one, the companion tool beside the test executable
// as beside the installed application, and read-backs of what a recording
// left (ffprobe, the log, the image list, the message boxes).

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>

namespace recordtest {

inline QByteArray readLog()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A still camera of 320x240 at 5 fps: start-up finds it and asks nothing.
inline bool useSmallCamera()
{
    const QString folder = privateDocuments() + "/camera";
    QDir().mkpath(folder);
    QImage page(320, 240, QImage::Format_RGB888);
    page.fill(Qt::white);
    QFile ini(folder + "/cameras.ini");
    if (!page.save(folder + "/page.png") || !ini.open(QIODevice::WriteOnly)) {
        return false;
    }
    ini.write("[rec]\nname=Record test camera\nvid=CA1E\npid=0119\nsource=page.png\nmodes=320x240@5\n");
    qputenv("CALMERIX_VIRTUAL_CAMERAS", (folder + "/cameras.ini").toUtf8());
    return true;
}

template <typename T> T* widget(MainWindow* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// The "Recording failed!" boxes on show.
inline int failureBoxes(MainWindow* window)
{
    int n = 0;
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        n += box->isVisible() && box->text() == QLatin1String("Recording failed!") ? 1 : 0;
    }
    return n;
}

inline void closeBoxes(MainWindow* window)
{
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        box->accept();
    }
    QCoreApplication::processEvents();
}

struct Movie
{
    QString format;
    int width = 0;
    int height = 0;
    double duration = 0;
    QString brand; // the major brand of an MP4 or QuickTime file
    bool audio = false;
};

// What ffprobe reads from the file.
inline Movie probeMovie(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-show_entries",
                   "format=format_name,duration:format_tags=major_brand:stream=codec_type,width,height",
                   "-of", "default=noprint_wrappers=1", path});
    Movie movie;
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        return movie;
    }
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "format_name") {
            movie.format = value;
        } else if (key == "TAG:major_brand") {
            movie.brand = value.trimmed();
        } else if (key == "duration") {
            movie.duration = value.toDouble();
        } else if (key == "width" && value.toInt() > 0) {
            movie.width = value.toInt();
        } else if (key == "height" && value.toInt() > 0) {
            movie.height = value.toInt();
        } else if (key == "codec_type" && value == "audio") {
            movie.audio = true;
        }
    }
    return movie;
}

// The whole file decodes without an error.
inline bool playsThrough(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-f", "null", "-"});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && ffmpeg.readAll().trimmed().isEmpty();
}

// Start, about seconds of recording, Stop, and the wait until the file is
// finished and listed. Returns the seconds between the two presses.
inline double recordFor(MainWindow* window, int seconds)
{
    auto* start = widget<QToolButton>(window, "Bt_StartRec");
    auto* stop = widget<QToolButton>(window, "Bt_StopRec");
    QElapsedTimer clock;
    start->click();
    clock.start();
    QTest::qWait(seconds * 1000);
    stop->click();
    const double elapsed = clock.nsecsElapsed() / 1e9;
    (void)QTest::qWaitFor([&] { return start->isEnabled(); }, 20000);
    return elapsed;
}

// Waits for the device listing of start-up to have reported the screen.
inline bool screenListed()
{
    return QTest::qWaitFor([] { return readLog().contains("Capture screen 0"); }, 20000);
}

} // namespace recordtest
