// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/page_finder.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The longer side of the picture the pages are told from the desk on: the
// live picture of a 1080p frame (480x270) is worked on as it is, larger ones
// are reduced. Print is a pixel or less at this size, a page's side a hundred
// or more.
constexpr int kWorkingSide = 480;

// Below this colour distance from the desk (in 8-bit Lab steps, chroma
// counting twice) nothing is page: sensor noise and the desk's own grain,
// smoothed, stay under it; a page 15 grey levels above the desk is over it.
constexpr double kLeastContrast = 7;

// A page covers at least this share of the picture (a banknote or a receipt
// at a normal distance covers several times as much).
constexpr double kSmallestShare = 0.004;

// How much of the quadrilateral the page's region must cover, and how much of
// the region may lie outside it (a hand or a sleeve across a side).
constexpr double kLeastCover = 0.82;
constexpr double kMostOutside = 0.25;

// How far in hue (8-bit Lab a, b) from the page's commonest colour a pixel
// of a region that is no page as a whole may lie and still be page.
constexpr double kHueTolerance = 10;

double cross(cv::Point2f a, cv::Point2f b)
{
    return double(a.x) * b.y - double(a.y) * b.x;
}

double quadArea(const PageQuad& q)
{
    double s = 0;
    for (int i = 0; i < 4; ++i)
        s += cross(q[i], q[(i + 1) % 4]);
    return s / 2;
}

// The corners clockwise on the screen (y down), the one nearest the
// top-left first.
PageQuad inPageOrder(PageQuad q)
{
    if (quadArea(q) < 0)
        std::reverse(q.begin(), q.end());
    const auto first = std::min_element(q.begin(), q.end(),
                                        [](cv::Point2f a, cv::Point2f b) { return a.x + a.y < b.x + b.y; });
    std::rotate(q.begin(), first, q.end());
    return q;
}

bool isConvex(const PageQuad& q)
{
    for (int i = 0; i < 4; ++i) {
        if (cross(q[(i + 1) % 4] - q[i], q[(i + 2) % 4] - q[(i + 1) % 4]) <= 0)
            return false;
    }
    return true;
}

// Interior angles between 35 and 145 degrees: a page tilted up to about 40
// degrees, not a sliver.
bool hasPageAngles(const PageQuad& q)
{
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q[(i + 3) % 4] - q[i], b = q[(i + 1) % 4] - q[i];
        const double c = a.dot(b) / (cv::norm(a) * cv::norm(b) + 1e-9);
        if (std::abs(c) > std::cos(35 * CV_PI / 180))
            return false;
    }
    return true;
}

// A line as a point on it and its unit direction.
struct Line
{
    cv::Point2f at, dir;
};

bool meet(const Line& a, const Line& b, cv::Point2f& p)
{
    const double d = cross(a.dir, b.dir);
    if (std::abs(d) < 1e-6)
        return false;
    const double t = cross(b.at - a.at, b.dir) / d;
    p = a.at + a.dir * static_cast<float>(t);
    return true;
}

Line fitted(const std::vector<cv::Point2f>& points)
{
    cv::Vec4f l;
    cv::fitLine(points, l, cv::DIST_HUBER, 0, 0.01, 0.01);
    return {{l[2], l[3]}, {l[0], l[1]}};
}

// The quadrilateral whose sides are the lines; false when two neighbours do
// not meet or the result is no page shape.
bool fromLines(const std::array<Line, 4>& lines, PageQuad& q)
{
    PageQuad r;
    for (int i = 0; i < 4; ++i) {
        if (!meet(lines[(i + 3) % 4], lines[i], r[i]))
            return false;
    }
    if (!isConvex(r) || !hasPageAngles(r))
        return false;
    q = r;
    return true;
}

// The points of outline that lie on side a-b: within band of its line and
// away from its ends, where a corner's rounding bends them.
std::vector<cv::Point2f> pointsAlong(const std::vector<cv::Point>& outline, cv::Point2f a, cv::Point2f b,
                                     double band)
{
    std::vector<cv::Point2f> out;
    const cv::Point2f d = b - a;
    const double len2 = d.dot(d), len = std::sqrt(len2);
    for (const cv::Point& p : outline) {
        const cv::Point2f v = cv::Point2f(p) - a;
        const double t = v.dot(d) / len2;
        if (t < 0.1 || t > 0.9)
            continue;
        if (std::abs(cross(d, v)) / len <= band)
            out.push_back(cv::Point2f(p));
    }
    return out;
}

