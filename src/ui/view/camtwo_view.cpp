// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/camtwo_view.h"

#include "app/globals.h"

#include <QMouseEvent>

#include <iterator>

// Lets the left button drag the label about its parent. A press sets an anchor and each move
// shifts the label by the pointer's travel since that anchor. The allowedArea callback, if set, is
// asked again on each move, so the limit follows the picture.
CamTwo_View::CamTwo_View(QWidget* parent) : QLabel(parent) {}

CamTwo_View::~CamTwo_View() = default;

void CamTwo_View::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    isdown = true;
    dragAnchor = mapToParent(event->pos());
}

void CamTwo_View::mouseReleaseEvent(QMouseEvent*)
{
    isdown = false;
}

void CamTwo_View::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !isdown) {
        return;
    }
    // Parent coordinates hold still while the label moves; its own would shift with each move().
    currentPoint = mapToParent(event->pos());
    QPoint proposed = pos() + currentPoint - dragAnchor;
    if (allowedArea) {
        proposed = clampOverlayPosition(proposed, size(), allowedArea());
    }
    move(proposed);
    dragAnchor = currentPoint;
}

QSize assistOverlaySize(int index)
{
    static const QSize sizes[] = {{160, 120}, {200, 150}, {240, 180}, {300, 225},
                                  {360, 270}, {400, 300}, {500, 375}};
    return index >= 0 && index < int(std::size(sizes)) ? sizes[index] : QSize(200, 150);
}

QPoint clampOverlayPosition(QPoint pos, const QSize& size, const QRect& allowed)
{
    if (allowed.isEmpty()) {
        return pos;
    }
    pos.setX(qMax(pos.x(), allowed.left()));
    pos.setY(qMax(pos.y(), allowed.top()));
    // QRect::right() is left + width - 1, hence the + 1: allowed 0..99 and width 30 give x at most
    // 70.
    if (pos.x() + size.width() > allowed.right() + 1) {
        pos.setX(allowed.right() + 1 - size.width());
    }
    if (pos.y() + size.height() > allowed.bottom() + 1) {
        pos.setY(allowed.bottom() + 1 - size.height());
    }
    return pos;
}
