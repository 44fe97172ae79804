// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/ivideotwothread.h"

#include "app/globals.h"

namespace {

// Runs the common capture thread for the assist camera, bound to its own open flag and names.
constexpr CameraThread::Names kNames{"openCameraTwo start", "openCameraTwo end",   "closeCameraTwo start",
                                     "closeCameraTwo end",  "videoTwoThread->end", true};

} // namespace

IVideoTwoThread::IVideoTwoThread(QObject* parent) : CameraThread(parent, &isOpenCameraTwo, kNames) {}

IVideoTwoThread::~IVideoTwoThread()
{
    // Stop while this object is still whole: once the base destructor runs, emitFrame no longer
    // reaches this class.
    stopForDestruction();
}