// The largest quadrilateral on four of the hull's corners: where a hand or a
// fold stands out of a side, the page's own corners still span more.
bool largestQuad(const std::vector<cv::Point>& hull, PageQuad& q)
{
    std::vector<cv::Point> corners;
    const double perimeter = cv::arcLength(hull, true);
    for (double eps = 0.005; eps < 0.2; eps *= 1.5) {
        cv::approxPolyDP(hull, corners, eps * perimeter, true);
        if (corners.size() <= 14)
            break;
    }
    const int n = static_cast<int>(corners.size());
    if (n < 4)
        return false;
    double best = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k)
                for (int l = k + 1; l < n; ++l) {
                    const PageQuad c{cv::Point2f(corners[i]), cv::Point2f(corners[j]),
                                     cv::Point2f(corners[k]), cv::Point2f(corners[l])};
                    const double a = std::abs(quadArea(c));
                    if (a > best) {
                        best = a;
                        q = c;
                    }
                }
    return best > 0;
}

// Each side fitted to the outline points along it, twice, the second time
// within a narrower band.
PageQuad fittedToOutline(const std::vector<cv::Point>& outline, PageQuad q)
{
    const double diagonal = cv::norm(q[2] - q[0]);
    for (double band : {0.03 * diagonal, 0.012 * diagonal}) {
        std::array<Line, 4> lines;
        for (int i = 0; i < 4; ++i) {
            const std::vector<cv::Point2f> along = pointsAlong(outline, q[i], q[(i + 1) % 4], band);
            if (along.size() < 8)
                return q;
            lines[i] = fitted(along);
        }
        // Line i runs from corner i to corner i + 1; corner i lies where
        // lines i - 1 and i meet.
        if (!fromLines(lines, q))
            return q;
    }
    return q;
}

// Desk colour as a plane over the picture, per Lab channel, fitted to the
// border ring: light falling across the desk leaves no false page. Ring
// pixels far off the first fit (a page or a hand at the border) are left out
// of the second.
struct DeskModel
{
    cv::Vec3d c0, cx, cy;
    cv::Vec3d at(double x, double y) const { return c0 + cx * x + cy * y; }
};

// The pixels of the picture's border ring, where the desk shows.
std::vector<cv::Point> borderRing(cv::Size size)
{
    const int ring = std::max(2, std::min(size.width, size.height) / 50);
    std::vector<cv::Point> where;
    for (int y = 0; y < size.height; ++y) {
        const bool edgeRow = y < ring || y >= size.height - ring;
        for (int x = 0; x < size.width; ++x) {
            if (!edgeRow && x == ring)
                x = size.width - ring;
            where.push_back({x, y});
        }
    }
    return where;
}

// How far the desk itself strays from its model: the distance nine in ten
// of the border ring's pixels stay within, half as much again and a margin.
// A page, a hand or a second sheet at the border make up less than a tenth.
double deskSpread(const cv::Mat& distance)
{
    std::vector<uchar> d;
    for (const cv::Point& p : borderRing(distance.size()))
        d.push_back(distance.at<uchar>(p));
    std::nth_element(d.begin(), d.begin() + d.size() * 9 / 10, d.end());
    return 1.5 * d[d.size() * 9 / 10] + 4;
}

