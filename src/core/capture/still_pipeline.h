// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/frame_snapshot.h"
#include "capture/capture_failure.h"
#include "capture/still_options.h"
#include "imaging/treatment_modes.h"

#include <opencv2/core/mat.hpp>

#include <array>
#include <string>
#include <vector>

// The still pipeline: one capture of the main camera's latest frame, taken as
// a snapshot under the capture thread's frameLock, into one or more files.

struct StillRequest
{
    std::string path; // planned file, UTF-8, with a three-letter extension
    int cutMode = CropMode::None;
    bool recog = false; // name the file after a decoded code
    int recogCodeType = 0;
    std::array<int, 4> manualCutRect{}; // x, y, w, h in frame pixels
    StillOptions options;
    // A whole still (no crop, manual crop, the assist inset) is enlarged to
    // this size before its treatment and its one encoding; empty for none.
    cv::Size enlargeTo;
};

struct StillResult
{
    // The first file written (the capture's file), empty when nothing was.
    std::string savePath;
    // Every file written, in area order; the capture's file first.
    std::vector<std::string> written;
    // The text decoded on the last area that was searched; empty when none.
    std::string codeResult;
    // Areas of the snapshot that this capture used.
    int areaCount = 0;
    // The manual rectangle after fitting it into the frame.
    std::array<int, 4> fittedManualRect{};
    // Why a file the capture meant to write was not: nothing at all, or one
    // piece of a multi-graph crop. None when every planned file was written.
    FailureReport failure;
    // The enlarged still could not be written (no memory, no room): it was
    // written at the frame's size instead.
    bool notEnlarged = false;
};

// Fits a manual rectangle into a width x height frame: the origin is moved
// into it, the size cut at the right and bottom edges and truncated to
// multiples of 4. A rectangle beyond the frame gets a size of 0 or less.
std::array<int, 4> fitManualCutRect(std::array<int, 4> rect, int width, int height);

// Crops the snapshot as the crop mode says, decodes a code when asked, and
// writes each picture through SaveImage with the request's options. No crop and manual crop write one
// file; automatic crop the largest area; multi-graph crop every area, the
// second and later at "<stem>_<k><ext>" beside the first. An area's page is
// warped flat (warpPage) from its corners, taken again on the whole frame
// where the page is found there. A name already
// taken is never replaced: the file gets a free name beside it. A decoded
// name that the file system refuses leaves the file its planned name.
StillResult captureStill(const FrameSnapshot& snapshot, const StillRequest& request);

// Writes picture (BGR, treated in place) whole through SaveImage, named after
// a decoded code when request.recog asks; request.cutMode plays no part.
StillResult writeWholeStill(cv::Mat picture, const StillRequest& request);
