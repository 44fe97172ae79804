// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/trimming.h"

#include "imaging/edge_fill.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

// Two picture operations: a tone curve applied through a lookup table, and an in-place whitening
// of what lies outside the sheet. The second finds its mask on a simplified copy, so the caller's
// pixels stay untouched until the final fill.
void GammaCorrection(const cv::Mat& src, cv::Mat& dst, float gamma)
{
    if (src.channels() != 1 && src.channels() != 3) {
        src.copyTo(dst);
        return;
    }
    cv::Mat table(1, 256, CV_8UC1);
    for (int v = 0; v < 256; ++v)
        table.at<uchar>(v) =
            cv::saturate_cast<uchar>(std::pow(static_cast<float>(v) / 255.0f, gamma) * 255.0f);
    cv::LUT(src, table, dst);
}

void FN_DeleteBlackEdge(cv::Mat image)
{
    if (image.empty() || image.type() != CV_8UC3)
        return;

    // Everything that is not desk-dark becomes one neutral gray, so that the
    // sheet's print cannot split it into pieces.
    cv::Mat work = image.clone();
    for (int y = 0; y < work.rows; ++y) {
        uchar* p = work.ptr<uchar>(y);
        for (int x = 0; x < work.cols; ++x, p += 3) {
            // The three channels are summed, so 93 is an average of 31: (31, 31, 31) turns gray,
            // (31, 31, 30) stays dark.
            if (p[0] + p[1] + p[2] >= 93)
                p[0] = p[1] = p[2] = 128;
        }
    }
    const cv::Mat mask = outlineSheets(work);
    work.release();
    image.setTo(cv::Scalar(255, 255, 255), fillOutsideRuns(mask));
}
