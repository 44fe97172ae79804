// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/page_finder.h"

#include <opencv2/core.hpp>

// Turning a page seen at an angle into the flat page.

// The page's width over its height, from its corners as a camera whose
// optical axis meets the frame at centre sees them: the rectangle's true
// proportions under perspective, or, where the view is too nearly square-on
// for that to hold, the mean lengths of its opposite sides.
double pageAspect(const PageQuad& quad, cv::Point2f centre);

// Whether every side of quad runs within half a degree of the frame's rows
// or columns: no turn or tilt worth resampling the page for.
bool isSquareOn(const PageQuad& quad);

// The page inside quad (corners in frame pixels, in PageQuad order) as a
// flat picture of the page's own proportions, at least as many pixels along
// each side as the frame shows. A square-on page is cut out as it is, its
// pixels untouched, to the largest upright rectangle inside its corners;
// any other is warped with bicubic resampling. Empty for a quad with a side
// shorter than two pixels.
cv::Mat warpPage(const cv::Mat& frame, const PageQuad& quad);
