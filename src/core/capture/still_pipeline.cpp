// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/still_pipeline.h"

#include "barcode/barqrdecode.h"
#include "capture/file_naming.h"
#include "capture/image_writer.h"
#include "imaging/enlarge.h"
#include "imaging/page_finder.h"
#include "imaging/page_warp.h"
#include "platform/usable_cpus.h"

#include <QDebug>
#include <QString>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Writes picture at path (or a free name beside it) and records the file,
// or why it was not written.
std::string writePiece(const std::string& path, cv::Mat picture, const StillOptions& options,
                       StillResult& result)
{
    std::string written;
    FailureReport failure;
    if (SaveImage(path, picture, false, options, &written, &failure) != 0) {
        result.failure = failure;
        return {};
    }
    if (result.savePath.empty()) {
        result.savePath = written;
    }
    result.written.push_back(written);
    return written;
}

// Writes picture under the name a decoded code gave it or, when the file
// system refuses that name (a code too long for a file name, say), under
// fallback, so that the capture is not lost.
std::string writeCodeNamed(const std::string& named, const std::string& fallback, const cv::Mat& picture,
                           const StillOptions& options, StillResult& result)
{
    if (named != fallback) {
        // SaveImage treats the picture in place: a second try needs the original.
        const FailureReport before = result.failure;
        const std::string written = writePiece(named, picture.clone(), options, result);
        if (!written.empty()) {
            return written;
        }
        result.failure = before; // only the fallback's outcome counts
        qDebug() << "capture: cannot write under the decoded name, keeping"
                 << QString::fromStdString(fallback);
    }
    return writePiece(fallback, picture, options, result);
}

// The code path for the decoded text, or empty when the text names nothing.
std::string decodeAndName(const cv::Mat& picture, const StillRequest& request, const std::string& path,
                          StillResult& result, const char* debugLabel)
{
    result.codeResult = BarQrDecodePro(picture, request.recogCodeType, usableCpuCount());
    if (result.codeResult.empty()) {
        return {};
    }
    const std::string named = codeNamedPath(path, result.codeResult);
    if (!named.empty()) {
        qDebug() << debugLabel << QString::fromStdString(named);
    }
    return named;
}

// One picture, named after its code when asked (read at the frame's size),
// enlarged when asked; when the enlarged picture cannot be written, the
// still is written as it is rather than lost.
void writeWhole(cv::Mat picture, const StillRequest& request, StillResult& result)
{
    std::string path = request.path;
    if (request.recog) {
        const std::string named = decodeAndName(picture, request, path, result, "newPath2:");
        if (!named.empty()) {
            path = named;
        }
    }
    if (!request.enlargeTo.empty()) {
        const cv::Mat enlarged = enlargePicture(picture, request.enlargeTo);
        if (!enlarged.empty() &&
            !writeCodeNamed(path, request.path, enlarged, request.options, result).empty()) {
            return;
        }
        qDebug() << "capture: the enlarged still cannot be written, keeping the frame's size";
        result.failure = {};
        result.notEnlarged = true;
    }
    if (writeCodeNamed(path, request.path, picture, request.options, result).empty()) {
        result.notEnlarged = false;
    }
}

double quadArea(const PageQuad& q)
{
    return std::abs(cv::contourArea(std::vector<cv::Point2f>(q.begin(), q.end())));
}

// The page the whole frame shows where the live detection saw one on its
// reduced picture: every corner near the live one. The reduced picture
// holds a corner to a few of its pixels; the whole frame to one or two.
const PageQuad* sharperQuad(const PageQuad& seen, const std::vector<PageQuad>& found)
{
    const double reach = std::max(12.0, 0.03 * cv::norm(seen[2] - seen[0]));
    for (const PageQuad& q : found) {
        bool near = true;
        for (int c = 0; c < 4 && near; ++c)
            near = cv::norm(q[c] - seen[c]) <= reach;
        if (near)
            return &q;
    }
    return nullptr;
}

