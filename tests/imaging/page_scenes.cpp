// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_scenes.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Noise of the given size stretched over the picture: grain along x when
// cells is much wider than high in the picture's terms.
cv::Mat stretchedNoise(cv::Size size, cv::Size cells, cv::RNG& rng)
{
    // A coarse grid of normal values, mean 0 and deviation 1, is enlarged with cubic
    // interpolation. 3 by 4 cells over a picture of 1200 by 800 give smooth swells about 400 by
    // 200 pixels each.
    cv::Mat n(cells, CV_32F);
    rng.fill(n, cv::RNG::NORMAL, 0, 1);
    cv::Mat out;
    cv::resize(n, out, size, 0, 0, cv::INTER_CUBIC);
    return out;
}

// scene *= factor (one value per pixel), per channel.
void shade(cv::Mat& scene, const cv::Mat& factor)
{
    cv::Mat f, f3;
    factor.convertTo(f, CV_32F);
    // mul needs equal channel counts, so the single factor is repeated for blue, green and red,
    // which changes brightness but not hue.
    cv::merge(std::vector<cv::Mat>{f, f, f}, f3);
    cv::Mat s;
    scene.convertTo(s, CV_32FC3);
    s = s.mul(f3);
    // The conversion rounds and saturates: a factor above 1 stops at 255 and a negative one at 0,
    // with no wrap-around.
    s.convertTo(scene, CV_8UC3);
}

// Fills a brightness factor per pixel and lets shade apply it to a flat desk of the given colour.
// contrast is the share of light lost at the darkest point of a ring: 0.35 leaves about 65%.
cv::Mat woodGrain(cv::Size size, cv::Scalar colour, float contrast, cv::RNG& rng)
{
    // Growth rings bent by low-frequency noise, fine fibres along them.
    const float turn = rng.uniform(-0.3f, 0.3f);
    const cv::Mat bend = stretchedNoise(size, cv::Size(3, 4), rng);
    const cv::Mat fibres = stretchedNoise(size, cv::Size(std::max(2, size.width / 60), size.height / 2), rng);
    // Rings repeat every 2 to 5% of the height, so 20 to 50 pixels in a picture 1000 high.
    const float period = rng.uniform(0.02f, 0.05f) * size.height;
    cv::Mat factor(size, CV_32F);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Mostly y, so the rings run roughly along x. turn slopes them by up to 0.3 pixels per
            // pixel, and bend shifts them by 25 pixels per unit of noise.
            const float along = y + turn * x + 25 * bend.at<float>(y, x);
            // Cubing a wave that runs from 0 to 1 narrows its peaks, as 0.5 becomes 0.125: thin
            // dark lines with wide light wood between them.
            const float ring = std::pow(0.5f + 0.5f * std::sin(2 * float(CV_PI) * along / period), 3.0f);
            factor.at<float>(y, x) = 1 - contrast * ring + 0.04f * fibres.at<float>(y, x);
        }
    cv::Mat desk(size, CV_8UC3, colour);
    shade(desk, factor);
    return desk;
}

cv::Mat cloth(cv::Size size, cv::RNG& rng)
{
    const cv::Scalar colours[] = {{110, 60, 30}, {50, 90, 40}, {90, 90, 95}, {40, 40, 120}};
    // The upper bound of an integer uniform is excluded, so this picks index 0 to 3 and must
    // follow the number of colours.
    cv::Mat desk(size, CV_8UC3, colours[rng.uniform(0, 4)]);
    // A weave of a few pixels and broad folds.
    const cv::Mat folds = stretchedNoise(size, cv::Size(5, 4), rng);
    cv::Mat factor(size, CV_32F);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            // Integer halving makes blocks of 2 by 2 pixels that alternate like a chessboard: x =
            // 0, y = 0 gives -0.06, x = 2, y = 0 gives +0.06.
            const float weave = ((x / 2 + y / 2) % 2) ? 0.06f : -0.06f;
            factor.at<float>(y, x) = 1 + weave + 0.08f * folds.at<float>(y, x);
        }
    shade(desk, factor);
    return desk;
}

// textLines draws its index with a literal bound of 14, the number of words here; the two must
// change together.
const char* const kWords[] = {"invoice", "total",  "the",    "page",     "camera", "desk",   "of",
                              "2026",    "amount", "signed", "delivery", "and",    "number", "account"};

