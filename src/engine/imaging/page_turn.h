#pragma once

// The two tests of the automatic capture on one frame of the main camera:
// 24-bit RGB, the bytes R, G, B per pixel, rows of width * 3 bytes.

#include <opencv2/core/mat.hpp>

// Frames of at least this many pixels are searched for paper at a quarter of
// their width and height.
constexpr unsigned kPaperShrinkPixels = 3145728;
// Frames of at least this many pixels (2592 x 1944) are compared at a quarter
// of their width and height.
constexpr unsigned kCompareShrinkPixels = 5038848;

// 0 when a sheet of paper is in view (a contour of more than 1200 pixels
// after Otsu's binarisation of the gray frame), -1 when not.
int CheckIsHavePaper(const unsigned char* buf, unsigned int width, unsigned int height);

// 0 when more than percent % of the pixels changed their gray level by less
// than pixThreshold since previousImage, -1 otherwise. The frame's gray image
// (shrunk as above) then replaces previousImage. An empty previousImage, or
// one of another size, starts the comparison afresh: the frame is stored and
// counts as similar.
int CompareBuf(const unsigned char* buf, unsigned int width, unsigned int height, unsigned int pixThreshold,
               unsigned int percent, cv::Mat& previousImage);

// The same two tests in steps, for a caller that runs both on one frame: the
// gray images the tests work on, and each test on its image.
struct PageTurnFrame
{
    int width = 0; // of the frame; 0 when there is none
    int height = 0;
    cv::Mat paperGray;   // shrunk from kPaperShrinkPixels on
    cv::Mat compareGray; // shrunk from kCompareShrinkPixels on; the same image
                         // as paperGray unless the frame lies between the two
    bool empty() const { return width == 0; }
};
PageTurnFrame pageTurnFrame(const unsigned char* buf, unsigned int width, unsigned int height);
int paperInGray(const cv::Mat& gray);
int compareGray(const cv::Mat& gray, unsigned int pixThreshold, unsigned int percent, cv::Mat& previousImage);
