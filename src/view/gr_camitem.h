#pragma once

#include <QGraphicsItem>
#include <QImage>

// The camera picture in the preview scene.
class Gr_CamItem : public QGraphicsItem
{
public:
    Gr_CamItem();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
