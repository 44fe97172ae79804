// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <vector>

// A copy of a camera's latest frame and, for the main camera, of the document
// areas found on it, taken under the capture thread's frameLock so that the
// reader can work on it without holding the lock.
struct FrameSnapshot
{
    std::vector<unsigned char> rgb; // R, G, B per pixel, rows of width * 3 bytes
    int width = 0;
    int height = 0;
    int areaCount = 0;
    std::array<std::array<cv::Point, 4>, 8> areaPoints{};

    bool empty() const { return rgb.empty(); }
};
