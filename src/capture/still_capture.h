#pragma once

#include "capture/still_pipeline.h"

class IVideoTread;

// One still of the main camera: the latest frame as a snapshot taken under
// the thread's frameLock, the thread's code kind and manual rectangle, the
// current crop mode; the pipeline's whole result, every written file in it.
// Nothing is written while the thread is not running. The thread keeps the
// path reported, the code found and the fitted manual rectangle.
StillResult captureMainStill(IVideoTread& thread, const std::string& path, bool recog);
