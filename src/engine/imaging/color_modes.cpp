// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/color_modes.h"

#include "imaging/edge_fill.h"
#include "imaging/luma.h"
#include "imaging/trimming.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Turns BGR stills gray, black and white, or into cleaned-up documents by writing through a
// cv::Mat passed by value, whose pixels are the caller's. Black and white goes from gray levels
// through otsu to a global threshold. The document treatment first computes a local threshold, an
// edge mask and a sharpened copy, then overwrites each pixel from them. Mask and treatment share
// isNearGray, which accepts channels within 30 of their truncated mean.
bool isNearGray(int b, int g, int r)
{
    const int avg = (b + g + r) / 3;
    return std::abs(avg - b) <= 30 && std::abs(avg - g) <= 30 && std::abs(avg - r) <= 30;
}

} // namespace

// Takes three bytes a pixel without checking the type, so image must be CV_8UC3. Rows are
// addressed one by one because a sub-picture's rows are not contiguous.
cv::Mat grayLevelPicture(const cv::Mat& image)
{
    cv::Mat gray(image.size(), CV_8UC1);
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        uchar* g = gray.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            g[x] = grayLevelOf(p[2], p[1], p[0]);
    }
    return gray;
}

void applyGrayMode(cv::Mat image)
{
    if (image.empty() || image.type() != CV_8UC3)
        return;
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            p[0] = p[1] = p[2] = grayLevelOf(p[2], p[1], p[0]);
    }
}

void applyBinarization(cv::Mat image)
{
    if (image.empty() || image.type() != CV_8UC3)
        return;
    const cv::Mat levels = binarizedPicture(image);
    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        const uchar* g = levels.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            p[0] = p[1] = p[2] = g[x];
    }
}

cv::Mat binarizedPicture(const cv::Mat& image)
{
    cv::Mat gray = grayLevelPicture(image);
    const int t = otsu(gray, 0, 0, gray.cols, gray.rows);
    cv::threshold(gray, gray, t, 255, cv::THRESH_BINARY); // 255 where strictly above t
    return gray;
}

int otsu(const cv::Mat& gray, int x0, int y0, int dx, int dy)
{
    // Only the window's inside counts; a window reaching past the picture is
    // cut to it rather than read beyond the pixels.
    const int left = std::max(x0 + 1, 0);
    // With x0 0 and dx 100, columns 1 to 98 count.
    const int right = std::min(x0 + dx - 2, gray.cols - 1);
    const int top = std::max(y0 + 1, 0);
    const int bottom = std::min(y0 + dy - 2, gray.rows - 1);

    double hist[256] = {};
    double n = 0;
    if (gray.type() == CV_8UC1) {
        for (int y = top; y <= bottom; ++y) {
            const uchar* g = gray.ptr<uchar>(y);
            for (int x = left; x <= right; ++x)
                hist[g[x]] += 1;
        }
        // A 1 x 1 window gives -1 in both directions, whose product would count one pixel; hence
        // the test before multiplying.
        n = right >= left && bottom >= top ? double(right - left + 1) * (bottom - top + 1) : 0;
    }
    // A picture of another type also ends here, as its pixels are not counted.
    if (n == 0)
        return 160;

    double sum = 0;
    for (int k = 0; k < 256; ++k)
        sum += k * hist[k];

    // Stays 1 when all pixels share one level, since no split then has pixels on both sides.
    int t = 1;
    double best = -1.0, below = 0, csum = 0;
    for (int k = 0; k < 255; ++k) {
        below += hist[k];
        if (below == 0)
            continue;
        const double above = n - below;
        if (above == 0)
            break;
        csum += k * hist[k];
        const double mean1 = csum / below;
        const double mean2 = (sum - csum) / above;
        const double sb = below * above * (mean1 - mean2) * (mean1 - mean2);
        // Among equal splits the lowest level wins: with half the pixels at 50 and half at 200,
        // every k from 50 to 199 scores the same and t is 50. Level 50 belongs to the dark class,
        // which fits a test for strictly above t.
        if (sb > best) {
            best = sb;
            t = k;
        }
    }
    return t;
}

cv::Mat FillBlackEdgeToWhite(const cv::Mat& image)
{
    cv::Mat e(image.size(), CV_8UC1, cv::Scalar(0));
    if (image.empty() || image.type() != CV_8UC3)
        return e;

    const cv::Mat outline = outlineSheets(image);

    // Gray or black desk is passed over; colour or the sheet's outline stops the scan.
    cv::Mat stop(image.size(), CV_8UC1);
    for (int y = 0; y < image.rows; ++y) {
        const uchar* p = image.ptr<uchar>(y);
        const uchar* o = outline.ptr<uchar>(y);
        uchar* s = stop.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3)
            s[x] = (o[x] == 255 || !isNearGray(p[0], p[1], p[2])) ? 1 : 0;
    }
    return fillOutsideRuns(stop);
}

void FN_DeleteBackcolor(cv::Mat image)
{
    if (image.empty() || image.type() != CV_8UC3)
        return;

    cv::Mat gray;
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    cv::Mat t;
    // 255 where a pixel exceeds the mean of its 179 x 179 neighbourhood less 19, so the limit
    // follows uneven light across the page.
    cv::adaptiveThreshold(gray, t, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 179, 19);
    gray.release();

    // Must run before the loop below, which overwrites the pixels the mask is derived from.
    const cv::Mat e = FillBlackEdgeToWhite(image);

    // Vertical sharpening; a sub-picture is filtered as a picture of its own.
    const float k[9] = {0, -2, 0, 0, 5, 0, 0, -1.5f, 0};
    // The header borrows k without copying, so k has to outlive the filtering. The weights sum to
    // 1.5, so flat areas brighten too: 100 becomes 150 and 200 clips at 255.
    const cv::Mat kernel(3, 3, CV_32F, const_cast<float*>(k));
    cv::Mat f;
    cv::filter2D(image, f, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101 | cv::BORDER_ISOLATED);

    for (int y = 0; y < image.rows; ++y) {
        uchar* p = image.ptr<uchar>(y);
        const uchar* q = f.ptr<uchar>(y);
        const uchar* tr = t.ptr<uchar>(y);
        const uchar* er = e.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x, p += 3, q += 3) {
            const int b = q[0], g = q[1], r = q[2];
            // The filtered pixel decides the class, but a near-gray one that misses the local
            // threshold keeps its value in image, as nothing is copied from f.
            if (isNearGray(b, g, r)) {
                if (tr[x] == 255)
                    p[0] = p[1] = p[2] = 255;
            } else if (r - g > 80 || r - b > 80) {
                // Filtered b 60, g 70, r 180 becomes 20, 30, 255.
                p[0] = static_cast<uchar>(std::max(b - 40, 0));
                p[1] = static_cast<uchar>(std::max(g - 40, 0));
                p[2] = static_cast<uchar>(std::min(r + 80, 255));
            } else {
                p[0] = q[0];
                p[1] = q[1];
                p[2] = q[2];
            }
            // Comes last so that the mask overrides whatever colour was just written.
            if (er[x] == 255)
                p[0] = p[1] = p[2] = 255;
        }
    }
}
