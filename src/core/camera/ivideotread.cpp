// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/ivideotread.h"

#include "app/globals.h"

#include <QDebug>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

namespace {

constexpr CameraThread::Names kNames{"openCamera start", "openCamera end",   "closeCamera start",
                                     "closeCamera end",  "videoThread->end", false};

// A quarter turn works in square tiles of kTile pixels: the tile's source
// rows and destination rows stay in the first-level cache.
constexpr int kTile = 16;

inline void copyPixel(unsigned char* dst, const unsigned char* src)
{
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

// Bytes from one row to the next: stride, or packed rows when 0.
inline ptrdiff_t rowBytes(int width, ptrdiff_t stride)
{
    return stride > 0 ? stride : ptrdiff_t(width) * 3;
}

// count pixels written one after another from out, read from in, step bytes
// apart. With spare, each pixel but the last moves as one 4-byte word: the
// byte after it is read from the pixel beside it in the source row and
// written over the next destination pixel, which the next word overwrites.
inline void turnRun(unsigned char* out, const unsigned char* in, int count, ptrdiff_t step, bool spare)
{
    int i = 0;
    if (spare) {
        for (; i + 1 < count; ++i) {
            uint32_t word;
            std::memcpy(&word, in, 4);
            std::memcpy(out, &word, 4);
            out += 3;
            in += step;
        }
    }
    for (; i < count; ++i) {
        copyPixel(out, in);
        out += 3;
        in += step;
    }
}

// A quarter turn, destination row by destination row within each tile: the
// source column x becomes destination row x (clockwise: read upwards) or
// w-1-x (anticlockwise: read downwards).
void turnQuarter(unsigned char* dst, const unsigned char* src, int w, int h, ptrdiff_t srcStride,
                 ptrdiff_t dstStride, bool clockwise)
{
    if (!dst || !src || w < 1 || h < 1) {
        return;
    }
    const ptrdiff_t in = rowBytes(w, srcStride), out = rowBytes(h, dstStride);
    for (int x0 = 0; x0 < w; x0 += kTile) {
        const int x1 = std::min(w, x0 + kTile);
        for (int y0 = 0; y0 < h; y0 += kTile) {
            const int n = std::min(h, y0 + kTile) - y0;
            for (int x = x0; x < x1; ++x) {
                // The 4-byte read takes the first byte of pixel x + 1.
                const bool spare = x + 1 < w;
                if (clockwise) {
                    turnRun(dst + x * out + ptrdiff_t(h - y0 - n) * 3, src + (y0 + n - 1) * in + x * 3, n,
                            -in, spare);
                } else {
                    turnRun(dst + (w - 1 - x) * out + ptrdiff_t(y0) * 3, src + y0 * in + x * 3, n, in, spare);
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
    av_frame_free(&decodedPicture);
}

void IVideoTread::setManualCutRect(int x, int y, int width, int height)
{
    manualCutRect[0] = x;
    manualCutRect[1] = y;
    manualCutRect[2] = width;
    manualCutRect[3] = height;
}

HeldFrame IVideoTread::holdLatestFrame()
{
    HeldFrame held;
    std::lock_guard<std::mutex> lock(frameLock);
    if (stillImage.isNull() || frameWidth < 1 || frameHeight < 1) {
        return held;
    }
    held.image = stillImage;
    held.outline = outlineUndo;
    held.areaCount = areaCount;
    for (int a = 0; a < 8; ++a) {
        for (int c = 0; c < 4; ++c) {
            held.areaPoints[a][c] = cv::Point(areaPoints[a][c][0], areaPoints[a][c][1]);
        }
    }
    return held;
}

int IVideoTread::DrawingEdge(unsigned char* buf, int width, int height, int mode, OutlineUndo* undo,
                             ptrdiff_t stride)
{
    const int found = edgeDetector.findAndOutline(buf, width, height, mode, areaPoints, undo, size_t(stride));
    if (found < 1) {
        return -1;
    }
    areaCount = found;
    return 0;
}

void IVideoTread::NoMirrorRotate90(unsigned char* dst, unsigned char* src, int width, int height,
                                   ptrdiff_t srcStride, ptrdiff_t dstStride)
{
    turnQuarter(dst, src, width, height, srcStride, dstStride, true);
}

void IVideoTread::NoMirrorRotate180(unsigned char* dst, unsigned char* src, int width, int height,
                                    ptrdiff_t srcStride, ptrdiff_t dstStride)
{
    if (!dst || !src || height < 1 || width < 1) {
        return;
    }
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = src + y * rowBytes(width, srcStride);
        unsigned char* out = dst + (height - 1 - y) * rowBytes(width, dstStride) + (width - 1) * 3;
        for (int x = 0; x < width; ++x) {
            copyPixel(out, in);
            in += 3;
            out -= 3;
        }
    }
}

void IVideoTread::NoMirrorRotate270(unsigned char* dst, unsigned char* src, int width, int height,
                                    ptrdiff_t srcStride, ptrdiff_t dstStride)
{
    turnQuarter(dst, src, width, height, srcStride, dstStride, false);
}

QImage IVideoTread::convertPicture(const AVFrame* picture)
{
    const int W = streamWidth, H = streamHeight;
    const int angle = rotateAngle.load();
    if (angle == 0) {
        turnedImages.release();
        return CameraThread::convertPicture(picture);
    }
    if ((angle != 90 && angle != 180 && angle != 270) || !converter.convert(picture, W, H)) {
        return QImage();
    }
    QImage image = angle == 180 ? turnedImages.image(W, H) : turnedImages.image(H, W);
    if (image.isNull()) {
        return image;
    }
    unsigned char* out = image.bits();
    const ptrdiff_t outStride = image.bytesPerLine();
    if (angle == 90) {
        NoMirrorRotate90(out, converter.rows(), W, H, converter.stride(), outStride);
    } else if (angle == 180) {
        NoMirrorRotate180(out, converter.rows(), W, H, converter.stride(), outStride);
    } else {
        NoMirrorRotate270(out, converter.rows(), W, H, converter.stride(), outStride);
    }
    return image;
}

void IVideoTread::markFrame(QImage& image, OutlineUndo& undo)
{
    const int mode = cutMode;
    if (!CropMode::cutsDocuments(mode)) {
        return;
    }
    try {
        DrawingEdge(image.bits(), image.width(), image.height(), mode, &undo, image.bytesPerLine());
    } catch (const std::exception& e) {
        // The frame still goes to stills and the preview, without areas.
        qWarning() << "live detection failed:" << e.what();
    }
}

void IVideoTread::addToSnapshot(FrameSnapshot& snapshot) const
{
    snapshot.areaCount = areaCount;
    for (int a = 0; a < 8; ++a) {
        for (int c = 0; c < 4; ++c) {
            snapshot.areaPoints[a][c] = cv::Point(areaPoints[a][c][0], areaPoints[a][c][1]);
        }
    }
}

void IVideoTread::releaseBuffers()
{
    turnedImages.release();
    edgeDetector = DocumentEdgeDetector();
    readerRows = {};
    av_frame_unref(decodedPicture);
    areaCount = 0;
}
