// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two tests of the automatic capture on one frame of the main camera:
// buffers are 24-bit RGB, the bytes R, G, B per pixel, rows of width * 3
// bytes; a PixelView may also hold the decoder's luma.

#include "imaging/pixel_view.h"

#include <opencv2/core/mat.hpp>

#include <vector>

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

// The gray image of a frame at (width / 4) x (height / 4), read in one pass:
// each channel sampled bilinearly where cv::resize (INTER_LINEAR) samples it,
// then RGB weighed into luma as cv::cvtColor (COLOR_RGB2GRAY) does, all in
// integer arithmetic and rounded once at the end (OpenCV rounds each step:
// the two differ by a gray level at most). Luma samples are taken as they
// are, video luma stretched to 0..255. Only the two source rows and columns
// around each sample are read, and nothing of the frame's size is allocated.
// The column table is kept from one frame to the next.
class QuarterGray
{
public:
    // gray becomes CV_8UC1 of the quarter size (its buffer reused when it
    // has that size already). width and height at least 4.
    void shrink(const PixelView& pixels, cv::Mat& gray);

private:
    // A sample between two source pixels (byte offsets within a row for
    // columns), with the weight of the second in 1/2048.
    struct Tap
    {
        int first;
        int second;
        int weight;
    };
    static Tap tapAt(int index, int source, int shrunk, int pixelBytes);
    // shrink for sides that are multiples of 4, Step bytes per pixel.
    template <int Channels, int Step> static void shrinkByFour(const PixelView& pixels, cv::Mat& gray);
    template <int Channels> void shrinkAnySize(const PixelView& pixels, cv::Mat& gray);

    std::vector<Tap> columns;
    int columnsWidth = 0; // the source width and pixel step the column taps were made for
    int columnsStep = 0;
};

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

// True when gray shows the page of capturedGray again, differing from it only
// by blur or sharpness (a focus hunt, either way) and a global change of
// brightness and contrast (exposure drift), with each edge allowed to move by
// a 640th of the width (a lens changing focus also changes its scale
// slightly). Both are compare images of one frame size; false for images of
// different sizes.
bool showsSamePage(const cv::Mat& gray, const cv::Mat& capturedGray);

// Reads frame after frame into one PageTurnFrame, whose pictures keep their
// buffers while the frame size stays.
class PageTurnReader
{
public:
    // The gray images of the pixels; an empty frame for none or a frame
    // under 4x4.
    const PageTurnFrame& read(const PixelView& pixels);
    // The same for a packed RGB buffer.
    const PageTurnFrame& read(const unsigned char* buf, unsigned int width, unsigned int height);
    const PageTurnFrame& frame() const { return current; }

private:
    PageTurnFrame current;
    QuarterGray quarter;
};
