#include "barcode/barqrdecode.h"

#include "imaging/luma.h"

#include <opencv2/imgproc.hpp>
#include <zbar.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// zbar's C interface; the header puts it in namespace zbar for C++.
using namespace zbar;

const char kNoCodeLine[] = "No BarQrCode!!\r\n";

// Enough workers to run the longest ladder (14 rungs) in two rounds; each one
// holds two full-size pictures while it works.
constexpr unsigned kMaxWorkers = 8;

bool wantedSymbol(const char* typeName, int type)
{
    const bool isQr = std::string(typeName) == "QR-Code";
    return type == 0 ? !isQr : isQr;
}

struct ScanOutcome
{
    std::string text;
    bool nothingFound = false; // the scan reported no symbol at all (or failed)
};

// One zbar scan, printing nothing, so that the parallel cascade can report the
// scans of the rungs in cascade order afterwards.
ScanOutcome scanQuietly(const cv::Mat& image, int type)
{
    ScanOutcome outcome;
    if (image.empty() || image.type() != CV_8UC1) {
        std::fprintf(stderr, "ZbarDecoder: needs a non-empty 8-bit one-channel picture\n");
        outcome.nothingFound = true;
        return outcome;
    }
    // zbar reads rows x cols bytes without gaps; a sub-picture has gaps.
    const cv::Mat pixels = image.isContinuous() ? image : image.clone();

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* zimage = zbar_image_create();
    zbar_image_set_format(zimage, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(zimage, static_cast<unsigned>(pixels.cols), static_cast<unsigned>(pixels.rows));
    zbar_image_set_data(zimage, pixels.data, pixels.total(), nullptr);

    const int found = zbar_scan_image(scanner, zimage);
    if (found < 1) {
        outcome.nothingFound = true;
    } else {
        for (const zbar_symbol_t* symbol = zbar_image_first_symbol(zimage); symbol;
             symbol = zbar_symbol_next(symbol)) {
            if (wantedSymbol(zbar_get_symbol_name(zbar_symbol_get_type(symbol)), type)) {
                outcome.text.assign(zbar_symbol_get_data(symbol), zbar_symbol_get_data_length(symbol));
                break;
            }
        }
    }

    // The pixels belong to the caller's matrix.
    zbar_image_set_data(zimage, nullptr, 0, nullptr);
    zbar_image_destroy(zimage);
    zbar_image_scanner_destroy(scanner);
    return outcome;
}

cv::Mat openBinary(const cv::Mat& binImg)
{
    cv::Mat opened;
    cv::morphologyEx(binImg, opened, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)), cv::Point(-1, -1), 1,
                     cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    return opened;
}

// A rung of the cascade: Otsu, adaptive, or a fixed threshold.
struct Rung
{
    enum Kind { Otsu, Adaptive, Fixed } kind;
    int threshold;
};

std::vector<Rung> cascadeRungs(double otsuThreshold)
{
    std::vector<Rung> rungs{{Rung::Otsu, 0}, {Rung::Adaptive, 0}};
    for (int t = static_cast<int>(otsuThreshold); t < 240; t += 20)
        rungs.push_back({Rung::Fixed, t});
    return rungs;
}

cv::Mat binarise(const cv::Mat& gray, const Rung& rung, const cv::Mat& otsuImage)
{
    cv::Mat bin;
    switch (rung.kind) {
    case Rung::Otsu:
        return otsuImage;
    case Rung::Adaptive:
        cv::adaptiveThreshold(gray, bin, 255, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY, 33, 0);
        break;
    case Rung::Fixed:
        cv::threshold(gray, bin, rung.threshold, 255, cv::THRESH_BINARY);
        break;
    }
    return bin;
}

bool usableGray(const cv::Mat& gray, const char* who)
{
    if (gray.empty() || gray.type() != CV_8UC1) {
        std::fprintf(stderr, "%s: needs a non-empty 8-bit one-channel picture\n", who);
        return false;
    }
    return true;
}

struct RungOutcome
{
    std::string text;
    int noCodeScans = 0;
    std::exception_ptr error;
};

void lowerTo(std::atomic<size_t>& value, size_t candidate)
{
    size_t current = value.load();
    while (candidate < current && !value.compare_exchange_weak(current, candidate)) {
    }
}

} // namespace

std::string ZbarDecoder(cv::Mat image, int type)
{
    ScanOutcome outcome = scanQuietly(image, type);
    if (outcome.nothingFound)
        std::fputs(kNoCodeLine, stdout);
    return outcome.text;
}