void textLines(cv::Mat& page, cv::Rect area, double lineGap, double scale, cv::RNG& rng)
{
    const int thick = std::max(1, cvRound(scale * 1.6));
    // y is a baseline, so the first line sits one lineGap below the top of the area and its
    // letters stay inside.
    for (double y = area.y + lineGap; y < area.y + area.height; y += lineGap) {
        int x = area.x;
        // Gives a ragged right edge. A word may start anywhere before end and run past it, but the
        // check below stops one that would cross the right side of the area.
        const int end = area.x + int(area.width * rng.uniform(0.6, 1.0));
        while (x < end) {
            const std::string w = kWords[rng.uniform(0, 14)];
            int base = 0;
            const cv::Size s = cv::getTextSize(w, cv::FONT_HERSHEY_SIMPLEX, scale, thick, &base);
            if (x + s.width > area.x + area.width)
                break;
            cv::putText(page, w, cv::Point(x, int(y)), cv::FONT_HERSHEY_SIMPLEX, scale,
                        cv::Scalar(35, 30, 30), thick, cv::LINE_AA);
            x += s.width + int(scale * 18);
        }
    }
}

} // namespace

// Draws from the caller's rng, so one more or one fewer draw in here changes whatever is drawn
// later with the same generator.
cv::Mat drawDesk(Desk desk, cv::Size size, cv::RNG& rng)
{
    switch (desk) {
    case Desk::DarkWood:
        return woodGrain(size, cv::Scalar(rng.uniform(30, 45), rng.uniform(50, 65), rng.uniform(85, 105)),
                         0.35f, rng);
    case Desk::LightWood:
        return woodGrain(size,
                         cv::Scalar(rng.uniform(120, 140), rng.uniform(170, 185), rng.uniform(205, 220)),
                         0.18f, rng);
    case Desk::Cloth:
        return cloth(size, rng);
    case Desk::White: {
        cv::Mat d(size, CV_8UC3, cv::Scalar(206, 213, 218));
        // Grain of about 8 pixels and faint: 0.015 of 213 is roughly 3 levels per unit of noise.
        // Width and height must be at least 8, or the grid would have no cells.
        shade(d, 1 + 0.015f * stretchedNoise(size, cv::Size(size.width / 8, size.height / 8), rng));
        return d;
    }
    case Desk::Grey:
        // Leaves the switch for the plain grey desk below it, which also gives the function a
        // return value on every path.
        break;
    }
    cv::Mat d(size, CV_8UC3, cv::Scalar(150, 150, 150));
    shade(d, 1 + 0.02f * stretchedNoise(size, cv::Size(size.width / 10, size.height / 10), rng));
    return d;
}

