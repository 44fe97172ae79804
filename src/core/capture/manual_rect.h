// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>
#include <QSize>

#include <array>

// The manual crop rectangle, kept in the camera frame's own pixels before any
// turn, so that it stays on the same part of the page whatever the window's
// size, the zoom, the pan or the turn. "Shown" coordinates are those of the
// preview, where the turned picture is drawn into the rectangle `shown`.
class ManualCropRect
{
public:
    bool isSet() const { return frame.isValid() && !frame.isEmpty(); }
    // Takes the rectangle drawn at `drawn` over a picture of a frame of size
    // frameSize, turned by rotation (0, 90, 180 or 270, clockwise) and shown
    // at `shown`. Nothing is taken while the picture has no size on screen.
    void setFromShown(const QRectF& drawn, const QRectF& shown, int rotation, QSize frameSize);
    // The rectangle in the frame's pixels, scaled to frameSize when the
    // camera now delivers another size.
    QRectF inFrame(QSize frameSize) const;
    // Where it is drawn over the picture as it is shown now.
    QRectF shownRect(const QRectF& shown, int rotation, QSize frameSize) const;
    // The part of the turned frame the still cuts: x, y, w, h, inside the
    // frame (a side is 0 when the rectangle lies outside the picture).
    std::array<int, 4> inTurnedFrame(int rotation, QSize frameSize) const;

private:
    QRectF rect;
    QSize frame;
};
