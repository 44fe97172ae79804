// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/camera_thread.h"

#include "app/globals.h"
#include "app/log.h"
#include "platform/camera_list.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace {

constexpr int kCloseWaitMs = 1200;

qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An FFmpeg error line of the log: "what code(FFmpeg's text)".
QString avErrorLine(const char* what, int code)
{
    char text[1024] = {0};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(what) + QString(" %1(%2)").arg(code).arg(text);
}

} // namespace

struct CameraThread::Stream
{
    AVDictionary* options = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    int videoStream = -1;
    // A file's packets come at the pace of their timestamps, from the first one on.
    bool paced = false;
    std::int64_t firstPts = AV_NOPTS_VALUE;
    qint64 firstMs = 0;
    // Packets the decoder refused in a row.
    int refusedInRow = 0;

    void close()
    {
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_dict_free(&options);
    }
};

void registerCameraInputs()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

CameraThread::CameraThread(QObject* parent, std::atomic<bool>* openFlag, const Names& names)
    : QThread(parent), isOpenFlag(openFlag), names(names), watchdog(new QTimer(this))
{
    *isOpenFlag = false;
    watchdog->setInterval(1000);
    connect(watchdog, &QTimer::timeout, this, &CameraThread::checkPictures);
}

CameraThread::~CameraThread()
{
    // Derived parts are gone already, so the loop has been stopped by the
    // derived destructor; this only frees a frame that was never shown.
    delete pendingFrame.exchange(nullptr);
}

void CameraThread::log(const char* text) const
{
    if (isoutlog) {
        WriteLog(text);
    }
}

int CameraThread::interruptRead(void* opaque)
{
    return static_cast<CameraThread*>(opaque)->isRunning ? 0 : 1;
}

void CameraThread::openCamera(std::string devIndex, std::string videoSize, std::string frameRate)
{
    log(names.openStart);
    const QList<PlatformCamera> cameras = platformCameras();
    QString description;
    for (int i = 0; i < cameras.size(); ++i) {
        if (QByteArray::number(i) == QByteArray::fromStdString(devIndex)) {
            description = cameras[i].description;
        }
    }
    qDebug() << "use camera: " << description;
    *isOpenFlag = false;

    if (QThread::isRunning()) {
        if (isRunning && devIndex == this->devIndex && videoSize == this->videoSize &&
            frameRate == this->frameRateText) {
            log(names.openEnd);
            return;
        }
        askToStop();
        waitForLoopEnd();
        if (QThread::isRunning()) {
            qWarning() << "capture thread still releasing its camera; not reopened";
            if (isoutlog) {
                WriteLog("capture thread still releasing its camera; not reopened");
            }
            return;
        }
    }
    deviceText = "video=" + description;
    this->devIndex = devIndex;
    this->videoSize = videoSize;
    this->frameRateText = frameRate;
    stopAsked = false;
    reachedDecoding = false;
    lostReported = false;
    lastPictureMs = nowMs();
    noteProblem(QString());
    isRunning = true;
    start();
    watchdog->start();
    log(names.openEnd);
}

void CameraThread::closeCamera()
{
    log(names.closeStart);
    *isOpenFlag = false;
    askToStop();
    waitForLoopEnd();
    *isOpenFlag = false; // a read that was under way may have set it again
    if (!QThread::isRunning()) {
        delete pendingFrame.exchange(nullptr); // a closed camera shows nothing new
    }
    log(names.closeEnd);
}

void CameraThread::stopForDestruction()
{
    log(names.closeStart);
    *isOpenFlag = false;
    askToStop();
    wait();
    // QThread::wait() of a thread that ended long ago synchronises inside Qt,
    // where ThreadSanitizer cannot see it; this acquire says it in C++.
    (void)loopEnded.load(std::memory_order_acquire);
    log(names.closeEnd);
}

void CameraThread::askToStop()
{
    stopAsked = true;
    isRunning = false;
    watchdog->stop();
}

void CameraThread::noteProblem(const QString& reason)
{
    std::lock_guard<std::mutex> lock(problemLock);
    lastProblem = reason;
}

void CameraThread::say(const QString& line) const
{
    qDebug().noquote() << line;
    if (isoutlog) {
        WriteLog(line.toUtf8().constData());
    }
}

void CameraThread::reportProblem(const QString& reason)
{
    say(reason);
    noteProblem(reason);
}

void CameraThread::failed(const QString& reason)
{
    reportProblem(reason);
    // A source opened again after its end that fails is a lost picture,
    // which the watchdog reports.
    if (!stopAsked && !reachedDecoding) {
        emit openFailed(reason);
    }
}

