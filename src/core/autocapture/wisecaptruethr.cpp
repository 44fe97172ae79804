// SPDX-License-Identifier: GPL-3.0-or-later
#include "autocapture/wisecaptruethr.h"

#include "app/globals.h"
#include "camera/ivideotread.h"

#include <opencv2/core/utility.hpp>

namespace {

constexpr unsigned kPixThreshold = 25;
constexpr unsigned kPercent = 90;
constexpr unsigned long kTurnMs = 50;

} // namespace

wiseCaptrueThr::wiseCaptrueThr(QObject* parent) : QThread(parent) {}

wiseCaptrueThr::~wiseCaptrueThr()
{
    isRun = false;
    wait();
}

void wiseCaptrueThr::toStart()
{
    if (QThread::isRunning()) {
        return;
    }
    isRun = true;
    shotFlag = 0;
    isFirstShot = true;
    start();
}

void wiseCaptrueThr::toStop()
{
    isRun = false;
    wait();
    shotFlag = 0;
    isShotDone = false;
    readNumber = 0;
    restartComparison();
    capturedPage.release();
}

void wiseCaptrueThr::setFrameSource(IVideoTread* newSource)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    if (newSource != source) {
        source = newSource;
        sourceChanged = true;
    }
}

wiseCaptrueThr::Taken wiseCaptrueThr::takeFrame()
{
    std::lock_guard<std::mutex> lock(sourceLock);
    if (sourceChanged || !source) {
        sourceChanged = false;
        readNumber = 0;
        return Taken::none;
    }
    // The gray images are read straight from the frame under its lock,
    // faster than the frame could be copied, and from the decoder's luma
    // where there is one: the gray level itself, a third of the bytes.
    bool fresh = false;
    const bool held = source->readLatestLuma(
        [this, &fresh](const PixelView& pixels, std::uint64_t number) {
            // A frame too small to test is read again, as no frame.
            readNumber = reader.read(pixels).empty() ? 0 : number;
            fresh = true;
        },
        readNumber);
    if (!held) {
        readNumber = 0;
        return Taken::none;
    }
    return fresh ? Taken::fresh : Taken::again;
}

void wiseCaptrueThr::restartComparison()
{
    compareCount = 0;
    previousImage.release();
    referenceWidth = 0;
    referenceHeight = 0;
    paperInView = false;
}

void wiseCaptrueThr::step(const PageTurnFrame& frame)
{
    if (frame.empty()) {
        restartComparison();
        return;
    }
    // A frame of another size (the camera reopened) is never compared with
    // the previous one.
    if (frame.width != referenceWidth || frame.height != referenceHeight) {
        restartComparison();
        referenceWidth = frame.width;
        referenceHeight = frame.height;
    }
    paperInView = paperInGray(frame.paperGray) == 0;
    if (!paperInView) {
        shotFlag = 0;
        return;
    }
    settle(compareGray(frame.compareGray, kPixThreshold, kPercent, previousImage) == 0);
}

void wiseCaptrueThr::stepAgain()
{
    // The same picture passes the paper test as before, and when it passed,
    // the comparison kept it: it is similar to itself.
    if (!paperInView) {
        shotFlag = 0;
        return;
    }
    settle(true);
}

void wiseCaptrueThr::settle(bool similar)
{
    ++compareCount;
    if (!similar) {
        isShotDone = false;
        shotFlag = 0;
        emit wiseCaptrueSignal(false);
        stableCount = 0;
        ++changeCount;
        return;
    }
    if (changeCount <= 2 && !isFirstShot) {
        return;
    }
    if (stableCount++ < stableLimit) {
        return;
    }
    if (shotFlag == 0 && !isShotDone) {
        changeCount = 0;
        stableCount = 0;
        // A camera hunting for focus, or its exposure drifting, changes the
        // frames without a page having been turned: the page that settles
        // is the one captured last. previousImage holds the settled frame.
        if (!showsSamePage(previousImage, capturedPage)) {
            isFirstShot = false;
            shotFlag = 1;
            capturedPage = previousImage.clone();
            emit wiseCaptrueSignal(true);
        }
    }
    isShotDone = true;
}

void wiseCaptrueThr::turn()
{
    switch (takeFrame()) {
    case Taken::none:
        step(PageTurnFrame());
        break;
    case Taken::fresh:
        step(reader.frame());
        break;
    case Taken::again:
        stepAgain();
        break;
    }
}

void wiseCaptrueThr::run()
{
    while (isRun) {
        if (isWiseCaptrue) {
            // A loop of one task keeps OpenCV's inner loops on this thread:
            // waking its worker pool for a few milliseconds costs more.
            cv::parallel_for_(cv::Range(0, 1), [this](const cv::Range&) { turn(); });
        }
        msleep(kTurnMs);
    }
}
