// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGraphicsView>
#include <QPoint>
#include <QPointF>
#include <QRectF>

class Gr_CamItem;

// The live preview view: fits, zooms, rotates and pans the camera picture.
// The scene is as large as the view, so scene coordinates are view pixels;
// every operation only changes the picture item's show rectangle.
class Gr_View : public QGraphicsView
{
    Q_OBJECT

public:
    explicit Gr_View(QWidget* parent = nullptr);

    void rotateLeft();
    void rotateRight();
    // 0 rotates left, anything else right.
    void toRotate(int direction);
    void zoomIn();
    void zoomOut();
    // Non-zero zooms in one step, 0 out.
    void toZoom(int direction);
    // Fits the picture into the view and resets the zoom.
    void toSuitable();
    // One view pixel per picture pixel.
    void toTrueSize();

    int getRotateAngle() const { return rotateAngle; }
    double getZoomScale() const { return zoomScale; }
    QRectF getSuitRect() const { return suitRect; }
    QPointF getShowCenter() const { return showCenter; }

    // The picture item of the scene, or null while the scene has none.
    Gr_CamItem* camItem() const;

    static constexpr double minZoom = 0.4;

signals:
    // The picture is drawn elsewhere: fitted, zoomed, panned or turned.
    void pictureMoved();
    // Space or Return pressed on the preview.
    void captureKeyPressed();

public:
    static constexpr double maxZoom = 6.0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool hasPictureSize() const;
    // Fitted rectangle of the picture turned by angle; false while there is
    // nothing to fit (no picture size, or a view too small to hold a pixel).
    bool fitFor(int angle, QRectF* fitted) const;
    void rotateTo(int newAngle);
    void showAroundCenter();
    void setShowRect(double x, double y, double w, double h);

    int rotateAngle = 0;
    double zoomStep = 0.05;
    double zoomScale = 1.0;
    QPoint pressPoint;
    QPoint movePoint;
    QRectF suitRect;
    QPointF showCenter;
};
