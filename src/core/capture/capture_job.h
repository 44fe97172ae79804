#pragma once

#include "capture/still_capture.h"

#include <QString>

#include <opencv2/core/types.hpp>

#include <string>

class IVideoTread;

// One press, carried from the interface thread to the worker and back.
struct CaptureJob
{
    QString ext;
    bool multipdf = false;
    bool byCode = false;
    int cutMode = 0;
    // Inset the assist picture at this placement instead of the plain still.
    bool combined = false;
    std::string combinedPath;
    cv::Rect placement;
    PendingStill pending;
    // The resolution to enlarge the written still to; empty for none.
    std::string enlargeTo;
    int rotation = 0;
    // The running number before and after this press took it.
    int numberBefore = 0;
    QString numberFieldBefore;
    int numberAfter = 0;

    StillResult still;
    bool noAssistPicture = false;
    int enlarged = 0;
};

// The worker's part of a press: the still (with the assist picture inset
// when combined, through thread), then its enlargement.
void runCapture(CaptureJob& job, IVideoTread* thread);
