#include "imaging/document_edges.h"

#include "imaging/treatment_modes.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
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

// The picture the detection works on. A quarter of each side keeps a 1080p
// frame's page edges to four pixels; frames whose quarter would exceed
// kLargestQuarter pixels (a 3264x2448 one is 816x612) are reduced to an
// eighth, which costs a quarter of the work and still finds the edges to
// within a few pixels. The blur spans the same part of the frame at either
// scale (sigma 3.5 quarter pixels: the size OpenCV derives for 21).
struct WorkingScale
{
    int reduction;
    int blurSize;
    double blurSigma;
};

constexpr int kLargestQuarter = 1 << 18;

const WorkingScale& workingScale(int width, int height)
{
    static const WorkingScale quarter{4, 21, 0}, eighth{8, 11, 1.75};
    return (width / 4) * (height / 4) > kLargestQuarter ? eighth : quarter;
}

// Areas below this many frame pixels (401 quarter pixels) are crumbs, not
// documents.
constexpr int kSmallestArea = 401 * 16;

// A rectangle found on the working picture in frame pixels, placed as the
// quarter-size detection places it: working pixel x covers frame pixels
// from reduction * x on, and the quarter reports each of its pixels at
// four times its index, 1.5 pixels before the pixel's centre.
cv::RotatedRect inFramePixels(cv::RotatedRect box, int reduction)
{
    const float r = static_cast<float>(reduction), shift = (r - 4) / 2;
    box.center = cv::Point2f(box.center.x * r + shift, box.center.y * r + shift);
    box.size = cv::Size2f(box.size.width * r, box.size.height * r);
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

namespace {

// sums[i] = the sum of rows[0..Rows)[i] for i in [0, n).
template <int Rows> void sumRows(const uchar* const (&rows)[Rows], int n, unsigned short* sums)
{
    int i = 0;
#if CV_SIMD128
    for (; i + 16 <= n; i += 16) {
        cv::v_uint16x8 lo, hi;
        cv::v_expand(cv::v_load(rows[0] + i), lo, hi);
        for (int r = 1; r < Rows; ++r) {
            cv::v_uint16x8 a, b;
            cv::v_expand(cv::v_load(rows[r] + i), a, b);
            lo += a;
            hi += b;
        }
        cv::v_store(sums + i, lo);
        cv::v_store(sums + i + 8, hi);
    }
#endif
    for (; i < n; ++i) {
        unsigned sum = 0;
        for (int r = 0; r < Rows; ++r)
            sum += rows[r][i];
        sums[i] = static_cast<unsigned short>(sum);
    }
}

// v[i] += v[i + step] for i in [0, count), in place: each step reads only
// elements it has not written yet.
void addAlong(unsigned short* v, int count, int step)
{
    int i = 0;
#if CV_SIMD128
    for (; i + 8 <= count; i += 8)
        cv::v_store(v + i, cv::v_load(v + i) + cv::v_load(v + i + step));
#endif
    for (; i < count; ++i)
        v[i] = static_cast<unsigned short>(v[i] + v[i + step]);
}

// One output row of pixels from the channel sums of sixteen samples a block:
// block x's channel c sits at sums[x * block + c]. Each sum / 16 is rounded
// half to even, as OpenCV rounds its float mean, into means (count bytes),
// then copied out three bytes a block.
void blockMeans(const unsigned short* sums, int count, int block, uchar* means, uchar* out, int width)
{
    int i = 0;
#if CV_SIMD128
    const cv::v_uint16x8 seven = cv::v_setall_u16(7), one = cv::v_setall_u16(1);
    const auto mean = [&](int at) {
        const cv::v_uint16x8 sum = cv::v_load(sums + at);
        return (sum + seven + ((sum >> 4) & one)) >> 4;
    };
    for (; i + 16 <= count; i += 16)
        cv::v_store(means + i, cv::v_pack(mean(i), mean(i + 8)));
#endif
    for (; i < count; ++i)
        means[i] = static_cast<uchar>((sums[i] + 7 + ((sums[i] >> 4) & 1)) >> 4);
    for (int x = 0; x < width; ++x)
        std::memcpy(out + x * 3, means + x * block, 3);
}

// Room in rowSums for n sums followed by n bytes of means.
std::pair<unsigned short*, uchar*> sumsAndMeans(std::vector<unsigned short>& rowSums, int n)
{
    rowSums.resize(static_cast<size_t>(n) + (static_cast<size_t>(n) + 1) / 2);
    return {rowSums.data(), reinterpret_cast<uchar*>(rowSums.data() + n)};
}

} // namespace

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
    const auto [sums, means] = sumsAndMeans(rowSums, n);
    for (int y = 0; y < h; ++y) {
        const uchar* rows[4] = {picture.ptr<uchar>(4 * y), picture.ptr<uchar>(4 * y + 1),
                                picture.ptr<uchar>(4 * y + 2), picture.ptr<uchar>(4 * y + 3)};
        sumRows(rows, n, sums);
        addAlong(sums, n - 3, 3);
        addAlong(sums, n - 9, 6);
        blockMeans(sums, n - 9, 12, means, out.ptr<uchar>(y), w);
    }
}

