// SPDX-License-Identifier: GPL-3.0-or-later
#include "desk_scenes.h"

#include "imaging/document_edges.h"

#include <opencv2/imgproc.hpp>

#include <cstring>

namespace {

// Sheet-frame point (u, v) in [0, 1] to desk pixels.
cv::Point2f onSheet(const Sheet& s, float u, float v)
{
    // Image y runs downward, so a positive angle turns the sheet clockwise on screen. At 90
    // degrees its right edge midpoint (1, 0.5) lands straight below the centre.
    const float a = s.angle * static_cast<float>(CV_PI) / 180.f;
    const float dx = (u - 0.5f) * s.size.width;
    const float dy = (v - 0.5f) * s.size.height;
    return {s.centre.x + dx * std::cos(a) - dy * std::sin(a),
            s.centre.y + dx * std::sin(a) + dy * std::cos(a)};
}

void fillSheetQuad(cv::Mat& img, const Sheet& s, float u0, float v0, float u1, float v1, const cv::Scalar& c)
{
    // Corners go round the outline in order. Swapping the last two would make the sides cross, and
    // fillConvexPoly needs a convex outline.
    const cv::Point2f p[4] = {onSheet(s, u0, v0), onSheet(s, u1, v0), onSheet(s, u1, v1), onSheet(s, u0, v1)};
    cv::Point q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = cv::Point(cvRound(p[i].x), cvRound(p[i].y));
    }
    cv::fillConvexPoly(img, q, 4, c, cv::LINE_AA);
}

} // namespace

cv::Mat drawDesk(cv::Size size, const std::vector<Sheet>& sheets)
{
    cv::Mat img(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // The bands vary blue over 20 to 25 and green over 28 to 32, so the desk has a faint
            // texture yet stays far darker than the sheets.
            img.at<cv::Vec3b>(y, x) = cv::Vec3b(20 + (x / 37) % 6, 28 + (y / 23) % 5, 40);
        }
    }
    for (const Sheet& s : sheets) {
        fillSheetQuad(img, s, 0, 0, 1, 1, cv::Scalar(238, 242, 245));
        fillSheetQuad(img, s, 0.06f, 0.06f, 0.16f, 0.16f, cv::Scalar(20, 20, 20));
        // Draws eight lines, from v = 0.30 to 0.86; the next step, 0.94, is past the limit.
        for (float v = 0.3f; v < 0.9f; v += 0.08f) {
            fillSheetQuad(img, s, 0.12f, v, 0.85f, v + 0.02f, cv::Scalar(60, 60, 60));
        }
    }
    return img;
}

FrameSnapshot snapshotOf(const cv::Mat& bgr, int detectMode)
{
    FrameSnapshot snap;
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    snap.width = rgb.cols;
    snap.height = rgb.rows;
    // One copy takes the whole picture because cvtColor allocated rgb itself, so its rows are
    // contiguous with no padding.
    snap.rgb.assign(rgb.data, rgb.data + rgb.total() * 3);
    if (detectMode == 1 || detectMode == 3) {
        std::vector<unsigned char> preview = snap.rgb; // the detection draws its outlines here
        // Zeroed because all eight slots are copied below, whatever areaCount says.
        int points[8][4][2] = {};
        snap.areaCount = findAndOutlineDocuments(preview.data(), snap.width, snap.height, detectMode, points);
        for (int s = 0; s < 8; ++s) {
            for (int c = 0; c < 4; ++c) {
                snap.areaPoints[s][c] = cv::Point(points[s][c][0], points[s][c][1]);
            }
        }
    }
    return snap;
}
