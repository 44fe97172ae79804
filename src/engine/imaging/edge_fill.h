// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

// Building blocks shared by the trimming and the document optimisation:
// both find the sheet's outline and whiten what lies outside it.

// Clears the outermost rows and columns of binary (so that a region touching
// the edge gets an outline one pixel inside it), traces the outer contours of
// its white regions and draws those enclosing at least minArea pixels into a
// new single-channel mask (value 255, thickness 2).
cv::Mat outlineLargeRegions(cv::Mat& binary, int minArea);

// The outline of the sheets of a BGR picture: gamma 0.4 brightens the paper,
// Otsu's threshold of its gray level separates it from the desk, and the
// regions of at least 30001 pixels are outlined as by outlineLargeRegions.
cv::Mat outlineSheets(const cv::Mat& bgr);

// For a single-channel stop picture (non-zero = stop), marks with 255 what
// each of the four sides sees up to and including its first run of three
// consecutive stop pixels; a row or column without such a run is marked whole.
cv::Mat fillOutsideRuns(const cv::Mat& stop);