void reduceToEighth(const cv::Mat& picture, cv::Mat& out, std::vector<unsigned short>& rowSums)
{
    const int w = picture.cols / 8, h = picture.rows / 8;
    if (w < 1 || h < 1 || picture.type() != CV_8UC3) {
        out.release();
        return;
    }
    out.create(h, w, CV_8UC3);
    // As reduceToQuarter, from two rows a block and the values three, six,
    // ..., twenty-one along.
    const int n = w * 8 * 3;
    const auto [sums, means] = sumsAndMeans(rowSums, n);
    for (int y = 0; y < h; ++y) {
        const uchar* rows[2] = {picture.ptr<uchar>(8 * y + 2), picture.ptr<uchar>(8 * y + 5)};
        sumRows(rows, n, sums);
        addAlong(sums, n - 3, 3);
        addAlong(sums, n - 9, 6);
        addAlong(sums, n - 21, 12);
        blockMeans(sums, n - 21, 24, means, out.ptr<uchar>(y), w);
    }
}

std::vector<int> readingOrder(const std::vector<cv::Rect>& boxes)
{
    std::vector<int> byTop(boxes.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) { return boxes[a].y < boxes[b].y; });
    std::vector<int> reading;
    reading.reserve(boxes.size());
    for (size_t first = 0; first < byTop.size();) {
        int bottom = boxes[byTop[first]].br().y;
        size_t end = first + 1;
        for (; end < byTop.size() && boxes[byTop[end]].y < bottom; ++end)
            bottom = std::max(bottom, boxes[byTop[end]].br().y);
        std::stable_sort(byTop.begin() + first, byTop.begin() + end, [&](int a, int b) {
            return 2 * boxes[a].x + boxes[a].width < 2 * boxes[b].x + boxes[b].width;
        });
        reading.insert(reading.end(), byTop.begin() + first, byTop.begin() + end);
        first = end;
    }
    return reading;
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
    const WorkingScale& scale = workingScale(width, height);
    if (scale.reduction == 8)
        reduceToEighth(frame, small, rowSums);
    else
        reduceToQuarter(frame, small, rowSums);
    if (small.empty())
        return 0;
    cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(gray, blurred, cv::Size(scale.blurSize, scale.blurSize), scale.blurSigma);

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
        if (a * scale.reduction * scale.reduction >= kSmallestArea) {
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
    if (mode == CropMode::MultiGraph) {
        // The pieces are numbered as the pages are read.
        std::vector<cv::Rect> boxes;
        for (int i = 0; i < k; ++i)
            boxes.push_back(cv::minAreaRect(contours[kept[order[i]]]).boundingRect());
        const std::vector<int> largest(order.begin(), order.begin() + k);
        const std::vector<int> reading = readingOrder(boxes);
        for (int i = 0; i < k; ++i)
            order[i] = largest[reading[i]];
    }

    for (int i = 0; i < k; ++i) {
        cv::Point2f p[4];
        inCropConvention(inFramePixels(cv::minAreaRect(contours[kept[order[i]]]), scale.reduction)).points(p);
        cv::Point line[4];
        for (int n = 0; n < 4; ++n) {
            areaPoints[i][n][0] = static_cast<int>(p[n].x);
            areaPoints[i][n][1] = static_cast<int>(p[n].y);
            line[n] = cv::Point(cvRound(p[n].x), cvRound(p[n].y));
        }
        // Outline what a capture cuts: the largest in automatic crop, all in multi-graph crop.
        if ((mode == CropMode::Automatic && i == 0) || mode == CropMode::MultiGraph) {
            if (undo) {
                for (int n = 0; n < 4; ++n)
                    undo->save(frame, line[n], line[(n + 1) % 4], kOutlineReach);
            }
            for (int n = 0; n < 4; ++n)
                cv::line(frame, line[n], line[(n + 1) % 4], cv::Scalar(0, 255, 0), kOutlineThickness,
                         cv::LINE_8);
        }
    }
    return mode == CropMode::Automatic ? 1 : k;
}
