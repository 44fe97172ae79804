// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QRect>
#include <QRectF>

// An item of the preview scene that covers the whole scene and paints an
// image stretched into its show rectangle. The camera picture and the shape
// item above it are both this.
class PictureItem : public QGraphicsItem
{
public:
    // Stores the rectangle the picture is drawn into (scene coordinates) and
    // schedules a repaint, so a fit or zoom shows even while no frame arrives.
    void setShowRect(double x, double y, double w, double h);
    QRectF showRectF() const { return showRect; }
    // The show rectangle, each value truncated to int.
    QRect getShowGeometry() const;

    // Hands over a new frame (a shared copy is kept) and schedules a repaint.
    // A null pointer clears the picture.
    void SetQImage(QImage* image);
    const QImage& currentImage() const { return image; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    PictureItem();

private:
    void followSceneSize();

    QRectF showRect;
    QImage image;
    QRectF bounds;
};
