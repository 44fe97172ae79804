#include "imaging/document_edges.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Contrast step v = gray + 0.7 * (127 - blurred), truncated and limited to a
// byte, as a table over (gray, blurred): the double arithmetic runs once per
// pair instead of once per pixel.
const std::array<uchar, 256 * 256>& contrastTable()
{
    static const std::array<uchar, 256 * 256> table = [] {
        std::array<uchar, 256 * 256> t{};
        const double factor = 0.7f;
        for (int g = 0; g < 256; ++g) {
            for (int b = 0; b < 256; ++b) {
                const int v = static_cast<int>(g + (127.0 - b) * factor);
                t[g * 256 + b] = static_cast<uchar>(std::clamp(v, 0, 255));
            }
        }
        return t;
    }();
    return table;
}

// OpenCV 4 reports rotated rectangles with angles in (0, 90]; the crop
// geometry (GetAngle) reads the box points in the order of the [-90, 0)
// convention, where a sheet turned either way comes out upright. The same
// rectangle with its sides swapped and the angle less 90 gives that order.
cv::RotatedRect inCropConvention(cv::RotatedRect box)
{
    while (box.angle >= 0) {
        box.angle -= 90;
        std::swap(box.size.width, box.size.height);
    }
    while (box.angle < -90) {
        box.angle += 90;
        std::swap(box.size.width, box.size.height);
    }
    return box;
}

// The outline's thickness, and how far from its segment cv::line may cover
// at that thickness (with a margin).
constexpr int kOutlineThickness = 6;
constexpr int kOutlineReach = kOutlineThickness / 2 + 2;

} // namespace

void OutlineUndo::clear()
{
    runs.clear();
    pixels.clear();
}

void OutlineUndo::save(const cv::Mat& frame, cv::Point a, cv::Point b, int reach)
{
    // Row y can hold covered pixels only next to the part of the segment
    // whose rows lie within reach of y.
    const int top = std::max(0, std::min(a.y, b.y) - reach);
    const int bottom = std::min(frame.rows - 1, std::max(a.y, b.y) + reach);
    for (int y = top; y <= bottom; ++y) {
        double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        if (a.y != b.y) {
            double t0 = double(y - reach - a.y) / (b.y - a.y), t1 = double(y + reach - a.y) / (b.y - a.y);
            t0 = std::clamp(t0, 0.0, 1.0);
            t1 = std::clamp(t1, 0.0, 1.0);
            const double x0 = a.x + t0 * (b.x - a.x), x1 = a.x + t1 * (b.x - a.x);
            lo = std::min(x0, x1);
            hi = std::max(x0, x1);
        }
        const int x0 = std::max(0, int(std::floor(lo)) - reach);
        const int x1 = std::min(frame.cols - 1, int(std::ceil(hi)) + reach);
        if (x0 > x1)
            continue;
        runs.push_back({y, x0, x1, pixels.size()});
        const uchar* row = frame.ptr<uchar>(y);
        pixels.insert(pixels.end(), row + x0 * 3, row + (x1 + 1) * 3);
    }
}

void OutlineUndo::restore(unsigned char* rgb, size_t stride) const
{
    // Last saved first: a run saved after an earlier outline was drawn holds
    // that outline, which an earlier run then undoes.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        std::memcpy(rgb + stride * run->y + size_t(run->x0) * 3, pixels.data() + run->at,
                    size_t(run->x1 - run->x0 + 1) * 3);
}

void reduceToQuarter(const cv::Mat& picture, cv::Mat& out, std::vector<unsigned short>& rowSums)
{
    const int w = picture.cols / 4, h = picture.rows / 4;
    if (w < 1 || h < 1 || picture.type() != CV_8UC3 || picture.cols % 4 != 0 || picture.rows % 4 != 0) {
        if (w < 1 || h < 1)
            out.release();
        else
            cv::resize(picture, out, cv::Size(w, h), 0, 0, cv::INTER_AREA);
        return;
    }
    out.create(h, w, CV_8UC3);
    // Per block row: the sums of four rows, then of each value and the ones
    // three, six and nine along (the same channel of the next three pixels).
    // Element 12x + c of the latter is the sum of block x's channel c.
    const int n = picture.cols * 3;
    rowSums.resize(static_cast<size_t>(n) * 2);
    unsigned short* sums = rowSums.data();
    unsigned short* quads = sums + n;
    for (int y = 0; y < h; ++y) {
        const uchar* r0 = picture.ptr<uchar>(4 * y);
        const uchar* r1 = picture.ptr<uchar>(4 * y + 1);
        const uchar* r2 = picture.ptr<uchar>(4 * y + 2);
        const uchar* r3 = picture.ptr<uchar>(4 * y + 3);
        int i = 0;
#if CV_SIMD128
        for (; i + 8 <= n; i += 8)
            cv::v_store(sums + i, cv::v_load_expand(r0 + i) + cv::v_load_expand(r1 + i) +
                                      cv::v_load_expand(r2 + i) + cv::v_load_expand(r3 + i));
#endif
        for (; i < n; ++i)
            sums[i] = static_cast<unsigned short>(r0[i] + r1[i] + r2[i] + r3[i]);
        i = 0;
#if CV_SIMD128
        for (; i + 8 <= n - 9; i += 8)
            cv::v_store(quads + i, (cv::v_load(sums + i) + cv::v_load(sums + i + 3)) +
                                       (cv::v_load(sums + i + 6) + cv::v_load(sums + i + 9)));
#endif
        for (; i < n - 9; ++i)
            quads[i] = static_cast<unsigned short>(sums[i] + sums[i + 3] + sums[i + 6] + sums[i + 9]);
        uchar* d = out.ptr<uchar>(y);
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                const unsigned sum = quads[x * 12 + c];
                // sum / 16 rounded half to even, as OpenCV rounds its float mean
                d[x * 3 + c] = static_cast<uchar>((sum + 7 + ((sum >> 4) & 1)) >> 4);
            }
        }
    }
}

