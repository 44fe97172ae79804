#pragma once

#include <QGraphicsItem>
#include <QImage>
#include <QRect>
#include <QRectF>

// The camera picture in the preview scene: the latest frame, stretched into
// the show rectangle that the view computes for fitting, zoom, pan and rotation.
class Gr_CamItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    Gr_CamItem();

    int type() const override { return Type; }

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

private:
    void followSceneSize();

    QRectF showRect;
    QImage image;
    QRectF bounds;
};

// Shared by the picture items: draws the whole image into the truncated rectangle.
void paintIntoShowRect(QPainter* painter, const QImage& image, const QRectF& showRect);
