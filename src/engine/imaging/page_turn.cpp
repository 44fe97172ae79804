// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/page_turn.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPaperArea = 1200;

// Bilinear weights in 1/2048 and the luma weights in 1/16384, as OpenCV's
// fixed-point resize and colour conversion use them.
constexpr int kWeightBits = 11;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kLumaBits = 14;
constexpr int kShift = 2 * kWeightBits + kLumaBits;
constexpr std::uint64_t kHalf = std::uint64_t(1) << (kShift - 1);

// What each channel of a sample weighs in its gray level, in 1/16384: R, G
// and B as OpenCV's RGB2GRAY weighs them, a luma sample whole.
template <int Channels> struct GrayWeights;
template <> struct GrayWeights<3>
{
    static constexpr std::uint32_t of[3] = {4899, 9617, 1868};
};
template <> struct GrayWeights<1>
{
    static constexpr std::uint32_t of[1] = {1u << kLumaBits};
};

// Video luma 16..235 stretched to the gray levels 0..255 of the RGB picture
// the same samples are shown as (a table lookup costs three times as much as
// this vectorised arithmetic). luma and gray may be one image.
void videoToFullRange(const cv::Mat& luma, cv::Mat& gray)
{
    luma.convertTo(gray, CV_8U, 255.0 / 219.0, -16 * 255.0 / 219.0);
}

bool shrinks(unsigned int width, unsigned int height, unsigned int shrinkFrom)
{
    return std::size_t(width) * height >= shrinkFrom;
}

void fullSizeGray(const PixelView& pixels, cv::Mat& gray)
{
    void* data = const_cast<unsigned char*>(pixels.data);
    const std::size_t stride = std::size_t(pixels.stride);
    if (!pixels.isLuma()) {
        cv::cvtColor(cv::Mat(pixels.height, pixels.width, CV_8UC3, data, stride), gray, cv::COLOR_RGB2GRAY);
        return;
    }
    const cv::Mat samples(pixels.height, pixels.width, pixels.step == 1 ? CV_8UC1 : CV_8UC2, data, stride);
    cv::Mat luma = samples;
    if (pixels.step != 1) {
        cv::extractChannel(samples, gray, 0);
        luma = gray;
    }
    if (pixels.kind == PixelView::Kind::VideoLuma) {
        videoToFullRange(luma, gray);
    } else if (pixels.step == 1) {
        samples.copyTo(gray);
    }
}

// The gray image a test works on, at a quarter of the frame's sides when it
// has at least shrinkFrom pixels; empty for no pixels or a frame under 4x4.
void pageTurnGray(const PixelView& pixels, unsigned int shrinkFrom, QuarterGray& quarter, cv::Mat& gray)
{
    if (!pixels.data || pixels.width < 4 || pixels.height < 4) {
        gray.release();
    } else if (shrinks(unsigned(pixels.width), unsigned(pixels.height), shrinkFrom)) {
        quarter.shrink(pixels, gray);
    } else {
        fullSizeGray(pixels, gray);
    }
}

cv::Mat pageTurnGray(const unsigned char* buf, unsigned int width, unsigned int height,
                     unsigned int shrinkFrom)
{
    QuarterGray quarter;
    cv::Mat gray;
    pageTurnGray(PixelView::rgb(buf, int(width), int(height)), shrinkFrom, quarter, gray);
    return gray;
}

} // namespace

QuarterGray::Tap QuarterGray::tapAt(int index, int source, int shrunk, int pixelBytes)
{
    // The sample's source position is (index + 0.5) * source / shrunk - 0.5,
    // kept as the fraction position / (2 * shrunk).
    const std::int64_t denominator = 2 * std::int64_t(shrunk);
    const std::int64_t position = (2 * std::int64_t(index) + 1) * source - shrunk;
    int first = int(position / denominator);
    const std::int64_t rest = position - first * denominator;
    if (first >= source - 1) {
        first = source - 1;
        return Tap{first * pixelBytes, first * pixelBytes, 0};
    }
    const int weight = int((rest * kWeightOne + shrunk) / denominator);
    return Tap{first * pixelBytes, (first + 1) * pixelBytes, weight};
}

template <int Channels, int Step> void QuarterGray::shrinkByFour(const PixelView& pixels, cv::Mat& gray)
{
    // Every sample lies midway between pixels 4x+1 and 4x+2 of rows 4y+1 and
    // 4y+2: with equal weights the sample is the four pixels' sum, rounded
    // once as the general case rounds.
    const std::size_t stride = std::size_t(pixels.stride);
    for (int y = 0; y < pixels.height / 4; ++y) {
        const unsigned char* top = pixels.data + std::size_t(4 * y + 1) * stride + Step;
        const unsigned char* bottom = top + stride;
        unsigned char* out = gray.ptr<unsigned char>(y);
        for (int x = 0; x < pixels.width / 4; ++x, top += 4 * Step, bottom += 4 * Step) {
            std::uint32_t sum = 0;
            for (int k = 0; k < Channels; ++k) {
                sum += (top[k] + top[Step + k] + bottom[k] + bottom[Step + k]) * GrayWeights<Channels>::of[k];
            }
            out[x] = static_cast<unsigned char>((sum + (1u << (kLumaBits + 1))) >> (kLumaBits + 2));
        }
    }
}

