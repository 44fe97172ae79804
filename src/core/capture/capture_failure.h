// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Why a capture, or one of its files, was not written.
enum class CaptureFailure {
    None,
    NoFrame,      // the camera delivered no picture
    NoPage,       // automatic or multi-graph crop found no document
    OutsideFrame, // the manual rectangle lies beyond the picture
    Folder,       // the folder is missing or refuses new files
    Write,        // the bytes did not reach the disk: full, or the device failed
    Encoder,      // the picture could not be encoded
};

struct FailureReport
{
    CaptureFailure kind = CaptureFailure::None;
    std::string detail; // what the system said, for the log
};

// The text that tells the user, in English, marked for translation in the
// "MainWindow" context (show it with MainWindow::showNotice); null for None.
const char* captureFailureText(CaptureFailure failure);
