#pragma once

#include <QRect>

#include <array>

// The manual crop rectangle drawn over the preview (m) in camera pixels,
// given where the picture is shown (g, same coordinates), the preview's
// rotation and the camera's opened size. The part of m left of or above the
// picture is cut away; a side that comes out below 1 becomes 64. The result
// is x, y, w, h; the still pipeline fits it into the frame.
std::array<int, 4> manualRectInCamera(const QRect& m, const QRect& g, int rotation, int opWidth,
                                      int opHeight);
