// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/held_frame.h"

#include <cstring>

// Makes the packed copy of a held frame: each row is copied without its padding, then the
// outline's pixels are restored, last because the row copies bring the drawn outline along.
void copyPackedFrame(const QImage& image, const OutlineUndo& outline, unsigned char* packed)
{
    const size_t row = size_t(image.width()) * 3;
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(packed + row * y, image.constScanLine(y), row);
    }
    outline.restore(packed, row);
}

FrameSnapshot HeldFrame::snapshot() const
{
    FrameSnapshot snapshot;
    if (empty()) {
        return snapshot;
    }
    // The width is widened to size_t first, so the byte count is not computed in int.
    snapshot.rgb.resize(size_t(image.width()) * 3 * image.height());
    copyPackedFrame(image, outline, snapshot.rgb.data());
    snapshot.width = image.width();
    snapshot.height = image.height();
    snapshot.areaCount = areaCount;
    snapshot.areaPoints = areaPoints;
    return snapshot;
}
