// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/page_warp.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Half a degree: a sharp page beats one straightened by less.
const double kLeastTurn = std::tan(0.5 * CV_PI / 180);

double meanSidesAspect(const PageQuad& q)
{
    const double top = cv::norm(q[1] - q[0]), bottom = cv::norm(q[2] - q[3]);
    const double left = cv::norm(q[3] - q[0]), right = cv::norm(q[2] - q[1]);
    return (top + bottom) / (left + right);
}

} // namespace

double pageAspect(const PageQuad& quad, cv::Point2f centre)
{
    // The rectangle's corners m1..m4 at (0,0), (w,0), (0,h), (w,h) seen
    // through a camera of focal length f: the vanishing geometry of the four
    // image points gives f, and f gives w/h. Coordinates are taken about the
    // optical centre and in diagonals, so the sums stay well scaled.
    const double scale = std::max(1.0, cv::norm(quad[2] - quad[0]));
    const auto at = [&](int i) {
        return cv::Vec3d((quad[i].x - centre.x) / scale, (quad[i].y - centre.y) / scale, 1);
    };
    const cv::Vec3d m1 = at(0), m2 = at(1), m3 = at(3), m4 = at(2);
    const double d2 = m2.cross(m4).dot(m3), d3 = m3.cross(m4).dot(m2);
    if (std::abs(d2) < 1e-12 || std::abs(d3) < 1e-12)
        return meanSidesAspect(quad);
    const double k2 = m1.cross(m4).dot(m3) / d2, k3 = m1.cross(m4).dot(m2) / d3;
    const cv::Vec3d n2 = k2 * m2 - m1, n3 = k3 * m3 - m1;
    // Nearly square-on, the third components vanish and f with them.
    const double depth = n2[2] * n3[2];
    const double spread = std::max(cv::norm(n2), cv::norm(n3));
    if (std::abs(depth) < 1e-4 * spread * spread)
        return meanSidesAspect(quad);
    const double f2 = -(n2[0] * n3[0] + n2[1] * n3[1]) / depth;
    // A focal length outside a tenth to ten diagonals of the page is the
    // noise of corners, not a lens.
    if (!(f2 > 0.01 && f2 < 100))
        return meanSidesAspect(quad);
    const double w2 = n2[0] * n2[0] + n2[1] * n2[1] + f2 * n2[2] * n2[2];
    const double h2 = n3[0] * n3[0] + n3[1] * n3[1] + f2 * n3[2] * n3[2];
    if (!(w2 > 0 && h2 > 0))
        return meanSidesAspect(quad);
    return std::sqrt(w2 / h2);
}

bool isSquareOn(const PageQuad& q)
{
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = q[(i + 1) % 4] - q[i];
        // Sides 0 and 2 run along the rows, 1 and 3 along the columns.
        const double along = i % 2 == 0 ? std::abs(d.x) : std::abs(d.y);
        const double across = i % 2 == 0 ? std::abs(d.y) : std::abs(d.x);
        if (across > kLeastTurn * along)
            return false;
    }
    return true;
}

cv::Mat warpPage(const cv::Mat& frame, const PageQuad& quad)
{
    const double top = cv::norm(quad[1] - quad[0]), bottom = cv::norm(quad[2] - quad[3]);
    const double left = cv::norm(quad[3] - quad[0]), right = cv::norm(quad[2] - quad[1]);
    if (frame.empty() || std::min({top, bottom, left, right}) < 2)
        return cv::Mat();

    if (isSquareOn(quad)) {
        // The pixels whose centres lie inside all four sides.
        const int x0 = std::max(0, int(std::ceil(std::max(quad[0].x, quad[3].x))));
        const int x1 = std::min(frame.cols - 1, int(std::floor(std::min(quad[1].x, quad[2].x))));
        const int y0 = std::max(0, int(std::ceil(std::max(quad[0].y, quad[1].y))));
        const int y1 = std::min(frame.rows - 1, int(std::floor(std::min(quad[2].y, quad[3].y))));
        if (x1 <= x0 || y1 <= y0)
            return cv::Mat();
        return frame(cv::Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1)).clone();
    }

    const double aspect = pageAspect(quad, cv::Point2f(frame.cols / 2.0f - 0.5f, frame.rows / 2.0f - 0.5f));
    const double w0 = std::max(top, bottom), h0 = std::max(left, right);
    const cv::Size size = w0 / h0 > aspect ? cv::Size(cvRound(w0), std::max(1, cvRound(w0 / aspect)))
                                           : cv::Size(std::max(1, cvRound(h0 * aspect)), cvRound(h0));
    // Output pixel edges on the page's edges: pixel (0, 0) covers the page
    // from its top-left corner on.
    const float w = float(size.width) - 0.5f, h = float(size.height) - 0.5f;
    const cv::Point2f flat[4] = {{-0.5f, -0.5f}, {w, -0.5f}, {w, h}, {-0.5f, h}};
    const cv::Mat toFrame = cv::getPerspectiveTransform(flat, quad.data());
    cv::Mat page;
    cv::warpPerspective(frame, page, toFrame, size, cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                        cv::BORDER_REPLICATE);
    return page;
}