bool Comp_int(int a, int b)
{
    return a > b;
}

int findAndOutlineDocuments(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2])
{
    DocumentEdgeDetector detector;
    return detector.detect(rgb, width, height, mode, areaPoints, nullptr, 0);
}

int DocumentEdgeDetector::findAndOutline(unsigned char* rgb, int width, int height, int mode,
                                         int areaPoints[8][4][2], OutlineUndo* undo, size_t stride)
{
    // OpenCV runs the parallel loops met inside one of its own loops on the
    // thread that meets them; a loop of a single task runs on the caller.
    int found = 0;
    cv::parallel_for_(cv::Range(0, 1), [&](const cv::Range&) {
        found = detect(rgb, width, height, mode, areaPoints, undo, stride);
    });
    return found;
}

int DocumentEdgeDetector::detect(unsigned char* rgb, int width, int height, int mode, int areaPoints[8][4][2],
                                 OutlineUndo* undo, size_t stride)
{
    if (undo)
        undo->clear();
    const size_t packed = static_cast<size_t>(width) * 3;
    if (!rgb || width < 1 || height < 1 || (stride != 0 && stride < packed))
        return 0;

    cv::Mat frame(height, width, CV_8UC3, rgb, stride ? stride : packed);
    reduceToQuarter(frame, small, rowSums);
    if (small.empty())
        return 0;
    cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(gray, blurred, cv::Size(21, 21), 0);

    const std::array<uchar, 256 * 256>& table = contrastTable();
    for (int y = 0; y < gray.rows; ++y) {
        uchar* g = gray.ptr<uchar>(y);
        const uchar* b = blurred.ptr<uchar>(y);
        for (int x = 0; x < gray.cols; ++x)
            g[x] = table[g[x] * 256 + b[x]];
    }
    // Otsu's threshold of a single-valued picture is 0, which would turn an
    // empty desk into one frame-sized document.
    double lowest = 0, highest = 0;
    cv::minMaxLoc(gray, &lowest, &highest);
    if (lowest == highest)
        return 0;
    cv::threshold(gray, gray, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);

    gray.row(0).setTo(0);
    gray.row(gray.rows - 1).setTo(0);
    gray.col(0).setTo(0);
    gray.col(gray.cols - 1).setTo(0);
    contours.clear();
    cv::findContours(gray, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);

    areaList.clear();
    kept.clear();
    for (size_t c = 0; c < contours.size(); ++c) {
        const int a = static_cast<int>(cv::contourArea(contours[c]));
        if (a >= 401) {
            areaList.push_back(a);
            kept.push_back(static_cast<int>(c));
        }
    }
    if (areaList.empty())
        return 0;

    const int k = std::min(static_cast<int>(areaList.size()), 8);
    // Largest first. Each slot gets a contour of its own: documents of equal
    // area (two identical cards) would otherwise share one slot's corners and
    // a capture would write one of them twice and the other not at all. Of
    // equal areas the later-traced contour comes first.
    order.resize(areaList.size());
    for (size_t j = 0; j < order.size(); ++j)
        order[j] = static_cast<int>(j);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        if (areaList[a] != areaList[b])
            return Comp_int(areaList[a], areaList[b]);
        return a > b;
    });

    for (int i = 0; i < k; ++i) {
        cv::Point2f p[4];
        inCropConvention(cv::minAreaRect(contours[kept[order[i]]])).points(p);
        cv::Point line[4];
        for (int n = 0; n < 4; ++n) {
            const double fx = p[n].x * 4.0;
            const double fy = p[n].y * 4.0;
            areaPoints[i][n][0] = static_cast<int>(fx);
            areaPoints[i][n][1] = static_cast<int>(fy);
            line[n] = cv::Point(cvRound(fx), cvRound(fy));
        }
        // Outline what a capture cuts: the largest in automatic crop, all in multi-graph crop.
        if ((mode == 1 && i == 0) || mode == 3) {
            if (undo) {
                for (int n = 0; n < 4; ++n)
                    undo->save(frame, line[n], line[(n + 1) % 4], kOutlineReach);
            }
            for (int n = 0; n < 4; ++n)
                cv::line(frame, line[n], line[(n + 1) % 4], cv::Scalar(0, 255, 0), kOutlineThickness,
                         cv::LINE_8);
        }
    }
    return mode == 1 ? 1 : k;
}
