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
    restartComparison();
}

void wiseCaptrueThr::setFrameSource(IVideoTread* newSource)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    if (newSource != source) {
        source = newSource;
        sourceChanged = true;
    }
}

PageTurnFrame wiseCaptrueThr::takeFrame()
{
    PageTurnFrame frame;
    std::lock_guard<std::mutex> lock(sourceLock);
    if (sourceChanged) {
        sourceChanged = false;
        return frame;
    }
    if (source) {
        // A quarter-size gray image is read faster than the frame is copied,
        // and holds the decode loop up for less.
        source->readLatestFrame([&frame](const unsigned char* rgb, int width, int height) {
            frame = pageTurnFrame(rgb, unsigned(width), unsigned(height));
        });
    }
    return frame;
}

void wiseCaptrueThr::restartComparison()
{
    compareCount = 0;
    previousImage.release();
    referenceWidth = 0;
    referenceHeight = 0;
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
    if (paperInGray(frame.paperGray) != 0) {
        shotFlag = 0;
        return;
    }
    const int similar = compareGray(frame.compareGray, kPixThreshold, kPercent, previousImage);
    ++compareCount;
    if (similar != 0) {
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
        isFirstShot = false;
        changeCount = 0;
        shotFlag = 1;
        stableCount = 0;
        emit wiseCaptrueSignal(true);
    }
    isShotDone = true;
}

void wiseCaptrueThr::run()
{
    while (isRun) {
        if (isWiseCaptrue) {
            // A loop of one task keeps OpenCV's inner loops on this thread:
            // waking its worker pool for a few milliseconds costs more.
            cv::parallel_for_(cv::Range(0, 1), [this](const cv::Range&) { step(takeFrame()); });
        }
        msleep(kTurnMs);
    }
}