template <int Channels> void QuarterGray::shrinkAnySize(const PixelView& pixels, cv::Mat& gray)
{
    const int shrunkWidth = gray.cols, shrunkHeight = gray.rows;
    if (columnsWidth != pixels.width || columnsStep != pixels.step) {
        columns.resize(std::size_t(shrunkWidth));
        for (int x = 0; x < shrunkWidth; ++x) {
            columns[std::size_t(x)] = tapAt(x, pixels.width, shrunkWidth, pixels.step);
        }
        columnsWidth = pixels.width;
        columnsStep = pixels.step;
    }
    const std::size_t stride = std::size_t(pixels.stride);
    for (int y = 0; y < shrunkHeight; ++y) {
        const Tap row = tapAt(y, pixels.height, shrunkHeight, 1);
        const unsigned char* top = pixels.data + std::size_t(row.first) * stride;
        const unsigned char* bottom = pixels.data + std::size_t(row.second) * stride;
        const std::uint32_t lower = std::uint32_t(row.weight), upper = kWeightOne - lower;
        unsigned char* out = gray.ptr<unsigned char>(y);
        for (int x = 0; x < shrunkWidth; ++x) {
            const Tap& column = columns[std::size_t(x)];
            const unsigned char* a = top + column.first;
            const unsigned char* b = top + column.second;
            const unsigned char* c = bottom + column.first;
            const unsigned char* d = bottom + column.second;
            const std::uint32_t right = std::uint32_t(column.weight), left = kWeightOne - right;
            // Each channel's sample in 1/2048², weighed without rounding in
            // between: one rounding at the end.
            std::uint64_t total = 0;
            for (int k = 0; k < Channels; ++k) {
                const std::uint32_t above = a[k] * left + b[k] * right;
                const std::uint32_t below = c[k] * left + d[k] * right;
                total += (std::uint64_t(above) * upper + std::uint64_t(below) * lower) *
                         GrayWeights<Channels>::of[k];
            }
            out[x] = static_cast<unsigned char>((total + kHalf) >> kShift);
        }
    }
}

void QuarterGray::shrink(const PixelView& pixels, cv::Mat& gray)
{
    gray.create(pixels.height / 4, pixels.width / 4, CV_8UC1);
    const bool byFour = pixels.width % 4 == 0 && pixels.height % 4 == 0;
    if (!pixels.isLuma()) {
        byFour ? shrinkByFour<3, 3>(pixels, gray) : shrinkAnySize<3>(pixels, gray);
    } else if (pixels.step == 1) {
        byFour ? shrinkByFour<1, 1>(pixels, gray) : shrinkAnySize<1>(pixels, gray);
    } else {
        byFour ? shrinkByFour<1, 2>(pixels, gray) : shrinkAnySize<1>(pixels, gray);
    }
    if (pixels.kind == PixelView::Kind::VideoLuma) {
        videoToFullRange(gray, gray);
    }
}

const PageTurnFrame& PageTurnReader::read(const PixelView& pixels)
{
    if (!pixels.data || pixels.width < 4 || pixels.height < 4) {
        current = PageTurnFrame();
        return current;
    }
    current.width = pixels.width;
    current.height = pixels.height;
    const unsigned width = unsigned(pixels.width), height = unsigned(pixels.height);
    pageTurnGray(pixels, kPaperShrinkPixels, quarter, current.paperGray);
    const bool sameGray =
        shrinks(width, height, kPaperShrinkPixels) == shrinks(width, height, kCompareShrinkPixels);
    if (sameGray) {
        current.compareGray = current.paperGray;
        return current;
    }
    // Full size here, a quarter for paperGray: an image shared with it by an
    // earlier frame gets a buffer of its own.
    pageTurnGray(pixels, kCompareShrinkPixels, quarter, current.compareGray);
    return current;
}

const PageTurnFrame& PageTurnReader::read(const unsigned char* buf, unsigned int width, unsigned int height)
{
    return read(PixelView::rgb(buf, int(width), int(height)));
}

PageTurnFrame pageTurnFrame(const unsigned char* buf, unsigned int width, unsigned int height)
{
    PageTurnReader reader;
    return reader.read(buf, width, height);
}

