// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera_reader.h"

#include "camera/rgb_converter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace {

// Opens one camera input with FFmpeg, decodes its video stream and returns up to frameCount frames
// as packed RGB24. Packets go from the demuxer to the decoder, and the frames that come out pass
// through one RgbConverter into the byte array of a DecodedFrame. A failure at any step fills the
// error text and returns at once, so frames read before it stay in the result. Smart pointers own
// the FFmpeg objects, so an early return frees whatever was opened.
QString avError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Deleter for the unique_ptrs in readCamera. The FFmpeg free functions take the address of a
// pointer and set it to null; here that is the by-value parameter, so the unique_ptr's own pointer
// is left alone.
struct Closer
{
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    void operator()(AVFrame* f) const { av_frame_free(&f); }
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

} // namespace

CameraRead readCamera(const CameraInput& input, int frameCount)
{
    CameraRead result;
    avdevice_register_all();
    const AVInputFormat* format = av_find_input_format(input.format.constData());
    if (!format) {
        result.error = QStringLiteral("no input format \"%1\"").arg(QString::fromLatin1(input.format));
        return result;
    }
    AVDictionary* options = nullptr;
    for (const auto& option : input.options) {
        av_dict_set(&options, option.first.constData(), option.second.constData(), 0);
    }
    AVFormatContext* raw = nullptr;
    const int opened = avformat_open_input(&raw, input.url.constData(), format, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // both outcomes, before the check. After a failure FFmpeg has already freed the context
    // itself.
    av_dict_free(&options);
    if (opened < 0) {
        result.error = QStringLiteral("open: ") + avError(opened);
        return result;
    }
    std::unique_ptr<AVFormatContext, Closer> context(raw);
    if (avformat_find_stream_info(context.get(), nullptr) < 0) {
        result.error = QStringLiteral("no stream info");
        return result;
    }
    const int stream = av_find_best_stream(context.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        result.error = QStringLiteral("no video stream");
        return result;
    }
    const AVStream* st = context->streams[stream];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    std::unique_ptr<AVCodecContext, Closer> decoder(avcodec_alloc_context3(codec));
    if (!codec || !decoder || avcodec_parameters_to_context(decoder.get(), st->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        result.error = QStringLiteral("no decoder");
        return result;
    }
    std::unique_ptr<AVPacket, Closer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, Closer> frame(av_frame_alloc());
    RgbConverter converter;
    while (result.frames.size() < frameCount) {
        const int read = av_read_frame(context.get(), packet.get());
        if (read < 0) {
            // The end of the input lands here too: asking for more frames than it holds gives an
            // error together with the frames already read.
            result.error = QStringLiteral("read: ") + avError(read);
            return result;
        }
        if (packet->stream_index != stream) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder.get(), packet.get());
        av_packet_unref(packet.get());
        if (sent < 0) {
            result.error = QStringLiteral("decode: ") + avError(sent);
            return result;
        }
        while (result.frames.size() < frameCount && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            DecodedFrame out;
            out.width = frame->width;
            out.height = frame->height;
            // The stamp counts units of the stream's time base: pts 3 at 1/30 is 0.1 seconds. A
            // frame without a stamp gets -1.
            out.seconds = frame->pts == AV_NOPTS_VALUE ? -1 : frame->pts * av_q2d(st->time_base);
            out.rgb.resize(out.width * out.height * 3);
            if (!converter.convert(frame.get(), out.width, out.height)) {
                result.error = QStringLiteral("no conversion to RGB24");
                return result;
            }
            converter.copyPacked(reinterpret_cast<uint8_t*>(out.rgb.data()));
            result.frames.append(out);
            av_frame_unref(frame.get());
        }
    }
    return result;
}
