// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A recording whose writer stopped midway (a full disk, a crash): the file
// holds its pieces up to some byte, the last one cut. Recordings are written
// in pieces that each play alone: MP4 and QuickTime as fragments of about a
// second, AVI as one chunk a frame.

enum class CutRecording {
    Repaired, // ends after its last whole piece and plays to there
    Removed,  // not one whole piece of picture: the file is gone
};

// Ends the file after its last whole piece (and sets an AVI's sizes to
// match). The file is only shortened in place and its header rewritten, so
// this works on a full disk. A file without a whole piece is removed: call it
// only on a file that the recording itself created.
CutRecording repairCutRecording(const QString& path);

// The companion tool's reports of a cut run, each followed by the path.
constexpr const char* kRepairedReport = "recording repaired: ";
constexpr const char* kRemovedReport = "recording removed: ";
