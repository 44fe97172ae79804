#pragma once

#include <QGraphicsItem>

// A second, transparent item of the preview scene above the picture.
class Gr_ShapeItem : public QGraphicsItem
{
public:
    Gr_ShapeItem();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