DeskModel fitDesk(const cv::Mat& lab)
{
    const std::vector<cv::Point> where = borderRing(lab.size());
    DeskModel m{};
    std::vector<char> use(where.size(), 1);
    for (int pass = 0; pass < 2; ++pass) {
        cv::Matx33d ata = cv::Matx33d::zeros();
        cv::Matx33d atb = cv::Matx33d::zeros(); // column c: channel c
        for (size_t i = 0; i < where.size(); ++i) {
            if (!use[i])
                continue;
            const cv::Vec3d r(1, where[i].x, where[i].y);
            const cv::Vec3b v = lab.at<cv::Vec3b>(where[i]);
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    ata(a, b) += r[a] * r[b];
                    atb(a, b) += r[a] * v[b];
                }
        }
        cv::Matx33d coef;
        if (!cv::solve(ata, atb, coef, cv::DECOMP_SVD))
            break;
        for (int c = 0; c < 3; ++c) {
            m.c0[c] = coef(0, c);
            m.cx[c] = coef(1, c);
            m.cy[c] = coef(2, c);
        }
        if (pass == 1)
            break;
        std::vector<double> off(where.size());
        for (size_t i = 0; i < where.size(); ++i)
            off[i] = cv::norm(cv::Vec3d(lab.at<cv::Vec3b>(where[i])) - m.at(where[i].x, where[i].y));
        std::vector<double> sorted = off;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        const double limit = 3 * sorted[sorted.size() / 2] + 4;
        for (size_t i = 0; i < where.size(); ++i)
            use[i] = off[i] <= limit;
    }
    return m;
}

// The picture at a point between pixel centres, read from its four
// neighbours; outside the picture, the nearest edge pixel's.
cv::Vec3f bilinear(const cv::Mat& picture, cv::Point2f q)
{
    const float x = std::clamp(q.x, 0.f, float(picture.cols - 1)),
                y = std::clamp(q.y, 0.f, float(picture.rows - 1));
    const int x0 = std::min(int(x), picture.cols - 2), y0 = std::min(int(y), picture.rows - 2);
    const float fx = x - x0, fy = y - y0;
    const cv::Vec3b* top = picture.ptr<cv::Vec3b>(y0) + x0;
    const cv::Vec3b* bottom = picture.ptr<cv::Vec3b>(y0 + 1) + x0;
    cv::Vec3f v;
    for (int c = 0; c < 3; ++c)
        v[c] = (1 - fy) * ((1 - fx) * top[0][c] + fx * top[1][c]) +
               fy * ((1 - fx) * bottom[0][c] + fx * bottom[1][c]);
    return v;
}

// Where the page's edge crosses the line through p along the outward
// normal n, within reach: of the colour steps from page towards desk (each
// the change over two pixels, five pixels along the side added up, measured
// along towards, the unit step from the page's colour to the desk's) that
// reach least, the outermost. A border printed on a banknote or a line of
// print near the edge can step further, but lies further in. strength
// receives the step's size (0 for none); the point is placed to a fraction
// of a pixel.
cv::Point2f edgeNear(const cv::Mat& picture, cv::Point2f p, cv::Point2f u, cv::Point2f n, int reach,
                     const cv::Vec3f& towards, float least, double& strength)
{
    std::vector<float> level(2 * reach + 1);
    for (int s = -reach; s <= reach; ++s) {
        cv::Vec3f sum(0, 0, 0);
        for (int k = -2; k <= 2; ++k)
            sum += bilinear(picture, p + n * float(s) + u * float(k));
        level[s + reach] = sum.dot(towards);
    }
    const int last = int(level.size()) - 1;
    std::vector<float> step(level.size(), 0);
    for (int i = 1; i < last; ++i)
        step[i] = level[i + 1] - level[i - 1];
    int best = 0;
    for (int i = last - 1; i >= 1 && best == 0; --i)
        if (step[i] >= least && step[i] >= step[i - 1] && step[i] >= step[i + 1])
            best = i;
    strength = best ? step[best] : 0;
    if (best == 0)
        return p;
    double shift = 0;
    const double l = step[best - 1], c = step[best], r = step[best + 1], bend = l - 2 * c + r;
    if (bend < 0)
        shift = std::clamp(0.5 * (l - r) / bend, -0.5, 0.5);
    return p + n * float(best - reach + shift);
}

// The median of each channel of picture (8-bit, three channels) over mask.
cv::Vec3f medianColour(const cv::Mat& picture, const cv::Mat& mask)
{
    std::array<std::array<int, 256>, 3> counts{};
    int total = 0;
    for (int y = 0; y < picture.rows; ++y) {
        const cv::Vec3b* p = picture.ptr<cv::Vec3b>(y);
        const uchar* m = mask.ptr<uchar>(y);
        for (int x = 0; x < picture.cols; ++x)
            if (m[x]) {
                for (int c = 0; c < 3; ++c)
                    ++counts[c][p[x][c]];
                ++total;
            }
    }
    cv::Vec3f median(0, 0, 0);
    for (int c = 0; c < 3 && total > 0; ++c) {
        int seen = 0, v = 0;
        while ((seen += counts[c][v]) * 2 < total)
            ++v;
        median[c] = float(v);
    }
    return median;
}

