#include "imaging/enlarge.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// bytes as the new file path ("x": never through an existing name).
bool writeNewFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::FILE* out = std::fopen(path.u8string().c_str(), "wbx");
    if (!out)
        return false;
    const bool complete = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && complete;
}

bool parsePositive(const std::string& part, int& value)
{
    if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
        return false;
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
    int w = 0, h = 0;
    if (!parsePositive(text.substr(0, x), w) || !parsePositive(text.substr(x + 1), h))
        return false;
    width = w;
    height = h;
    return true;
}

int ImageResizeEx(const char* path, int width, int height)
{
    if (!path || width <= 0 || height <= 0)
        return -1;
    std::error_code missing;
    if (!std::filesystem::is_regular_file(std::filesystem::u8path(path), missing))
        return -1;
    cv::Mat enlarged;
    try {
        const cv::Mat image = cv::imread(path, cv::IMREAD_COLOR);
        if (image.empty())
            return -1;
        cv::resize(image, enlarged, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    } catch (const cv::Exception&) {
        return -1; // a size beyond memory; the file stays as it is
    }

    // Write beside the file under a name with the same extension (the encoder
    // follows it), then replace the file in one step.
    namespace fs = std::filesystem;
    const fs::path target = fs::u8path(path);
    fs::path temp;
    std::error_code ec;
    for (int n = 0; n < 100; ++n) {
        temp = target.parent_path() /
               fs::u8path("." + target.stem().u8string() + ".enlarging-" + std::to_string(::getpid()) + "-" +
                          std::to_string(n) + target.extension().u8string());
        if (!fs::exists(temp, ec))
            break;
    }
    if (fs::exists(temp, ec))
        return -2;
    // cv::imwrite does not notice a write that the disk cut short, and the
    // truncated file would then replace the still: encode in memory and
    // check every step of the write.
    std::vector<unsigned char> bytes;
    bool written = false;
    try {
        written = cv::imencode(target.extension().u8string(), enlarged, bytes) && writeNewFile(temp, bytes);
    } catch (const cv::Exception&) {
        written = false;
    }
    if (written)
        fs::rename(temp, target, ec);
    if (!written || ec) {
        fs::remove(temp, ec);
        return -2;
    }
    return 0;
}

int enlargeToResolution(const std::string& path, const std::string& resolutionText, int rotateAngle)
{
    int w = 0, h = 0;
    if (!parseResolutionText(resolutionText, w, h))
        return 1;
    if (rotateAngle == 90 || rotateAngle == 270)
        std::swap(w, h);
    return ImageResizeEx(path.c_str(), w, h);
}
