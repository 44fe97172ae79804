// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

// The colour treatments of written stills. Every picture is 8-bit BGR and may
// be a sub-picture of a larger one; the treatments change it in place.

// Single-channel picture of the gray levels of image (BT.601, truncated).
cv::Mat grayLevelPicture(const cv::Mat& image);

// "Gray": every pixel becomes its gray level in all three channels.
void applyGrayMode(cv::Mat image);

// "Binarization": white where the gray level exceeds the picture's otsu
// threshold, black elsewhere.
void applyBinarization(cv::Mat image);

// The "Binarization" of image as a single-channel picture (255 and 0).
cv::Mat binarizedPicture(const cv::Mat& image);

// Otsu threshold of a single-channel 8-bit picture over the window with left
// x0, top y0, width dx and height dy; only pixels strictly inside the window
// count. 160 when none does.
int otsu(const cv::Mat& gray, int x0, int y0, int dx, int dy);

// "Document optimization": paper white, desk around the sheet white, coloured
// marks sharpened and strong reds made redder, gray print as photographed.
void FN_DeleteBackcolor(cv::Mat image);

// Edge mask of image: a new single-channel picture, 255 on the dark border
// around the sheet, 0 elsewhere. image is not changed.
cv::Mat FillBlackEdgeToWhite(const cv::Mat& image);
