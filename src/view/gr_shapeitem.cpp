/*
 * Repeats the state handling of the camera item and draws through the same paintIntoShowRect,
 * which returns at once for a null image. Until SetQImage receives a picture, paint() leaves no
 * mark, while the bounds still follow the scene size.
 */
#include "view/gr_shapeitem.h"

#include "app/globals.h"
#include "view/gr_camitem.h"

Gr_ShapeItem::Gr_ShapeItem()
    : showRect(0, 0, SceneShowWidth, SceneShowHeight), bounds(0, 0, SceneShowWidth, SceneShowHeight)
{
}

void Gr_ShapeItem::followSceneSize()
{
    const QRectF now(0, 0, SceneShowWidth, SceneShowHeight);
    if (now != bounds) {
        prepareGeometryChange();
        bounds = now;
    }
}

void Gr_ShapeItem::setShowRect(double x, double y, double w, double h)
{
    followSceneSize();
    showRect = QRectF(x, y, w, h);
    update();
}

void Gr_ShapeItem::SetQImage(QImage* newImage)
{
    followSceneSize();
    image = newImage ? *newImage : QImage();
    update();
}

QRectF Gr_ShapeItem::boundingRect() const
{
    return bounds;
}

void Gr_ShapeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintIntoShowRect(painter, image, showRect);
}
