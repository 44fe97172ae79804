// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/frame_snapshot.h"
#include "imaging/document_edges.h"

#include <QImage>

#include <array>

// The main camera's latest frame as the capture thread shares it: the shown
// image itself, which nothing writes once it is handed over, and the pixels
// its live outline covers. Holding one costs no copy of the pixels, so a
// press can take it at once; the packed copy is made later, on any thread.
struct HeldFrame
{
    QImage image; // RGB888, possibly with padded rows
    OutlineUndo outline;
    int areaCount = 0;
    std::array<std::array<cv::Point, 4>, 8> areaPoints{};

    bool empty() const { return image.isNull(); }
    // The frame packed and without its outline; empty when none is held.
    FrameSnapshot snapshot() const;
};

// image's rows packed into width * height * 3 bytes at packed, the outline's
// pixels put back.
void copyPackedFrame(const QImage& image, const OutlineUndo& outline, unsigned char* packed);
