// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/page_finder.h"

#include <opencv2/core.hpp>

#include <vector>

// Live detection of the documents lying on the desk, run on every preview
// frame while the crop mode (a CropMode) cuts documents.
//
// rgb is the frame, R, G, B per pixel, rows of width * 3 bytes without gaps.
// Finds the pages on the desk (PageFinder, on a reduced copy of the frame)
// as convex quadrilaterals, stores them (in automatic crop the largest, in
// multi-graph crop up to eight in reading order, readingOrder) as four
// corners (x, y) in full-frame pixels, top-left, top-right, bottom-right,
// bottom-left (areaPoints[slot][corner][0 = x, 1 = y]), and draws in green
// into rgb the quadrilaterals that a capture warps flat.
//
// Returns the new area count: 1 in automatic crop, the pages found in
// multi-graph crop; or 0 when no page is found, in which case nothing is
// drawn and areaPoints is left as it was.
int findAndOutlineDocuments(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2]);

// The pixels under the outlines of one frame, saved before they were drawn:
// restore() turns the outlined frame back into the frame as it was, so that a
// caller that keeps every frame for stills needs no copy of the whole frame.
class OutlineUndo
{
public:
    void clear();
    bool empty() const { return runs.empty(); }
    // rgb: the outlined frame or a copy of it, stride bytes per row.
    void restore(unsigned char* rgb, size_t stride) const;

private:
    friend class DocumentEdgeDetector;
    // Saves the pixels within reach of the segment a-b (every pixel a line
    // of that half thickness may cover), row by row.
    void save(const cv::Mat& frame, cv::Point a, cv::Point b, int reach);

    struct Run
    {
        int y, x0, x1;
        size_t at;
    };
    std::vector<Run> runs;
    std::vector<unsigned char> pixels;
};

// The same detection for a thread that runs it on every frame: keeps its
// working pictures from one frame to the next, and runs OpenCV's steps on the
// calling thread alone. Spread over the worker pool, the few milliseconds of
// work on a reduced picture cost several times their own time in workers
// waking and waiting, on every frame. Results are those of
// findAndOutlineDocuments. One object per thread.
class DocumentEdgeDetector
{
public:
    // undo, when given, is cleared and then records what the outlines cover.
    // stride: bytes from one row of rgb to the next (0: width * 3), so that
    // a padded frame needs no packed copy.
    int findAndOutline(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2],
                       OutlineUndo* undo = nullptr, size_t stride = 0);

private:
    friend int findAndOutlineDocuments(unsigned char*, int, int, int, int[8][4][2]);
    int detect(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2],
               OutlineUndo* undo, size_t stride);

    std::vector<unsigned short> rowSums;
    cv::Mat small;
    PageFinder finder;
};

// cv::resize(picture, out, quarter of each side, INTER_AREA), same pixels:
// for an 8-bit three-channel picture whose sides are multiples of four, each
// output pixel is the rounded mean of its 4 x 4 block, in a pass over the
// rows that takes a fraction of OpenCV's general area loop. Empty when a
// side is shorter than four. rowSums is working memory kept by the caller.
void reduceToQuarter(const cv::Mat& picture, cv::Mat& out, std::vector<unsigned short>& rowSums);

// The detection's reduction of large frames: each output pixel is the mean
// of rows 2 and 5 of its 8 x 8 block (all eight columns, sixteen samples, as
// many as a quarter-size block holds), rounded as reduceToQuarter rounds, so
// that three rows in four are never read. Columns and rows past the last
// whole block are left out; empty when a side is shorter than eight.
void reduceToEighth(const cv::Mat& picture, cv::Mat& out, std::vector<unsigned short>& rowSums);

// Indexes of boxes in reading order: rows from top to bottom, a row being
// the boxes whose vertical extents overlap, one after another; each row from
// left to right by the boxes' centres.
std::vector<int> readingOrder(const std::vector<cv::Rect>& boxes);
