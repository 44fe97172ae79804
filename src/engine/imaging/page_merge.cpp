// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/page_merge.h"

#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

namespace {

cv::Mat readPage(const std::string& path)
{
    try {
        return cv::imread(path, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        return cv::Mat(); // a size beyond the decoder's limits
    } catch (const std::bad_alloc&) {
        return cv::Mat();
    }
}

// Decoding is most of the merge's time and each page is independent, so the
// pages are decoded side by side.
std::vector<cv::Mat> readPages(const std::vector<std::string>& paths)
{
    std::vector<cv::Mat> pages(paths.size());
    std::vector<std::thread> helpers;
    size_t first = 1;
    try {
        for (; first < paths.size(); ++first) {
            helpers.emplace_back([&pages, &paths, first] { pages[first] = readPage(paths[first]); });
        }
    } catch (const std::system_error&) {
        // No thread to spare: the remaining pages are read here.
    }
    pages[0] = readPage(paths[0]);
    for (size_t i = helpers.size() + 1; i < paths.size(); ++i) {
        pages[i] = readPage(paths[i]);
    }
    for (std::thread& helper : helpers) {
        helper.join();
    }
    return pages;
}

} // namespace

PageLayout layoutPages(const std::vector<cv::Size>& pages, int direction, int margin)
{
    PageLayout layout;
    const bool vertical = direction == MergeDirection::Vertical;
    int across = 0;     // the widest (vertical) or highest (horizontal) page
    int along = margin; // where the next page starts
    for (const cv::Size& page : pages) {
        layout.origins.push_back(vertical ? cv::Point(margin, along) : cv::Point(along, margin));
        along += (vertical ? page.height : page.width) + margin;
        across = std::max(across, vertical ? page.width : page.height);
    }
    across += 2 * margin;
    layout.sheet = vertical ? cv::Size(across, along) : cv::Size(along, across);
    return layout;
}

PageMergeResult composePageFiles(const std::vector<std::string>& paths, int direction, int margin,
                                 cv::Mat& sheet)
{
    sheet.release();
    if (paths.size() < 2) {
        return PageMergeTooFewPages;
    }
    const std::vector<std::string> composed(paths.begin(),
                                            paths.begin() + std::min<size_t>(paths.size(), kMaxMergedPages));
    std::vector<cv::Mat> pages = readPages(composed);
    std::vector<cv::Size> sizes;
    for (const cv::Mat& page : pages) {
        if (page.empty()) {
            return PageMergeUnreadablePage;
        }
        sizes.push_back(page.size());
    }
    const PageLayout layout = layoutPages(sizes, direction, margin);
    try {
        sheet.create(layout.sheet, CV_8UC3);
        sheet.setTo(cv::Scalar::all(255));
        for (size_t i = 0; i < pages.size(); ++i) {
            pages[i].copyTo(sheet(cv::Rect(layout.origins[i], sizes[i])));
            pages[i].release(); // keeps the peak at the sheet plus the pages
        }
    } catch (const cv::Exception&) {
        sheet.release();
        return PageMergeNoSheet;
    } catch (const std::bad_alloc&) {
        sheet.release();
        return PageMergeNoSheet;
    }
    return PageMergeComposed;
}
