// SPDX-License-Identifier: GPL-3.0-or-later
// A decoded camera picture of any format the capture path meets, of odd
// sizes and line sizes, through the RGB conversion, the decoded-luma view
// and the page-turn reader.

#include "camera/decoded_luma.h"
#include "camera/rgb_converter.h"
#include "fuzz_support.h"
#include "imaging/page_turn.h"

#include <QImage>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

namespace {

// What decoders and V4L2's raw formats hand the capture thread.
const AVPixelFormat kFormats[] = {
    AV_PIX_FMT_YUVJ420P,    AV_PIX_FMT_YUV420P,     AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUV422P,
    AV_PIX_FMT_YUVJ444P,    AV_PIX_FMT_YUV444P,     AV_PIX_FMT_YUV411P,  AV_PIX_FMT_YUVJ440P,
    AV_PIX_FMT_NV12,        AV_PIX_FMT_NV21,        AV_PIX_FMT_NV16,     AV_PIX_FMT_YUYV422,
    AV_PIX_FMT_UYVY422,     AV_PIX_FMT_YVYU422,     AV_PIX_FMT_RGB24,    AV_PIX_FMT_BGR24,
    AV_PIX_FMT_BGR0,        AV_PIX_FMT_RGBA,        AV_PIX_FMT_GRAY8,    AV_PIX_FMT_GRAY10LE,
    AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV422P10LE, AV_PIX_FMT_P010LE,   AV_PIX_FMT_YUV444P16LE,
    AV_PIX_FMT_PAL8,        AV_PIX_FMT_BGR565LE,    AV_PIX_FMT_YUVA420P, AV_PIX_FMT_GRAY16BE,
};
constexpr int kMaxSide = 300;

// A frame whose planes the caller fills; rows `extra` bytes longer than
// the format needs, and the input padding a raw decoder's frame has after
// its last row.
struct FuzzFrame
{
    AVFrame* frame = av_frame_alloc();
    std::vector<std::vector<uint8_t>> planes;
    size_t sizes[4] = {};

    ~FuzzFrame() { av_frame_free(&frame); }

    bool make(AVPixelFormat format, int width, int height, int extra)
    {
        int lines[4] = {};
        if (!frame || av_image_fill_linesizes(lines, format, width) < 0) {
            return false;
        }
        ptrdiff_t strides[4] = {};
        for (int i = 0; i < 4; ++i) {
            strides[i] = lines[i] ? lines[i] + extra : 0;
        }
        if (av_image_fill_plane_sizes(sizes, format, height, strides) < 0) {
            return false;
        }
        frame->format = format;
        frame->width = width;
        frame->height = height;
        for (int i = 0; i < 4 && sizes[i]; ++i) {
            planes.emplace_back(sizes[i] + AV_INPUT_BUFFER_PADDING_SIZE);
            frame->data[i] = planes.back().data();
            frame->linesize[i] = int(strides[i]);
        }
        return true;
    }

    bool inFirstPlane(const uint8_t* first, const uint8_t* last) const
    {
        return first >= frame->data[0] && last < frame->data[0] + sizes[0];
    }
};

void fill(FuzzFrame& picture, const uint8_t* data, size_t size)
{
    for (std::vector<uint8_t>& plane : picture.planes) {
        for (size_t i = 0; i < plane.size(); ++i) {
            plane[i] = size ? data[i % size] : 0;
        }
    }
}

// The packed RGB picture, empty when the converter refused the frame.
std::vector<unsigned char> checkConversion(const AVFrame* picture, int width, int height)
{
    RgbConverter converter;
    std::vector<unsigned char> packed;
    if (converter.convert(picture, width, height)) {
        FUZZ_CHECK(converter.rows() != nullptr);
        FUZZ_CHECK(converter.stride() >= width * 3);
        packed.resize(size_t(width) * height * 3);
        converter.copyPacked(packed.data());
    }
    const QImage image = converter.convertToImage(picture, width, height);
    if (!image.isNull()) {
        FUZZ_CHECK(image.width() == width && image.height() == height);
        FUZZ_CHECK(image.format() == QImage::Format_RGB888);
        FUZZ_CHECK(image.bytesPerLine() >= width * 3);
    }
    // The same converter once more at another size, as after a resolution change.
    const QImage other = converter.convertToImage(picture, height, width);
    FUZZ_CHECK(other.isNull() || other.size() == QSize(height, width));
    return packed;
}

void checkPageTurn(const PixelView& pixels)
{
    PageTurnReader reader;
    const PageTurnFrame& frame = reader.read(pixels);
    if (pixels.width < 4 || pixels.height < 4) {
        FUZZ_CHECK(frame.empty());
        return;
    }
    // Frames this small are never shrunk.
    FUZZ_CHECK(frame.width == pixels.width && frame.height == pixels.height);
    FUZZ_CHECK(frame.paperGray.cols == pixels.width && frame.paperGray.rows == pixels.height);
    FUZZ_CHECK(frame.compareGray.size() == frame.paperGray.size());
    FUZZ_CHECK(frame.paperGray.type() == CV_8UC1);
    const int paper = paperInGray(frame.paperGray);
    FUZZ_CHECK(paper == 0 || paper == -1);
    cv::Mat previous;
    FUZZ_CHECK(compareGray(frame.compareGray, 10, 90, previous) == 0); // a first frame is similar
    FUZZ_CHECK(previous.size() == frame.compareGray.size());

    // The one-pass quarter picture of large frames, on this one.
    QuarterGray quarter;
    cv::Mat gray;
    quarter.shrink(pixels, gray);
    FUZZ_CHECK(gray.cols == pixels.width / 4 && gray.rows == pixels.height / 4 && gray.type() == CV_8UC1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

// Input: format, width (2 bytes), height (2 bytes), extra row bytes, then
// the samples, repeated over every plane.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (size < 6) {
        return 0;
    }
    const AVPixelFormat format = kFormats[data[0] % (sizeof kFormats / sizeof kFormats[0])];
    const int width = 1 + ((data[1] << 8) | data[2]) % kMaxSide;
    const int height = 1 + ((data[3] << 8) | data[4]) % kMaxSide;
    const int extra = data[5] % 80;
    FuzzFrame picture;
    if (!picture.make(format, width, height, extra)) {
        return 0;
    }
    fill(picture, data + 6, size - 6);

    const std::vector<unsigned char> packed = checkConversion(picture.frame, width, height);

    const PixelView luma = decodedLuma(picture.frame);
    if (luma.data) {
        FUZZ_CHECK(luma.width == width && luma.height == height);
        FUZZ_CHECK(luma.step == 1 || luma.step == 2);
        FUZZ_CHECK(picture.inFirstPlane(luma.data, luma.data + (height - 1) * luma.stride +
                                                       std::ptrdiff_t(width - 1) * luma.step));
        FUZZ_CHECK(luma.isLuma());
        checkPageTurn(luma);
    }
    // The shown RGB picture, which the reader gets when there is no luma.
    if (!packed.empty()) {
        checkPageTurn(PixelView::rgb(packed.data(), width, height));
    }
    return 0;
}
