// SPDX-License-Identifier: GPL-3.0-or-later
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

// The picture the detection works on. A quarter of each side keeps a 1080p
// frame's page edges to four pixels; frames whose quarter would exceed
// kLargestQuarter pixels (a 3264x2448 one is 816x612) are reduced to an
// eighth, which costs a quarter of the work and still finds the edges to
// within a few pixels.
constexpr int kLargestQuarter = 1 << 18;

int workingReduction(int width, int height)
{
    return (width / 4) * (height / 4) > kLargestQuarter ? 8 : 4;
}

// A corner found on the working picture in frame pixels: working pixel x
// stands for the block of frame pixels from reduction * x on, centred in it
// (the eighth's two rows of eight sit around the block's middle).
cv::Point2f inFramePixels(cv::Point2f p, int reduction)
{
    const float r = static_cast<float>(reduction);
    return cv::Point2f(r * (p.x + 0.5f) - 0.5f, r * (p.y + 0.5f) - 0.5f);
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
    const int reduction = workingReduction(width, height);
    if (reduction == 8)
        reduceToEighth(frame, small, rowSums);
    else
        reduceToQuarter(frame, small, rowSums);
    if (small.empty())
        return 0;

    // Largest first; automatic crop cuts only the largest.
    std::vector<PageQuad> pages = finder.find(small, mode == CropMode::MultiGraph ? 8 : 1, ChannelOrder::Rgb);
    if (pages.empty())
        return 0;
    const int k = static_cast<int>(pages.size());
    if (mode == CropMode::MultiGraph) {
        // The pieces are numbered as the pages are read.
        std::vector<cv::Rect> boxes;
        for (const PageQuad& q : pages)
            boxes.push_back(cv::boundingRect(std::vector<cv::Point2f>(q.begin(), q.end())));
        const std::vector<PageQuad> largest = pages;
        const std::vector<int> reading = readingOrder(boxes);
        for (int i = 0; i < k; ++i)
            pages[i] = largest[reading[i]];
    }

    for (int i = 0; i < k; ++i) {
        cv::Point line[4];
        for (int n = 0; n < 4; ++n) {
            const cv::Point2f p = inFramePixels(pages[i][n], reduction);
            line[n] = cv::Point(cvRound(p.x), cvRound(p.y));
            areaPoints[i][n][0] = line[n].x;
            areaPoints[i][n][1] = line[n].y;
        }
        // Outline what a capture cuts: the quadrilateral it warps flat.
        if (mode == CropMode::Automatic || mode == CropMode::MultiGraph) {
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
