/*
 * Keeps one frame and one target rectangle, and draws the first stretched into the second. Both
 * setters bring the bounds in line with the scene size globals, store their value and call
 * update(). That call only schedules a paint, so drawing happens later, from whatever was stored
 * last.
 */
#include "view/gr_camitem.h"

#include "app/globals.h"

#include <QPainter>

void paintIntoShowRect(QPainter* painter, const QImage& image, const QRectF& showRect)
{
    // Before the first frame, or after a null one, nothing is drawn.
    if (image.isNull())
        return;
    // The casts cut toward zero: x 10.7 and width 99.9 become 10 and 99.
    const QRect target(static_cast<int>(showRect.x()), static_cast<int>(showRect.y()),
                       static_cast<int>(showRect.width()), static_cast<int>(showRect.height()));
    painter->drawImage(target, image, QRect(0, 0, image.width(), image.height()));
}

Gr_CamItem::Gr_CamItem()
    : showRect(0, 0, SceneShowWidth, SceneShowHeight), bounds(0, 0, SceneShowWidth, SceneShowHeight)
{
}

// The item covers the whole scene, which follows the view's size; the scene's
// index must hear of a change before the bounding rectangle reports it.
void Gr_CamItem::followSceneSize()
{
    const QRectF now(0, 0, SceneShowWidth, SceneShowHeight);
    if (now != bounds) {
        prepareGeometryChange();
        bounds = now;
    }
}

void Gr_CamItem::setShowRect(double x, double y, double w, double h)
{
    followSceneSize();
    showRect = QRectF(x, y, w, h);
    update();
}

QRect Gr_CamItem::getShowGeometry() const
{
    return QRect(static_cast<int>(showRect.x()), static_cast<int>(showRect.y()),
                 static_cast<int>(showRect.width()), static_cast<int>(showRect.height()));
}

void Gr_CamItem::SetQImage(QImage* newImage)
{
    followSceneSize();
    image = newImage ? *newImage : QImage();
    update();
}

QRectF Gr_CamItem::boundingRect() const
{
    return bounds;
}

void Gr_CamItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintIntoShowRect(painter, image, showRect);
}
