// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/held_frame.h"
#include "capture/still_pipeline.h"

class IVideoTread;

// One still of the main camera in three steps, so that a capture can run on
// a worker: the held frame with every option of the press (the thread's code
// kind and manual rectangle, the current crop mode and still options), taken
// on the interface thread without copying the frame; the copy and the
// pipeline, on any thread, whose result holds every written file and is empty
// while the thread is not running; what the thread keeps (the path reported,
// the code found, the fitted manual rectangle), back on the interface thread.
// IVideoTread::CaptureImage runs the three in a row.
struct PendingStill
{
    HeldFrame frame;
    StillRequest request;
    bool running = false;
};
PendingStill takeMainStill(IVideoTread& thread, const std::string& path, bool recog);
StillResult runMainStill(const PendingStill& pending);
void keepMainStill(IVideoTread& thread, const PendingStill& pending, const StillResult& result);
