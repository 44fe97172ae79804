#include "camera/camera_thread.h"

#include "app/globals.h"
#include "app/log.h"
#include "platform/camera_list.h"

#include <QDebug>
#include <QTimer>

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

QString avErrorText(int code)
{
    char text[1024] = {0};
    av_strerror(code, text, sizeof text);
    return QString("%1(%2)").arg(code).arg(text);
}

} // namespace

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

void CameraThread::failed(const QString& reason)
{
    qDebug().noquote() << reason;
    if (isoutlog) {
        WriteLog(reason.toUtf8().constData());
    }
    noteProblem(reason);
    if (!stopAsked) {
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

    const QByteArray size = QByteArray::fromStdString(videoSize);
    const QByteArray rate = QByteArray::fromStdString(frameRateText);
    bool indexOk = false;
    const int index = QByteArray::fromStdString(devIndex).toInt(&indexOk);
    const CameraInput input = cameraInputFor(indexOk ? index : -1, size, rate);

    AVDictionary* options = nullptr;
    for (const auto& option : input.options) {
        av_dict_set(&options, option.first.constData(), option.second.constData(), 0);
    }

    qDebug().noquote() << deviceText;
    if (isoutlog) {
        WriteLog(deviceText.toUtf8().constData());
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    bool buffersAllocated = false;
    int videoStream = -1;

    auto finish = [&]() {
        phase = Releasing;
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        av_dict_free(&options);
        if (buffersAllocated) {
            releaseBuffers();
        }
        isRunning = false;
        phase = Idle;
    };

    log("avformat_alloc_context ....");
    format = avformat_alloc_context();
    if (!format) {
        failed("avformat_alloc_context error!");
        finish();
        return;
    }
    log("avformat_alloc_context ok");
    // A read that waits for the camera must never hold up a stop: blocking
    // I/O asks the run flag, and a device read returns at once when no
    // picture is ready (the loop then tries again after its pause).
    format->interrupt_callback.callback = &CameraThread::interruptRead;
    format->interrupt_callback.opaque = this;
    format->flags |= AVFMT_FLAG_NONBLOCK;

    registerCameraInputs();
    // No camera at that index, or no usable size or rate for it: the camera
    // input is there, the device does not open (the camera list said why).
    const bool noDevice = input.format.isEmpty();
    const AVInputFormat* inputFormat =
        av_find_input_format(noDevice ? cameraInputFormatName().constData() : input.format.constData());
    if (!inputFormat) {
        failed("av_find_input_format error!");
        finish();
        return;
    }
    log("av_find_input_format ok");
    if (names.assist) {
        qDebug() << "devId:" << devIndex.c_str();
        qDebug() << "o_fps:" << frameRateText.c_str();
        qDebug() << "o_resolution:" << videoSize.c_str();
    }

    int ret = AVERROR(ENODEV);
    if (noDevice) {
        avformat_free_context(format);
        format = nullptr;
    } else {
        ret = avformat_open_input(&format, input.url.constData(), inputFormat, &options);
    }
    if (ret != 0) {
        qDebug(">>>>>>>>>>>>>>avformat_open_input error \n");
        qDebug("Couldn't open input stream.\n");
        failed("avformat_open_input error " + avErrorText(ret));
        finish();
        return;
    }
    log("avformat_open_input ok");

    qDebug(">>>>>>>>>>>>>>run 01\n");
    log("avformat_find_stream_info ...");
    ret = avformat_find_stream_info(format, nullptr);
    if (ret < 0) {
        failed("Couldn't find stream information " + avErrorText(ret));
        finish();
        return;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            videoStream = int(i);
            break;
        }
    }
    if (videoStream < 0) {
        failed("Couldn't find a video stream.");
        finish();
        return;
    }
    const AVCodec* decoder = avcodec_find_decoder(format->streams[videoStream]->codecpar->codec_id);
    if (!decoder) {
        failed("Codec not found.");
        finish();
        return;
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, format->streams[videoStream]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        failed("Could not open codec.");
        finish();
        return;
    }

    picture = av_frame_alloc();
    packet = av_packet_alloc();
    if (!picture || !packet || codec->width < 1 || codec->height < 1) {
        failed("Could not open codec.");
        finish();
        return;
    }
    allocateBuffers(codec->width, codec->height);
    buffersAllocated = true;
    phase = Decoding;
    reachedDecoding = true;

    bool readFailing = false;
    while (isRunning) {
        ret = av_read_frame(format, packet);
        if (ret < 0 && ret != AVERROR(EAGAIN) && !readFailing && isRunning) {
            // A camera that went away fails every read; say so once, then
            // keep trying until the loop is told to stop.
            readFailing = true;
            const QString why = "av_read_frame error " + avErrorText(ret);
            qDebug().noquote() << why;
            noteProblem(why);
            if (isoutlog) {
                WriteLog(why.toUtf8().constData());
            }
        }
        if (ret >= 0) {
            readFailing = false;
            if (isRunning) {
                *isOpenFlag = true;
            }
            if (packet->stream_index == videoStream) {
                ret = avcodec_send_packet(codec, packet);
                if (ret < 0 && ret != AVERROR(EAGAIN)) {
                    const QString why = "Decode Error " + avErrorText(ret);
                    qDebug().noquote() << why;
                    noteProblem(why);
                    if (isoutlog) {
                        WriteLog(why.toUtf8().constData());
                    }
                    av_packet_unref(packet);
                    break;
                }
                while (avcodec_receive_frame(codec, picture) == 0) {
                    processPicture(picture);
                    av_frame_unref(picture);
                }
            }
            av_packet_unref(packet);
            // The next packet may be waiting already: a pause here would
            // cost frames whenever processing takes most of a frame's time.
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ret == AVERROR(EAGAIN) ? 5 : 20));
    }

    finish();
    qDebug() << names.runEnd;
    log("run end");
}
