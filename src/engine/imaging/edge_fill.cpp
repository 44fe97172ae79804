// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/edge_fill.h"

#include "imaging/trimming.h"

#include <opencv2/imgproc.hpp>

#include <vector>

// Finds the outlines of large bright regions and marks what lies outside them. outlineSheets
// reduces a colour picture to black and white and passes it to outlineLargeRegions, which clears
// the border of its input in place. fillOutsideRuns works on a stop picture its caller builds, for
// instance from such an outline, and combines scans from all four sides into one mask.
cv::Mat outlineLargeRegions(cv::Mat& binary, int minArea)
{
    cv::Mat outline = cv::Mat::zeros(binary.size(), CV_8UC1);
    if (binary.empty())
        return outline;
    binary.row(0).setTo(0);
    binary.row(binary.rows - 1).setTo(0);
    binary.col(0).setTo(0);
    binary.col(binary.cols - 1).setTo(0);

    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    for (size_t i = 0; i < contours.size(); ++i) {
        // Only outer contours are traced, so print inside a sheet takes nothing off its area.
        // contourArea measures the polygon through the pixel centres: a 10 x 10 block counts 81.
        if (static_cast<int>(cv::contourArea(contours[i])) >= minArea)
            cv::drawContours(outline, contours, static_cast<int>(i), cv::Scalar(255), 2, cv::LINE_8);
    }
    return outline;
}

cv::Mat fillOutsideRuns(const cv::Mat& stop)
{
    const int rows = stop.rows;
    const int cols = stop.cols;
    cv::Mat fill(stop.size(), CV_8UC1);
    if (stop.empty())
        return fill;

    // Per row: last column filled from the left, first column filled from the right.
    std::vector<int> leftEnd(rows, cols - 1), rightStart(rows, 0);
    for (int y = 0; y < rows; ++y) {
        const uchar* s = stop.ptr<uchar>(y);
        // Stops at columns 5, 6 and 7 give leftEnd 7, while one or two in a row do not end the
        // scan. A row narrower than three keeps the defaults and is marked whole.
        for (int x = 0; x + 2 < cols; ++x) {
            if (s[x] && s[x + 1] && s[x + 2]) {
                leftEnd[y] = x + 2;
                break;
            }
        }
        for (int x = cols - 1; x >= 2; --x) {
            if (s[x] && s[x - 1] && s[x - 2]) {
                rightStart[y] = x - 2;
                break;
            }
        }
    }

    // Per column, walked row by row to stay cache friendly: a run completes
    // at the row where its third pixel lies.
    std::vector<int> topEnd(cols, -1), bottomStart(cols, -1), run(cols, 0);
    for (int y = 0; y < rows; ++y) {
        const uchar* s = stop.ptr<uchar>(y);
        for (int x = 0; x < cols; ++x) {
            // The first run from this side is final, so the column's later pixels are ignored.
            if (topEnd[x] >= 0)
                continue;
            run[x] = s[x] ? run[x] + 1 : 0;
            if (run[x] == 3)
                topEnd[x] = y;
        }
    }
    // Counts left from the downward scan would corrupt the upward one: a column left at 3 would go
    // on to 4 and miss its run.
    std::fill(run.begin(), run.end(), 0);
    for (int y = rows - 1; y >= 0; --y) {
        const uchar* s = stop.ptr<uchar>(y);
        for (int x = 0; x < cols; ++x) {
            if (bottomStart[x] >= 0)
                continue;
            run[x] = s[x] ? run[x] + 1 : 0;
            if (run[x] == 3)
                bottomStart[x] = y;
        }
    }
    for (int x = 0; x < cols; ++x) {
        if (topEnd[x] < 0)
            topEnd[x] = rows - 1;
        if (bottomStart[x] < 0)
            bottomStart[x] = 0;
    }

    for (int y = 0; y < rows; ++y) {
        uchar* f = fill.ptr<uchar>(y);
        const int le = leftEnd[y];
        const int rs = rightStart[y];
        // A pixel stays 0 only when it lies past the run from all four sides. With leftEnd 4 and
        // rightStart 6, only column 5 of that row can.
        for (int x = 0; x < cols; ++x)
            f[x] = (x <= le || x >= rs || y <= topEnd[x] || y >= bottomStart[x]) ? 255 : 0;
    }
    return fill;
}

cv::Mat outlineSheets(const cv::Mat& bgr)
{
    cv::Mat gray;
    GammaCorrection(bgr, gray, 0.4f);
    cv::cvtColor(gray, gray, cv::COLOR_BGR2GRAY);
    // The threshold argument 0 is ignored, because THRESH_OTSU computes its own.
    cv::threshold(gray, gray, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    return outlineLargeRegions(gray, 30001);
}
