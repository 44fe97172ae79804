/*
 * Turns each decoded camera picture into an upright RGB frame for the preview and for stills. On
 * the capture thread processPicture converts the picture, turns it by rotateAngle, runs edge
 * detection in some modes, fills captureBuf and delivers a copy to the base class. takeSnapshot
 * and readLatestFrame serve other threads from captureBuf. frameLock guards captureBuf, the frame
 * size and the found areas, while the work buffers belong to the capture thread alone and need no
 * lock.
 */
#include "camera/ivideotread.h"

#include "app/globals.h"

#include <QDebug>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>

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

// Bytes from one source row to the next: srcStride, or packed rows when 0.
inline size_t rowBytes(int width, ptrdiff_t srcStride)
{
    // A width of 640 with stride 0 gives 1920 bytes; a negative stride is also taken as packed.
    return srcStride > 0 ? size_t(srcStride) : size_t(width) * 3;
}

// A quarter turn: the pixel (x, y) of the source goes to the destination
// pixel target(x, y); the pixels of one source row land one destination row
// apart, rowStep bytes (negative upwards).
template <typename Target>
void turnQuarter(unsigned char* dst, const unsigned char* src, int w, int h, ptrdiff_t srcStride,
                 Target target, ptrdiff_t rowStep)
{
    if (!dst || !src || w < 1) {
        return;
    }
    // With a width of 100 the tiles start at 0, 32, 64 and 96, and std::min cuts the last one to 4
    // pixels. A height below 1 skips the loop, so it needs no test above.
    for (int y0 = 0; y0 < h; y0 += kTile) {
        const int y1 = std::min(h, y0 + kTile);
        for (int x0 = 0; x0 < w; x0 += kTile) {
            const int x1 = std::min(w, x0 + kTile);
            for (int y = y0; y < y1; ++y) {
                const unsigned char* in = src + size_t(y) * rowBytes(w, srcStride) + size_t(x0) * 3;
                // The target is worked out once per row piece; after that each pixel costs just
                // one addition of rowStep.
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

// The base class gets the address of the global isOpenCamera flag, which the window reads to see
// whether frames arrive.
IVideoTread::IVideoTread(QObject* parent) : CameraThread(parent, &isOpenCamera, kNames) {}

IVideoTread::~IVideoTread()
{
    // Has to happen here, while the buffers and overrides that the loop uses still exist.
    stopForDestruction();
}

void IVideoTread::setManualCutRect(int x, int y, int width, int height)
{
    manualCutRect[0] = x;
    manualCutRect[1] = y;
    manualCutRect[2] = width;
    manualCutRect[3] = height;
}

// Copies pixels, size and areas under one lock, so they belong together. The result stays empty
// when there is no frame.
FrameSnapshot IVideoTread::takeSnapshot()
{
    FrameSnapshot snapshot;
    std::lock_guard<std::mutex> lock(frameLock);
    if (captureBuf.empty() || frameWidth < 1 || frameHeight < 1) {
        return snapshot;
    }
    // A quarter turn swaps width and height but keeps their product, so captureBuf is large enough
    // for every angle.
    snapshot.rgb.assign(captureBuf.begin(), captureBuf.begin() + size_t(frameWidth) * frameHeight * 3);
    snapshot.width = frameWidth;
    snapshot.height = frameHeight;
    snapshot.areaCount = areaCount;
    // All eight slots are copied whatever areaCount says; the count tells how many a reader may
    // use.
    for (int a = 0; a < 8; ++a) {
        for (int c = 0; c < 4; ++c) {
            snapshot.areaPoints[a][c] = cv::Point(areaPoints[a][c][0], areaPoints[a][c][1]);
        }
    }
    return snapshot;
}

// The reader runs with frameLock held. Its pointer is valid during the call alone, calling back
// into takeSnapshot would deadlock, and a slow reader holds up the capture thread.
bool IVideoTread::readLatestFrame(const std::function<void(const unsigned char*, int, int)>& reader)
{
    std::lock_guard<std::mutex> lock(frameLock);
    if (captureBuf.empty() || frameWidth < 1 || frameHeight < 1) {
        return false;
    }
    reader(captureBuf.data(), frameWidth, frameHeight);
    return true;
}

// The caller must hold frameLock, as areaPoints, areaCount and the still copy are written here.
// When nothing is found, areaCount keeps its earlier value.
int IVideoTread::DrawingEdge(unsigned char* buf, int width, int height, int mode, unsigned char* stillCopy)
{
    const int found = edgeDetector.findAndOutline(buf, width, height, mode, areaPoints, stillCopy);
    if (found < 1) {
        return -1;
    }
    areaCount = found;
    return 0;
}

// For a 4x3 source the pixel (0,0) goes to index 2, the end of the first destination row, and
// (1,0) to index 5, one row of 3 pixels further down.
void IVideoTread::NoMirrorRotate90(unsigned char* dst, unsigned char* src, int width, int height,
                                   ptrdiff_t srcStride)
{
    // Source row y becomes destination column h-1-y, downwards.
    turnQuarter(
        dst, src, width, height, srcStride,
        [height](int x, int y) { return size_t(x) * height + (height - 1 - y); }, ptrdiff_t(height) * 3);
}

void IVideoTread::NoMirrorRotate180(unsigned char* dst, unsigned char* src, int width, int height,
                                    ptrdiff_t srcStride)
{
    if (!dst || !src || height < 1 || width < 1) {
        return;
    }
    // Starts at the last pixel and walks backwards: a 4x3 frame begins at byte 33.
    unsigned char* out = dst + (size_t(width) * height - 1) * 3;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = src + size_t(y) * rowBytes(width, srcStride);
        for (int x = 0; x < width; ++x) {
            copyPixel(out, in);
            in += 3;
            out -= 3;
        }
    }
}

// For a 4x3 source the pixel (0,0) goes to index 9, the start of the last destination row, and
// (1,0) to index 6, one row higher.
void IVideoTread::NoMirrorRotate270(unsigned char* dst, unsigned char* src, int width, int height,
                                    ptrdiff_t srcStride)
{
    // Source row y becomes destination column y, upwards.
    turnQuarter(
        dst, src, width, height, srcStride,
        [width, height](int x, int y) { return size_t(width - 1 - x) * height + y; }, -ptrdiff_t(height) * 3);
}

// Runs before the first picture. Only captureBuf is filled under the lock, because other threads
// read it.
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
    if (!converter.convert(picture, W, H)) {
        return;
    }
    unsigned char* rows = converter.rows();
    const ptrdiff_t stride = converter.stride();
    // Read once, so that the choice of buffer and the detection below agree even if the mode
    // changes meanwhile.
    const int mode = cutMode;
    const bool outline = mode == 1 || mode == 3;

    // The packed frame the outline is drawn on: a turned copy, or for no
    // turn a plain one; without turn and outline the converter's rows serve.
    unsigned char* source = rotateBuf.data();
    int fw = W, fh = H;
    switch (rotateAngle.load()) {
    case 0:
        source = nullptr;
        if (outline) {
            converter.copyPacked(rgbBuf.data());
            source = rgbBuf.data();
        }
        break;
    case 90:
        NoMirrorRotate90(rotateBuf.data(), rows, W, H, stride);
        fw = H;
        fh = W;
        break;
    case 180:
        NoMirrorRotate180(rotateBuf.data(), rows, W, H, stride);
        break;
    case 270:
        NoMirrorRotate270(rotateBuf.data(), rows, W, H, stride);
        fw = H;
        fh = W;
        break;
    // Any other angle drops the picture, leaving both the still frame and the preview as they
    // were.
    default:
        return;
    }
    {
        // Held during detection too, so a reader cannot see the new size with old pixels.
        std::lock_guard<std::mutex> lock(frameLock);
        frameWidth = fw;
        frameHeight = fh;
        bool copied = false;
        if (outline) {
            try {
                DrawingEdge(source, fw, fh, mode, captureBuf.data());
                copied = true;
            } catch (const std::exception& e) {
                // The frame still goes to stills and the preview, without areas.
                qWarning() << "live detection failed:" << e.what();
            }
        }
        if (!copied && source) {
            std::memcpy(captureBuf.data(), source, captureBuf.size());
        } else if (!copied) {
            // Removes the row padding, since readers of captureBuf expect packed rows.
            converter.copyPacked(captureBuf.data());
        }
    }
    // QImage merely wraps these buffers, and the next picture overwrites them, hence copy(). The
    // row length is passed because QImage would otherwise assume rows padded to 4 bytes: 1366
    // pixels take 4098 bytes, not 4100.
    deliverFrame(source ? QImage(source, fw, fh, fw * 3, QImage::Format_RGB888).copy()
                        : QImage(rows, W, H, int(stride), QImage::Format_RGB888).copy());
}

// Called on the capture thread as it closes the device. With the size at zero, takeSnapshot and
// readLatestFrame report no frame until the next run delivers one.
void IVideoTread::releaseBuffers()
{
    converter.release();
    rgbBuf = {};
    rotateBuf = {};
    edgeDetector = DocumentEdgeDetector();
    std::lock_guard<std::mutex> lock(frameLock);
    captureBuf = {};
    frameWidth = 0;
    frameHeight = 0;
    areaCount = 0;
}
