/*
 * Converts a rectangle drawn over a shown picture into camera pixels. Offsets and sizes are
 * measured from the picture's edge, divided by a shown-per-camera scale for each axis, and then
 * out-of-range origins and empty sizes are replaced.
 */
#include "capture/manual_rect.h"

#include <algorithm>
#include <cmath>

namespace {

// Shown pixels to camera pixels; a picture not shown yet maps to 0.
int toCamera(double shown, double scale)
{
    // The negated test also catches NaN, which a plain scale <= 0 would let through.
    if (!(scale > 0) || !std::isfinite(scale)) {
        return 0;
    }
    const double v = shown / scale;
    // Converting a double beyond int's range is undefined, so large values saturate first.
    return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

} // namespace

std::array<int, 4> manualRectInCamera(const QRect& m, const QRect& g, int rotation, int opWidth, int opHeight)
{
    const bool quarter = rotation == 90 || rotation == 270;
    const int dx = std::max(m.left() - g.left(), 0);
    const int dy = std::max(m.top() - g.top(), 0);
    // QRect::right() is left + width - 1, hence the + 1. With g.left() 100, m.left() 80 and a
    // width of 50, 130 - 100 leaves 30.
    const int dw = std::max(m.right() + 1 - std::max(m.left(), g.left()), 0);
    const int dh = std::max(m.bottom() + 1 - std::max(m.top(), g.top()), 0);
    const double shownW = g.right() + 1 - g.left();
    const double shownH = g.bottom() + 1 - g.top();
    const double sx = shownW / (quarter ? opHeight : opWidth);
    const double sy = shownH / (quarter ? opWidth : opHeight);
    int x = toCamera(dx, sx);
    int w = toCamera(dw, sx);
    int y = toCamera(dy, sy);
    int h = toCamera(dh, sy);

    if (x < 0) {
        x = 0;
    }
    if (y < 0) {
        y = 0;
    }
    if (x > opWidth) {
        x = 0;
    }
    if (y > opHeight) {
        y = 0;
    }
    if (quarter) {
        if (x > opHeight) {
            x = 0;
        }
        if (y > opWidth) {
            y = 0;
        }
    }
    if (w < 1) {
        w = 64;
    }
    if (h < 1) {
        h = 64;
    }
    return {x, y, w, h};
}
