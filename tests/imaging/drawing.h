// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small pictures drawn in code for the imaging tests.

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <array>

// Corners of a sheet of size (w, h) centred at c, turned by angle degrees.
inline std::array<cv::Point2f, 4> sheetCorners(cv::Point2f c, cv::Size2f size, float angle)
{
    std::array<cv::Point2f, 4> p;
    cv::RotatedRect(c, size, angle).points(p.data());
    return p;
}

inline void fillQuad(cv::Mat& image, const std::array<cv::Point2f, 4>& corners, const cv::Scalar& colour)
{
    cv::Point poly[4];
    for (int i = 0; i < 4; ++i)
        poly[i] = cv::Point(cvRound(corners[i].x), cvRound(corners[i].y));
    cv::fillConvexPoly(image, poly, 4, colour, cv::LINE_8);
}

// Mask (255) of the pixels lying within margin pixels of the quad's inside
// (margin > 0 grows it, margin < 0 shrinks it).
inline cv::Mat quadMask(cv::Size size, const std::array<cv::Point2f, 4>& corners, int margin)
{
    cv::Mat mask = cv::Mat::zeros(size, CV_8UC1);
    fillQuad(mask, corners, cv::Scalar(255));
    if (margin != 0) {
        const cv::Mat k = cv::getStructuringElement(
            cv::MORPH_RECT, cv::Size(2 * std::abs(margin) + 1, 2 * std::abs(margin) + 1));
        if (margin > 0)
            cv::dilate(mask, mask, k);
        else
            cv::erode(mask, mask, k);
    }
    return mask;
}

// Number of pixels of a 3-channel picture, within mask, that differ from colour.
inline int countOtherThan(const cv::Mat& image, const cv::Mat& mask, const cv::Vec3b& colour)
{
    int n = 0;
    for (int y = 0; y < image.rows; ++y)
        for (int x = 0; x < image.cols; ++x)
            if (mask.at<uchar>(y, x) && image.at<cv::Vec3b>(y, x) != colour)
                ++n;
    return n;
}
