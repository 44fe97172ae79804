#pragma once

#include "camera/camera_thread.h"
#include "camera/frame_snapshot.h"
#include "camera/rgb_converter.h"

#include <QImage>

#include <mutex>
#include <string>
#include <vector>

struct FailureReport;

// The assist camera's capture thread: decodes and converts like the main one,
// without rotation or overlay. Its one buffer is both the preview source and
// the frame others copy for assist stills and picture-in-picture.
class IVideoTwoThread : public CameraThread
{
    Q_OBJECT

public:
    explicit IVideoTwoThread(QObject* parent = nullptr);
    ~IVideoTwoThread() override;

    // The latest frame (no areas), copied under frameLock; empty while none.
    FrameSnapshot takeSnapshot();

    // The latest frame as a still at path or a free name beside it (defined
    // in src/capture): the path written; empty when the thread is not
    // running, has no frame yet or the write failed, *failure saying why.
    std::string CaptureImage(const std::string& path, FailureReport* failure = nullptr);

    // Guards rgbBuf, frameWidth and frameHeight.
    std::mutex frameLock;

signals:
    void sgImageTwo(QImage image);

protected:
    void allocateBuffers(int width, int height) override;
    void processPicture(const AVFrame* picture) override;
    void releaseBuffers() override;
    void emitFrame(const QImage& image) override { emit sgImageTwo(image); }

private:
    RgbConverter converter;
    int streamWidth = 0;
    int streamHeight = 0;

    // Under frameLock (the worker, its only writer, reads it without)
    std::vector<unsigned char> rgbBuf;
    int frameWidth = 0;
    int frameHeight = 0;
};
