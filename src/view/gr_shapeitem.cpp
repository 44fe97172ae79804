#include "view/gr_shapeitem.h"

Gr_ShapeItem::Gr_ShapeItem() = default;

QRectF Gr_ShapeItem::boundingRect() const
{
    return QRectF();
}

void Gr_ShapeItem::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}
