// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/decoded_luma.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace {

// The formats swscale reads as full-range when it converts them to RGB.
bool fullRange(AVPixelFormat format)
{
    // Decided by the pixel format alone; the frame's own color_range field is not consulted.
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
        return true;
    default:
        return false;
    }
}

} // namespace

PixelView decodedLuma(const AVFrame* picture)
{
    if (!picture || !picture->data[0] || picture->width < 1 || picture->height < 1) {
        return {};
    }
    const AVPixelFormat format = AVPixelFormat(picture->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const auto notYuv = AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL |
                        AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_BE | AV_PIX_FMT_FLAG_FLOAT;
    // Fewer than three components rules out gray formats as well, with or without alpha.
    if (!desc || (desc->flags & notYuv) || desc->nb_components < 3) {
        return {};
    }
    const AVComponentDescriptor& luma = desc->comp[0];
    // step is the distance in bytes between luma samples: 1 for planar YUV and NV12, 2 for YUYV. A
    // 640 pixel wide YUYV row thus needs a linesize of at least 1280, and a negative linesize is
    // refused.
    if (luma.plane != 0 || luma.depth != 8 || luma.shift != 0 || (luma.step != 1 && luma.step != 2) ||
        picture->linesize[0] < picture->width * luma.step) {
        return {};
    }
    PixelView view;
    // The offset is 0 for YUYV and 1 for UYVY, where chroma comes first. Nothing is copied: the
    // view is valid only while the picture keeps its buffer.
    view.data = picture->data[0] + luma.offset;
    view.stride = picture->linesize[0];
    view.step = luma.step;
    view.width = picture->width;
    view.height = picture->height;
    view.kind = fullRange(format) ? PixelView::Kind::FullLuma : PixelView::Kind::VideoLuma;
    return view;
}