// Points at least this far off a side's first fit are a hand's or a
// shadow's edge, not the page's.
constexpr float kEdgeOutlier = 1.5f;

// quad's sides (clockwise corners) moved, each within reach pixels, onto
// the edge from page to desk colour in picture, and the corners put where
// the moved sides meet. A side with too little edge along it stays where it
// was.
PageQuad refinedOnEdges(const cv::Mat& picture, const PageQuad& quad, float reach, cv::Vec3f towards)
{
    const double contrast = cv::norm(towards);
    if (contrast < 1)
        return quad;
    towards /= float(contrast);
    const int r = std::max(2, int(std::ceil(reach)));
    std::array<Line, 4> lines;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = quad[i], b = quad[(i + 1) % 4], d = b - a;
        const float len = float(cv::norm(d));
        const cv::Point2f u = d / len, n(u.y, -u.x);
        const int count = std::clamp(int(len / 8), 12, 64);
        std::vector<cv::Point2f> strong;
        // A step of two fifths of the page's contrast, over two pixels, five
        // pixels along the side.
        const float least = float(0.4 * contrast * 5);
        for (int k = 0; k < count; ++k) {
            const float t = 0.08f + 0.84f * k / (count - 1);
            double strength = 0;
            const cv::Point2f e = edgeNear(picture, a + d * t, u, n, r, towards, least, strength);
            if (strength > 0)
                strong.push_back(e);
        }
        lines[i] = {a, u};
        if (strong.size() < 6)
            continue;
        Line l = fitted(strong);
        std::vector<cv::Point2f> near;
        for (const cv::Point2f& p : strong)
            if (std::abs(cross(l.dir, p - l.at)) <= kEdgeOutlier)
                near.push_back(p);
        if (near.size() >= 6)
            l = fitted(near);
        lines[i] = l;
    }
    PageQuad q;
    if (!fromLines(lines, q))
        return quad;
    for (int i = 0; i < 4; ++i)
        if (cv::norm(q[i] - quad[i]) > 3 * r)
            return quad;
    return q;
}

// How much more the picture differs from the desk just inside each side than
// just outside, the least over the sides: a page's edge is a step, where the
// light falling off across an empty desk is a slope. Sides along the
// picture's border, with no desk beyond them, are not asked.
double leastStepAcross(const cv::Mat& distance, const PageQuad& q)
{
    const cv::Rect inside(0, 0, distance.cols, distance.rows);
    double least = 1e9;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f a = q[i], d = q[(i + 1) % 4] - a;
        const cv::Point2f u = d / float(cv::norm(d)), n(u.y, -u.x);
        double sum = 0;
        int count = 0;
        for (float t = 0.1f; t <= 0.9f; t += 0.02f) {
            const cv::Point2f p = a + d * t;
            const cv::Point in(cvRound(p.x - 3 * n.x), cvRound(p.y - 3 * n.y)),
                out(cvRound(p.x + 3 * n.x), cvRound(p.y + 3 * n.y));
            if (!inside.contains(in) || !inside.contains(out))
                continue;
            sum += double(distance.at<uchar>(in)) - distance.at<uchar>(out);
            ++count;
        }
        if (count >= 10)
            least = std::min(least, sum / count);
    }
    return least;
}

} // namespace