// Draws the page flat and square-on, with longSide pixels on its longer side; posePage and layPage
// then place it in a scene. All measures follow from the width and height, so the layout holds at
// any longSide.
cv::Mat drawPage(Print print, int longSide, cv::RNG& rng, cv::Scalar paper)
{
    // Portrait A4, a notepad's leaf, a landscape banknote, a narrow receipt.
    double ratio = 1 / std::sqrt(2.0);
    if (print == Print::Lined || print == Print::Squared)
        ratio = 0.68;
    if (print == Print::Receipt)
        ratio = 0.36;
    const bool landscape = print == Print::Banknote;
    if (landscape)
        ratio = 0.48;
    // ratio is the short side over the long one: a longSide of 1000 gives a letter of 707 by 1000
    // and a banknote of 1000 by 480.
    const cv::Size size = landscape ? cv::Size(longSide, cvRound(longSide * ratio))
                                    : cv::Size(cvRound(longSide * ratio), longSide);
    // A negative first channel means that no paper colour was given, and the print's own default
    // is used.
    if (paper[0] < 0)
        paper = print == Print::Banknote ? cv::Scalar(178, 205, 196) : cv::Scalar(238, 242, 244);
    cv::Mat page(size, CV_8UC3, paper);
    const int w = size.width, h = size.height, m = w / 12;
    // Line thicknesses below are int(n * s) held to at least 1, because on small pages they would
    // become 0, which OpenCV's line drawing rejects.
    const double s = w / 900.0; // text scale: ten or so words a line
    switch (print) {
    case Print::Letter:
        cv::putText(page, "Calmerix Ltd", cv::Point(m, m + int(40 * s)), cv::FONT_HERSHEY_DUPLEX, 1.6 * s,
                    cv::Scalar(120, 60, 20), std::max(1, int(3 * s)), cv::LINE_AA);
        textLines(page, cv::Rect(m, h / 6, w - 2 * m, h * 3 / 4), 45 * s, s, rng);
        break;
    case Print::Lined:
    case Print::Squared: {
        const double gap = h / 34.0;
        // A page 1020 high has a gap of 30 and rules from 102 on; the bound keeps the last one
        // more than half a gap above the bottom.
        for (double y = h / 10.0; y < h - gap / 2; y += gap)
            cv::line(page, cv::Point(0, int(y)), cv::Point(w, int(y)), cv::Scalar(215, 170, 120),
                     std::max(1, int(2 * s)), cv::LINE_AA);
        if (print == Print::Squared)
            for (double x = gap / 2; x < w; x += gap)
                cv::line(page, cv::Point(int(x), 0), cv::Point(int(x), h), cv::Scalar(215, 170, 120),
                         std::max(1, int(2 * s)), cv::LINE_AA);
        else
            cv::line(page, cv::Point(m, 0), cv::Point(m, h), cv::Scalar(120, 120, 225),
                     std::max(1, int(2 * s)), cv::LINE_AA);
        // Handwriting: wandering strokes on every other line.
        for (double y = h / 10.0 + 2 * gap; y < h * 0.85; y += 2 * gap) {
            std::vector<cv::Point> stroke;
            // The step is kept at 2 or more: on a small page int(6 * s) is 0 and the loop would
            // not end.
            for (int x = m + 10; x < w - m; x += std::max(2, int(6 * s)))
                stroke.push_back({x, int(y - gap * 0.3 + rng.uniform(-gap * 0.3, gap * 0.3))});
            cv::polylines(page, stroke, false, cv::Scalar(110, 40, 20), std::max(1, int(2 * s)), cv::LINE_AA);
        }
        break;
    }
    case Print::Table: {
        const int cols = 5, rows = 18, x0 = m, x1 = w - m, y0 = h / 8, y1 = h * 7 / 8;
        cv::rectangle(page, cv::Rect(x0, y0, x1 - x0, (y1 - y0) / rows), cv::Scalar(205, 205, 205),
                      cv::FILLED);
        for (int r = 0; r <= rows; ++r) {
            // Multiplying before dividing keeps rounding from adding up, so the last line falls
            // exactly on y1. The columns are placed in the same way.
            const int y = y0 + (y1 - y0) * r / rows;
            cv::line(page, cv::Point(x0, y), cv::Point(x1, y), cv::Scalar(40, 40, 40),
                     std::max(1, int(2 * s)));
        }
        for (int c = 0; c <= cols; ++c) {
            const int x = x0 + (x1 - x0) * c / cols;
            cv::line(page, cv::Point(x, y0), cv::Point(x, y1), cv::Scalar(40, 40, 40),
                     std::max(1, int(2 * s)));
        }
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                cv::putText(
                    page, std::to_string(rng.uniform(10, 99999)),
                    cv::Point(x0 + (x1 - x0) * c / cols + int(10 * s), y0 + (y1 - y0) * (r + 1) / rows - 8),
                    cv::FONT_HERSHEY_SIMPLEX, 0.9 * s, cv::Scalar(30, 30, 30), std::max(1, int(2 * s)),
                    cv::LINE_AA);
        break;
    }
    case Print::Photo: {
        const cv::Rect photo(m, h / 7, w - 2 * m, h * 2 / 5);
        // p is a view into page, not a copy: what is drawn on it lands on the page, and circles
        // that reach over its edge are cut off there.
        cv::Mat p = page(photo);
        // From top to bottom blue falls from 180 towards 60 while red rises from 60 towards 160.
        for (int y = 0; y < p.rows; ++y)
            p.row(y).setTo(cv::Scalar(180 - 120.0 * y / p.rows, 140, 60 + 100.0 * y / p.rows));
        for (int i = 0; i < 6; ++i)
            cv::circle(p, cv::Point(rng.uniform(0, p.cols), rng.uniform(0, p.rows)),
                       rng.uniform(p.rows / 10, p.rows / 3),
                       cv::Scalar(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)), cv::FILLED,
                       cv::LINE_AA);
        textLines(page, cv::Rect(m, h * 3 / 5, w - 2 * m, h * 3 / 10), 45 * s, s, rng);
        break;
    }
    case Print::Banknote: {
        // Guilloche waves over the whole note, a portrait, the value.
        for (int k = 0; k < 40; ++k) {
            // The waves lie h / 40 apart but swing by h / 30, and k shifts the phase of each, so
            // neighbours cross and form a net.
            std::vector<cv::Point> wave;
            for (int x = 0; x < w; x += 4)
                wave.push_back({x, int(h * (k + 0.5) / 40 + h / 30.0 * std::sin(x * 0.02 + k))});
            cv::polylines(page, wave, false, cv::Scalar(120, 150, 140), 1, cv::LINE_AA);
        }
        cv::ellipse(page, cv::Point(w * 2 / 3, h / 2), cv::Size(w / 8, h / 3), 0, 0, 360,
                    cv::Scalar(90, 110, 105), cv::FILLED, cv::LINE_AA);
        cv::putText(page, "50", cv::Point(w / 12, h / 3), cv::FONT_HERSHEY_TRIPLEX, 3 * s * 2,
                    cv::Scalar(60, 80, 70), std::max(1, int(5 * s)), cv::LINE_AA);
        cv::rectangle(page, cv::Rect(w / 40, h / 20, w - w / 20, h - h / 10), cv::Scalar(100, 130, 120),
                      std::max(1, int(4 * s)));
        break;
    }
    case Print::Receipt:
        // s follows the width, which is small on a receipt, so text and gap are scaled up: with
        // longSide 1000, w is 360, s is 0.4, the gap 35 and the text scale 0.88.
        textLines(page, cv::Rect(w / 10, h / 20, w * 8 / 10, h * 9 / 10), 35 * s * 2.5, 2.2 * s, rng);
        break;
    }
    return page;
}