std::string GetQRInBinImg(cv::Mat binImg, int type)
{
    if (!usableGray(binImg, "GetQRInBinImg"))
        return std::string();
    std::string result = ZbarDecoder(binImg, type);
    if (!result.empty())
        return result;
    return ZbarDecoder(openBinary(binImg), type);
}

std::string GetQRSequential(cv::Mat gray, int type)
{
    if (!usableGray(gray, "GetQR"))
        return std::string();
    cv::Mat otsu;
    const double otsuThreshold = cv::threshold(gray, otsu, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    for (const Rung& rung : cascadeRungs(otsuThreshold)) {
        std::string result = GetQRInBinImg(binarise(gray, rung, otsu), type);
        if (!result.empty())
            return result;
    }
    return std::string();
}

std::string GetQR(cv::Mat gray, int type)
{
    if (!usableGray(gray, "GetQR"))
        return std::string();
    cv::Mat otsu;
    const double otsuThreshold = cv::threshold(gray, otsu, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    const std::vector<Rung> rungs = cascadeRungs(otsuThreshold);

    // Most pages are read by the very first scan: make it before any thread
    // competes with it.
    ScanOutcome first = scanQuietly(otsu, type);
    if (!first.text.empty())
        return first.text;

    // Workers take the rungs in cascade order; once rung k has a hit, no rung
    // after k is started, and every rung before k has been taken already, so
    // after the join the first hit in cascade order is known.
    std::vector<RungOutcome> outcomes(rungs.size());
    outcomes[0].noCodeScans = first.nothingFound;
    std::atomic<size_t> nextRung{0};
    std::atomic<size_t> firstHit{std::numeric_limits<size_t>::max()};
    auto work = [&] {
        for (;;) {
            const size_t i = nextRung.fetch_add(1);
            if (i >= rungs.size() || i > firstHit.load())
                return;
            RungOutcome& outcome = outcomes[i];
            try {
                const cv::Mat bin = binarise(gray, rungs[i], otsu);
                ScanOutcome scan; // the first rung's unchanged scan is made already
                if (i > 0) {
                    scan = scanQuietly(bin, type);
                    outcome.noCodeScans += scan.nothingFound;
                }
                if (scan.text.empty() && i < firstHit.load()) {
                    scan = scanQuietly(openBinary(bin), type);
                    outcome.noCodeScans += scan.nothingFound;
                }
                outcome.text = std::move(scan.text);
                if (!outcome.text.empty())
                    lowerTo(firstHit, i);
            } catch (...) {
                outcome.error = std::current_exception();
                lowerTo(firstHit, i);
            }
        }
    };

    const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
    const size_t workerCount = std::min<size_t>({hardware, kMaxWorkers, rungs.size()});
    std::vector<std::thread> helpers;
    helpers.reserve(workerCount - 1);
    try {
        for (size_t n = 1; n < workerCount; ++n)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads only means less overlap; the result does not change.
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();

    // Report exactly what the one-after-another cascade would have reported.
    const size_t last = std::min(firstHit.load(), rungs.size() - 1);
    for (size_t i = 0; i <= last; ++i) {
        for (int n = 0; n < outcomes[i].noCodeScans; ++n)
            std::fputs(kNoCodeLine, stdout);
        if (outcomes[i].error)
            std::rethrow_exception(outcomes[i].error);
        if (!outcomes[i].text.empty())
            return outcomes[i].text;
    }
    return std::string();
}

std::string BarQrDecodePro(cv::Mat image, int type)
{
    std::fputs("BarQrDecodePro start\r\n", stdout);
    std::string result;
    if (image.empty() || image.type() != CV_8UC3) {
        std::fprintf(stderr, "BarQrDecodePro: needs a non-empty 8-bit three-channel picture\n");
    } else {
        try {
            cv::Mat gray(image.rows, image.cols, CV_8UC1);
            for (int y = 0; y < image.rows; ++y) {
                const cv::Vec3b* in = image.ptr<cv::Vec3b>(y);
                std::uint8_t* out = gray.ptr<std::uint8_t>(y);
                for (int x = 0; x < image.cols; ++x)
                    out[x] = grayLevelOf(in[x][2], in[x][1], in[x][0]);
            }
            result = GetQR(gray, type);
        } catch (const std::exception& e) {
            // The capture goes on under its planned name.
            std::fprintf(stderr, "BarQrDecodePro failed: %s\n", e.what());
            result.clear();
        }
    }
    std::fputs("BarQrDecodePro end\r\n", stdout);
    return result;
}