bool PageFinder::quadOf(const std::vector<cv::Point>& outline, double threshold, PageQuad& q)
{
    std::vector<cv::Point> hull;
    cv::convexHull(outline, hull);
    if (!largestQuad(hull, q))
        return false;
    q = inPageOrder(fittedToOutline(outline, inPageOrder(q)));
    if (!isConvex(q) || !hasPageAngles(q))
        return false;
    // The region must be the quadrilateral, give or take a hand, and its
    // sides must be edges. Counted within the box around both.
    cv::Point poly[4];
    for (int i = 0; i < 4; ++i)
        poly[i] = cv::Point(cvRound(q[i].x), cvRound(q[i].y));
    const cv::Rect box =
        (cv::boundingRect(outline) | cv::boundingRect(std::vector<cv::Point>(poly, poly + 4))) &
        cv::Rect(0, 0, mask.cols, mask.rows);
    region = cv::Mat::zeros(box.size(), CV_8UC1);
    cv::drawContours(region, std::vector<std::vector<cv::Point>>{outline}, 0, cv::Scalar(255), cv::FILLED,
                     cv::LINE_8, cv::noArray(), INT_MAX, -box.tl());
    inQuad = cv::Mat::zeros(mask.size(), CV_8UC1);
    cv::fillConvexPoly(inQuad, poly, 4, cv::Scalar(255));
    const cv::Mat quadInBox = inQuad(box);
    const double quadPixels = std::max(1, cv::countNonZero(quadInBox));
    const double regionPixels = cv::countNonZero(region);
    const double both = cv::countNonZero(region & quadInBox);
    return both / quadPixels >= kLeastCover && regionPixels - both <= kMostOutside * quadPixels &&
           leastStepAcross(distance, q) >= 0.5 * threshold;
}

void PageFinder::pageOnly(const std::vector<cv::Point>& outline, std::vector<std::vector<cv::Point>>& parts)
{
    // The page's own colour is the region's commonest; a hand or a sleeve
    // joined to it differs in hue, where the page's shadows differ only in
    // lightness.
    // Within the box around the region and a margin for the opening below.
    const cv::Rect box = (cv::boundingRect(outline) + cv::Point(-3, -3) + cv::Size(6, 6)) &
                         cv::Rect(0, 0, mask.cols, mask.rows);
    region = cv::Mat::zeros(box.size(), CV_8UC1);
    cv::drawContours(region, std::vector<std::vector<cv::Point>>{outline}, 0, cv::Scalar(255), cv::FILLED,
                     cv::LINE_8, cv::noArray(), INT_MAX, -box.tl());
    const cv::Mat colours = lab(box);
    std::vector<uchar> a, b;
    for (int y = 0; y < region.rows; ++y) {
        const uchar* m = region.ptr<uchar>(y);
        const cv::Vec3b* v = colours.ptr<cv::Vec3b>(y);
        for (int x = 0; x < region.cols; ++x)
            if (m[x]) {
                a.push_back(v[x][1]);
                b.push_back(v[x][2]);
            }
    }
    if (a.empty())
        return;
    std::nth_element(a.begin(), a.begin() + a.size() / 2, a.end());
    std::nth_element(b.begin(), b.begin() + b.size() / 2, b.end());
    const int ma = a[a.size() / 2], mb = b[b.size() / 2];
    for (int y = 0; y < region.rows; ++y) {
        uchar* m = region.ptr<uchar>(y);
        const cv::Vec3b* v = colours.ptr<cv::Vec3b>(y);
        for (int x = 0; x < region.cols; ++x)
            if (std::hypot(v[x][1] - ma, v[x][2] - mb) > kHueTolerance)
                m[x] = 0;
    }
    const cv::Mat open = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    cv::morphologyEx(region, region, cv::MORPH_OPEN, open);
    cv::findContours(region, parts, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE, box.tl());
}

