// The code cascade on a blank full-size still (the worst case of the full
// cascade: every rung, 28 scans), on a photographed blank page (paper with
// sensor noise) and on a page whose code the first scan reads. Each beside the
// full cascade one rung after another, beside one zbar scan of the same gray
// picture in this process, and beside the zbarimg command reading the same
// picture from a PNG file (process start and PNG decoding included).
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
#include <fcntl.h>
#include <functional>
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

void compare(const char* title, const cv::Mat& page, int kind, int repeats, const std::string& png)
{
    const cv::Mat gray = lumaOfPage(page);
    const Run cascade = quietly([&] { return GetQR(gray, kind); });
    const Run full = quietly([&] { return GetQRSequential(gray, kind); });
    const bool same = cascade.result == full.result && cascade.lines == full.lines;

    cv::imwrite(png, page);
    const std::string command = "zbarimg -q '" + png + "' > /dev/null 2>&1";
    int status = 0;
    const std::vector<double> ms = medianMs({[&] { quietly([&] { return GetQR(gray, kind); }); },
                                             [&] { quietly([&] { return GetQRSequential(gray, kind); }); },
                                             [&] { quietly([&] { return ZbarDecoder(gray, kind); }); },
                                             [&] { quietly([&] { return BarQrDecodePro(page, kind); }); },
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
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("hardware threads %u, usable CPUs %u, load average %.1f, median of %d runs\n\n",
                std::thread::hardware_concurrency(), usableCpuCount(), loadAverage(), repeats);

    char dir[] = "/tmp/bench_barcode_XXXXXX";
    if (!mkdtemp(dir)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string png = std::string(dir) + "/page.png";

    const cv::Mat blank(2448, 3264, CV_8UC3, cv::Scalar(255, 255, 255));
    compare("Blank page (Otsu 0: 28 scans in the full cascade)", blank, 0, repeats, png);

    cv::Mat photographed(blank.size(), CV_8UC3);
    cv::theRNG().state = 20261218;
    cv::randn(photographed, cv::Scalar::all(200), cv::Scalar::all(4));
    compare("Photographed blank page (paper 200, noise sigma 4)", photographed, 0, repeats, png);

    cv::Mat page = blank.clone();
    codefixtures::CodeStyle style;
    style.module = 4;
    codefixtures::drawCode(page, codefixtures::Symbology::Code128, "CMX-2026-0042", {400, 300}, style);
    compare("Page with a Code 128 (read by the first scan)", page, 0, 3 * repeats, png);

    unlink(png.c_str());
    rmdir(dir);
    return 0;
}
