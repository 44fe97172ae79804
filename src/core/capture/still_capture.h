#pragma once

#include "capture/still_pipeline.h"

class IVideoTread;

// One still of the main camera: the latest frame as a snapshot taken under
// the thread's frameLock, the thread's code kind and manual rectangle, the
// current crop mode; the pipeline's whole result, every written file in it.
// Nothing is written while the thread is not running. The thread keeps the
// path reported, the code found and the fitted manual rectangle.
StillResult captureMainStill(IVideoTread& thread, const std::string& path, bool recog);

// captureMainStill in three steps, for a capture that runs on a worker: the
// snapshot and every option of the press, taken on the interface thread;
// the pipeline, on any thread; what the thread keeps, back on the interface
// thread.
struct PendingStill
{
    FrameSnapshot snapshot;
    StillRequest request;
    bool running = false;
};
PendingStill takeMainStill(IVideoTread& thread, const std::string& path, bool recog);
StillResult runMainStill(const PendingStill& pending);
void keepMainStill(IVideoTread& thread, const PendingStill& pending, const StillResult& result);