std::vector<PageQuad> PageFinder::find(const cv::Mat& picture, int maxPages, ChannelOrder order)
{
    std::vector<PageQuad> pages;
    if (picture.empty() || picture.type() != CV_8UC3 || maxPages < 1 ||
        std::min(picture.cols, picture.rows) < 16)
        return pages;

    // A whole reduction, so that OpenCV averages whole blocks: the picture's
    // last columns and rows beyond them are left out of the finding.
    const int f = (std::max(picture.cols, picture.rows) + kWorkingSide - 1) / kWorkingSide;
    if (f > 1)
        cv::resize(picture(cv::Rect(0, 0, picture.cols / f * f, picture.rows / f * f)), small,
                   cv::Size(picture.cols / f, picture.rows / f), 0, 0, cv::INTER_AREA);
    else
        small = picture;

    // Dark print, ruled lines and the dark streaks of wood grain are thinner
    // than the closing: it leaves the page plain white and the desk its
    // lighter grain, without moving any edge of a large area.
    const cv::Mat box = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    cv::morphologyEx(small, closed, cv::MORPH_CLOSE, box);
    cv::blur(closed, closed, cv::Size(3, 3));
    cv::cvtColor(closed, lab, order == ChannelOrder::Bgr ? cv::COLOR_BGR2Lab : cv::COLOR_RGB2Lab);

    const DeskModel desk = fitDesk(lab);
    distance.create(lab.size(), CV_8UC1);
    for (int y = 0; y < lab.rows; ++y) {
        const cv::Vec3b* p = lab.ptr<cv::Vec3b>(y);
        uchar* d = distance.ptr<uchar>(y);
        const cv::Vec3d rowStart = desk.at(0, y);
        for (int x = 0; x < lab.cols; ++x) {
            const cv::Vec3d e = rowStart + desk.cx * x;
            const double dl = p[x][0] - e[0], da = 2 * (p[x][1] - e[1]), db = 2 * (p[x][2] - e[2]);
            d[x] = cv::saturate_cast<uchar>(std::sqrt(dl * dl + da * da + db * db));
        }
    }
    // Otsu's threshold parts the desk from the brightest pages; a paler
    // sheet (a banknote beside letters) can lie below it and is looked for
    // again, apart from the pages found, just above what the desk itself
    // spans.
    const double otsu = cv::threshold(distance, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const double first = std::max(kLeastContrast, otsu);
    const double second = std::max(kLeastContrast, deskSpread(distance));
    taken = cv::Mat::zeros(distance.size(), CV_8UC1);
    std::vector<std::pair<double, PageQuad>> found;
    pagesAbove(first, picture, f, found);
    if (second < 0.7 * first)
        pagesAbove(second, picture, f, found);

    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < found.size() && int(i) < maxPages; ++i)
        pages.push_back(found[i].second);
    return pages;
}

void PageFinder::pagesAbove(double threshold, const cv::Mat& picture, int f,
                            std::vector<std::pair<double, PageQuad>>& found)
{
    cv::threshold(distance, mask, threshold, 255, cv::THRESH_BINARY);
    mask &= ~taken;
    const cv::Mat box = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    const cv::Mat small3 = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    cv::morphologyEx(mask, mask, cv::MORPH_OPEN, small3);
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, box);

    contours.clear();
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
    const double smallest = kSmallestShare * mask.total();
    std::vector<std::vector<cv::Point>> parts;
    for (const std::vector<cv::Point>& outline : contours) {
        if (cv::contourArea(outline) < smallest)
            continue;
        PageQuad q;
        bool ok = quadOf(outline, threshold, q);
        if (!ok) {
            parts.clear();
            pageOnly(outline, parts);
            for (size_t i = 0; i < parts.size() && !ok; ++i)
                ok = cv::contourArea(parts[i]) >= smallest && quadOf(parts[i], threshold, q);
        }
        if (!ok)
            continue;
        // The colour step from page to desk that the edges are looked for
        // along, in the picture's channels: the paper's commonest colour and
        // the desk's just around the page.
        cv::erode(inQuad, region, small3, cv::Point(-1, -1), 2);
        const cv::Vec3f paper = medianColour(closed, region);
        cv::dilate(inQuad, region, small3, cv::Point(-1, -1), 2);
        // A looser look again finds no part of this page.
        taken |= region;
        cv::dilate(inQuad, around, small3, cv::Point(-1, -1), 6);
        around &= ~region;
        const cv::Vec3f towards = medianColour(closed, around) - paper;
        // Working pixel x covers picture pixels from f * x on; its centre
        // lies at f * (x + 0.5) - 0.5.
        for (cv::Point2f& p : q)
            p = cv::Point2f(f * (p.x + 0.5f) - 0.5f, f * (p.y + 0.5f) - 0.5f);
        q = inPageOrder(refinedOnEdges(picture, q, 2.5f * f + 2, towards));
        found.push_back({std::abs(quadArea(q)), q});
    }
}

std::vector<PageQuad> findPageQuads(const cv::Mat& picture, int maxPages, ChannelOrder order)
{
    PageFinder finder;
    return finder.find(picture, maxPages, order);
}
