// SPDX-License-Identifier: GPL-3.0-or-later
// Timings of the image algorithms on camera-sized pictures. Prints the median
// of a number of runs per case; run the RelWithDebInfo or Release build.

#include "imaging/color_modes.h"
#include "imaging/document_edges.h"
#include "imaging/page_finder.h"
#include "imaging/page_warp.h"
#include "imaging/trimming.h"
#include "median_time.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// A desk with a turned sheet and some print, in R, G, B order.
cv::Mat deskFrame(int width, int height)
{
    cv::Mat rgb(height, width, CV_8UC3, cv::Scalar(45, 42, 40));
    // Pixel noise with a deviation of 4 around the desk colour. The generator's state runs on
    // between calls, so two frames of one size share their geometry but not their noise.
    cv::randn(rgb, cv::Scalar(45, 42, 40), cv::Scalar(4, 4, 4));
    cv::Point2f p[4];
    // The sheet takes 60% by 70% of the frame, turned by 7 degrees: about 1958x1714 at 3264x2448,
    // which leaves desk visible on all four sides.
    cv::RotatedRect(cv::Point2f(width / 2.0f, height / 2.0f), cv::Size2f(width * 0.6f, height * 0.7f), 7)
        .points(p);
    cv::Point q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = p[i];
    cv::fillConvexPoly(rgb, q, 4, cv::Scalar(235, 233, 228));
    // Positions and letter size scale with the frame. At 2448 rows the baselines run from 489 to
    // 1817, inside the sheet; the print stays level although the sheet is turned.
    for (int i = 0; i < 20; ++i)
        cv::putText(rgb, "Calmerix document line 0123456789",
                    cv::Point(width / 4, height / 5 + i * height / 35), cv::FONT_HERSHEY_SIMPLEX,
                    width / 1600.0, cv::Scalar(30, 30, 30), 2);
    cv::circle(rgb, cv::Point(width * 2 / 3, height * 2 / 3), height / 12, cv::Scalar(200, 40, 40), -1);
    return rgb;
}

void report(const char* name, int width, int height, double ms)
{
    std::printf("%-34s %5dx%-5d %9.2f ms\n", name, width, height, ms);
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::printf("OpenCV threads: %d, runs per case: %d (median shown)\n", cv::getNumThreads(), runs);

    for (const cv::Size size : {cv::Size(1920, 1080), cv::Size(3264, 2448)}) {
        const cv::Mat source = deskFrame(size.width, size.height);
        cv::Mat frame;
        int areas[8][4][2];
        // As the capture thread runs it: one detector kept across frames, on
        // the calling thread alone, on rows padded beyond their width (66 bytes
        // over), recording what the outline covers for stills.
        cv::Mat padded(size.height, size.width + 22, CV_8UC3);
        cv::Mat live = padded.colRange(0, size.width);
        OutlineUndo undo;
        DocumentEdgeDetector detector;
        for (int mode : {1, 3}) {
            const double ms = medianMs(
                runs, [&] { source.copyTo(frame); },
                [&] { findAndOutlineDocuments(frame.data, frame.cols, frame.rows, mode, areas); });
            report(mode == 1 ? "findAndOutlineDocuments, mode 1" : "findAndOutlineDocuments, mode 3",
                   size.width, size.height, ms);
            const double liveMs = medianMs(
                runs, [&] { source.copyTo(live); },
                [&] {
                    detector.findAndOutline(live.data, size.width, size.height, mode, areas, &undo,
                                            padded.step[0]);
                });
            report(mode == 1 ? "live detection, mode 1" : "live detection, mode 3", size.width, size.height,
                   liveMs);
        }
    }

    const cv::Size big(3264, 2448);
    cv::Mat bgr;
    cv::cvtColor(deskFrame(big.width, big.height), bgr, cv::COLOR_RGB2BGR);
    cv::Mat work;
    const auto fresh = [&] { bgr.copyTo(work); };
    report("gray", big.width, big.height, medianMs(runs, fresh, [&] { applyGrayMode(work); }));
    report("binarization", big.width, big.height, medianMs(runs, fresh, [&] { applyBinarization(work); }));
    report("document optimization", big.width, big.height,
           medianMs(runs, fresh, [&] { FN_DeleteBackcolor(work); }));
    report("trimming", big.width, big.height, medianMs(runs, fresh, [&] { FN_DeleteBlackEdge(work); }));

    cv::Mat rgb = deskFrame(big.width, big.height);
    int areas[8][4][2];
    if (findAndOutlineDocuments(rgb.data, rgb.cols, rgb.rows, 1, areas) == 1) {
        // What a capture does with the live area: the corners again on the
        // whole frame, then the page warped flat.
        PageQuad seen;
        for (int c = 0; c < 4; ++c)
            seen[c] = cv::Point2f(float(areas[0][c][0]), float(areas[0][c][1]));
        PageFinder finder;
        cv::Mat piece;
        report("corners on the frame", big.width, big.height,
               medianMs(
                   runs, [] {}, [&] { finder.find(bgr, 8); }));
        report("page warp", big.width, big.height,
               medianMs(
                   runs, [] {}, [&] { piece = warpPage(bgr, seen); }));
    }
    return 0;
}