// Projects the page's corners through a pinhole camera and gives them in frame pixels, in the
// order top left, top right, bottom right, bottom left of the print. layPage relies on this order.
PageQuad posePage(cv::Size frame, cv::Size page, const PagePose& pose)
{
    // A focal length of 0.9 frame widths is a horizontal view of about 58 degrees, which sets how
    // strongly a tilt shows as perspective.
    const double f = 0.9 * frame.width;
    const double deg = CV_PI / 180;
    // The page in its own plane, longer side 1, centred on the origin.
    const double longer = std::max(page.width, page.height);
    const double hw = page.width / longer / 2, hh = page.height / longer / 2;
    const cv::Matx33d turn(std::cos(pose.turn * deg), -std::sin(pose.turn * deg), 0,
                           std::sin(pose.turn * deg), std::cos(pose.turn * deg), 0, 0, 0, 1);
    const cv::Matx33d aboutX(1, 0, 0, 0, std::cos(pose.tiltX * deg), -std::sin(pose.tiltX * deg), 0,
                             std::sin(pose.tiltX * deg), std::cos(pose.tiltX * deg));
    const cv::Matx33d aboutY(std::cos(pose.tiltY * deg), 0, std::sin(pose.tiltY * deg), 0, 1, 0,
                             -std::sin(pose.tiltY * deg), 0, std::cos(pose.tiltY * deg));
    // The rightmost factor acts first: the page is turned in its own plane, then tilted about x,
    // then about y. Another order gives another pose for the same angles.
    const cv::Matx33d r = aboutY * aboutX * turn;
    // Far enough that the page square-on spans size of the shorter side.
    const double z = f / (pose.size * std::min(frame.width, frame.height));
    const cv::Point2d c(frame.width * pose.centre.x, frame.height * pose.centre.y);
    // Reverses the projection for the page's centre, so that it lands on c at depth z.
    const cv::Vec3d t((c.x - frame.width / 2.0) * z / f, (c.y - frame.height / 2.0) * z / f, z);
    const cv::Vec3d corners[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    PageQuad q;
    for (int i = 0; i < 4; ++i) {
        const cv::Vec3d p = r * corners[i] + t;
        // Pixel centres have whole coordinates, so the middle of a frame 1000 wide is 499.5. The
        // division needs each corner in front of the camera, with p[2] above 0.
        q[i] = cv::Point2f(float(frame.width / 2.0 - 0.5 + f * p[0] / p[2]),
                           float(frame.height / 2.0 - 0.5 + f * p[1] / p[2]));
    }
    return q;
}

void layPage(cv::Mat& scene, const cv::Mat& flat, const PageQuad& quad)
{
    // Brought near its size in the frame first, so that the warp does not
    // alias the print.
    const double seen = std::max({cv::norm(quad[1] - quad[0]), cv::norm(quad[2] - quad[3]),
                                  cv::norm(quad[3] - quad[0]), cv::norm(quad[2] - quad[1])});
    // Never enlarges. A page 2000 long seen at 500 pixels gets k = 0.3 and is reduced to 600, a
    // little more than the warp needs.
    const double k = std::min(1.0, 1.2 * seen / std::max(flat.cols, flat.rows));
    cv::Mat page;
    cv::resize(flat, page, cv::Size(), k, k, cv::INTER_AREA);
    const float w = float(page.cols) - 0.5f, h = float(page.rows) - 0.5f;
    // The page's outer edges lie half a pixel beyond its outermost pixel centres, which matches
    // the -0.5 in posePage. The corners must be in the same order as in quad.
    const cv::Point2f from[4] = {{-0.5f, -0.5f}, {w, -0.5f}, {w, h}, {-0.5f, h}};
    const cv::Mat m = cv::getPerspectiveTransform(from, quad.data());
    cv::Mat warped, cover;
    // Repeating the border gives pixels just outside the page the paper's colour; a black surround
    // would show as a dark rim once the edge is blended.
    cv::warpPerspective(page, warped, m, scene.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    // Supersampled coverage: the page's edge as a camera's pixel sees it.
    cv::Mat big = cv::Mat::zeros(scene.rows * 4, scene.cols * 4, CV_8UC1);
    cv::Point poly[4];
    for (int i = 0; i < 4; ++i)
        poly[i] = cv::Point(cvRound(quad[i].x * 4 + 1.5), cvRound(quad[i].y * 4 + 1.5));
    cv::fillConvexPoly(big, poly, 4, cv::Scalar(255));
    // Averages the 16 fine pixels of each scene pixel, so one that is half covered gets about 128,
    // a weight of 0.5.
    cv::resize(big, cover, scene.size(), 0, 0, cv::INTER_AREA);
    cv::Mat a;
    cover.convertTo(a, CV_32F, 1 / 255.0);
    cv::Mat a3, s, p;
    cv::merge(std::vector<cv::Mat>{a, a, a}, a3);
    scene.convertTo(s, CV_32FC3);
    warped.convertTo(p, CV_32FC3);
    s = s.mul(cv::Scalar::all(1) - a3) + p.mul(a3);
    s.convertTo(scene, CV_8UC3);
}

void castUnevenLight(cv::Mat& scene, float strength, cv::RNG& rng)
{
    const float gx = rng.uniform(-1.f, 1.f), gy = rng.uniform(-1.f, 1.f);
    cv::Mat f(scene.size(), CV_32F);
    for (int y = 0; y < scene.rows; ++y)
        for (int x = 0; x < scene.cols; ++x) {
            const float u = float(x) / scene.cols - 0.5f, v = float(y) / scene.rows - 0.5f;
            const float fall = 0.5f * (gx * u + gy * v) + 1.2f * (u * u + v * v);
            // The factor stays between 1 - strength and 1, so light is only taken away. At the
            // centre fall is 0, and strength 0.4 gives 1 - 0.4 * 0.35 = 0.86.
            f.at<float>(y, x) = 1 - strength * std::clamp(fall + 0.35f, 0.f, 1.f);
        }
    shade(scene, f);
}

void castShadowBand(cv::Mat& scene, cv::Point2f from, cv::Point2f to, float width, float depth)
{
    cv::Mat band(scene.size(), CV_32F, cv::Scalar(0));
    cv::line(band, from, to, cv::Scalar(1), std::max(1, int(width)), cv::LINE_AA);
    // The kernel size must be odd: a width of 40 gives 41 * 2 + 1 = 83, wide enough for the soft
    // edge that a sigma of 20 makes.
    const int k = (int(width) | 1) * 2 + 1;
    cv::GaussianBlur(band, band, cv::Size(k, k), width / 2);
    // depth is the most that can be lost, where the band is still 1 after the blur; towards the
    // edges the shadow fades out.
    shade(scene, 1 - depth * band);
}

void drawHand(cv::Mat& scene, cv::Point2f tip, cv::Point2f base, cv::RNG& rng)
{
    // The small term avoids a division by zero when tip and base coincide; along is then zero and
    // the hand has no direction.
    const cv::Point2f along = (tip - base) / float(cv::norm(tip - base) + 1e-6);
    const cv::Point2f across(-along.y, along.x);
    // Hand sizes scale with the frame. The shorter side must be about 37 pixels or more, since
    // below that the finger thickness becomes 0, which cv::line rejects.
    const float unit = std::min(scene.cols, scene.rows) / 14.0f;
    const cv::Scalar skin(rng.uniform(120, 150), rng.uniform(150, 170), rng.uniform(195, 220));
    const cv::Point2f palm = tip - along * (2.2f * unit);
    // The arm starts one unit behind base, so a base on the frame's border shows no rounded end.
    cv::line(scene, base - along * unit, palm, skin * 0.92, int(1.6f * unit), cv::LINE_AA);
    cv::ellipse(scene,
                cv::RotatedRect(palm, cv::Size2f(2.2f * unit, 1.9f * unit),
                                float(std::atan2(along.y, along.x) * 180 / CV_PI)),
                skin, cv::FILLED, cv::LINE_AA);
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f root = palm + across * ((i - 1.5f) * 0.45f * unit) + along * (0.6f * unit);
        // The two middle fingers start 0.6 units beyond the palm's centre and are 1.6 long, 2.2 in
        // all, which brings them level with tip. The outer two end 0.4 units short.
        const float len = unit * (i == 0 || i == 3 ? 1.2f : 1.6f);
        cv::line(scene, root, root + along * len, skin * 0.97, int(0.38f * unit), cv::LINE_AA);
    }
}

void addSensorNoise(cv::Mat& scene, double sigma, cv::RNG& rng)
{
    // Noise needs a sign, and the sum needs room beyond 0 to 255. Clipping happens once, in the
    // last conversion: 250 + 10 becomes 255.
    cv::Mat n(scene.size(), CV_16SC3);
    rng.fill(n, cv::RNG::NORMAL, 0, sigma);
    cv::Mat s;
    scene.convertTo(s, CV_16SC3);
    s += n;
    s.convertTo(scene, CV_8UC3);
}

// Compares brightness only, for two 3-channel pictures of equal size, and averages the local
// similarity over the picture. Identical pictures give 1.
double ssim(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat x, y;
    cv::cvtColor(a, x, cv::COLOR_BGR2GRAY);
    cv::cvtColor(b, y, cv::COLOR_BGR2GRAY);
    x.convertTo(x, CV_32F);
    y.convertTo(y, CV_32F);
    const double c1 = 6.5025, c2 = 58.5225; // (0.01 * 255)^2, (0.03 * 255)^2
    // Gives the weighted mean around each pixel; the means, variances and covariance below are all
    // built from it.
    const auto blur = [](const cv::Mat& m) {
        cv::Mat r;
        cv::GaussianBlur(m, r, cv::Size(11, 11), 1.5);
        return r;
    };
    const cv::Mat mx = blur(x), my = blur(y);
    // Variance as the mean of the squares minus the square of the mean, and covariance likewise.
    const cv::Mat sxx = blur(x.mul(x)) - mx.mul(mx), syy = blur(y.mul(y)) - my.mul(my),
                  sxy = blur(x.mul(y)) - mx.mul(my);
    cv::Mat num = (2 * mx.mul(my) + c1).mul(2 * sxy + c2);
    cv::Mat den = (mx.mul(mx) + my.mul(my) + c1).mul(sxx + syy + c2);
    cv::Mat map;
    // c1 and c2 keep the divisor above zero in flat areas. Flat 100 against flat 200 gives 40006.5
    // / 50006.5, about 0.8, as the contrast terms cancel to 1.
    cv::divide(num, den, map);
    return cv::mean(map)[0];
}