// The quadrilaterals a capture warps flat, in the snapshot's order: in
// automatic crop the largest area alone (a multi-graph detection may have
// left several), each with its corners taken from the whole frame where the
// page is found there too.
std::vector<PageQuad> pagesToWarp(const cv::Mat& rgb, const FrameSnapshot& snapshot, bool largestOnly)
{
    std::vector<PageQuad> pages;
    for (int s = 0; s < std::clamp(snapshot.areaCount, 0, 8); ++s) {
        PageQuad q;
        for (int c = 0; c < 4; ++c)
            q[c] = cv::Point2f(snapshot.areaPoints[s][c]);
        pages.push_back(q);
    }
    if (largestOnly && !pages.empty()) {
        const auto largest =
            std::max_element(pages.begin(), pages.end(),
                             [](const PageQuad& a, const PageQuad& b) { return quadArea(a) < quadArea(b); });
        pages = {*largest};
    }
    if (pages.empty())
        return pages;
    PageFinder finder;
    const std::vector<PageQuad> found = finder.find(rgb, 8, ChannelOrder::Rgb);
    for (PageQuad& q : pages) {
        if (const PageQuad* sharper = sharperQuad(q, found))
            q = *sharper;
    }
    return pages;
}

} // namespace

StillResult writeWholeStill(cv::Mat picture, const StillRequest& request)
{
    StillResult result;
    result.fittedManualRect = request.manualCutRect;
    writeWhole(picture, request, result);
    return result;
}

std::array<int, 4> fitManualCutRect(std::array<int, 4> r, int width, int height)
{
    int& x = r[0];
    int& y = r[1];
    int& w = r[2];
    int& h = r[3];
    x = std::max(x, 0);
    y = std::max(y, 0);
    if (static_cast<long long>(x) + w > width) {
        w = width - x;
    }
    if (static_cast<long long>(y) + h > height) {
        h = height - y;
    }
    w = w / 4 * 4;
    h = h / 4 * 4;
    return r;
}

StillResult captureStill(const FrameSnapshot& snapshot, const StillRequest& request)
{
    StillResult result;
    result.fittedManualRect = request.manualCutRect;
    const int width = snapshot.width;
    const int height = snapshot.height;
    if (snapshot.empty() || width < 1 || height < 1 ||
        snapshot.rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        // No frame: the thread's loop has ended or never ran.
        result.failure.kind = CaptureFailure::NoFrame;
        return result;
    }
    // The snapshot is only read here.
    const cv::Mat frame(height, width, CV_8UC3, const_cast<unsigned char*>(snapshot.rgb.data()),
                        static_cast<size_t>(width) * 3);
    std::string path = request.path;

    if (request.cutMode == CropMode::None || request.cutMode == CropMode::Manual) {
        cv::Rect part(0, 0, width, height);
        if (request.cutMode == CropMode::Manual) {
            result.fittedManualRect = fitManualCutRect(request.manualCutRect, width, height);
            const auto& r = result.fittedManualRect;
            if (r[2] < 1 || r[3] < 1) {
                result.failure.kind = CaptureFailure::OutsideFrame;
                return result;
            }
            part = cv::Rect(r[0], r[1], r[2], r[3]);
        }
        cv::Mat image;
        cv::cvtColor(frame(part), image, cv::COLOR_RGB2BGR);
        writeWhole(image, request, result);
        return result;
    }

    if (!CropMode::cutsDocuments(request.cutMode)) {
        result.failure = {CaptureFailure::NoPage, "unknown crop mode " + std::to_string(request.cutMode)};
        return result;
    }
    const std::vector<PageQuad> pages = pagesToWarp(frame, snapshot, request.cutMode == CropMode::Automatic);
    const int count = static_cast<int>(pages.size());
    result.areaCount = count;
    if (count == 0) {
        result.failure.kind = CaptureFailure::NoPage;
        return result;
    }
    // Later pieces are named after the file their first piece really got, or
    // after the code that a later piece carries.
    std::string base = path;
    // The name the pieces fall back to when a decoded name cannot be written.
    std::string fallbackBase = path;
    for (int i = 0; i < count; ++i) {
        const cv::Mat flat = warpPage(frame, pages[i]);
        if (flat.empty()) {
            result.failure = {CaptureFailure::NoPage, "area " + std::to_string(i) + " could not be cut out"};
            continue;
        }
        cv::Mat piece;
        cv::cvtColor(flat, piece, cv::COLOR_RGB2BGR);
        if (request.recog) {
            const std::string named = decodeAndName(piece, request, path, result, "newPath1:");
            if (!named.empty()) {
                path = named;
                base = named;
            }
        }
        if (i == 0) {
            const std::string written = writeCodeNamed(path, request.path, piece, request.options, result);
            if (!written.empty()) {
                base = written;
                fallbackBase = written;
            }
        } else {
            writeCodeNamed(pieceName(base, i), pieceName(fallbackBase, i), piece, request.options, result);
        }
    }
    return result;
}
