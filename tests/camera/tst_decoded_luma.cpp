// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic capture reads its gray images from the decoder's luma where
// the camera's format has it: pictures of each format, made and shown by
// FFmpeg's own converters, give the gray images their RGB picture gives.

#include "camera/decoded_luma.h"
#include "imaging/page_turn.h"
#include "page_frames.h"

#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

namespace {

struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFree>;

Frame newFrame(AVPixelFormat format, int width, int height)
{
    Frame frame(av_frame_alloc());
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        frame.reset();
    }
    return frame;
}

// from converted into a new frame of the format, as a camera's decoder or the
// capture thread's converter would produce it.
Frame convert(const AVFrame* from, AVPixelFormat format)
{
    Frame to = newFrame(format, from->width, from->height);
    SwsContext* scaler = sws_getContext(from->width, from->height, AVPixelFormat(from->format), from->width,
                                        from->height, format, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!to || !scaler) {
        sws_freeContext(scaler);
        return Frame();
    }
    sws_scale(scaler, from->data, from->linesize, 0, from->height, to->data, to->linesize);
    sws_freeContext(scaler);
    return to;
}

Frame rgbFrame(const cv::Mat& rgb)
{
    Frame frame = newFrame(AV_PIX_FMT_RGB24, rgb.cols, rgb.rows);
    for (int y = 0; frame && y < rgb.rows; ++y) {
        std::memcpy(frame->data[0] + std::ptrdiff_t(y) * frame->linesize[0], rgb.ptr(y),
                    size_t(rgb.cols) * 3);
    }
    return frame;
}

PixelView rgbView(const AVFrame* frame)
{
    return PixelView{frame->data[0], frame->linesize[0], 3,
                     frame->width,   frame->height,      PixelView::Kind::Rgb};
}

} // namespace

Q_DECLARE_METATYPE(AVPixelFormat)
Q_DECLARE_METATYPE(PixelView::Kind)

class TestDecodedLuma : public QObject
{
    Q_OBJECT

private slots:
    void lumaReadsAsItsRgb_data()
    {
        QTest::addColumn<AVPixelFormat>("format");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("hasLuma");
        QTest::addColumn<PixelView::Kind>("kind");
        using K = PixelView::Kind;
        // Sizes: both tests at full size, paper shrunk only, both shrunk,
        // and sides that are no multiple of 4.
        QTest::newRow("yuv420p, video range")
            << AV_PIX_FMT_YUV420P << QSize(640, 480) << true << K::VideoLuma;
        QTest::newRow("yuvj422p (MJPEG), full range")
            << AV_PIX_FMT_YUVJ422P << QSize(2304, 1728) << true << K::FullLuma;
        QTest::newRow("nv12") << AV_PIX_FMT_NV12 << QSize(3264, 2448) << true << K::VideoLuma;
        QTest::newRow("yuyv422, luma every other byte")
            << AV_PIX_FMT_YUYV422 << QSize(2304, 1728) << true << K::VideoLuma;
        QTest::newRow("uyvy422, luma second")
            << AV_PIX_FMT_UYVY422 << QSize(2592, 1944) << true << K::VideoLuma;
        QTest::newRow("yuv420p, odd sides")
            << AV_PIX_FMT_YUV420P << QSize(2594, 1946) << true << K::VideoLuma;
        QTest::newRow("yuyv422, odd sides")
            << AV_PIX_FMT_YUYV422 << QSize(2594, 1946) << true << K::VideoLuma;
        QTest::newRow("rgb24: none") << AV_PIX_FMT_RGB24 << QSize(640, 480) << false << K::Rgb;
        QTest::newRow("gray8: none") << AV_PIX_FMT_GRAY8 << QSize(640, 480) << false << K::Rgb;
        QTest::newRow("10-bit yuv: none") << AV_PIX_FMT_YUV420P10LE << QSize(640, 480) << false << K::Rgb;
    }
    void lumaReadsAsItsRgb()
    {
        QFETCH(AVPixelFormat, format);
        QFETCH(QSize, size);
        QFETCH(bool, hasLuma);
        QFETCH(PixelView::Kind, kind);
        const Frame page = rgbFrame(drawPage({size.width(), size.height()}, 1));
        QVERIFY(page);
        const Frame decoded = convert(page.get(), format);
        QVERIFY(decoded);
        const PixelView luma = decodedLuma(decoded.get());
        QCOMPARE(luma.data != nullptr, hasLuma);
        if (!hasLuma) {
            return;
        }
        QCOMPARE(luma.kind, kind);
        QCOMPARE(QSize(luma.width, luma.height), size);

        // The picture as the preview shows it.
        const Frame shown = convert(decoded.get(), AV_PIX_FMT_RGB24);
        QVERIFY(shown);
        PageTurnReader fromLuma, fromRgb;
        const PageTurnFrame& mine = fromLuma.read(luma);
        const PageTurnFrame& expected = fromRgb.read(rgbView(shown.get()));
        for (const auto& [gray, want] : {std::pair(mine.paperGray, expected.paperGray),
                                         std::pair(mine.compareGray, expected.compareGray)}) {
            QCOMPARE(gray.size(), want.size());
            // swscale's RGB comes out a gray level or so darker than its
            // luma, and a little more at the edges of the text: a wrong
            // range, step or offset would be ten levels off and more.
            QVERIFY2(cv::norm(gray, want, cv::NORM_INF) <= 4, "more than four gray levels off");
            QVERIFY2(cv::norm(gray, want, cv::NORM_L1) <= 2 * double(gray.total()), "off on average");
        }
        QCOMPARE(paperInGray(mine.paperGray), paperInGray(expected.paperGray));
    }

    void noPicture()
    {
        QVERIFY(!decodedLuma(nullptr).data);
        Frame empty(av_frame_alloc());
        QVERIFY(!decodedLuma(empty.get()).data);
    }
};

QTEST_APPLESS_MAIN(TestDecodedLuma)
#include "tst_decoded_luma.moc"
