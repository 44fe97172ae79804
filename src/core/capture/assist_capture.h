#pragma once

#include "capture/still_pipeline.h"

#include <opencv2/core.hpp>

#include <string>

// The assist camera's outputs: its own still, and the main still with the
// assist picture inset.

// Writes the assist camera's still (BGR) at path: grey for the gray and
// binarised colour modes (assistStillPicture), encoded by the path's
// extension: jpg at ImgQuality, pdf as one page, others in the format they
// name. A taken name gets a free name beside it; a failed encoding leaves no
// file. 0 when written, the path in *written; -1 otherwise, *failure saying why.
int SaveCamTwoImage(std::string path, cv::Mat image, std::string* written = nullptr,
                    FailureReport* failure = nullptr);

struct CombinedStill
{
    StillResult still;
    // Nothing was written because the assist camera had no picture (the
    // still's failure says nothing then).
    bool noAssistPicture = false;
};

// IVideoTread::CombineMainAssistImage: the main camera's whole latest frame
// with videoTwoThread's latest frame inset at placement (main-frame pixels,
// clipped to the frame), written through SaveImage as an ordinary still,
// named after a decoded code when recognise. Each frame is copied under its
// own thread's frameLock. Nothing is written while either camera is not
// running or has no frame yet.
