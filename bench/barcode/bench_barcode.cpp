// SPDX-License-Identifier: GPL-3.0-or-later
// The code cascade on a blank full-size still (the worst case of the full
// cascade: every rung, 28 scans), on a photographed blank page (paper with
// sensor noise) and on a page whose code the first scan reads. Each beside the
// full cascade one rung after another, beside one zbar scan of the same gray
// picture in this process, and beside the zbarimg command reading the same
// picture from a PNG file (process start and PNG decoding included). With
// "--peaks", the rise of the resident peak during one call of each cascade
// instead (one picture of the page is 8 MB).
#include "barcode/barqrdecode.h"
#include "barcode/code_fixtures.h"
#include "imaging/luma.h"
#include "platform/usable_cpus.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The cascade writes a line per empty scan; keep it out of the figures and
// count the lines instead.
struct Run
{
    std::string result;
    int lines = 0;
};

Run quietly(const std::function<std::string()>& call)
{
    char path[] = "/tmp/bench_barcode_out_XXXXXX";
    const int sink = mkstemp(path);
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    dup2(sink, STDOUT_FILENO);
    Run run;
    run.result = call();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::FILE* in = std::fopen(path, "r");
    char line[256];
    while (in && std::fgets(line, sizeof line, in))
        run.lines += std::string(line).rfind("No BarQrCode!!", 0) == 0;
    if (in)
        std::fclose(in);
    close(sink);
    unlink(path);
    return run;
}

double msOf(const std::function<void()>& call)
{
    const auto start = Clock::now();
    call();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The calls take turns, so that load from elsewhere on the machine falls on
// all of them alike.
std::vector<double> medianMs(const std::vector<std::function<void()>>& calls, int repeats)
{
    std::vector<std::vector<double>> ms(calls.size());
    for (int i = 0; i < repeats; ++i)
        for (size_t c = 0; c < calls.size(); ++c)
            ms[c].push_back(msOf(calls[c]));
    std::vector<double> medians;
    for (const auto& m : ms)
        medians.push_back(median(m));
    return medians;
}

cv::Mat lumaOfPage(const cv::Mat& bgr)
{
    cv::Mat gray(bgr.rows, bgr.cols, CV_8UC1);
    for (int y = 0; y < bgr.rows; ++y)
        for (int x = 0; x < bgr.cols; ++x) {
            const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
            gray.at<std::uint8_t>(y, x) = grayLevelOf(p[2], p[1], p[0]);
        }
    return gray;
}

long statusKb(const char* field)
{
    std::FILE* in = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (in && std::fgets(line, sizeof line, in))
        if (std::strncmp(line, field, std::strlen(field)) == 0)
            kb = std::atol(line + std::strlen(field));
    if (in)
        std::fclose(in);
    return kb;
}

// How far the resident peak rises above the resident size during the call, in
// MB; negative where the peak cannot be reset.
double peakRiseMb(const std::function<void()>& call)
{
    const long before = statusKb("VmRSS:");
    bool cleared = false;
    if (std::FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
        cleared = std::fputs("5", reset) >= 0;
        cleared = std::fclose(reset) == 0 && cleared;
    }
    call();
    return cleared ? (statusKb("VmHWM:") - before) / 1024.0 : -1;
}

void compare(const char* title, const cv::Mat& page, int kind, int repeats, const std::string& png)
{
    const cv::Mat gray = lumaOfPage(page);
    const unsigned workers = usableCpuCount();
    const Run cascade = quietly([&] { return GetQR(gray, kind, workers); });
    const Run full = quietly([&] { return GetQRSequential(gray, kind); });
    const bool same = cascade.result == full.result && cascade.lines == full.lines;

    cv::imwrite(png, page);
    const std::string command = "zbarimg -q '" + png + "' > /dev/null 2>&1";
    int status = 0;
    const std::vector<double> ms =
        medianMs({[&] { quietly([&] { return GetQR(gray, kind, workers); }); },
                  [&] { quietly([&] { return GetQRSequential(gray, kind); }); },
                  [&] { quietly([&] { return ZbarDecoder(gray, kind); }); },
                  [&] { quietly([&] { return BarQrDecodePro(page, kind, workers); }); },
                  [&] { status = std::system(command.c_str()); }},
                 repeats);
    const double cascadeMs = ms[0], fullMs = ms[1], scanMs = ms[2], entryMs = ms[3], zbarimgMs = ms[4];
    // zbarimg exits with 4 when it finds nothing.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

    std::printf("%s, %dx%d, kind %d\n", title, page.cols, page.rows, kind);
    std::printf("  result \"%s\", %d empty scans; cascade and full cascade %s\n", cascade.result.c_str(),
                cascade.lines, same ? "agree" : "DIFFER");
    std::printf("  one zbar scan        %9.1f ms   (the same gray picture, in this process)\n", scanMs);
    std::printf("  GetQR                %9.1f ms   = %.2fx one zbar scan\n", cascadeMs, cascadeMs / scanMs);
    std::printf("  full cascade         %9.1f ms   = %.2fx one zbar scan, %.2fx GetQR\n", fullMs,
                fullMs / scanMs, fullMs / cascadeMs);
    std::printf("  BarQrDecodePro       %9.1f ms   (luma conversion + GetQR)\n", entryMs);
    std::printf("  zbarimg process      %9.1f ms   exit %d; BarQrDecodePro = %.2fx zbarimg\n\n", zbarimgMs,
                code, entryMs / zbarimgMs);
}

void peaks(const char* title, const cv::Mat& page, int kind)
{
    const cv::Mat gray = lumaOfPage(page);
    const unsigned workers = usableCpuCount();
    const double cascadeMb = peakRiseMb([&] { quietly([&] { return GetQR(gray, kind, workers); }); });
    const double fullMb = peakRiseMb([&] { quietly([&] { return GetQRSequential(gray, kind); }); });
    std::printf("%s: peak +%.0f MB in GetQR, +%.0f MB in the full cascade\n", title, cascadeMb, fullMb);
}

double loadAverage()
{
    double load = -1;
    if (std::FILE* in = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(in, "%lf", &load) != 1)
            load = -1;
        std::fclose(in);
    }
    return load;
}

} // namespace

