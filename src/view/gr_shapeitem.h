#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QRectF>

// A second item of the preview scene above the picture. It paints like the
// picture item, but nothing hands it an image, so it stays transparent.
class Gr_ShapeItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 2 };

    Gr_ShapeItem();

    int type() const override { return Type; }

    void setShowRect(double x, double y, double w, double h);
    void SetQImage(QImage* image);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    void followSceneSize();

    QRectF showRect;
    QImage image;
    QRectF bounds;
};
