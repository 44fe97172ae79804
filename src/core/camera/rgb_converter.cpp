// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/rgb_converter.h"

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/cpu.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

// Scales decoded pictures to RGB24, either into a padded frame the converter keeps or straight
// into a pooled QImage. Both ways share one cached scaler, and each starts by dropping the buffers
// the other way keeps. Pool buffers are reference-counted: an image holds one reference, given up
// through unrefBuffer when its last copy goes. The row accessors and the packed copy read the kept
// frame, so they have data only after convert, not after convertToImage.
void unrefBuffer(void* buffer)
{
    AVBufferRef* ref = static_cast<AVBufferRef*>(buffer);
    av_buffer_unref(&ref);
}

} // namespace

FramePool::~FramePool()
{
    release();
}

QImage FramePool::image(int width, int height)
{
    if (width < 1 || height < 1) {
        return QImage();
    }
    if (!pool || width != poolWidth || height != poolHeight) {
        release();
        // The layout is the one FFmpeg gives a frame of its own.
        AVFrame* layout = av_frame_alloc();
        if (!layout) {
            return QImage();
        }
        layout->format = AV_PIX_FMT_RGB24;
        layout->width = width;
        layout->height = height;
        if (av_frame_get_buffer(layout, int(av_cpu_max_align())) == 0) {
            // The pool takes the size of the whole buffer, padding included, so a SIMD write past
            // the end of a row stays inside it. The layout frame serves only as a measure and is
            // freed below.
            pool = av_buffer_pool_init(layout->buf[0]->size, nullptr);
            poolStride = layout->linesize[0];
        }
        av_frame_free(&layout);
        if (!pool) {
            return QImage();
        }
        poolWidth = width;
        poolHeight = height;
    }
    AVBufferRef* buffer = av_buffer_pool_get(pool);
    if (!buffer) {
        return QImage();
    }
    return QImage(buffer->data, width, height, poolStride, QImage::Format_RGB888, &unrefBuffer, buffer);
}

void FramePool::release()
{
    // Buffers still in images keep the pool alive until they come back.
    av_buffer_pool_uninit(&pool);
    poolWidth = poolHeight = poolStride = 0;
}

RgbConverter::~RgbConverter()
{
    release();
}

bool RgbConverter::ensureTarget(int width, int height)
{
    if (target && target->width == width && target->height == height) {
        return true;
    }
    av_frame_free(&target);
    target = av_frame_alloc();
    if (!target) {
        return false;
    }
    target->format = AV_PIX_FMT_RGB24;
    target->width = width;
    target->height = height;
    // Rows padded for the widest SIMD block of this machine.
    if (av_frame_get_buffer(target, int(av_cpu_max_align())) < 0) {
        // Freeing also sets target to null, so rows and stride report nothing instead of a frame
        // without data.
        av_frame_free(&target);
        return false;
    }
    return true;
}

bool RgbConverter::ensureScaler(const AVFrame* picture, int width, int height)
{
    if (!picture || width < 1 || height < 1) {
        return false;
    }
    // Keeps the scaler while sizes and format are unchanged; otherwise the old one is freed and
    // replaced, so its pointer must not be kept elsewhere. A failure leaves scaler null.
    scaler = sws_getCachedContext(scaler, picture->width, picture->height, AVPixelFormat(picture->format),
                                  width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    return scaler != nullptr;
}

bool RgbConverter::convert(const AVFrame* picture, int width, int height)
{
    // One of the two ways at a time keeps memory: the other's goes.
    images.release();
    if (!ensureScaler(picture, width, height) || !ensureTarget(width, height)) {
        return false;
    }
    // The whole picture goes in as one slice, so the count of rows returned must equal the output
    // height; a smaller count or a negative error is a failure.
    return sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, target->data,
                     target->linesize) == height;
}

QImage RgbConverter::convertToImage(const AVFrame* picture, int width, int height)
{
    av_frame_free(&target);
    if (!ensureScaler(picture, width, height)) {
        return QImage();
    }
    QImage image = images.image(width, height);
    if (image.isNull()) {
        return image;
    }
    // RGB24 has one plane, so the other entries stay empty. bits() must be called while this is
    // the only copy: a shared image would detach into a new buffer without FFmpeg's padding.
    uint8_t* rows[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, rows, strides) != height) {
        return QImage();
    }
    return image;
}

unsigned char* RgbConverter::rows() const
{
    return target ? target->data[0] : nullptr;
}

int RgbConverter::stride() const
{
    return target ? target->linesize[0] : 0;
}

void RgbConverter::copyPacked(unsigned char* packed) const
{
    if (target && packed) {
        // Only the pixels of each row are copied: a picture 5 wide gives 15 bytes a row, whatever
        // the stride.
        av_image_copy_plane(packed, target->width * 3, target->data[0], target->linesize[0],
                            target->width * 3, target->height);
    }
}

void RgbConverter::release()
{
    // Unlike av_frame_free, this leaves the pointer as it was; without the reset, the next
    // sws_getCachedContext would be handed a freed scaler.
    sws_freeContext(scaler);
    scaler = nullptr;
    av_frame_free(&target);
    images.release();
}
