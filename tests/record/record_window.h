// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real window in Record mode under the X server: a small virtual camera
// so that start-up finds one, the companion tool beside the test executable
// as beside the installed application, and read-backs of what a recording
// left (ffprobe, the log, the image list, the message boxes).

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "record/movie_probe.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

namespace recordtest {

inline QByteArray readLog()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

template <typename T> T* widget(MainWindow* window, const char* name)
{
    return window->findChild<T*>(QString::fromLatin1(name));
}

// The "Recording failed!" boxes on show, in English or in Chinese.
inline int failureBoxes(MainWindow* window)
{
    int n = 0;
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        const bool failed = box->text() == QLatin1String("Recording failed!") ||
                            box->text() == QString::fromUtf8("录像失败！");
        n += box->isVisible() && failed ? 1 : 0;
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

// Start, about seconds of recording, Stop, and the wait until the file is
// finished and listed. Returns the seconds between the two presses.
// The movie files under the save folder (a recording may go into a folder
// of its own name).
inline QStringList moviesUnderSaveFolder()
{
    QStringList files;
    QDirIterator it(SaveFolderPath, {"*.mov", "*.avi", "*.mp4"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    return files;
}

struct RecordedTime
{
    double sinceFirstBytes = 0; // from the movie's first bytes on disk to Stop
    double sinceStart = 0;      // from Start to Stop, what the clock counted
};

// Records for about seconds after the movie's first bytes are on disk, then
// stops. A loaded machine can take a second or more to start ffmpeg's screen
// grab, which is no part of the recording.
inline RecordedTime recordFor(MainWindow* window, int seconds)
{
    auto* start = widget<QToolButton>(window, "Bt_StartRec");
    auto* stop = widget<QToolButton>(window, "Bt_StopRec");
    const QStringList before = moviesUnderSaveFolder();
    QElapsedTimer sinceStart;
    start->click();
    sinceStart.start();
    (void)QTest::qWaitFor(
        [&] {
            for (const QString& file : moviesUnderSaveFolder()) {
                if (!before.contains(file) && QFileInfo(file).size() > 0) {
                    return true;
                }
            }
            return !isRecord;
        },
        20000);
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(seconds * 1000);
    stop->click();
    const RecordedTime recorded{clock.nsecsElapsed() / 1e9, sinceStart.nsecsElapsed() / 1e9};
    (void)QTest::qWaitFor([&] { return start->isEnabled(); }, 20000);
    return recorded;
}

// Waits for the device listing of start-up to have reported the screen.
inline bool screenListed()
{
    return QTest::qWaitFor([] { return readLog().contains("Capture screen 0"); }, 20000);
}

} // namespace recordtest
