// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/frame_snapshot.h"
#include "capture/still_capture.h"

#include <QString>

#include <opencv2/core/types.hpp>

#include <string>

// The running number and its field at one step of a press.
struct NumberState
{
    int index = 0;
    QString field;
};

// One press, carried from the interface thread to the worker and back.
// Everything the worker needs is in it, taken at the press.
struct CaptureJob
{
    QString ext;
    bool multipdf = false;
    bool byCode = false;
    int cutMode = 0;
    // The main still: its frame, request and options.
    PendingStill pending;
    // Inset the assist picture at this placement instead of the plain still.
    bool combined = false;
    cv::Rect placement;
    // The assist camera's frame: the inset, or its own file when assistPath
    // is set.
    FrameSnapshot assistFrame;
    // The assist camera's own file (merging off): its name after the main
    // still's number, and the name it takes when the main still writes
    // nothing (the main still's number). Empty for none.
    std::string assistPath;
    std::string assistPathAlone;
    // The running number before the press, after the main still's number
    // and after the assist file's.
    NumberState numberBefore;
    NumberState numberMain;
    NumberState numberAfter;

    StillResult still;
    bool noAssistPicture = false;
    std::string assistWritten;
    FailureReport assistFailure;
};

// The worker's part of a press: the still (with the assist picture inset
// when combined, enlarged when its request asks), then the assist camera's
// own file.
void runCapture(CaptureJob& job);
