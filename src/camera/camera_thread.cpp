/*
 * Runs one capture device on a worker thread and hands its pictures to the thread that owns the
 * object. openCamera stores the settings and starts run(), which opens the device with
 * libavformat, decodes its video packets and passes every picture to processPicture. The result
 * returns through deliverFrame, a one-frame slot that flushFrame empties on the owner's side.
 * isRunning is the request to keep going, and phase tells a waiting caller how far the loop has
 * come. A derived class has to call stopForDestruction in its destructor, because the loop uses
 * the derived part.
 */
#include "camera/camera_thread.h"

#include "app/globals.h"
#include "app/log.h"
#include "platform/camera_list.h"

#include <QDebug>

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

// Time a caller blocks for the loop to end before the phase decides whether it waits on.
constexpr int kCloseWaitMs = 1200;

} // namespace

// Reached from the window and from every capture thread, so call_once lets the first caller
// register while others wait for it.
void registerCameraInputs()
{
    static std::once_flag once;
    std::call_once(once, [] { avdevice_register_all(); });
}

// The flag belongs to someone else and must outlive this object. Creating the thread already marks
// the camera as not open.
CameraThread::CameraThread(QObject* parent, std::atomic<bool>* openFlag, const Names& names)
    : QThread(parent), isOpenFlag(openFlag), names(names)
{
    *isOpenFlag = false;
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

// FFmpeg calls this during blocking work, and a non-zero answer aborts that work. Clearing
// isRunning therefore also breaks off a device open, not just the decode loop.
int CameraThread::interruptRead(void* opaque)
{
    return static_cast<CameraThread*>(opaque)->isRunning ? 0 : 1;
}

// Leaves a running loop alone when all three settings are unchanged, and otherwise stops it and
// starts again. The open flag is cleared either way; a loop that goes on sets it again with its
// next successful read.
void CameraThread::openCamera(std::string devIndex, std::string videoSize, std::string frameRate)
{
    log(names.openStart);
    const QList<PlatformCamera> cameras = platformCameras();
    QString description;
    // The index is compared as text, so "1" picks the second camera while "01" matches none and
    // leaves the description empty. The description is for the log; run() works out the real input
    // from devIndex.
    for (int i = 0; i < cameras.size(); ++i) {
        if (QByteArray::number(i) == QByteArray::fromStdString(devIndex)) {
            description = cameras[i].description;
        }
    }
    qDebug() << "use camera: " << description;
    *isOpenFlag = false;

    // The qualified call asks Qt whether the thread is alive. The member isRunning hides that
    // method and says whether the loop has been asked to go on.
    if (QThread::isRunning()) {
        if (isRunning && devIndex == this->devIndex && videoSize == this->videoSize &&
            frameRate == this->frameRateText) {
            log(names.openEnd);
            return;
        }
        isRunning = false;
        waitForLoopEnd();
        // The old loop may still be using the stored settings, and start() does nothing on a live
        // thread, so the new settings are dropped here.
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
    // Must be true before start(): with a false flag the interrupt callback would abort the open
    // and the decode loop would not be entered.
    isRunning = true;
    start();
    log(names.openEnd);
}

// Stops the loop and waits with a time limit, so the thread can still be alive on return. Calling
// it on a closed camera is harmless: the wait ends at once.
void CameraThread::closeCamera()
{
    log(names.closeStart);
    *isOpenFlag = false;
    isRunning = false;
    waitForLoopEnd();
    *isOpenFlag = false; // a read that was under way may have set it again
    // Discarded once the thread has ended, as a live loop could refill the slot. A flushFrame call
    // still queued then finds null and emits nothing.
    if (!QThread::isRunning()) {
        delete pendingFrame.exchange(nullptr); // a closed camera shows nothing new
    }
    log(names.closeEnd);
}

// Waits without a time limit, unlike closeCamera, because the loop calls overridden methods and
// uses buffers that vanish when the derived destructor returns.
void CameraThread::stopForDestruction()
{
    log(names.closeStart);
    *isOpenFlag = false;
    isRunning = false;
    wait();
    log(names.closeEnd);
}

// Waits up to 1200 ms, then goes on in steps of 50 ms for as long as the loop is releasing its
// device. A loop still opening or decoding after 1200 ms is left running with a warning.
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

// Called on the capture thread. The slot holds at most one frame: if three arrive while the owner
// is busy, the first posts a call, the next two replace the waiting image, and the single flush
// shows the third.
void CameraThread::deliverFrame(QImage image)
{
    QImage* older = pendingFrame.exchange(new QImage(std::move(image)));
    if (older) {
        delete older; // not shown yet: the new frame takes its place
        return;
    }
    // flushFrame takes this mutex too, so it cannot go past a post that is still under way.
    std::lock_guard<std::mutex> posting(handOver);
    QMetaObject::invokeMethod(this, "flushFrame", Qt::QueuedConnection);
}

// Runs on the owner's thread through the queued call and is looked up by name, so renaming it
// breaks delivery without a compile error.
void CameraThread::flushFrame()
{
    {
        std::lock_guard<std::mutex> posted(handOver);
    }
    // The exchange takes over ownership, so a frame is freed either here or by whoever else
    // emptied the slot, not twice.
    QImage* frame = pendingFrame.exchange(nullptr);
    if (frame) {
        const QImage image = std::move(*frame);
        delete frame;
        emitFrame(image);
    }
}

// Goes through Opening, Decoding, Releasing and Idle. Once options exist, each way out passes
// through finish, which undoes whatever has been set up by then.
void CameraThread::run()
{
    phase = Opening;
    if (!names.assist) {
        qDebug() << "run start.............";
    }
    log("run start");

    const QByteArray size = QByteArray::fromStdString(videoSize);
    const QByteArray rate = QByteArray::fromStdString(frameRateText);
    bool indexOk = false;
    const int index = QByteArray::fromStdString(devIndex).toInt(&indexOk);
    // Text that is no number becomes -1, since toInt returns 0 on failure and 0 would name the
    // first camera.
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

    // Usable at any stage: the FFmpeg free functions accept null pointers, and buffersAllocated
    // guards the derived buffers. Releasing is set first so that waitForLoopEnd keeps waiting
    // during a slow device close.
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
        log("avformat_alloc_context error!");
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
        log("av_find_input_format error!");
        finish();
        return;
    }
    log("av_find_input_format ok");
    if (names.assist) {
        qDebug() << "devId:" << devIndex.c_str();
        qDebug() << "o_fps:" << frameRateText.c_str();
        qDebug() << "o_resolution:" << videoSize.c_str();
    }

    // Preset so that a missing device takes the same error path as a failed open.
    int ret = AVERROR(ENODEV);
    if (noDevice) {
        avformat_free_context(format);
        format = nullptr;
    } else {
        // On failure this call frees the context and sets format to null, so finish has nothing
        // left to close. Options the input did not use stay in the dictionary for finish to free.
        ret = avformat_open_input(&format, input.url.constData(), inputFormat, &options);
    }
    if (ret != 0) {
        char text[1024] = {0};
        av_strerror(ret, text, sizeof text);
        qDebug(">>>>>>>>>>>>>>avformat_open_input error \n");
        qDebug("Couldn't open file %d(%s)", ret, text);
        qDebug("Couldn't open input stream.\n");
        if (isoutlog) {
            WriteLog(QString("avformat_open_input error %1(%2)").arg(ret).arg(text).toUtf8().constData());
        }
        finish();
        return;
    }
    log("avformat_open_input ok");

    qDebug(">>>>>>>>>>>>>>run 01\n");
    log("avformat_find_stream_info ...");
    if (avformat_find_stream_info(format, nullptr) < 0) {
        qDebug("Couldn't find stream information.\n");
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
        qDebug("Couldn't find a video stream.\n");
        finish();
        return;
    }
    const AVCodec* decoder = avcodec_find_decoder(format->streams[videoStream]->codecpar->codec_id);
    if (!decoder) {
        qDebug("Codec not found.\n");
        finish();
        return;
    }
    codec = avcodec_alloc_context3(decoder);
    // The order matters: the decoder needs the stream's parameters before it is opened.
    if (!codec || avcodec_parameters_to_context(codec, format->streams[videoStream]->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0) {
        qDebug("Could not open codec.\n");
        finish();
        return;
    }

    picture = av_frame_alloc();
    packet = av_packet_alloc();
    if (!picture || !packet || codec->width < 1 || codec->height < 1) {
        qDebug("Could not open codec.\n");
        finish();
        return;
    }
    allocateBuffers(codec->width, codec->height);
    buffersAllocated = true;
    phase = Decoding;

    bool readFailing = false;
    while (isRunning) {
        ret = av_read_frame(format, packet);
        // EAGAIN just means that no picture is ready yet, and a read aborted by a stop is not
        // worth a message.
        if (ret < 0 && ret != AVERROR(EAGAIN) && !readFailing && isRunning) {
            // A camera that went away fails every read; say so once, then
            // keep trying until the loop is told to stop.
            readFailing = true;
            char text[1024] = {0};
            av_strerror(ret, text, sizeof text);
            qDebug("av_read_frame error %d(%s)", ret, text);
            if (isoutlog) {
                WriteLog(QString("av_read_frame error %1(%2)").arg(ret).arg(text).toUtf8().constData());
            }
        }
        if (ret >= 0) {
            readFailing = false;
            // Tested again because a stop may have come during the read; closeCamera clears the
            // flag a second time for the gap that remains.
            if (isRunning) {
                *isOpenFlag = true;
            }
            if (packet->stream_index == videoStream) {
                ret = avcodec_send_packet(codec, packet);
                // A real decode error ends the run, whereas failed reads are retried. The packet
                // is released here because the break skips the common release below.
                if (ret < 0 && ret != AVERROR(EAGAIN)) {
                    qDebug("Decode Error.\n");
                    if (isoutlog) {
                        char text[1024] = {0};
                        av_strerror(ret, text, sizeof text);
                        WriteLog(QString("Decode Error %1(%2)").arg(ret).arg(text).toUtf8().constData());
                    }
                    av_packet_unref(packet);
                    break;
                }
                // One packet can yield no picture or several, so the decoder is drained before the
                // next packet goes in.
                while (avcodec_receive_frame(codec, picture) == 0) {
                    processPicture(picture);
                    av_frame_unref(picture);
                }
            }
            av_packet_unref(packet);
        }
        // Keeps EAGAIN from turning into a busy loop and limits reading to about 50 packets a
        // second.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    finish();
    qDebug() << names.runEnd;
    log("run end");
}
