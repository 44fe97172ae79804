#include "view/gr_camitem.h"

#include "app/globals.h"

Gr_CamItem::Gr_CamItem() = default;

QRectF Gr_CamItem::boundingRect() const
{
    return QRectF(0, 0, SceneShowWidth, SceneShowHeight);
}

void Gr_CamItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}
