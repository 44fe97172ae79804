// SPDX-License-Identifier: GPL-3.0-or-later
// Page finding and the perspective warp on camera-sized frames, beside the
// OpenCV floor: the same cv::warpPerspective alone, to the same size, from
// the same corners. Prints the median of a number of runs per case; run the
// RelWithDebInfo or Release build under `taskset -c <one core>`.

#include "imaging/document_edges.h"
#include "imaging/page_finder.h"
#include "imaging/page_warp.h"
#include "median_time.h"
#include "page_scenes.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

void report(const char* name, cv::Size size, double ms)
{
    std::printf("%-44s %5dx%-5d %9.2f ms\n", name, size.width, size.height, ms);
}

// A letter on dark wood, tilted and turned, light falling off, sensor noise.
cv::Mat deskFrame(cv::Size size)
{
    cv::RNG rng(5);
    cv::Mat frame = drawDesk(Desk::DarkWood, size, rng);
    const cv::Mat page = drawPage(Print::Letter, 2400, rng);
    layPage(frame, page, posePage(size, page.size(), {18, -6, 7, {0.5f, 0.5f}, 0.85f}));
    castUnevenLight(frame, 0.2f, rng);
    addSensorNoise(frame, 2.5, rng);
    return frame;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // One core, as the targets are stated; the thread pool would only wait.
    cv::setNumThreads(1);
    std::printf("OpenCV threads: %d, runs per case: %d (median shown)\n", cv::getNumThreads(), runs);

    const cv::Size big(3264, 2448);
    const cv::Mat frame = deskFrame(big);
    PageFinder finder;
    std::vector<PageQuad> pages = finder.find(frame, 8);
    if (pages.empty()) {
        std::printf("no page found on the bench frame\n");
        return 1;
    }
    const PageQuad quad = pages[0];

    const double detect = medianMs(runs, [&] { pages = finder.find(frame, 8); });
    cv::Mat page;
    const double warp = medianMs(runs, [&] { page = warpPage(frame, quad); });

    // The floor: the warp alone, to the page's size, from its corners.
    const float w = float(page.cols) - 0.5f, h = float(page.rows) - 0.5f;
    const cv::Point2f flat[4] = {{-0.5f, -0.5f}, {w, -0.5f}, {w, h}, {-0.5f, h}};
    const cv::Mat toFrame = cv::getPerspectiveTransform(flat, quad.data());
    cv::Mat floorPage;
    const double floor = medianMs(runs, [&] {
        cv::warpPerspective(frame, floorPage, toFrame, page.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP,
                            cv::BORDER_REPLICATE);
    });
    report("page finding (findPageQuads, whole frame)", big, detect);
    report("page warp (warpPage)", big, warp);
    report("OpenCV floor (warpPerspective alone)", big, floor);
    std::printf("page of %dx%d: warp / floor %.2f, (finding + warp) / floor %.2f\n", page.cols, page.rows,
                warp / floor, (detect + warp) / floor);

    // The live outline's share: the finder on the picture the live detection
    // reduces each frame to, beside that detection on the whole RGB frame.
    cv::Mat rgb;
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    for (const int reduction : {4, 8}) {
        cv::Mat reduced;
        cv::resize(rgb, reduced, big / reduction, 0, 0, cv::INTER_AREA);
        report(reduction == 4 ? "live: findPageQuads on the quarter" : "live: findPageQuads on the eighth",
               reduced.size(), medianMs(runs, [&] { pages = finder.find(reduced, 8, ChannelOrder::Rgb); }));
    }
    const cv::Mat hd = [&] {
        cv::Mat r;
        cv::resize(rgb, r, cv::Size(480, 270), 0, 0, cv::INTER_AREA);
        return r;
    }();
    report("live: findPageQuads on a 1080p quarter", hd.size(),
           medianMs(runs, [&] { pages = finder.find(hd, 8, ChannelOrder::Rgb); }));
    // No page: every region the light and the weave make is tried and
    // turned down, the finder's slowest frame.
    {
        cv::RNG rng(9);
        cv::Mat bare = drawDesk(Desk::Cloth, big / 8, rng);
        castUnevenLight(bare, 0.25f, rng);
        addSensorNoise(bare, 3, rng);
        report("live: findPageQuads, empty cloth desk", bare.size(),
               medianMs(runs, [&] { pages = finder.find(bare, 8); }));
    }
    DocumentEdgeDetector detector;
    cv::Mat live;
    int areas[8][4][2];
    report("live: today's detection, whole frame", big, medianMs(runs, [&] {
               rgb.copyTo(live);
               detector.findAndOutline(live.data, live.cols, live.rows, 1, areas);
           }));
    return 0;
}
