/*
 * Converts decoded pictures of any size and pixel format that libswscale accepts into 24-bit RGB
 * of a requested size. The scaler and the target frame are kept between calls, so a steady stream
 * allocates them once. convert has to succeed before rows, stride and copyPacked give a picture,
 * and its result lasts until the next convert or release. Nothing is locked, so one thread at a
 * time may use an object.
 */
#include "camera/rgb_converter.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

RgbConverter::~RgbConverter()
{
    release();
}

// Reuses the target while the size stays the same. After a failed allocation target is null, so
// the next call tries again.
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
        av_frame_free(&target);
        return false;
    }
    return true;
}

bool RgbConverter::convert(const AVFrame* picture, int width, int height)
{
    if (!picture || width < 1 || height < 1) {
        return false;
    }
    // The call may free the old scaler and return another or null, so its result must replace the
    // stored pointer.
    scaler = sws_getCachedContext(scaler, picture->width, picture->height, AVPixelFormat(picture->format),
                                  width, height, AV_PIX_FMT_RGB24, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!scaler || !ensureTarget(width, height)) {
        return false;
    }
    // sws_scale returns the number of rows written; anything but the full height counts as
    // failure.
    if (sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, target->data,
                  target->linesize) != height) {
        return false;
    }
    return true;
}

unsigned char* RgbConverter::rows() const
{
    return target ? target->data[0] : nullptr;
}

int RgbConverter::stride() const
{
    return target ? target->linesize[0] : 0;
}

// The destination needs width * height * 3 bytes. At a width of 1366 and a stride of 4128, each
// row gives 4098 bytes and its last 30 are left out.
void RgbConverter::copyPacked(unsigned char* packed) const
{
    if (target && packed) {
        av_image_copy_plane(packed, target->width * 3, target->data[0], target->linesize[0],
                            target->width * 3, target->height);
    }
}

// May be called repeatedly, as both free functions accept null and both pointers end up null. A
// later convert builds everything anew.
void RgbConverter::release()
{
    sws_freeContext(scaler);
    scaler = nullptr;
    av_frame_free(&target);
}
