#pragma once

#include <opencv2/core.hpp>

// Straightening of the document areas found by the live detection. An area
// is four corners (x, y) of a rotated rectangle in frame pixels, in the order
// of OpenCV's box points; slot s of a corner array starts at index 8 * s.

struct AreaRect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

struct AreaSize
{
    int width = 0;
    int height = 0;
};

// Bounding box (areaRect), upright side lengths (areaSize) and the angle that
// rotateImage takes to straighten the area of slot (1..7; anything else is 0).
float GetAngle(int slot, const int* points, AreaRect& areaRect, AreaSize& areaSize);

// image turned by -angle degrees about its centre onto a canvas large enough
// to hold all of it; uncovered parts are black.
cv::Mat rotateImage(cv::Mat image, float angle);

// Cuts area slot out of image (a BGR copy of the whole frame), turns it
// upright and trims it to the document's sides. The slot's corners in points
// are shifted into the picture and stored back; areaRect and areaSize receive
// the working values. The result is a new picture whose sides are multiples
// of 4, or an empty one for a degenerate area.
cv::Mat cropDocumentArea(const cv::Mat& image, int slot, int* points, AreaRect& areaRect, AreaSize& areaSize);
