// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core/mat.hpp>

#include <string>
#include <vector>

// Two to four pages on one white sheet: stacked top to bottom
// (MergeDirection::Vertical) or side by side (any other direction), each at
// its own size, with a white
// gap of margin pixels around the sheet and between neighbouring pages.
// Vertical pages are left-aligned, horizontal pages top-aligned.

// The merge directions (mergeDir), as the radio buttons number them.
namespace MergeDirection {
enum : int { Vertical = 0, Horizontal = 1 };
} // namespace MergeDirection

// The most pages one sheet holds; later pages of a longer list are left out.
constexpr int kMaxMergedPages = 4;

struct PageLayout
{
    cv::Size sheet;
    std::vector<cv::Point> origins; // top-left corner of each page on the sheet
};

PageLayout layoutPages(const std::vector<cv::Size>& pages, int direction, int margin);

enum PageMergeResult {
    PageMergeComposed = 0,
    PageMergeTooFewPages = -1,    // fewer than two paths
    PageMergeUnreadablePage = -2, // a page file is missing or cannot be decoded
    PageMergeNoSheet = -3,        // the sheet cannot be made (no memory for it)
};

// Reads the first kMaxMergedPages files of paths (UTF-8) as 8-bit BGR
// pictures, side by side on several threads, and lays them out on sheet.
// sheet is left empty unless the result is PageMergeComposed.
PageMergeResult composePageFiles(const std::vector<std::string>& paths, int direction, int margin,
                                 cv::Mat& sheet);
