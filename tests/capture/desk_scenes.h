// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/frame_snapshot.h"

#include <opencv2/core.hpp>

#include <vector>

// Desks drawn in code: dark wood-like background, white sheets with print.

struct Sheet
{
    cv::Point2f centre;
    cv::Size2f size;
    float angle = 0; // degrees, as cv::RotatedRect takes it
};

// A BGR desk of the given size with the sheets on it. Each sheet carries a
// dark square marker near its top-left corner (in the sheet's own frame) and
// lines of text-like print.
cv::Mat drawDesk(cv::Size size, const std::vector<Sheet>& sheets);

// The frame as the capture thread hands it over: RGB bytes of the picture,
// and, for detectMode 1 or 3, the areas that the live detection finds on it.
FrameSnapshot snapshotOf(const cv::Mat& bgr, int detectMode = 0);
