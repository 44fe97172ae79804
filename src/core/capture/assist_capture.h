// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/frame_snapshot.h"
#include "capture/still_capture.h"

#include <opencv2/core.hpp>

#include <string>

class IVideoTwoThread;

// The assist camera's outputs: its own still, and the main still with the
// assist picture inset. Their frames are taken at the press; the writing
// may run on any thread.

// Writes the assist camera's still (BGR) at path: grey for the gray and
// binarised colour modes (assistStillPicture), encoded by the path's
// extension: jpg at the options' quality, pdf as one page, others in the
// format they name. A taken name gets a free name beside it; a failed
// encoding leaves no file. 0 when written, the path in *written; -1
// otherwise, *failure saying why.
int SaveCamTwoImage(std::string path, cv::Mat image, const StillOptions& options,
                    std::string* written = nullptr, FailureReport* failure = nullptr);

// The assist camera's latest frame, copied under its frameLock; empty while
// the thread is missing or not running, or has no frame yet.
FrameSnapshot takeAssistFrame(IVideoTwoThread* assist);

// SaveCamTwoImage of frame: the path written; empty when frame is empty
// (a NoFrame failure) or the write failed, *failure saying why.
std::string writeAssistStill(const FrameSnapshot& frame, const std::string& path, const StillOptions& options,
                             FailureReport* failure = nullptr);

struct CombinedStill
{
    StillResult still;
    // Nothing was written because the assist camera had no picture (the
    // still's failure says nothing then).
    bool noAssistPicture = false;
};

// The main camera's whole frame of main with inset (the assist camera's
// frame) scaled into placement (main-frame pixels, clipped to the frame),
// written through writeWholeStill as an ordinary still, named after a
// decoded code when main's request asks. Nothing is written while the main
// camera was not running or had no frame, or inset is empty.
CombinedStill insetStill(const PendingStill& main, const FrameSnapshot& inset, const cv::Rect& placement);
