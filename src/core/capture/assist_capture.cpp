// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The sizes are widened before multiplying, so a huge frame cannot overflow int. A buffer
    // shorter than three bytes a pixel (921600 for 640x480) counts as no frame, because the Mat
    // below would read past its end.
    if (snapshot.empty() || snapshot.width < 1 || snapshot.height < 1 ||
        snapshot.rgb.size() < size_t(snapshot.width) * size_t(snapshot.height) * 3) {
        return {};
    }
    // Borrows the snapshot's bytes without copying them; the cast only satisfies the constructor,
    // as cvtColor just reads them. The result has memory of its own and may outlive the snapshot.
    const cv::Mat rgb(snapshot.height, snapshot.width, CV_8UC3,
                      const_cast<unsigned char*>(snapshot.rgb.data()), size_t(snapshot.width) * 3);
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

int SaveCamTwoImage(std::string path, cv::Mat image, const StillOptions& options, std::string* written,
                    FailureReport* failure)
{
    if (image.empty() || image.type() != CV_8UC3) {
        // Cleared so that a string the caller reuses does not keep the path of an earlier still.
        if (written) {
            written->clear();
        }
        if (failure) {
            *failure = {CaptureFailure::Encoder, "not a colour picture"};
        }
        return -1;
    }
    return writeStillFile(path, assistStillPicture(image, options.colorMode), options, written, failure);
}

FrameSnapshot takeAssistFrame(IVideoTwoThread* assist)
{
    return assist && assist->isRunning ? assist->takeSnapshot() : FrameSnapshot();
}

std::string writeAssistStill(const FrameSnapshot& frame, const std::string& path, const StillOptions& options,
                             FailureReport* failure)
{
    std::string written;
    try {
        const cv::Mat picture = bgrOf(frame);
        if (picture.empty()) {
            if (failure) {
                *failure = {CaptureFailure::NoFrame, "no frame from the assist camera"};
            }
            return {};
        }
        // The status is not needed here: the caller learns the outcome from the returned path and
        // *failure.
        SaveCamTwoImage(path, picture, options, &written, failure);
    } catch (const std::exception& e) {
        qWarning() << "assist capture failed:" << e.what();
        if (failure) {
            *failure = {CaptureFailure::Encoder, e.what()};
        }
        // Returns no path even if one was already stored in written before the exception.
        return {};
    }
    return written;
}

std::string IVideoTwoThread::CaptureImage(const std::string& path, FailureReport* failure)
{
    return writeAssistStill(takeAssistFrame(this), path, currentStillOptions(), failure);
}

CombinedStill insetStill(const PendingStill& main, const FrameSnapshot& inset, const cv::Rect& placement)
{
    CombinedStill result;
    if (!main.running) {
        result.still.failure = {CaptureFailure::NoFrame, "the capture thread is not running"};
        return result;
    }
    try {
        // The main frame is checked before the assist frame: when both are missing, the result is
        // the NoFrame failure and noAssistPicture stays false.
        cv::Mat sheet = bgrOf(main.frame.snapshot());
        if (sheet.empty()) {
            result.still.failure = {CaptureFailure::NoFrame, "no frame yet"};
            return result;
        }
        const cv::Mat picture = bgrOf(inset);
        if (picture.empty()) {
            result.noAssistPicture = true;
            return result;
        }
        // Draws into sheet, which is bgrOf's own copy, so main.frame stays as it was taken and
        // keepMainStill later gets it without the inset.
        insetPicture(sheet, picture, placement);
        result.still = writeWholeStill(sheet, main.request);
    } catch (const std::exception& e) {
        // No memory for a huge frame costs this still, never the session.
        qWarning() << "combined capture failed:" << e.what();
        result.still = {};
        result.still.failure = {CaptureFailure::Encoder, e.what()};
    }
    return result;
}

CombinedStill IVideoTread::CombineMainAssistImage(const std::string& path, bool recognise,
                                                  const cv::Rect& placement)
{
    // Both frames are taken before any drawing or encoding, so they lie close together in time.
    // keepMainStill runs whatever the outcome, so it also receives a still that failed or was not
    // written.
    const PendingStill main = takeMainStill(*this, path, recognise);
    const CombinedStill result = insetStill(main, takeAssistFrame(videoTwoThread), placement);
    keepMainStill(*this, main, result.still);
    return result;
}
