// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <utility>
#include <vector>

// Finding the pages that lie on a desk as convex quadrilaterals, for the live
// outline, the automatic and multi-graph crops and the perspective warp.

// Four corners in picture pixels (pixel (x, y) centred on x, y: a page
// covering pixels 0..9 has its edge at -0.5 and 9.5): top-left, top-right,
// bottom-right, bottom-left (clockwise on the screen, starting at the corner
// nearest the picture's top-left). A page turned by 45 degrees starts at
// either of its two upper corners.
using PageQuad = std::array<cv::Point2f, 4>;

enum class ChannelOrder { Bgr, Rgb };

// The pages in picture (8-bit, three channels; the live detection's reduced
// picture or a whole frame), at most maxPages of them, largest first. A
// caller working on a picture reduced r times puts corner p at
// r * (p + 0.5) - 0.5 in the frame. One object per thread: it keeps its
// working pictures from one frame to the next.
//
// The page is told from the desk by its colour, brightness and saturation
// against the desk's own, read along the picture's border; print, ruled lines
// and wood grain are closed over first, so they neither split a page nor make
// one of the desk. A paler sheet beside white ones is looked for again, just
// above the desk's own spread. A hand or a shadow across a side leaves the
// side's line where the page's edge runs elsewhere. Found on a copy reduced to about 480
// pixels across, each side is then moved onto the page's edge in picture
// itself, so that a whole frame's corners hold to a pixel or two. Nothing is
// found on an empty desk, or when the page covers the whole picture (the
// whole picture is the page).
class PageFinder
{
public:
    std::vector<PageQuad> find(const cv::Mat& picture, int maxPages, ChannelOrder order = ChannelOrder::Bgr);

private:
    // The quad fitted to a region's outline, and whether the region is a page.
    bool quadOf(const std::vector<cv::Point>& outline, double threshold, PageQuad& q);
    // The parts of a region of the page's own hue.
    void pageOnly(const std::vector<cv::Point>& outline, std::vector<std::vector<cv::Point>>& parts);

    // The pages in the regions further than threshold from the desk and
    // apart from those taken, added to found with their areas; f is the
    // working picture's reduction.
    void pagesAbove(double threshold, const cv::Mat& picture, int f,
                    std::vector<std::pair<double, PageQuad>>& found);

    cv::Mat small, closed, lab, distance, mask, region, inQuad, around, taken;
    std::vector<std::vector<cv::Point>> contours;
};

std::vector<PageQuad> findPageQuads(const cv::Mat& picture, int maxPages,
                                    ChannelOrder order = ChannelOrder::Bgr);
