#include "imaging/page_turn.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kPaperArea = 1200;

// Bilinear weights in 1/2048 and the luma weights in 1/16384, as OpenCV's
// fixed-point resize and colour conversion use them.
constexpr int kWeightBits = 11;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;
constexpr std::uint32_t kRedLuma = 4899, kGreenLuma = 9617, kBlueLuma = 1868;
constexpr int kLumaBits = 14;
constexpr int kShift = 2 * kWeightBits + kLumaBits;
constexpr std::uint64_t kHalf = std::uint64_t(1) << (kShift - 1);

bool shrinks(unsigned int width, unsigned int height, unsigned int shrinkFrom)
{
    return std::size_t(width) * height >= shrinkFrom;
}

// The gray image a test works on, at a quarter of the frame's sides when it
// has at least shrinkFrom pixels; empty for no buffer or a frame under 4x4.
void pageTurnGray(const unsigned char* buf, unsigned int width, unsigned int height, unsigned int shrinkFrom,
                  QuarterGray& quarter, cv::Mat& gray)
{
    if (!buf || width < 4 || height < 4) {
        gray.release();
    } else if (shrinks(width, height, shrinkFrom)) {
        quarter.shrink(buf, int(width), int(height), gray);
    } else {
        const cv::Mat rgb(int(height), int(width), CV_8UC3, const_cast<unsigned char*>(buf),
                          std::size_t(width) * 3);
        cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
    }
}

cv::Mat pageTurnGray(const unsigned char* buf, unsigned int width, unsigned int height,
                     unsigned int shrinkFrom)
{
    QuarterGray quarter;
    cv::Mat gray;
    pageTurnGray(buf, width, height, shrinkFrom, quarter, gray);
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

void QuarterGray::shrinkByFour(const unsigned char* rgb, int width, int height, cv::Mat& gray)
{
    // Every sample lies midway between pixels 4x+1 and 4x+2 of rows 4y+1 and
    // 4y+2: with equal weights the sample is the four pixels' sum, rounded
    // once as the general case rounds.
    const std::size_t stride = std::size_t(width) * 3;
    for (int y = 0; y < height / 4; ++y) {
        const unsigned char* top = rgb + std::size_t(4 * y + 1) * stride + 3;
        const unsigned char* bottom = top + stride;
        unsigned char* out = gray.ptr<unsigned char>(y);
        for (int x = 0; x < width / 4; ++x, top += 12, bottom += 12) {
            const std::uint32_t red = top[0] + top[3] + bottom[0] + bottom[3];
            const std::uint32_t green = top[1] + top[4] + bottom[1] + bottom[4];
            const std::uint32_t blue = top[2] + top[5] + bottom[2] + bottom[5];
            out[x] = static_cast<unsigned char>(
                (red * kRedLuma + green * kGreenLuma + blue * kBlueLuma + (1u << (kLumaBits + 1))) >>
                (kLumaBits + 2));
        }
    }
}

void QuarterGray::shrink(const unsigned char* rgb, int width, int height, cv::Mat& gray)
{
    const int shrunkWidth = width / 4, shrunkHeight = height / 4;
    gray.create(shrunkHeight, shrunkWidth, CV_8UC1);
    if (width % 4 == 0 && height % 4 == 0) {
        shrinkByFour(rgb, width, height, gray);
        return;
    }
    if (columnsWidth != width) {
        columns.resize(std::size_t(shrunkWidth));
        for (int x = 0; x < shrunkWidth; ++x) {
            columns[std::size_t(x)] = tapAt(x, width, shrunkWidth, 3);
        }
        columnsWidth = width;
    }
    const std::size_t stride = std::size_t(width) * 3;
    for (int y = 0; y < shrunkHeight; ++y) {
        const Tap row = tapAt(y, height, shrunkHeight, 1);
        const unsigned char* top = rgb + std::size_t(row.first) * stride;
        const unsigned char* bottom = rgb + std::size_t(row.second) * stride;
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
            std::uint64_t channel[3];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t above = a[k] * left + b[k] * right;
                const std::uint32_t below = c[k] * left + d[k] * right;
                channel[k] = std::uint64_t(above) * upper + std::uint64_t(below) * lower;
            }
            out[x] = static_cast<unsigned char>(
                (channel[0] * kRedLuma + channel[1] * kGreenLuma + channel[2] * kBlueLuma + kHalf) >> kShift);
        }
    }
}

const PageTurnFrame& PageTurnReader::read(const unsigned char* buf, unsigned int width, unsigned int height)
{
    if (!buf || width < 4 || height < 4) {
        current = PageTurnFrame();
        return current;
    }
    current.width = int(width);
    current.height = int(height);
    pageTurnGray(buf, width, height, kPaperShrinkPixels, quarter, current.paperGray);
    const bool sameGray =
        shrinks(width, height, kPaperShrinkPixels) == shrinks(width, height, kCompareShrinkPixels);
    if (sameGray) {
        current.compareGray = current.paperGray;
        return current;
    }
    // Full size here, a quarter for paperGray: an image shared with it by an
    // earlier frame gets a buffer of its own.
    pageTurnGray(buf, width, height, kCompareShrinkPixels, quarter, current.compareGray);
    return current;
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
