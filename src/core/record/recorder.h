// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QProcess;
class QTimer;

// What a recording run left of its file.
enum class RecordedFile {
    Finished, // whole, or never made
    Repaired, // cut short, ends after its last whole piece
    Removed,  // cut short with nothing whole: no file
};

// Records the screen, with the camera's microphone when one is found, through
// the external tool: builds its arguments, starts it, watches its output for
// "error" and finishes the file by typing "q". Everything runs on the thread
// that owns it; the tool reports through process signals.
class Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Recorder(QObject* parent = nullptr);
    // Finishes a running recording (bounded) before the object goes.
    ~Recorder() override;

    // Starts the device listing that yields the screen's device id.
    void getScreenDevID();
    // Looks for the camera's microphone: sets audioDevID, returns the number
    // of inputs looked at (0 only when there is no input at all).
    int getInputAudioDevCount();
    // Starts recording into path, or into a free name beside it when path is
    // taken; recordPath() tells which. When a camera came or went since the
    // device listing, lists again first (waiting at most listingWaitMs).
    void StartREC(const QString& path);
    // Types "q" for the tool, which finishes the file and ends; recordEnded
    // follows. A tool that has not ended after stopWaitMs is ended.
    void StopREC();
    // At shutdown: StopREC and wait (bounded) until the file is finished.
    void closeRecorder();

    bool isRunning() const;
    const QString& recordPath() const { return recordFile; }
    const QString& screenId() const { return screenDevID; }
    const QString& audioId() const { return audioDevID; }
    // Of the run that ended last (known at recordEnded).
    RecordedFile recordedFile() const { return lastFile; }

    // How long the tool may take to finish the file after "q", and to list
    // the devices again at a Start after a camera came or went.
    static constexpr int stopWaitMs = 10000;
    static constexpr int listingWaitMs = 3000;

signals:
    // false: the tool reported an error or could not run; once per run.
    void recordSignal(bool result);
    // The recording's tool has ended, asked to or by itself (after a false
    // recordSignal); path is its file, which may not exist.
    void recordEnded(const QString& path);

private slots:
    void getScreenDevIDResult();
    void getStartRecResult();
    void read_error();

private:
    QProcess* newProcess();
    void releaseProcess();
    void fail(const QString& reason);
    void recordingOver();

    QString recordFile;
    QProcess* recProcess = nullptr;
    QTimer* stopTimer = nullptr;
    QString screenDevID = QStringLiteral("1");
    QString frameRate = QStringLiteral("30");
    QString audioDevID = QStringLiteral("0");
    QByteArray listing;
    QString outputTail; // the end of the run's output, where its reports are
    RecordedFile lastFile = RecordedFile::Finished;
    bool listingQuitSent = false;
    int listedCameras = -1;
    bool recording = false;
    bool stopAsked = false;
    bool failureShown = false;
};
