#pragma once

#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>
#include <string>

class QTimer;
struct AVFrame;

// What the two capture threads share: opening a camera through FFmpeg,
// the decode loop, stopping it and handing frames to the interface thread.
// The derived class converts and keeps each decoded picture.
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

    // Called on the worker thread once the stream's size is known, for every
    // decoded picture, and when the loop ends.
    virtual void allocateBuffers(int width, int height) = 0;
    virtual void processPicture(const AVFrame* picture) = 0;
    virtual void releaseBuffers() = 0;
    // Emits the frame's signal on the interface thread.
    virtual void emitFrame(const QImage& image) = 0;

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

private slots:
    // On the interface thread: emits the frame waiting to be shown.
    void flushFrame();
    // On the interface thread, every second while a camera is open.
    void checkPictures();

private:
    enum Phase { Idle, Opening, Decoding, Releasing };
    static int interruptRead(void* opaque);
    void waitForLoopEnd();
    void log(const char* text) const;
    // Logs why the loop ends early and, unless a stop was asked, reports it.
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
