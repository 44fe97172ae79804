// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/recorder.h"

#include "app/log.h"
#include "app/paths.h"
#include "capture/free_name.h"
#include "platform/audio_inputs.h"
#include "platform/camera_list.h"
#include "record/recording_repair.h"
#include "record/recording_rules.h"

#include <QDebug>
#include <QProcess>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Records the screen by running FFmpeg as a child process, steered by writing "q" to its input and
// followed through its output. getScreenDevID lists the devices to find the screen's index, which
// StartREC combines with the chosen microphone to start a recording. StopREC only asks for the
// end; the process's finished signal leads to recordingOver, which settles the file's fate and
// emits recordEnded. Listing and recording share recProcess, so starting one releases the other's
// process.
QString asciiText(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

Recorder::Recorder(QObject* parent) : QObject(parent), stopTimer(new QTimer(this))
{
    stopTimer->setSingleShot(true);
    connect(stopTimer, &QTimer::timeout, this, [this] {
        logText(
            QStringLiteral("record: the tool had not finished %1 s after q; ended").arg(stopWaitMs / 1000));
        // Killing the tool makes finished fire, so the recording still ends through recordingOver.
        recProcess->kill();
    });
}

Recorder::~Recorder()
{
    // Ends a recording quietly and waits for it. A device listing does not count as a recording;
    // deleting its QProcess ends it.
    closeRecorder();
    delete recProcess;
}

QProcess* Recorder::newProcess()
{
    releaseProcess();
    recProcess = new QProcess();
    // FFmpeg writes its log and device listing to standard error. Merged, they arrive through
    // readAllStandardOutput, where both readers look.
    recProcess->setProcessChannelMode(QProcess::MergedChannels);
    return recProcess;
}

// A run that is still going is asked to end and ended when it lingers; the
// object goes once it has.
void Recorder::releaseProcess()
{
    QProcess* old = recProcess;
    recProcess = nullptr;
    if (!old) {
        return;
    }
    // Late output or the end of the old run must not reach slots that by now work on a new
    // recProcess.
    disconnect(old, nullptr, this, nullptr);
    if (old->state() == QProcess::NotRunning) {
        old->deleteLater();
        return;
    }
    // As a child it goes with the recorder if that is destroyed first. The timer below is bound to
    // old and lapses once old is deleted.
    old->setParent(this);
    connect(old, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), old, &QObject::deleteLater);
    QTimer::singleShot(stopWaitMs, old, [old] { old->kill(); });
    old->write("q");
}

void Recorder::getScreenDevID()
{
    listing.clear();
    listingQuitSent = false;
    // StartREC compares this count with the current one to see whether the screen's index can
    // still hold.
    listedCameras = platformCameras().size();
    QProcess* process = newProcess();
    connect(process, &QProcess::readyReadStandardOutput, this, &Recorder::getScreenDevIDResult);
    process->start(getFFmpegPath(), {"-f", "avfoundation", "-list_devices", "true", "-i", "0"},
                   QIODevice::ReadWrite);
}

void Recorder::getScreenDevIDResult()
{
    auto* process = qobject_cast<QProcess*>(sender());
    if (!process) {
        return;
    }
    // Output comes in pieces that may split a line, so the whole listing so far is searched each
    // time.
    listing += process->readAllStandardOutput();
    QString line;
    const QString id = screenIdFromListing(listing, &line);
    if (!line.isEmpty()) {
        logText(line);
        // A line without a usable index is logged, and the earlier screenDevID stays.
        if (!id.isEmpty()) {
            screenDevID = id;
        }
        disconnect(process, &QProcess::readyReadStandardOutput, this, &Recorder::getScreenDevIDResult);
    }
    // One "q" ends the listing; a second could meet a tool already gone.
    if (!listingQuitSent) {
        listingQuitSent = true;
        process->write("q");
    }
}

// Sets audioDevID and returns the count from chooseMicrophone. Zero makes StartREC record without
// sound. The names are read by index up to that count, so it must not exceed the list.
int Recorder::getInputAudioDevCount()
{
    QStringList names;
    for (const AudioInput& input : audioInputs()) {
        names.append(input.name);
    }
    const MicrophoneChoice choice = chooseMicrophone(names);
    for (int i = 0; i < choice.count; ++i) {
        logText("Audio device name :" + names.at(i));
    }
    audioDevID = choice.id;
    if (choice.count > 0 && names.at(choice.count - 1) == QLatin1String("USB 2.0 Camera")) {
        qDebug() << "audioID:" << audioDevID;
        logText("audioID:" + audioDevID);
    }
    return choice.count;
}

bool Recorder::isRunning() const
{
    return recording;
}

