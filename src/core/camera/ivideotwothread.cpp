#include "camera/ivideotwothread.h"

#include "app/globals.h"

namespace {

constexpr CameraThread::Names kNames{"openCameraTwo start", "openCameraTwo end",   "closeCameraTwo start",
                                     "closeCameraTwo end",  "videoTwoThread->end", true};

} // namespace

IVideoTwoThread::IVideoTwoThread(QObject* parent) : CameraThread(parent, &isOpenCameraTwo, kNames) {}

IVideoTwoThread::~IVideoTwoThread()
{
    stopForDestruction();
}

FrameSnapshot IVideoTwoThread::takeSnapshot()
{
    FrameSnapshot snapshot;
    std::lock_guard<std::mutex> lock(frameLock);
    if (rgbBuf.empty() || frameWidth < 1 || frameHeight < 1) {
        return snapshot;
    }
    snapshot.rgb.assign(rgbBuf.begin(), rgbBuf.begin() + size_t(frameWidth) * frameHeight * 3);
    snapshot.width = frameWidth;
    snapshot.height = frameHeight;
    return snapshot;
}

void IVideoTwoThread::allocateBuffers(int width, int height)
{
    streamWidth = width;
    streamHeight = height;
    std::lock_guard<std::mutex> lock(frameLock);
    rgbBuf.assign(size_t(width) * height * 3, 0);
}

void IVideoTwoThread::processPicture(const AVFrame* picture)
{
    const int W = streamWidth, H = streamHeight;
    {
        std::lock_guard<std::mutex> lock(frameLock);
        if (!converter.convert(picture, W, H)) {
            return;
        }
        converter.copyPacked(rgbBuf.data());
        frameWidth = W;
        frameHeight = H;
    }
    deliverFrame(QImage(rgbBuf.data(), W, H, W * 3, QImage::Format_RGB888).copy());
}

void IVideoTwoThread::releaseBuffers()
{
    converter.release();
    std::lock_guard<std::mutex> lock(frameLock);
    rgbBuf = {};
    frameWidth = 0;
    frameHeight = 0;
}
