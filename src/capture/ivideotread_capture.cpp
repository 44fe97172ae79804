// The still pipeline's entry on the main capture thread object. It runs on the
// caller's (interface) thread and touches the frame only through a snapshot.

#include "camera/ivideotread.h"

#include "app/globals.h"
#include "capture/still_capture.h"

#include <QDebug>

#include <exception>

StillResult captureMainStill(IVideoTread& thread, const std::string& path, bool recog)
{
    if (!thread.isRunning) {
        StillResult none;
        none.failure = {CaptureFailure::NoFrame, "the capture thread is not running"};
        return none;
    }
    thread.savePath = path;
    StillRequest request;
    request.path = path;
    request.cutMode = cutMode;
    request.recog = recog;
    request.recogCodeType = thread.recogCodeType;
    for (int i = 0; i < 4; ++i) {
        request.manualCutRect[i] = thread.manualCutRect[i];
    }
    StillResult result;
    try {
        result = captureStill(thread.takeSnapshot(), request);
    } catch (const std::exception& e) {
        // An OpenCV failure (or no memory for a huge frame) costs this still,
        // never the session: what was written so far stays written.
        qWarning() << "capture failed:" << e.what();
        StillResult failed;
        failed.failure = {CaptureFailure::Encoder, e.what()};
        return failed;
    }
    thread.savePath = result.savePath;
    thread.codeResult = result.codeResult;
    if (request.cutMode == 2) {
        for (int i = 0; i < 4; ++i) {
            thread.manualCutRect[i] = result.fittedManualRect[i];
        }
    }
    return result;
}

std::string IVideoTread::CaptureImage(char* path, bool recognise)
{
    return captureMainStill(*this, path ? std::string(path) : std::string(), recognise).savePath;
}
