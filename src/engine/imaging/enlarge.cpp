// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/enlarge.h"

#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// Only digits get through, so the signs and leading blanks that strtol would accept, as in "+5" or
// " 5", are refused.
bool parsePositive(const std::string& part, int& value)
{
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtol sets errno on overflow but never clears it, so a stale error would reject a good
    // number.
    errno = 0;
    const long v = std::strtol(part.c_str(), nullptr, 10);
    if (errno != 0 || v <= 0 || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

bool parseResolutionText(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos || text.find('x', x + 1) != std::string::npos)
        return false;
    // Parsed into locals so that the caller's width and height stay untouched on failure; "4208x"
    // fails on its empty second part.
    int w = 0, h = 0;
    if (!parsePositive(text.substr(0, x), w) || !parsePositive(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

cv::Size enlargedSize(const std::string& resolutionText, int rotateAngle)
{
    int w = 0, h = 0;
    if (!parseResolutionText(resolutionText, w, h))
        return {};
    // Only these exact values swap: "4208x3120" at 90 gives 3120x4208, while -90 or 450 leaves it
    // as it is.
    if (rotateAngle == 90 || rotateAngle == 270)
        std::swap(w, h);
    return {w, h};
}

cv::Mat enlargePicture(const cv::Mat& picture, cv::Size size)
{
    if (size.empty() || picture.empty())
        return {};
    cv::Mat enlarged;
    try {
        cv::resize(picture, enlarged, size, 0, 0, cv::INTER_LINEAR);
    } catch (const cv::Exception&) {
        return {}; // a size beyond memory
    }
    return enlarged;
}
