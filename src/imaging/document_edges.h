#pragma once

#include <opencv2/core.hpp>

#include <vector>

// Live detection of the documents lying on the desk, run on every preview
// frame while the crop mode is automatic (1) or multi-graph (3).
//
// rgb is the frame, R, G, B per pixel, rows of width * 3 bytes without gaps.
// Finds the bright regions on the darker desk as rotated rectangles, stores
// up to eight of them, largest first, as four corners (x, y) in full-frame
// pixels in box-point order (areaPoints[slot][corner][0 = x, 1 = y]) and
// draws the outlines that a capture would cut into rgb in green (all in mode
// 3, the largest in mode 1).
//
// Returns the new area count: 1 in mode 1, min(found, 8) in mode 3; or 0 when
// no area qualifies, in which case nothing is drawn and areaPoints is left as
// it was.
int findAndOutlineDocuments(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2]);

// The same detection for a thread that runs it on every frame: keeps its
// working pictures from one frame to the next, and runs OpenCV's steps on the
// calling thread alone. Spread over the worker pool, the few milliseconds of
// work on a quarter-size picture cost several times their own time in workers
// waking and waiting, on every frame. Results are those of
// findAndOutlineDocuments. One object per thread.
class DocumentEdgeDetector
{
public:
    // copy, when given, receives the frame as it was before any outline was
    // drawn (width * height * 3 bytes), in the same pass over the frame that
    // reduces it: a caller that keeps every frame for stills saves reading
    // the whole frame once more. stride: bytes from one row of rgb to the
    // next (0: width * 3), so that a padded frame needs no packed copy; the
    // copy is always packed.
    int findAndOutline(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2],
                       unsigned char* copy = nullptr, size_t stride = 0);

private:
    friend int findAndOutlineDocuments(unsigned char*, int, int, int, int[8][4][2]);
    int detect(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2],
               unsigned char* copy, size_t stride);

    std::vector<unsigned short> rowSums;
    cv::Mat small;
    cv::Mat gray;
    cv::Mat blurred;
    std::vector<std::vector<cv::Point>> contours;
    std::vector<int> areaList;
    std::vector<int> kept;
    std::vector<int> order;
};

// cv::resize(picture, out, quarter of each side, INTER_AREA), same pixels:
// for an 8-bit three-channel picture whose sides are multiples of four, each
// output pixel is the rounded mean of its 4 x 4 block, in a pass over the
// rows that takes a fraction of OpenCV's general area loop. Empty when a
// side is shorter than four. rowSums is working memory kept by the caller.
// copy, when given, receives the picture's rows without gaps in the same pass.
void reduceToQuarter(const cv::Mat& picture, cv::Mat& out, std::vector<unsigned short>& rowSums,
                     unsigned char* copy = nullptr);

// The ordering that puts the largest area first.
bool Comp_int(int a, int b);
