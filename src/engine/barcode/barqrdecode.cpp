// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode/barqrdecode.h"

#include "barcode/utf8_text.h"
#include "imaging/luma.h"

#include <opencv2/imgproc.hpp>
#include <zbar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// zbar's C interface; the header puts it in namespace zbar for C++.
using namespace zbar;

const char kNoCodeLine[] = "No BarQrCode!!\r\n";

// Enough workers to make the scans of a cascade (at most 28) in four rounds;
// each one holds one full-size picture while it scans (two while it opens one).
constexpr unsigned kMaxWorkers = 8;

bool wantedSymbol(const char* typeName, int type)
{
    const bool isQr = std::string(typeName) == "QR-Code";
    return type == CodeKind::Barcode ? !isQr : isQr;
}

struct ScanOutcome
{
    std::string text;
    bool nothingFound = false; // the scan reported no symbol at all (or failed)
};

// One zbar scan of pixels, which zbar reads without gaps; text mode lets zbar
// turn a QR code's bytes into text by its own guess of their encoding.
ScanOutcome scanOnce(const cv::Mat& pixels, int type, bool textMode)
{
    ScanOutcome outcome;
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 1);
    // The SQ code reader loses three small blocks on some noisy pictures at
    // every scan; no page of ours carries an SQ code.
    zbar_image_scanner_set_config(scanner, ZBAR_SQCODE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_BINARY, textMode ? 0 : 1);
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

// One zbar scan, printing nothing, so that the parallel cascade can report the
// scans of the rungs in cascade order afterwards. A QR code's bytes are read
// as they are and kept when they are UTF-8 (zbar's own guess takes UTF-8
// for Shift-JIS); other bytes get zbar's guess.
ScanOutcome scanQuietly(const cv::Mat& image, int type)
{
    if (image.empty() || image.type() != CV_8UC1) {
        std::fprintf(stderr, "ZbarDecoder: needs a non-empty 8-bit one-channel picture\n");
        ScanOutcome none;
        none.nothingFound = true;
        return none;
    }
    // zbar reads rows x cols bytes without gaps; a sub-picture has gaps.
    const cv::Mat pixels = image.isContinuous() ? image : image.clone();
    const ScanOutcome raw = scanOnce(pixels, type, false);
    if (type == CodeKind::Barcode || raw.text.empty() || isUtf8(raw.text))
        return raw;
    const ScanOutcome guessed = scanOnce(pixels, type, true);
    return guessed.text.empty() ? raw : guessed;
}

cv::Mat openBinary(const cv::Mat& binImg)
{
    cv::Mat opened;
    cv::morphologyEx(binImg, opened, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)), cv::Point(-1, -1), 1,
                     cv::BORDER_CONSTANT, cv::morphologyDefaultBorderValue());
    return opened;
}

// A rung of the cascade: Otsu, adaptive, or a fixed threshold. Otsu's picture
// is the fixed threshold at the level Otsu's method chose.
struct Rung
{
    enum Kind { Otsu, Adaptive, Fixed } kind;
    int threshold;
};

