// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/manual_rect.h"

#include <QTransform>

#include <cmath>

namespace {

bool quarterTurn(int rotation)
{
    return rotation == 90 || rotation == 270;
}

// Frame pixels (before the turn) to turned-frame pixels, as the capture
// thread turns them clockwise.
QTransform turnOf(int rotation, QSize frame)
{
    const double w = frame.width(), h = frame.height();
    // The offsets bring the turned picture back to start at (0, 0). At 90, x becomes h - y and y
    // becomes x: in a 640x480 frame (100, 50) lands on (430, 100). Any other value counts as no
    // turn.
    switch (rotation) {
    case 90:
        return QTransform(0, 1, -1, 0, h, 0);
    case 180:
        return QTransform(-1, 0, 0, -1, w, h);
    case 270:
        return QTransform(0, -1, 1, 0, 0, w);
    default:
        return QTransform();
    }
}

// Frame pixels to shown pixels; false while the picture has no size on screen.
bool frameToShown(const QRectF& shown, int rotation, QSize frame, QTransform* out)
{
    // Written as !(> 0) so that a NaN size is refused too; past this check the scale is never zero
    // and can be inverted.
    if (frame.isEmpty() || !(shown.width() > 0) || !(shown.height() > 0)) {
        return false;
    }
    const double turnedW = quarterTurn(rotation) ? frame.height() : frame.width();
    const double turnedH = quarterTurn(rotation) ? frame.width() : frame.height();
    const QTransform scale = QTransform::fromScale(shown.width() / turnedW, shown.height() / turnedH) *
                             QTransform::fromTranslate(shown.x(), shown.y());
    *out = turnOf(rotation, frame) * scale;
    return true;
}

} // namespace

void ManualCropRect::setFromShown(const QRectF& drawn, const QRectF& shown, int rotation, QSize frameSize)
{
    QTransform toShown;
    if (!frameToShown(shown, rotation, frameSize, &toShown)) {
        // The rectangle taken earlier stays as it was.
        return;
    }
    // Not clipped to the picture here; inTurnedFrame does that.
    rect = toShown.inverted().mapRect(drawn);
    frame = frameSize;
}

QRectF ManualCropRect::inFrame(QSize frameSize) const
{
    if (!isSet() || frameSize.isEmpty()) {
        return QRectF();
    }
    if (frameSize == frame) {
        return rect;
    }
    // Each axis scales by itself: a rectangle taken at 1920x1080 doubles in both at 3840x2160,
    // while another aspect ratio stretches it.
    const double sx = double(frameSize.width()) / frame.width();
    const double sy = double(frameSize.height()) / frame.height();
    return QRectF(rect.x() * sx, rect.y() * sy, rect.width() * sx, rect.height() * sy);
}

QRectF ManualCropRect::shownRect(const QRectF& shown, int rotation, QSize frameSize) const
{
    QTransform toShown;
    if (!isSet() || !frameToShown(shown, rotation, frameSize, &toShown)) {
        return QRectF();
    }
    return toShown.mapRect(inFrame(frameSize));
}

std::array<int, 4> ManualCropRect::inTurnedFrame(int rotation, QSize frameSize) const
{
    if (!isSet() || frameSize.isEmpty()) {
        return {0, 0, 0, 0};
    }
    const QSize turned = quarterTurn(rotation) ? frameSize.transposed() : frameSize;
    // Clipped after the turn, hence against the turned size.
    const QRectF cut =
        turnOf(rotation, frameSize).mapRect(inFrame(frameSize)) & QRectF(QPointF(0, 0), turned);
    if (cut.isEmpty()) {
        return {0, 0, 0, 0};
    }
    // Edges are rounded, not the width, so the cut cannot pass the frame's edge: 10.4 to 20.6
    // gives left 10, width 11. A sliver may still round to 0.
    const int left = int(std::lround(cut.left())), top = int(std::lround(cut.top()));
    return {left, top, int(std::lround(cut.right())) - left, int(std::lround(cut.bottom())) - top};
}