void Recorder::StartREC(const QString& path)
{
    if (recording) {
        return;
    }
    // The screen is listed after the cameras: one that came or went since the
    // listing moved its index.
    if (platformCameras().size() != listedCameras) {
        logText(QStringLiteral("record: the cameras changed since the device listing; listing again"));
        getScreenDevID();
        // Blocks, but the output signal is still delivered during the wait, so
        // getScreenDevIDResult can update screenDevID before the arguments are built. If the wait
        // runs out, the last known index is used.
        recProcess->waitForFinished(listingWaitMs);
    }
    const int count = getInputAudioDevCount();
    // Never replace a file of the user: a taken name gets a free one.
    recordFile = freeFileName(path);
    QProcess* process = newProcess();
    if (count > 0) {
        logText("Have audio device, audioID is:" + audioDevID);
    }
    const QString program = getFFmpegPath();
    const QStringList args =
        recordingArguments(screenDevID, frameRate, count > 0 ? audioDevID : QString(), recordFile);
    const QString command = program + " " + args.join(QLatin1Char(' '));
    logText(command);
    qDebug() << "rec cmdstr:" << command;

    connect(process, &QProcess::readyReadStandardOutput, this, &Recorder::getStartRecResult);
    connect(process, &QProcess::readyReadStandardError, this, &Recorder::read_error);
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // QProcess emits no finished for a tool that never started, so the recording is closed
        // here.
        if (error == QProcess::FailedToStart) {
            fail("the tool could not start: " + recProcess->errorString());
            recordingOver();
        }
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this] {
        // Collects what is still unread first: recordingOver searches outputTail for the repair
        // reports.
        getStartRecResult();
        if (!stopAsked) {
            fail(QStringLiteral("the tool ended by itself"));
        }
        recordingOver();
    });
    // Set before start(), which may report a failure before it returns; recordingOver does nothing
    // unless recording is true.
    recording = true;
    stopAsked = false;
    failureShown = false;
    outputTail.clear();
    lastFile = RecordedFile::Finished;
    process->start(program, args, QIODevice::ReadWrite);
}

void Recorder::getStartRecResult()
{
    if (!recProcess) {
        return;
    }
    const QString text = asciiText(recProcess->readAllStandardOutput());
    if (text.isEmpty()) {
        return;
    }
    // Only the last 4096 characters are kept, enough to find a report split over two reads without
    // growing through a long recording.
    outputTail = (outputTail + text).right(4096);
    qDebug() << text;
    if (text.contains(QLatin1String("error"))) {
        fail(text.trimmed());
    }
}

void Recorder::read_error()
{
    if (recProcess) {
        qDebug() << "-------------error-------------" << recProcess->readAllStandardError();
    }
}

// Logs every reason but emits recordSignal(false) once per recording; StartREC resets that. It
// does not end the recording.
void Recorder::fail(const QString& reason)
{
    logText("Recording failed: " + reason);
    if (!failureShown) {
        failureShown = true;
        emit recordSignal(false);
    }
}

void Recorder::recordingOver()
{
    if (!recording) {
        return;
    }
    recording = false;
    stopTimer->stop();
    // The output is read byte for byte; the path in it is UTF-8.
    const QString path = QString::fromLatin1(recordFile.toUtf8());
    // Both sides hold one character per byte: an "é" in the name is the bytes C3 A9 and so two
    // characters in each. With neither report found, lastFile stays Finished.
    if (outputTail.contains(QLatin1String(kRepairedReport) + path)) {
        lastFile = RecordedFile::Repaired;
    } else if (outputTail.contains(QLatin1String(kRemovedReport) + path)) {
        lastFile = RecordedFile::Removed;
    }
    if (lastFile != RecordedFile::Finished) {
        logText(QStringLiteral("record: %1 was cut short and %2")
                    .arg(recordFile, lastFile == RecordedFile::Repaired ? "ends after its last whole second"
                                                                        : "held nothing whole; removed"));
    }
    emit recordEnded(recordFile);
}

// Returns at once; the end arrives later through finished. A repeated call is ignored, so it
// neither sends a second "q" nor extends the deadline.
void Recorder::StopREC()
{
    if (!recording || stopAsked) {
        return;
    }
    stopAsked = true;
    recProcess->write("q");
    stopTimer->start(stopWaitMs);
}

void Recorder::closeRecorder()
{
    if (!recording) {
        return;
    }
    // Keeps recordSignal and recordEnded from going out. Signals from recProcess still arrive, so
    // recordingOver may run during the wait.
    const QSignalBlocker quiet(this);
    StopREC();
    // No event loop runs during this wait, so stopTimer cannot fire and the kill is done here.
    if (!recProcess->waitForFinished(stopWaitMs)) {
        recProcess->kill();
        recProcess->waitForFinished(1000);
    }
    recording = false;
    stopTimer->stop();
}