int paperInGray(const cv::Mat& gray)
{
    if (gray.empty()) {
        return -1;
    }
    cv::Mat binary;
    cv::threshold(gray, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // Every other contour lies within an outermost one, whose area is then
    // at least as large: the outermost ones decide, and the holes of the
    // page's text need not be traced.
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    for (const std::vector<cv::Point>& contour : contours) {
        if (int(std::fabs(cv::contourArea(contour))) > kPaperArea) {
            return 0;
        }
    }
    return -1;
}

int compareGray(const cv::Mat& gray, unsigned int pixThreshold, unsigned int percent, cv::Mat& previousImage)
{
    if (gray.empty()) {
        return -1;
    }
    if (previousImage.size() != gray.size() || previousImage.type() != gray.type()) {
        previousImage = gray.clone();
        return 0;
    }
    cv::Mat diff;
    cv::absdiff(gray, previousImage, diff);
    const std::size_t pixels = diff.total();
    // Pixels that changed by pixThreshold or more; the others count as unchanged.
    cv::threshold(diff, diff, double(pixThreshold) - 1, 255, cv::THRESH_BINARY);
    const std::size_t unchanged = pixels - std::size_t(cv::countNonZero(diff));
    gray.copyTo(previousImage);
    return unchanged > (pixels / 100) * percent ? 0 : -1;
}

namespace {

// A pixel that lies this far outside the gray range of its 3x3 neighbourhood
// in the other picture differs from it; the same page may differ in fewer
// than kSamePagePermille of its pixels.
constexpr int kSamePageLevels = 25;
constexpr int kSamePagePermille = 10;

constexpr int kSamePageWidth = 640;

cv::Mat atJudgedSize(const cv::Mat& gray)
{
    if (gray.cols <= kSamePageWidth) {
        return gray;
    }
    cv::Mat out;
    const int height = std::max(1, int(std::lround(double(gray.rows) * kSamePageWidth / gray.cols)));
    cv::resize(gray, out, cv::Size(kSamePageWidth, height), 0, 0, cv::INTER_AREA);
    return out;
}

cv::Mat blurred(const cv::Mat& gray, double sigma)
{
    cv::Mat out;
    cv::GaussianBlur(gray, out, cv::Size(), sigma);
    return out;
}

// picture's mean and spread brought to those of reference.
cv::Mat exposedAs(const cv::Mat& picture, const cv::Mat& reference)
{
    cv::Scalar mean, spread, referenceMean, referenceSpread;
    cv::meanStdDev(picture, mean, spread);
    cv::meanStdDev(reference, referenceMean, referenceSpread);
    const double gain = spread[0] > 1 ? referenceSpread[0] / spread[0] : 1.0;
    cv::Mat out;
    picture.convertTo(out, CV_8U, gain, referenceMean[0] - gain * mean[0]);
    return out;
}

bool matchesWithinAPixel(const cv::Mat& picture, const cv::Mat& reference)
{
    cv::Mat highest, lowest, above, below;
    cv::dilate(reference, highest, cv::Mat());
    cv::erode(reference, lowest, cv::Mat());
    cv::subtract(picture, highest, above); // saturates at 0
    cv::subtract(lowest, picture, below);
    cv::Mat outside = cv::max(above, below) >= kSamePageLevels;
    return std::size_t(cv::countNonZero(outside)) * 1000 < outside.total() * kSamePagePermille;
}

} // namespace

bool showsSamePage(const cv::Mat& gray, const cv::Mat& capturedGray)
{
    if (gray.empty() || gray.size() != capturedGray.size() || gray.type() != capturedGray.type()) {
        return false;
    }
    // Judged at most kSamePageWidth wide: the blurs below stay cheap on a
    // large frame, and a pixel there is the allowance for a lens changing
    // its scale as it focuses.
    const cv::Mat frame = atJudgedSize(gray);
    const cv::Mat captured = atJudgedSize(capturedGray);
    // A slight blur of both takes the noise out.
    constexpr double kBase = 1.0;
    const cv::Mat sharpFrame = blurred(frame, kBase);
    const cv::Mat sharpCaptured = blurred(captured, kBase);
    if (matchesWithinAPixel(exposedAs(sharpFrame, sharpCaptured), sharpCaptured)) {
        return true;
    }
    // The sharper of the two blurred until it may match the other.
    for (const double extra : {1.0, 1.4, 2.0, 2.8, 4.0, 5.6, 8.0}) {
        const double sigma = std::sqrt(kBase * kBase + extra * extra);
        const cv::Mat softCaptured = blurred(captured, sigma);
        if (matchesWithinAPixel(exposedAs(sharpFrame, softCaptured), softCaptured)) {
            return true;
        }
        const cv::Mat softFrame = blurred(frame, sigma);
        if (matchesWithinAPixel(exposedAs(softFrame, sharpCaptured), sharpCaptured)) {
            return true;
        }
    }
    return false;
}

int CheckIsHavePaper(const unsigned char* buf, unsigned int width, unsigned int height)
{
    return paperInGray(pageTurnGray(buf, width, height, kPaperShrinkPixels));
}

int CompareBuf(const unsigned char* buf, unsigned int width, unsigned int height, unsigned int pixThreshold,
               unsigned int percent, cv::Mat& previousImage)
{
    return compareGray(pageTurnGray(buf, width, height, kCompareShrinkPixels), pixThreshold, percent,
                       previousImage);
}