void CameraThread::checkPictures()
{
    if (stopAsked) {
        watchdog->stop();
        return;
    }
    QString problem;
    {
        std::lock_guard<std::mutex> lock(problemLock);
        problem = lastProblem;
    }
    if (!QThread::isRunning()) {
        // An open that failed has said so; a loop that decoded and then
        // ended leaves the last picture standing.
        watchdog->stop();
        if (reachedDecoding && !lostReported) {
            lostReported = true;
            emit pictureLost(problem.isEmpty() ? QString("the decode loop ended") : problem);
        }
        return;
    }
    const qint64 quiet = nowMs() - lastPictureMs;
    if (quiet < kPictureLostMs) {
        lostReported = false;
        return;
    }
    if (!lostReported) {
        lostReported = true;
        const QString silence = QString("no picture for %1 s").arg(quiet / 1000);
        emit pictureLost(problem.isEmpty() ? silence : silence + "; " + problem);
    }
}

void CameraThread::waitForLoopEnd()
{
    if (wait(kCloseWaitMs)) {
        return;
    }
    while (phase == Releasing && !wait(50)) {
    }
    if (QThread::isRunning()) {
        qWarning() << "capture thread did not stop within" << kCloseWaitMs << "ms";
    }
}

void CameraThread::deliverFrame(QImage image)
{
    lastPictureMs = nowMs();
    QImage* older = pendingFrame.exchange(new QImage(std::move(image)));
    if (older) {
        delete older; // not shown yet: the new frame takes its place
        return;
    }
    std::lock_guard<std::mutex> posting(handOver);
    QMetaObject::invokeMethod(this, "flushFrame", Qt::QueuedConnection);
}

void CameraThread::flushFrame()
{
    {
        std::lock_guard<std::mutex> posted(handOver);
    }
    QImage* frame = pendingFrame.exchange(nullptr);
    if (frame) {
        const QImage image = std::move(*frame);
        delete frame;
        emitFrame(image);
    }
}

void CameraThread::run()
{
    // The last act of the loop, whichever way it ends: the destructor's
    // acquire of it orders every write of the loop before the object goes.
    struct EndMark
    {
        std::atomic<bool>& ended;
        ~EndMark() { ended.store(true, std::memory_order_release); }
    } endMark{loopEnded};
    phase = Opening;
    if (!names.assist) {
        qDebug() << "run start.............";
    }
    log("run start");

    Stream stream;
    const bool opened = openInput(stream) && openDecoder(stream);
    bool playing = opened;
    while (playing && decodeLoop(stream) == LoopEnd::SourceEnded) {
        // A camera never ends, a file does: it is opened again and plays
        // from its start. A pass that gave no picture means a broken file
        // (one cut short while it played): reading it again would spin.
        if (!picturesInPass) {
            reportProblem("the camera's stream ended");
            break;
        }
        say("the camera's stream ended; opened again");
        phase = Opening;
        stream.close();
        playing = openInput(stream) && openDecoder(stream);
    }
    phase = Releasing;
    stream.close();
    releaseFrames();
    isRunning = false;
    phase = Idle;
    if (opened) {
        qDebug() << names.runEnd;
        log("run end");
    }
}

bool CameraThread::openInput(Stream& stream)
{
    bool indexOk = false;
    const int index = QByteArray::fromStdString(devIndex).toInt(&indexOk);
    const CameraInput input = cameraInputFor(indexOk ? index : -1, QByteArray::fromStdString(videoSize),
                                             QByteArray::fromStdString(frameRateText));
    for (const auto& option : input.options) {
        av_dict_set(&stream.options, option.first.constData(), option.second.constData(), 0);
    }
    stream.paced = input.paced;
    stream.firstPts = AV_NOPTS_VALUE;
    say(deviceText);

    log("avformat_alloc_context ....");
    stream.format = avformat_alloc_context();
    if (!stream.format) {
        failed("avformat_alloc_context error!");
        return false;
    }
    log("avformat_alloc_context ok");
    // A read that waits for the camera must never hold up a stop: blocking
    // I/O asks the run flag, and a device read returns at once when no
    // picture is ready (the loop then tries again after its pause).
    stream.format->interrupt_callback.callback = &CameraThread::interruptRead;
    stream.format->interrupt_callback.opaque = this;
    stream.format->flags |= AVFMT_FLAG_NONBLOCK;

    registerCameraInputs();
    // No camera at that index, or no usable size or rate for it: the camera
    // input is there, the device does not open (the camera list said why).
    const bool noDevice = input.format.isEmpty();
    const AVInputFormat* inputFormat =
        av_find_input_format(noDevice ? cameraInputFormatName().constData() : input.format.constData());
    if (!inputFormat) {
        failed("av_find_input_format error!");
        return false;
    }
    log("av_find_input_format ok");
    if (names.assist) {
        qDebug() << "devId:" << devIndex.c_str();
        qDebug() << "o_fps:" << frameRateText.c_str();
        qDebug() << "o_resolution:" << videoSize.c_str();
    }

    int ret = AVERROR(ENODEV);
    if (noDevice) {
        avformat_free_context(stream.format);
        stream.format = nullptr;
    } else {
        ret = avformat_open_input(&stream.format, input.url.constData(), inputFormat, &stream.options);
    }
    if (ret != 0) {
        qDebug(">>>>>>>>>>>>>>avformat_open_input error \n");
        qDebug("Couldn't open input stream.\n");
        failed(avErrorLine("avformat_open_input error", ret));
        return false;
    }
    log("avformat_open_input ok");
    return true;
}