std::vector<Rung> cascadeRungs(double otsuThreshold)
{
    const int first = static_cast<int>(otsuThreshold);
    std::vector<Rung> rungs{{Rung::Otsu, first}, {Rung::Adaptive, 0}};
    for (int t = first; t < 240; t += 20)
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

// The distinct binarised pictures of a cascade, in the order of the rung that
// first makes each one, and which of them every rung makes.
struct CascadePlan
{
    std::vector<Rung> pictures;
    std::vector<size_t> pictureOfRung;
};

// A fixed threshold t turns every level above t white, so two thresholds give
// the same picture exactly when no pixel lies between them: the picture is
// named by the lowest occupied level above t (256 for none, an all-black
// picture). The adaptive picture has a name of its own.
CascadePlan planCascade(const cv::Mat& gray, const std::vector<Rung>& rungs)
{
    std::array<bool, 256> occupied{};
    for (int y = 0; y < gray.rows; ++y) {
        const std::uint8_t* row = gray.ptr<std::uint8_t>(y);
        for (int x = 0; x < gray.cols; ++x)
            occupied[row[x]] = true;
    }
    auto nameOf = [&](const Rung& rung) {
        if (rung.kind == Rung::Adaptive)
            return -1;
        int level = std::max(0, rung.threshold + 1);
        while (level < 256 && !occupied[static_cast<size_t>(level)])
            ++level;
        return level;
    };

    CascadePlan plan;
    std::vector<int> names;
    for (const Rung& rung : rungs) {
        const int name = nameOf(rung);
        const auto seen = std::find(names.begin(), names.end(), name);
        plan.pictureOfRung.push_back(static_cast<size_t>(seen - names.begin()));
        if (seen == names.end()) {
            names.push_back(name);
            plan.pictures.push_back(rung);
        }
    }
    return plan;
}

bool samePicture(const cv::Mat& a, const cv::Mat& b)
{
    if (a.size() != b.size() || a.type() != b.type())
        return false;
    const size_t rowBytes = static_cast<size_t>(a.cols) * a.elemSize();
    for (int y = 0; y < a.rows; ++y)
        if (std::memcmp(a.ptr(y), b.ptr(y), rowBytes) != 0)
            return false;
    return true;
}

// A binarised picture of one level all over has no edge for zbar to follow, so
// its scan finds no symbol; the answer is known without making it.
bool isOneLevel(const cv::Mat& bin)
{
    const int white = cv::countNonZero(bin);
    return white == 0 || static_cast<size_t>(white) == bin.total();
}

ScanOutcome scanUnlessOneLevel(const cv::Mat& bin, bool oneLevel, int type)
{
    if (!oneLevel)
        return scanQuietly(bin, type);
    ScanOutcome none;
    none.nothingFound = true;
    return none;
}

bool usableGray(const cv::Mat& gray, const char* who)
{
    if (gray.empty() || gray.type() != CV_8UC1) {
        std::fprintf(stderr, "%s: needs a non-empty 8-bit one-channel picture\n", who);
        return false;
    }
    return true;
}

// The scans of a cascade in their order: each distinct picture unchanged, then
// opened. An opening that changes nothing repeats the unchanged scan.
struct ScanStep
{
    ScanOutcome scan;
    bool sameAsUnchanged = false;
    std::exception_ptr error;
};

// A distinct picture, made by the worker of its unchanged scan and shared with
// the worker of its opening, which waits for it. The second of the two to let
// it go frees it, under the lock, so that the hand-over is plain to see.
class SharedPicture
{
public:
    void publish(cv::Mat bin, bool oneLevel)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            bin_ = std::move(bin);
            oneLevel_ = oneLevel;
            ready_ = true;
        }
        readyChanged_.notify_all();
    }

    // Empty when making the picture failed or was not needed.
    const cv::Mat& wait(bool& oneLevel)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        readyChanged_.wait(lock, [this] { return ready_; });
        oneLevel = oneLevel_;
        return bin_;
    }

    void letGo()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--users_ == 0)
            bin_.release();
    }

private:
    std::mutex mutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
    cv::Mat bin_;
    bool oneLevel_ = false;
    int users_ = 2;
};

// Lets a shared picture go once, at the latest when leaving the scope.
class LetGo
{
public:
    explicit LetGo(SharedPicture& picture) : picture_(picture) {}
    LetGo(const LetGo&) = delete;
    LetGo& operator=(const LetGo&) = delete;
    ~LetGo() { now(); }

    void now()
    {
        if (!done_)
            picture_.letGo();
        done_ = true;
    }

private:
    SharedPicture& picture_;
    bool done_ = false;
};

void lowerTo(std::atomic<size_t>& value, size_t candidate)
{
    size_t current = value.load();
    while (candidate < current && !value.compare_exchange_weak(current, candidate)) {
    }
}

// Step k of the side-by-side cascade on its picture: the unchanged scan (k
// even, which also makes and publishes the picture) or the opened one (k odd,
// which waits for it). Throws what binarising or scanning throws.
void runScanStep(size_t k, const cv::Mat& gray, const Rung& rung, SharedPicture& shared, int type,
                 ScanStep& step)
{
    LetGo done(shared);
    bool oneLevel = false;
    if (k % 2 == 0) {
        try {
            cv::Mat bin = binarise(gray, rung, cv::Mat());
            oneLevel = isOneLevel(bin);
            shared.publish(std::move(bin), oneLevel);
        } catch (...) {
            shared.publish(cv::Mat(), false);
            throw;
        }
        step.scan = scanUnlessOneLevel(shared.wait(oneLevel), oneLevel, type);
        return;
    }
    const cv::Mat& bin = shared.wait(oneLevel);
    if (oneLevel || bin.empty()) {
        // No picture: its unchanged step failed or was not needed.
        step.sameAsUnchanged = true;
        return;
    }
    const cv::Mat opened = openBinary(bin);
    // Often on a clean page the opening changes nothing.
    step.sameAsUnchanged = samePicture(opened, bin);
    done.now();
    if (!step.sameAsUnchanged)
        step.scan = scanQuietly(opened, type);
}

