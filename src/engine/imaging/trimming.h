// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

// dst = src with every channel value v replaced by round((v / 255)^gamma * 255).
// One- and three-channel pictures are mapped; others are copied unchanged.
void GammaCorrection(const cv::Mat& src, cv::Mat& dst, float gamma);

// Trimming: fills the dark desk around the sheet with white, in place. image
// is an 8-bit BGR picture, possibly a sub-picture of a larger one.
void FN_DeleteBlackEdge(cv::Mat image);
