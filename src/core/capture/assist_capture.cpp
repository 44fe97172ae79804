#include "capture/assist_capture.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "capture/image_writer.h"
#include "imaging/picture_in_picture.h"

#include <QDebug>
#include <QString>

#include <opencv2/imgproc.hpp>

#include <exception>

namespace {

// The snapshot in blue-green-red order; empty when it holds no frame.
cv::Mat bgrOf(const FrameSnapshot& snapshot)
{
    if (snapshot.empty() || snapshot.width < 1 || snapshot.height < 1 ||
        snapshot.rgb.size() < size_t(snapshot.width) * size_t(snapshot.height) * 3) {
        return {};
    }
    const cv::Mat rgb(snapshot.height, snapshot.width, CV_8UC3,
                      const_cast<unsigned char*>(snapshot.rgb.data()), size_t(snapshot.width) * 3);
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

int SaveCamTwoImage(std::string path, cv::Mat image, std::string* written, FailureReport* failure)
{
    if (image.empty() || image.type() != CV_8UC3) {
        if (written) {
            written->clear();
        }
        if (failure) {
            *failure = {CaptureFailure::Encoder, "not a colour picture"};
        }
        return -1;
    }
    return writeStillFile(path, assistStillPicture(image, colorMode), written, failure);
}

std::string IVideoTwoThread::CaptureImage(const std::string& path, FailureReport* failure)
{
    const cv::Mat frame = isRunning ? bgrOf(takeSnapshot()) : cv::Mat();
    if (frame.empty()) {
        if (failure) {
            *failure = {CaptureFailure::NoFrame, "no frame from the assist camera"};
        }
        return {};
    }
    std::string written;
    SaveCamTwoImage(path, frame, &written, failure);
    return written;
}

CombinedStill IVideoTread::CombineMainAssistImage(const std::string& path, bool recognise,
                                                  const cv::Rect& placement)
{
    qDebug() << "CombineMainAssistImage start";
    CombinedStill result;
    IVideoTwoThread* assist = videoTwoThread;
    if (!isRunning) {
        result.still.failure = {CaptureFailure::NoFrame, "the capture thread is not running"};
        return result;
    }
    if (!assist || !assist->isRunning) {
        result.noAssistPicture = true;
        return result;
    }
    StillRequest request;
    request.path = path;
    request.recog = recognise;
    request.recogCodeType = recogCodeType;
    try {
        cv::Mat sheet = bgrOf(takeSnapshot());
        const cv::Mat inset = bgrOf(assist->takeSnapshot());
        if (sheet.empty()) {
            result.still.failure = {CaptureFailure::NoFrame, "no frame yet"};
            return result;
        }
        if (inset.empty()) {
            result.noAssistPicture = true;
            return result;
        }
        insetPicture(sheet, inset, placement);
        result.still = writeWholeStill(sheet, request);
    } catch (const std::exception& e) {
        // No memory for a huge frame costs this still, never the session.
        qWarning() << "combined capture failed:" << e.what();
        result.still = {};
        result.still.failure = {CaptureFailure::Encoder, e.what()};
        return result;
    }
    savePath = result.still.savePath;
    codeResult = result.still.codeResult;
    qDebug() << "CombineMainAssistImage end";
    return result;
}
