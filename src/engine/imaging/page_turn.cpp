#include "imaging/page_turn.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

namespace {

constexpr int kPaperArea = 1200;

// The gray image of a frame, shrunk to a quarter of its width and height
// (bilinear) when it has at least shrinkFrom pixels.
cv::Mat pageTurnGray(const unsigned char* buf, unsigned int width, unsigned int height,
                     unsigned int shrinkFrom)
{
    if (!buf || width < 4 || height < 4) {
        return cv::Mat();
    }
    const cv::Mat rgb(int(height), int(width), CV_8UC3, const_cast<unsigned char*>(buf), size_t(width) * 3);
    cv::Mat gray;
    if (std::size_t(width) * height >= shrinkFrom) {
        cv::Mat small;
        cv::resize(rgb, small, cv::Size(int(width / 4), int(height / 4)), 0, 0, cv::INTER_LINEAR);
        cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
    } else {
        cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
    }
    return gray;
}

} // namespace

PageTurnFrame pageTurnFrame(const unsigned char* buf, unsigned int width, unsigned int height)
{
    PageTurnFrame frame;
    frame.paperGray = pageTurnGray(buf, width, height, kPaperShrinkPixels);
    if (frame.paperGray.empty()) {
        return frame;
    }
    frame.width = int(width);
    frame.height = int(height);
    const std::size_t pixels = std::size_t(width) * height;
    const bool sameGray = (pixels >= kPaperShrinkPixels) == (pixels >= kCompareShrinkPixels);
    frame.compareGray = sameGray ? frame.paperGray : pageTurnGray(buf, width, height, kCompareShrinkPixels);
    return frame;
}

int paperInGray(const cv::Mat& gray)
{
    if (gray.empty()) {
        return -1;
    }
    cv::Mat binary;
    cv::threshold(gray, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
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
