// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/picture_in_picture.h"

#include "imaging/color_modes.h"
#include "imaging/treatment_modes.h"

#include <opencv2/imgproc.hpp>

// Stateless helpers for laying one picture over another: combinePlacement turns screen geometry
// into a frame rectangle, and insetPicture accepts such a rectangle even where it overhangs the
// frame. assistStillPicture works apart from both, on a still alone.
cv::Rect combinePlacement(int position, const cv::Rect& overlay, const cv::Rect& shown, int openWidth,
                          int openHeight, int rotation)
{
    if (shown.width < 1 || shown.height < 1 || openWidth < 1 || openHeight < 1) {
        return {};
    }
    // A 4000x3000 camera turned by 90 and shown at 600x800 gives sx = 3000 / 600 = 5 and sy = 4000
    // / 800 = 5.
    const bool turned = rotation == 90 || rotation == 270;
    const double sx = double(turned ? openHeight : openWidth) / shown.width;
    const double sy = double(turned ? openWidth : openHeight) / shown.height;
    // Negative when the overlay is larger than the shown picture; the right, bottom and centre
    // origins then fall below 0.
    const int freeX = shown.width - overlay.width;
    const int freeY = shown.height - overlay.height;

    int ax = int((overlay.x - shown.x) * sx);
    int ay = int((overlay.y - shown.y) * sy);
    switch (position) {
    case UpperLeft:
        ax = 0;
        ay = 0;
        break;
    case UpperRight:
        ax = int(freeX * sx);
        ay = 0;
        break;
    case Middle:
        // With freeX 101 and sx 2.5, 101 / 2 gives 50 and ax 125, not 126.
        ax = int((freeX / 2) * sx);
        ay = int((freeY / 2) * sy);
        break;
    case BottomLeft:
        ax = 0;
        ay = int(freeY * sy);
        break;
    case BottomRight:
        ax = int(freeX * sx);
        ay = int(freeY * sy);
        break;
    default:
        break;
    }
    return {ax, ay, int(overlay.width * sx), int(overlay.height * sy)};
}

void insetPicture(cv::Mat& frame, const cv::Mat& assist, const cv::Rect& placement)
{
    const cv::Rect visible = placement & cv::Rect(0, 0, frame.cols, frame.rows);
    if (visible.empty() || assist.empty()) {
        return;
    }
    cv::Mat scaled;
    // Scaling to the full placement before cropping keeps the inset's proportions when part of it
    // is cut away.
    cv::resize(assist, scaled, placement.size(), 0, 0, cv::INTER_LINEAR);
    // Shifts visible into the inset's own coordinates: a placement at x = -20 starts copying from
    // column 20 of scaled.
    scaled(visible - placement.tl()).copyTo(frame(visible));
}

cv::Mat assistStillPicture(const cv::Mat& bgr, int colorMode)
{
    if (colorMode != ColorMode::Gray && colorMode != ColorMode::Binarization) {
        // The returned Mat shares its pixels with bgr; no copy is made.
        return bgr;
    }
    cv::Mat gray = grayLevelPicture(bgr);
    if (colorMode == ColorMode::Binarization) {
        // With a local mean of 200, levels up to 181 turn black and 182 upwards white.
        cv::adaptiveThreshold(gray, gray, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY, 179, 19);
    }
    return gray;
}