bool CameraThread::openDecoder(Stream& stream)
{
    qDebug(">>>>>>>>>>>>>>run 01\n");
    log("avformat_find_stream_info ...");
    const int ret = avformat_find_stream_info(stream.format, nullptr);
    if (ret < 0) {
        failed(avErrorLine("Couldn't find stream information", ret));
        return false;
    }
    for (unsigned i = 0; i < stream.format->nb_streams; ++i) {
        if (stream.format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            stream.videoStream = int(i);
            break;
        }
    }
    if (stream.videoStream < 0) {
        failed("Couldn't find a video stream.");
        return false;
    }
    const AVCodecParameters* parameters = stream.format->streams[stream.videoStream]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder) {
        failed("Codec not found.");
        return false;
    }
    stream.codec = avcodec_alloc_context3(decoder);
    if (!stream.codec || avcodec_parameters_to_context(stream.codec, parameters) < 0 ||
        avcodec_open2(stream.codec, decoder, nullptr) < 0) {
        failed("Could not open codec.");
        return false;
    }
    stream.picture = av_frame_alloc();
    stream.packet = av_packet_alloc();
    if (!stream.picture || !stream.packet || stream.codec->width < 1 || stream.codec->height < 1) {
        failed("Could not open codec.");
        return false;
    }
    streamWidth = stream.codec->width;
    streamHeight = stream.codec->height;
    phase = Decoding;
    reachedDecoding = true;
    return true;
}

CameraThread::LoopEnd CameraThread::decodeLoop(Stream& stream)
{
    bool readFailing = false;
    picturesInPass = 0;
    while (isRunning) {
        const int ret = av_read_frame(stream.format, stream.packet);
        if (ret >= 0) {
            readFailing = false;
            if (isRunning) {
                *isOpenFlag = true;
            }
            const bool video = stream.packet->stream_index == stream.videoStream;
            if (video && stream.paced) {
                waitForPacketTime(stream);
            }
            const bool decoding = !video || decodePacket(stream);
            av_packet_unref(stream.packet);
            if (!decoding) {
                return LoopEnd::Failed;
            }
            // The next packet may be waiting already: a pause here would
            // cost frames whenever processing takes most of a frame's time.
            continue;
        }
        if (ret == AVERROR_EOF) {
            return isRunning ? LoopEnd::SourceEnded : LoopEnd::Stopped;
        }
        if (ret != AVERROR(EAGAIN) && !readFailing && isRunning) {
            // A camera that went away fails every read; say so once, then
            // keep trying until the loop is told to stop.
            readFailing = true;
            reportProblem(avErrorLine("av_read_frame error", ret));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ret == AVERROR(EAGAIN) ? 5 : 20));
    }
    return LoopEnd::Stopped;
}

void CameraThread::waitForPacketTime(Stream& stream)
{
    const AVPacket* packet = stream.packet;
    const std::int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (pts == AV_NOPTS_VALUE) {
        return;
    }
    if (stream.firstPts == AV_NOPTS_VALUE || pts < stream.firstPts) {
        stream.firstPts = pts;
        stream.firstMs = nowMs();
        return;
    }
    const AVRational timeBase = stream.format->streams[stream.videoStream]->time_base;
    // A timestamp far ahead (a damaged file) holds the picture a second at most.
    const qint64 due =
        std::min(stream.firstMs + av_rescale_q(pts - stream.firstPts, timeBase, {1, 1000}), nowMs() + 1000);
    for (qint64 now = nowMs(); isRunning && now < due; now = nowMs()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<qint64>(due - now, 20)));
    }
}

bool CameraThread::decodePacket(Stream& stream)
{
    const int ret = avcodec_send_packet(stream.codec, stream.packet);
    if (ret < 0 && ret != AVERROR(EAGAIN)) {
        // One damaged packet (a USB transfer cut short) costs one picture;
        // a camera whose every packet fails goes quiet, and the watchdog
        // reports it with this reason.
        if (stream.refusedInRow++ == 0) {
            reportProblem(avErrorLine("Decode Error", ret));
        }
        return ret != AVERROR(ENOMEM);
    }
    while (avcodec_receive_frame(stream.codec, stream.picture) == 0) {
        if (stream.refusedInRow > 0) {
            say(QString("the decoder takes pictures again after %1 refused packets")
                    .arg(stream.refusedInRow));
            stream.refusedInRow = 0;
            noteProblem(QString());
        }
        ++picturesInPass;
        keepPicture(stream.picture);
        av_frame_unref(stream.picture);
    }
    return true;
}
