// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/capture_failure.h"

#include <QtGlobal>

// Maps a failure kind to its English message. QT_TRANSLATE_NOOP only marks the literal and returns
// it unchanged, so translating is left to the caller, and the pointer stays valid for the whole
// run.
const char* captureFailureText(CaptureFailure failure)
{
    // With no default label, a compiler can warn when a new kind has no case here.
    switch (failure) {
    case CaptureFailure::None:
        break;
    case CaptureFailure::NoFrame:
        return QT_TRANSLATE_NOOP("MainWindow", "Nothing saved: no picture from the camera");
    case CaptureFailure::NoPage:
        return QT_TRANSLATE_NOOP("MainWindow", "No page found");
    case CaptureFailure::OutsideFrame:
        return QT_TRANSLATE_NOOP("MainWindow", "Nothing saved: the crop area lies outside the picture");
    case CaptureFailure::Folder:
        return QT_TRANSLATE_NOOP("MainWindow", "Nothing saved: the folder is not writable");
    case CaptureFailure::Write:
        return QT_TRANSLATE_NOOP("MainWindow",
                                 "Nothing saved: the disk is full or the file could not be written");
    case CaptureFailure::Encoder:
        return QT_TRANSLATE_NOOP("MainWindow", "Nothing saved: the picture could not be encoded");
    }
    return nullptr;
}
