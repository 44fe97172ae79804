// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frames of a desk under the camera, drawn in code: 24-bit RGB, rows without
// gaps, as the main capture thread holds them.

#include <opencv2/core.hpp>

// A dark desk with small light flecks (each far below the paper test's area).
cv::Mat drawEmptyDesk(cv::Size size);

// The desk with page number `page` (0, 1, 2, ...) on it, shifted by `shift`
// pixels: a light sheet over about half the frame, carrying lines of dark
// "words" whose places differ from page to page, and a dark mark whose
// position tells the page.
cv::Mat drawPage(cv::Size size, int page, cv::Point shift = {});

// Where drawPage puts the mark of page `page`, to tell captured pages apart.
cv::Rect pageMark(cv::Size size, int page);

// page with page `next` beneath it, slid left by fraction (0..1) of the width.
cv::Mat drawTurn(cv::Size size, int page, int next, double fraction);

// frame as a camera hunting for focus shows it: a Gaussian blur of sigma
// pixels.
cv::Mat outOfFocus(const cv::Mat& frame, double sigma);

// frame as a drifting exposure shows it: every level times gain, plus offset.
cv::Mat exposed(const cv::Mat& frame, double gain, double offset = 0);
