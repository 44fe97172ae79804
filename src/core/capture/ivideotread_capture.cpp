// SPDX-License-Identifier: GPL-3.0-or-later
// The still pipeline's entry on the main capture thread object. Taking and
// keeping run on the interface thread; the pipeline between them touches the
// frame only through what the press holds, on any thread.

#include "camera/ivideotread.h"

#include "app/globals.h"
#include "capture/still_capture.h"

#include <QDebug>

#include <exception>

PendingStill takeMainStill(IVideoTread& thread, const std::string& path, bool recog)
{
    PendingStill pending;
    pending.running = thread.isRunning;
    if (!pending.running) {
        return pending;
    }
    thread.savePath = path;
    StillRequest& request = pending.request;
    request.path = path;
    request.cutMode = cutMode;
    request.options = currentStillOptions();
    request.recog = recog;
    request.recogCodeType = thread.recogCodeType;
    for (int i = 0; i < 4; ++i) {
        request.manualCutRect[i] = thread.manualCutRect[i];
    }
    pending.frame = thread.holdLatestFrame();
    return pending;
}

StillResult runMainStill(const PendingStill& pending)
{
    if (!pending.running) {
        StillResult none;
        none.failure = {CaptureFailure::NoFrame, "the capture thread is not running"};
        return none;
    }
    try {
        return captureStill(pending.frame.snapshot(), pending.request);
    } catch (const std::exception& e) {
        // An OpenCV failure (or no memory for a huge frame) costs this still,
        // never the session: what was written so far stays written.
        qWarning() << "capture failed:" << e.what();
        StillResult failed;
        failed.failure = {CaptureFailure::Encoder, e.what()};
        return failed;
    }
}

void keepMainStill(IVideoTread& thread, const PendingStill& pending, const StillResult& result)
{
    if (!pending.running) {
        return;
    }
    thread.savePath = result.savePath;
    thread.codeResult = result.codeResult;
    if (pending.request.cutMode == CropMode::Manual) {
        for (int i = 0; i < 4; ++i) {
            thread.manualCutRect[i] = result.fittedManualRect[i];
        }
    }
}

std::string IVideoTread::CaptureImage(char* path, bool recognise)
{
    const PendingStill pending = takeMainStill(*this, path ? std::string(path) : std::string(), recognise);
    const StillResult result = runMainStill(pending);
    keepMainStill(*this, pending, result);
    return result.savePath;
}
