// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/page_turn.h"

#include <QThread>

#include <opencv2/core/mat.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>

class IVideoTread;

// The automatic capture's worker: every 50 ms it takes the main camera's
// latest frame, reduced under the capture thread's lock to the gray images
// its two tests need (from the decoded luma where the camera has it), and decides on its copy whether a page
// lies still after having moved. wiseCaptrueSignal(true) asks the window to capture, (false) tells it that
// the page is moving.
class wiseCaptrueThr : public QThread
{
    Q_OBJECT

public:
    explicit wiseCaptrueThr(QObject* parent = nullptr);
    ~wiseCaptrueThr() override;

    // Starts the loop; the first still period may capture without a movement.
    void toStart();
    // Ends the loop and waits for it, then drops the previous frame and the
    // last captured page so that the next start compares afresh.
    void toStop();

    // The capture thread the frames come from, or null. Callable from the
    // interface thread while the loop runs: once it returns, the loop no
    // longer touches the former source, which may then be deleted.
    void setFrameSource(IVideoTread* source);

    // One turn of the detection on one frame; an empty frame (no camera, or
    // none decoded yet) starts the comparison afresh. Run by the loop; tests
    // call it directly while the thread is stopped.
    void step(const PageTurnFrame& frame);
    // The turn of step on the frame of the last step once more, without
    // reading it again: a camera slower than the turns gives the same frame
    // to several of them.
    void stepAgain();

    // The loop goes on while true.
    std::atomic<bool> isRun{false};

    // Detection state, touched by the loop only while it runs.
    bool isFirstShot = false; // the first still period may capture without a movement
    bool isShotDone = false;  // the current still period has passed the limit
    int shotFlag = 0;         // a capture was signalled and the paper has stayed in view
    int stableCount = 0;      // similar frames in a row in this still period
    int changeCount = 0;      // changed frames since the last capture
    int stableLimit = 15;
    int compareCount = 0;  // frames compared since the comparison was reset; 0: none kept
    cv::Mat previousImage; // the previous paper frame, gray
    cv::Mat capturedPage;  // the frame of the last capture signalled, gray; empty after toStop

signals:
    void wiseCaptrueSignal(bool capture);

protected:
    void run() override;

private:
    enum class Taken { none, fresh, again };
    // Reads the source's latest frame into reader, unless it is the frame
    // read last.
    Taken takeFrame();
    // One turn of the loop on the source's latest frame.
    void turn();
    void restartComparison();
    // The rest of a turn that saw paper, on the comparison's result.
    void settle(bool similar);

    std::mutex sourceLock; // guards source and sourceChanged
    IVideoTread* source = nullptr;
    bool sourceChanged = false;
    int referenceWidth = 0;
    int referenceHeight = 0;
    bool paperInView = false;     // the paper test's result on the last frame
    PageTurnReader reader;        // loop only
    std::uint64_t readNumber = 0; // the source's number of the frame in reader; 0: none
};