int main(int argc, char** argv)
{
    // "--peaks": the resident peaks instead of the times, in a process of their
    // own, since the allocator's state after the timed runs would hide them.
    const bool peakMode = argc > 1 && std::string(argv[1]) == "--peaks";
    const int repeats = argc > 1 && !peakMode ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("hardware threads %u, usable CPUs %u, load average %.1f, median of %d runs\n\n",
                std::thread::hardware_concurrency(), usableCpuCount(), loadAverage(), repeats);

    const cv::Mat blank(2448, 3264, CV_8UC3, cv::Scalar(255, 255, 255));
    cv::Mat photographed(blank.size(), CV_8UC3);
    cv::theRNG().state = 20261218;
    cv::randn(photographed, cv::Scalar::all(200), cv::Scalar::all(4));
    cv::Mat page = blank.clone();
    codefixtures::CodeStyle style;
    style.module = 4;
    codefixtures::drawCode(page, codefixtures::Symbology::Code128, "CMX-2026-0042", {400, 300}, style);
    const char* blankTitle = "Blank page (Otsu 0: 28 scans in the full cascade)";
    const char* photographedTitle = "Photographed blank page (paper 200, noise sigma 4)";
    const char* pageTitle = "Page with a Code 128 (read by the first scan)";

    if (peakMode) {
        // Full-size pictures go straight back to the system when freed, so that
        // the resident peak of a call shows the pictures it holds at once.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        peaks(blankTitle, blank, 0);
        peaks(photographedTitle, photographed, 0);
        peaks(pageTitle, page, 0);
        return 0;
    }

    char dir[] = "/tmp/bench_barcode_XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string png = std::string(dir) + "/page.png";
    compare(blankTitle, blank, 0, repeats, png);
    compare(photographedTitle, photographed, 0, repeats, png);
    compare(pageTitle, page, 0, 3 * repeats, png);
    unlink(png.c_str());
    rmdir(dir);
    return 0;
}
