// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/manualcutctl.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Draws a green crop rectangle with eight handles over its parent and lets the left button move or
// resize it. A press records the geometry, the pointer and whether a handle or the inside was hit.
// Each move works out the new geometry from that record, not from the previous move, so errors do
// not add up. The release clears the drag state, pulls the overlay inside its parent and emits
// drawn().
static const char* const handleNames[ManualCutCtl::handleCount] = {
    "dTopLeft",        "dTopCenter",  "dTopRight",     "dLeftCenter",
    "RightCenterRect", "dBottomLeft", "dBottomCenter", "dBottomRight"};

static QPoint roundedPos(const QMouseEvent* event)
{
    // Rounds to the nearest pixel: 10.6 becomes 11, where a plain cast would give 10.
    return QPoint(int(std::lround(event->localPos().x())), int(std::lround(event->localPos().y())));
}

ManualCutCtl::ManualCutCtl(QWidget* parent) : QLabel(parent) {}

QRect ManualCutCtl::GetManualRect() const
{
    // The widget is larger than the outline by margin on each side: a 208x158 overlay at (96, 46)
    // has a 200x150 outline at (100, 50). MainWindow::placeManualRect adds the margin back.
    return QRect(x() + margin, y() + margin, width() - 2 * margin, height() - 2 * margin);
}

std::array<QRectF, ManualCutCtl::handleCount> ManualCutCtl::handleRects() const
{
    const int w = width() - 2 * margin;
    const int h = height() - 2 * margin;
    const int s = handleSize, m = margin, p = penWidth;
    // For a width of 208, w is 200, cx is 98 and rx is 196, so the right handles end at 208,
    // exactly the widget's edge, and are not clipped.
    const int cx = m + w / 2 - s / 2, rx = m + w - s / 2 - p;
    const int cy = m + h / 2 - s / 2, by = m + h - s / 2 - p;
    return {QRectF(0, 0, s, s),   QRectF(cx, 0, s, s), QRectF(rx, 0, s, s),  QRectF(0, cy, s, s),
            QRectF(rx, cy, s, s), QRectF(0, by, s, s), QRectF(cx, by, s, s), QRectF(rx, by, s, s)};
}

void ManualCutCtl::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    const QColor green(0, 255, 0);
    QPainter painter(this);
    painter.setPen(QPen(green, penWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(margin, margin, width() - 2 * margin, height() - 2 * margin);
    handleRect = handleRects();
    for (const QRectF& r : handleRect)
        painter.fillRect(r, green);
}

void ManualCutCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    isPressed = true;
    pressPoint = roundedPos(event);
    preGeometry = geometry();
    qDebug() << "preGeometry x:" << preGeometry.left() << ",preGeometry y:" << preGeometry.top()
             << "x:" << pressPoint.x() << ",y:" << pressPoint.y();

    const QPoint inParent = mapToParent(pressPoint);
    // The moving zone starts more than handleSize in from each edge, which keeps it clear of the
    // handles. A press on the border between two handles starts neither a move nor a resize.
    if (preGeometry.left() + handleSize < inParent.x() && inParent.x() < preGeometry.right() - handleSize &&
        preGeometry.top() + handleSize < inParent.y() && inParent.y() < preGeometry.bottom() - handleSize) {
        isMoveDrag = true;
        qDebug() << "dCenter";
    }

    // The size may have changed since the last paint.
    handleRect = handleRects();
    for (int i = 0; i < handleCount; ++i) {
        const QRectF& r = handleRect[i];
        if (r.left() <= pressPoint.x() && pressPoint.x() <= r.left() + r.width() &&
            r.top() <= pressPoint.y() && pressPoint.y() <= r.top() + r.height()) {
            handleDrag[i] = true;
            qDebug() << handleNames[i];
            // One handle per press. Even at the minimum width of 40 the handles start at 0, 14 and
            // 28 and do not overlap.
            break;
        }
    }
}

void ManualCutCtl::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !isPressed)
        return;
    movePoint = roundedPos(event);
    // Taken before any shift below: the event's position is relative to where
    // the overlay was when the event was made.
    const QPoint pointerInParent = mapToParent(movePoint);
    // This shift does not last during a drag, as the geometry set below is built from preGeometry.
    CheckIsCrossBorder();
    // The pointer's whole travel since the press, in parent pixels: preGeometry's corner plus
    // pressPoint is where the press happened.
    const QPoint d = pointerInParent - (preGeometry.topLeft() + pressPoint);

    const bool anyHandle = std::find(handleDrag.begin(), handleDrag.end(), true) != handleDrag.end();
    if (anyHandle) {
        int left = preGeometry.left(), top = preGeometry.top();
        int right = preGeometry.right(), bottom = preGeometry.bottom();
        if (handleDrag[TopLeft] || handleDrag[LeftCenter] || handleDrag[BottomLeft])
            left += d.x();
        if (handleDrag[TopRight] || handleDrag[RightCenter] || handleDrag[BottomRight])
            right += d.x();
        if (handleDrag[TopLeft] || handleDrag[TopCenter] || handleDrag[TopRight])
            top += d.y();
        if (handleDrag[BottomLeft] || handleDrag[BottomCenter] || handleDrag[BottomRight])
            bottom += d.y();
        // QRect's right edge is inclusive, hence the + 1 and - 1. The right edge gives way
        // whichever handle is dragged: left pulled to 280 against right 299 puts right at 319, a
        // width of 40.
        if (right - left + 1 <= minSize)
            right = left + minSize - 1;
        if (bottom - top + 1 <= minSize)
            bottom = top + minSize - 1;
        setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
        update();
    } else if (isMoveDrag) {
        // The overlay may stick out of the parent while dragged; the release brings it back.
        move(preGeometry.topLeft() + d);
        update();
    }
}

void ManualCutCtl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    isPressed = false;
    isMoveDrag = false;
    handleDrag.fill(false);
    // Must precede drawn(), whose slot MainWindow::keepManualRect reads GetManualRect() and would
    // otherwise store a rectangle outside the parent.
    CheckIsCrossBorder();
    emit drawn();
}

// Each axis is pulled in from its low edge first. An overlay larger than its
// parent keeps that low edge at 0 and stays cut off on the far side, so a
// second call never moves it again.
int ManualCutCtl::CheckIsCrossBorder()
{
    const QWidget* parent = parentWidget();
    if (!parent)
        return 0;
    const QRect g = geometry();
    const int W = parent->width(), H = parent->height();
    int x = g.left(), y = g.top();
    // In a parent 640 wide an overlay of 208 gets x = 432 at most.
    if (g.left() < 0)
        x = 0;
    else if (g.right() > W - 1)
        x = std::max(0, W - g.width());
    if (g.top() < 0)
        y = 0;
    else if (g.bottom() > H - 1)
        y = std::max(0, H - g.height());
    if (x == g.left() && y == g.top())
        return 0;
    move(x, y);
    return 1;
}
