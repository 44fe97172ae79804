// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <string>

// Reads a resolution text "<width>x<height>" ("4208x3120"). False unless the
// text splits at "x" into exactly two parts that are positive decimal numbers.
bool parseResolutionText(const std::string& text, int& width, int& height);

// The size an uncropped still is enlarged to at the selected interpolated
// resolution: resolutionText is the selected resolution, rotateAngle the
// preview's rotation (90 and 270 swap width and height). Empty when the text
// names no size.
cv::Size enlargedSize(const std::string& resolutionText, int rotateAngle);

// picture enlarged to size with bilinear interpolation, before its colour
// treatment and its one encoding. Empty when size is empty or there is no
// memory for the enlarged picture.
cv::Mat enlargePicture(const cv::Mat& picture, cv::Size size);
