// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/frame_snapshot.h"
#include "camera/rgb_converter.h"
#include "imaging/document_edges.h"

#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class QTimer;
struct AVFrame;

// What the two capture threads share: opening a camera through FFmpeg, the
// decode loop, the RGB24 conversion, the latest frame kept for stills,
// stopping it and handing frames to the interface thread. The derived class
// may turn and draw on each picture.
class CameraThread : public QThread
{
    Q_OBJECT

public:
    // The lines that tell the two threads apart in the debug output and the log.
    struct Names
    {
        const char* openStart;
        const char* openEnd;
        const char* closeStart;
        const char* closeEnd;
        const char* runEnd;
        bool assist;
    };

    ~CameraThread() override;

    // Stores the texts and starts the decode loop. A loop that already runs
    // with the same texts goes on; one with other texts is stopped first.
    void openCamera(std::string devIndex, std::string videoSize, std::string frameRate);
    // Asks the loop to stop and waits until the thread has ended: at most
    // 1200 ms, longer only while the loop is still releasing the camera.
    void closeCamera();

    // The latest frame with its size (and what the derived class adds to
    // it), copied under frameLock; empty while no frame is held.
    FrameSnapshot takeSnapshot();

    // Guards the kept frame (stillImage, outlineUndo, frameWidth,
    // frameHeight, frameNumber) and what the derived class keeps with it.
    std::mutex frameLock;

    // Process-wide flag this camera reports on.
    std::atomic<bool>& openFlag() const { return *isOpenFlag; }

    // The decode loop goes on while true.
    std::atomic<bool> isRunning{false};

    // A camera that delivers no picture for this long is reported.
    static constexpr int kPictureLostMs = 5000;

signals:
    // The camera did not open (FFmpeg's reason), without being asked to stop.
    void openFailed(const QString& reason);
    // An open camera has delivered no picture for kPictureLostMs, or its
    // loop ended by itself; once per silence.
    void pictureLost(const QString& reason);

protected:
    CameraThread(QObject* parent, std::atomic<bool>* openFlag, const Names& names);

    void run() override;

    // On the worker thread, for every decoded picture: the picture in RGB24,
    // in a new image of FFmpeg's padded layout; null when it could not be.
    // By default at the stream's size, unturned.
    virtual QImage convertPicture(const AVFrame* picture);
    // With frameLock held, before the image is kept and shared (so bits()
    // does not detach): draws on it, recording in undo what it covers.
    virtual void markFrame(QImage& /*image*/, OutlineUndo& /*undo*/) {}
    // With frameLock held, as the converted picture is kept: the decoded
    // picture it came from, valid only during the call.
    virtual void keepDecoded(const AVFrame* /*picture*/) {}
    // With frameLock held, on a snapshot of the kept frame.
    virtual void addToSnapshot(FrameSnapshot& /*snapshot*/) const {}
    // When the loop ends, with frameLock held: frees what the derived class
    // keeps.
    virtual void releaseBuffers() {}
    // Emits the frame's signal on the interface thread.
    virtual void emitFrame(const QImage& image) = 0;

    // The kept frame, packed and without outline, into frameWidth *
    // frameHeight * 3 bytes; frameLock held.
    void copyStill(unsigned char* packed) const;

    // For the derived destructors: stops the loop and waits for its end,
    // however long the release takes, before the buffers go away.
    void stopForDestruction();

    // Hands a finished frame to the interface thread. While one is still
    // waiting to be shown, a newer one replaces it: frames never pile up.
    void deliverFrame(QImage image);

    QString deviceText;
    std::string devIndex;
    std::string videoSize;
    std::string frameRateText;

    // Worker-only.
    RgbConverter converter;
    int streamWidth = 0;
    int streamHeight = 0;
    // Pictures decoded since the stream was last opened.
    std::uint64_t picturesInPass = 0;

    // Under frameLock. The shown picture, never written after it was handed
    // over, and what its outline covers.
    QImage stillImage;
    OutlineUndo outlineUndo;
    int frameWidth = 0;
    int frameHeight = 0;
    // Grows with every kept frame, across reopenings too; starts at 1.
    std::uint64_t frameNumber = 0;

private slots:
    // On the interface thread: emits the frame waiting to be shown.
    void flushFrame();
    // On the interface thread, every second while a camera is open.
    void checkPictures();

private:
    enum Phase { Idle, Opening, Decoding, Releasing };
    enum class LoopEnd { Stopped, Failed, SourceEnded };
    // What one run of the loop opens.
    struct Stream;
    static int interruptRead(void* opaque);
    // The steps of run(): each false when the loop cannot go on (failed()
    // said why).
    bool openInput(Stream& stream);
    bool openDecoder(Stream& stream);
    LoopEnd decodeLoop(Stream& stream);
    // False when the loop cannot go on; a packet the decoder refuses is skipped.
    bool decodePacket(Stream& stream);
    // For a paced input: sleeps until the packet's time, or a stop.
    void waitForPacketTime(Stream& stream);
    // Converts, marks and keeps one picture and hands it over.
    void keepPicture(const AVFrame* picture);
    void releaseFrames();

    void waitForLoopEnd();
    void log(const char* text) const;
    // To the debug output and the log.
    void say(const QString& line) const;
    // Says why the picture stops and keeps it for the watchdog's report.
    void reportProblem(const QString& reason);
    // Reports why the loop ends early and, unless a stop was asked, emits it.
    void failed(const QString& reason);
    void noteProblem(const QString& reason);
    void askToStop();

    std::atomic<bool>* isOpenFlag;
    Names names;
    std::atomic<int> phase{Idle};
    std::atomic<QImage*> pendingFrame{nullptr};

    QTimer* watchdog;
    std::atomic<bool> stopAsked{false};
    std::atomic<bool> reachedDecoding{false};
    std::atomic<bool> loopEnded{false};
    std::atomic<qint64> lastPictureMs{0};
    bool lostReported = false;
    std::mutex problemLock;
    QString lastProblem; // under problemLock
    // Held while the queued flushFrame call is posted, and taken by
    // flushFrame: the posted call is complete before it runs, also for
    // ThreadSanitizer, which cannot see the lock of Qt's event queue.
    std::mutex handOver;
};

// Registers FFmpeg's input devices once per process.
void registerCameraInputs();
