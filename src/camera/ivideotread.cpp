#include "camera/ivideotread.h"

#include "app/globals.h"

#include <QDebug>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr CameraThread::Names kNames{"openCamera start", "openCamera end",   "closeCamera start",
                                     "closeCamera end",  "videoThread->end", false};

// A turn works in square tiles, reading each source row piece in order, so
// that the tile's rows read and the destination rows written stay in cache.
constexpr int kTile = 32;

inline void copyPixel(unsigned char* dst, const unsigned char* src)
{
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

// A quarter turn: the pixel (x, y) of the source goes to the destination
// pixel target(x, y); the pixels of one source row land one destination row
// apart, rowStep bytes (negative upwards).
template <typename Target>
void turnQuarter(unsigned char* dst, const unsigned char* src, int w, int h, Target target, ptrdiff_t rowStep)
{
    if (!dst || !src || w < 1) {
        return;
    }
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            for (int y = y0; y < y1; ++y) {
                const unsigned char* in = src + (size_t(y) * w + x0) * 3;
                unsigned char* out = dst + target(x0, y) * 3;
                for (int x = x0; x < x1; ++x) {
                    copyPixel(out, in);
                    in += 3;
                    out += rowStep;
                }
            }
        }
    }
}

} // namespace

IVideoTread::IVideoTread(QObject* parent) : CameraThread(parent, &isOpenCamera, kNames) {}

IVideoTread::~IVideoTread()
{
    stopForDestruction();
}

void IVideoTread::setManualCutRect(int x, int y, int width, int height)
{
    manualCutRect[0] = x;
    manualCutRect[1] = y;
    manualCutRect[2] = width;
    manualCutRect[3] = height;
}

FrameSnapshot IVideoTread::takeSnapshot()
{
    FrameSnapshot snapshot;
    std::lock_guard<std::mutex> lock(frameLock);
    if (captureBuf.empty() || frameWidth < 1 || frameHeight < 1) {
        return snapshot;
    }
    snapshot.rgb.assign(captureBuf.begin(), captureBuf.begin() + size_t(frameWidth) * frameHeight * 3);
    snapshot.width = frameWidth;
    snapshot.height = frameHeight;
    snapshot.areaCount = areaCount;
    for (int a = 0; a < 8; ++a) {
        for (int c = 0; c < 4; ++c) {
            snapshot.areaPoints[a][c] = cv::Point(areaPoints[a][c][0], areaPoints[a][c][1]);
        }
    }
    return snapshot;
}

bool IVideoTread::readLatestFrame(const std::function<void(const unsigned char*, int, int)>& reader)
{
    std::lock_guard<std::mutex> lock(frameLock);
    if (captureBuf.empty() || frameWidth < 1 || frameHeight < 1) {
        return false;
    }
    reader(captureBuf.data(), frameWidth, frameHeight);
    return true;
}

int IVideoTread::DrawingEdge(unsigned char* buf, int width, int height, int mode, unsigned char* stillCopy)
{
    const int found = edgeDetector.findAndOutline(buf, width, height, mode, areaPoints, stillCopy);
    if (found < 1) {
        return -1;
    }
    areaCount = found;
    return 0;
}

void IVideoTread::NoMirrorRotate90(unsigned char* dst, unsigned char* src, int width, int height)
{
    // Source row y becomes destination column h-1-y, downwards.
    turnQuarter(
        dst, src, width, height, [height](int x, int y) { return size_t(x) * height + (height - 1 - y); },
        ptrdiff_t(height) * 3);
}

void IVideoTread::NoMirrorRotate180(unsigned char* dst, unsigned char* src, int width, int height)
{
    if (!dst || !src || height < 1 || width < 1) {
        return;
    }
    const size_t pixels = size_t(width) * height;
    const unsigned char* in = src;
    unsigned char* out = dst + (pixels - 1) * 3;
    for (size_t i = 0; i < pixels; ++i) {
        copyPixel(out, in);
        in += 3;
        out -= 3;
    }
}

void IVideoTread::NoMirrorRotate270(unsigned char* dst, unsigned char* src, int width, int height)
{
    // Source row y becomes destination column y, upwards.
    turnQuarter(
        dst, src, width, height, [width, height](int x, int y) { return size_t(width - 1 - x) * height + y; },
        -ptrdiff_t(height) * 3);
}

void IVideoTread::allocateBuffers(int width, int height)
{
    streamWidth = width;
    streamHeight = height;
    const size_t bytes = size_t(width) * height * 3;
    rgbBuf.assign(bytes, 0);
    rotateBuf.assign(bytes, 0);
    std::lock_guard<std::mutex> lock(frameLock);
    captureBuf.assign(bytes, 0);
}

void IVideoTread::processPicture(const AVFrame* picture)
{
    const int W = streamWidth, H = streamHeight;
    scaler = sws_getCachedContext(scaler, picture->width, picture->height, AVPixelFormat(picture->format), W,
                                  H, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler) {
        return;
    }
    uint8_t* planes[4] = {rgbBuf.data(), nullptr, nullptr, nullptr};
    int strides[4] = {W * 3, 0, 0, 0};
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);

    unsigned char* source = rotateBuf.data();
    int fw = W, fh = H;
    switch (rotateAngle.load()) {
    case 0:
        source = rgbBuf.data();
        break;
    case 90:
        NoMirrorRotate90(rotateBuf.data(), rgbBuf.data(), W, H);
        fw = H;
        fh = W;
        break;
    case 180:
        NoMirrorRotate180(rotateBuf.data(), rgbBuf.data(), W, H);
        break;
    case 270:
        NoMirrorRotate270(rotateBuf.data(), rgbBuf.data(), W, H);
        fw = H;
        fh = W;
        break;
    default:
        return;
    }
    {
        std::lock_guard<std::mutex> lock(frameLock);
        frameWidth = fw;
        frameHeight = fh;
        const int mode = cutMode;
        bool copied = false;
        if (mode == 1 || mode == 3) {
            try {
                DrawingEdge(source, fw, fh, mode, captureBuf.data());
                copied = true;
            } catch (const std::exception& e) {
                // The frame still goes to stills and the preview, without areas.
                qWarning() << "live detection failed:" << e.what();
            }
        }
        if (!copied) {
            std::memcpy(captureBuf.data(), source, captureBuf.size());
        }
    }
    deliverFrame(QImage(source, fw, fh, fw * 3, QImage::Format_RGB888).copy());
}

void IVideoTread::releaseBuffers()
{
    sws_freeContext(scaler);
    scaler = nullptr;
    rgbBuf = {};
    rotateBuf = {};
    edgeDetector = DocumentEdgeDetector();
    std::lock_guard<std::mutex> lock(frameLock);
    captureBuf = {};
    frameWidth = 0;
    frameHeight = 0;
    areaCount = 0;
}
