// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/corner_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

// In widget pixels, so handles look the same at any picture scale. It does not limit grabbing: a
// press takes the nearest corner at any distance.
const int handleRadius = 6;

} // namespace

CornerCanvas::CornerCanvas(QWidget* parent) : QWidget(parent)
{
    // Focus by click as well as by Tab, so the arrow keys work right after a corner is picked with
    // the mouse.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
}

void CornerCanvas::setPicture(const QImage& shown, const Corners& corners)
{
    // Must come before the loop, since inside() clamps against the size of the current picture.
    picture = shown;
    for (int i = 0; i < 4; ++i) {
        points[i] = inside(corners[i]);
    }
    selected = 0;
    update();
}

QSize CornerCanvas::sizeHint() const
{
    return picture.isNull() ? QSize(640, 480) : picture.size().scaled(800, 600, Qt::KeepAspectRatio);
}

QRectF CornerCanvas::shownPicture() const
{
    if (picture.isNull()) {
        return QRectF();
    }
    // Largest size of the picture's shape that fits: an 800x600 picture in a 400x400 widget
    // becomes 400x300, placed at (0, 50).
    const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

QPointF CornerCanvas::shownPoint(QPointF p) const
{
    const QRectF r = shownPicture();
    if (r.isEmpty()) {
        return QPointF();
    }
    // The half pixel is there because whole numbers mean pixel centres: x = -0.5 falls on the
    // drawn left edge, width - 0.5 on the right one.
    return QPointF(r.x() + (p.x() + 0.5) * r.width() / picture.width(),
                   r.y() + (p.y() + 0.5) * r.height() / picture.height());
}

QPointF CornerCanvas::inPicture(QPointF shown) const
{
    // The inverse of shownPoint. With 800 picture pixels drawn 400 wide from x = 0, a pointer at
    // 100 gives 100 * 800 / 400 - 0.5 = 199.5.
    const QRectF r = shownPicture();
    return QPointF((shown.x() - r.x()) * picture.width() / r.width() - 0.5,
                   (shown.y() - r.y()) * picture.height() / r.height() - 0.5);
}

QPointF CornerCanvas::inside(QPointF p) const
{
    const double right = picture.width() - 0.5, bottom = picture.height() - 0.5;
    return QPointF(std::clamp(p.x(), -0.5, right), std::clamp(p.y(), -0.5, bottom));
}

void CornerCanvas::moveSelected(QPointF to)
{
    points[selected] = inside(to);
    update();
}

void CornerCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().dark());
    if (picture.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(shownPicture(), picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF outline;
    for (int i = 0; i < 4; ++i) {
        outline << shownCorner(i);
    }
    painter.setPen(QPen(QColor(0, 255, 0), 2));
    painter.drawPolygon(outline);
    for (int i = 0; i < 4; ++i) {
        painter.setBrush(i == selected ? QColor(255, 200, 0) : QColor(0, 255, 0));
        painter.drawEllipse(shownCorner(i), handleRadius, handleRadius);
    }
}

void CornerCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || picture.isNull()) {
        return;
    }
    auto distance = [&](int i) {
        // Squared widget distance is enough for comparing, so no root is taken.
        const QPointF d = shownCorner(i) - event->localPos();
        return QPointF::dotProduct(d, d);
    };
    int nearest = 0;
    for (int i = 1; i < 4; ++i) {
        // Strictly nearer, so of corners lying on the same spot the lowest index is taken.
        if (distance(i) < distance(nearest)) {
            nearest = i;
        }
    }
    selected = nearest;
    dragging = true;
    // The corner jumps to the pointer at once; no grab offset is kept.
    moveSelected(inPicture(event->localPos()));
}

void CornerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging) {
        moveSelected(inPicture(event->localPos()));
    }
}

void CornerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        dragging = false;
    }
}

void CornerCanvas::keyPressEvent(QKeyEvent* event)
{
    const double step = event->modifiers() & Qt::ShiftModifier ? 10 : 1;
    QPointF by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = QPointF(-step, 0);
        break;
    case Qt::Key_Right:
        by = QPointF(step, 0);
        break;
    case Qt::Key_Up:
        by = QPointF(0, -step);
        break;
    case Qt::Key_Down:
        by = QPointF(0, step);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!picture.isNull()) {
        // The step is in picture pixels, so in a picture drawn at half size one press shifts the
        // handle by half a widget pixel.
        moveSelected(points[selected] + by);
    }
}

void CornerCanvas::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Tab enters at the first corner and Backtab at the last, so either way passes all four.
        // Other focus reasons keep the selection.
        selected = event->reason() == Qt::TabFocusReason ? 0 : 3;
    }
    QWidget::focusInEvent(event);
}

bool CornerCanvas::focusNextPrevChild(bool next)
{
    // Only Tab on corner 3 or Backtab on corner 0 falls through to QWidget and lets the focus
    // leave.
    if (next ? selected < 3 : selected > 0) {
        selected += next ? 1 : -1;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}
