// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/picture_item.h"

#include "app/globals.h"

#include <QPainter>

PictureItem::PictureItem()
    : showRect(0, 0, SceneShowWidth, SceneShowHeight), bounds(0, 0, SceneShowWidth, SceneShowHeight)
{
}

// The item covers the whole scene, which follows the view's size; the scene's
// index must hear of a change before the bounding rectangle reports it.
void PictureItem::followSceneSize()
{
    const QRectF now(0, 0, SceneShowWidth, SceneShowHeight);
    if (now != bounds) {
        prepareGeometryChange();
        bounds = now;
    }
}

void PictureItem::setShowRect(double x, double y, double w, double h)
{
    followSceneSize();
    showRect = QRectF(x, y, w, h);
    update();
}

QRect PictureItem::getShowGeometry() const
{
    return QRect(static_cast<int>(showRect.x()), static_cast<int>(showRect.y()),
                 static_cast<int>(showRect.width()), static_cast<int>(showRect.height()));
}

void PictureItem::SetQImage(QImage* newImage)
{
    followSceneSize();
    image = newImage ? *newImage : QImage();
    update();
}

QRectF PictureItem::boundingRect() const
{
    return bounds;
}

void PictureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // The whole image into the truncated show rectangle.
    if (image.isNull()) {
        return;
    }
    painter->drawImage(getShowGeometry(), image, QRect(0, 0, image.width(), image.height()));
}