// Runs work on count threads, this one included; on fewer when no more can
// be made, which only means less overlap.
template <typename Work> void runOnWorkers(Work& work, size_t count)
{
    std::vector<std::thread> helpers;
    helpers.reserve(count - 1);
    try {
        for (size_t n = 1; n < count; ++n)
            helpers.emplace_back(std::ref(work));
    } catch (const std::system_error&) {
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

// Exactly what the one-after-another cascade would have reported: a rung
// whose picture an earlier rung made repeats that rung's scans. The rung that
// makes the hit picture first comes before any rung whose picture was not
// scanned.
std::string reportInCascadeOrder(const CascadePlan& plan, const std::vector<ScanStep>& steps)
{
    for (const size_t picture : plan.pictureOfRung) {
        const ScanStep& unchanged = steps[2 * picture];
        for (const size_t k : {2 * picture, 2 * picture + 1}) {
            const ScanStep& step = steps[k];
            if (step.error)
                std::rethrow_exception(step.error);
            const ScanOutcome& scan = step.sameAsUnchanged ? unchanged.scan : step.scan;
            if (scan.nothingFound)
                std::fputs(kNoCodeLine, stdout);
            if (!scan.text.empty())
                return scan.text;
        }
    }
    return std::string();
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

std::string GetQR(cv::Mat gray, int type, unsigned workers)
{
    if (!usableGray(gray, "GetQR"))
        return std::string();
    cv::Mat otsu;
    const double otsuThreshold = cv::threshold(gray, otsu, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);

    // Most pages are read by the very first scan: make it before any thread
    // competes with it.
    const bool otsuOneLevel = isOneLevel(otsu);
    const ScanOutcome first = scanUnlessOneLevel(otsu, otsuOneLevel, type);
    if (!first.text.empty())
        return first.text;

    const std::vector<Rung> rungs = cascadeRungs(otsuThreshold);
    const CascadePlan plan = planCascade(gray, rungs);

    // Every distinct picture is scanned once unchanged and once opened, the
    // scans side by side. Workers take the steps in cascade order; once step k
    // has a hit, no step after k is started, and every step before k has been
    // taken already, so after the join the first hit in cascade order is known.
    std::vector<ScanStep> steps(2 * plan.pictures.size());
    steps[0].scan = first;
    std::vector<SharedPicture> pictures(plan.pictures.size());
    pictures[0].publish(std::move(otsu), otsuOneLevel);
    pictures[0].letGo(); // its unchanged scan is made
    std::atomic<size_t> nextStep{1};
    std::atomic<size_t> firstHit{std::numeric_limits<size_t>::max()};
    auto work = [&] {
        for (;;) {
            const size_t k = nextStep.fetch_add(1);
            if (k >= steps.size())
                return;
            SharedPicture& shared = pictures[k / 2];
            if (k > firstHit.load()) {
                // The opening of this picture may be taken already: it must
                // not wait for a picture that is never made.
                if (k % 2 == 0)
                    shared.publish(cv::Mat(), false);
                return;
            }
            ScanStep& step = steps[k];
            try {
                runScanStep(k, gray, plan.pictures[k / 2], shared, type, step);
                if (!step.scan.text.empty())
                    lowerTo(firstHit, k);
            } catch (...) {
                step.error = std::current_exception();
                lowerTo(firstHit, k);
            }
        }
    };
    runOnWorkers(work, std::max<size_t>(1, std::min<size_t>({workers, kMaxWorkers, steps.size() - 1})));
    return reportInCascadeOrder(plan, steps);
}

std::string BarQrDecodePro(cv::Mat image, int type, unsigned workers)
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
            result = GetQR(gray, type, workers);
        } catch (const std::exception& e) {
            // The capture goes on under its planned name.
            std::fprintf(stderr, "BarQrDecodePro failed: %s\n", e.what());
            result.clear();
        }
    }
    std::fputs("BarQrDecodePro end\r\n", stdout);
    return result;
}
