// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/gr_view.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "view/gr_camitem.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

// The capture thread turns the pixels themselves from its next frame on.
static void passRotationToCapture(int angle)
{
    // Without a thread the call is skipped; rotateTo has already stored the angle in the view.
    if (videoThread)
        videoThread->setRotateAngle(angle);
}

Gr_View::Gr_View(QWidget* parent) : QGraphicsView(parent)
{
    // Scene and view are the same size; a frame or scroll bars would shift
    // scene coordinates off view pixels.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

Gr_CamItem* Gr_View::camItem() const
{
    if (!scene())
        return nullptr;
    // qgraphicsitem_cast compares type() values, so the Gr_ShapeItem, with its own Type, is passed
    // over although it is a PictureItem too.
    for (QGraphicsItem* item : scene()->items()) {
        if (auto* cam = qgraphicsitem_cast<Gr_CamItem*>(item))
            return cam;
    }
    return nullptr;
}

bool Gr_View::hasPictureSize() const
{
    return op_width > 0 && op_height > 0;
}

bool Gr_View::fitFor(int angle, QRectF* fitted) const
{
    if (!hasPictureSize() || SceneShowWidth < 1 || SceneShowHeight < 1)
        return false;
    // op_width and op_height are taken as the unturned size, so a quarter turn swaps the sides.
    const bool turned = angle == 90 || angle == 270;
    const qint64 pw = turned ? op_height : op_width;
    const qint64 ph = turned ? op_width : op_height;
    const qint64 W = SceneShowWidth;
    const qint64 H = SceneShowHeight;
    qint64 fw, fh;
    // A view wider in shape than the picture is limited by its height. A 1000x600 view and a
    // 640x480 picture give fh = 600, fw = 600 * 640 / 480 = 800 and a 100 pixel band on each side.
    if (double(W) / double(H) > double(pw) / double(ph)) {
        fh = H;
        fw = (H * pw) / ph;
    } else {
        fw = W;
        fh = (W * ph) / pw;
    }
    // A sliver of a view cannot hold the picture; a zero fitted side would
    // turn the magnification into a division by zero.
    if (fw < 1 || fh < 1)
        return false;
    *fitted = QRectF((W - fw) * 0.5, (H - fh) * 0.5, double(fw), double(fh));
    return true;
}

void Gr_View::setShowRect(double x, double y, double w, double h)
{
    if (Gr_CamItem* item = camItem())
        item->setShowRect(x, y, w, h);
    // Sent after the item has its new rectangle, because placeManualRect reads showRectF() in
    // response.
    emit pictureMoved();
}

void Gr_View::showAroundCenter()
{
    // suitRect is the size at zoom 1, so an 800x600 fit at 1.5 is drawn 1200x900 around
    // showCenter.
    const double w = suitRect.width() * zoomScale;
    const double h = suitRect.height() * zoomScale;
    setShowRect(showCenter.x() - w / 2, showCenter.y() - h / 2, w, h);
}

void Gr_View::toSuitable()
{
    if (!hasPictureSize())
        return;
    if (rotateAngle == 0 || rotateAngle == 90 || rotateAngle == 180 || rotateAngle == 270) {
        QRectF fitted;
        // A failed fit leaves the rectangle, centre and zoom as they were.
        if (!fitFor(rotateAngle, &fitted))
            return;
        suitRect = fitted;
    }
    setShowRect(suitRect.x(), suitRect.y(), suitRect.width(), suitRect.height());
    showCenter = suitRect.center();
    zoomScale = 1.0;
}

void Gr_View::toTrueSize()
{
    if (!hasPictureSize())
        return;
    if (rotateAngle == 0 || rotateAngle == 180 || rotateAngle == 90 || rotateAngle == 270) {
        QRectF fitted;
        if (!fitFor(rotateAngle, &fitted))
            return;
        suitRect = fitted;
        if (rotateAngle == 0 || rotateAngle == 180) {
            // The zoom that brings the fitted width back to op_width: 1600 pixels fitted into 800
            // give 2.0.
            zoomScale = double(op_width) / suitRect.width();
            qDebug() << "toTrueSize: scale->" << zoomScale;
        } else {
            // After a quarter turn the picture's width runs down the view, so it is compared with
            // the fitted height.
            zoomScale = double(op_width) / suitRect.height();
        }
    }
    // Unlike toSuitable, this keeps showCenter, so a panned picture stays where it was.
    showAroundCenter();
}

// Turns the shown picture by a quarter, swapping its drawn sides, then works out which zoom gives
// that size against the new fit. In a 1000x600 view a 640x480 picture fitted at 800x600 becomes
// 600x800; the new fit is 450x600, so the zoom goes from 1 to 800 / 600 = 1.33.
void Gr_View::rotateTo(int newAngle)
{
    // Angle and capture thread are updated even when there is nothing to fit yet; later fits use
    // the stored angle.
    rotateAngle = newAngle;
    passRotationToCapture(newAngle);

    QRectF fitted;
    if (!fitFor(newAngle, &fitted))
        return;
    // The shown picture turns on its centre and keeps its magnification.
    const double shownW = suitRect.height() * zoomScale;
    const double shownH = suitRect.width() * zoomScale;
    // Only now may the old fit be replaced: shownW and shownH were computed from it.
    suitRect = fitted;
    if (newAngle == 0 || newAngle == 180)
        zoomScale = shownW / suitRect.width();
    else
        zoomScale = shownH / suitRect.height();
    setShowRect(showCenter.x() - shownW / 2, showCenter.y() - shownH / 2, shownW, shownH);
}

void Gr_View::rotateLeft()
{
    // Wraps below zero: 90 goes to 0, and 0 to 270.
    rotateTo(rotateAngle < 90 ? 270 : rotateAngle - 90);
}

void Gr_View::rotateRight()
{
    // Wraps after 270: 180 goes to 270, and 270 to 0.
    rotateTo(rotateAngle + 90 < 271 ? rotateAngle + 90 : 0);
}

void Gr_View::toRotate(int direction)
{
    if (direction == 0)
        rotateLeft();
    else
        rotateRight();
}

void Gr_View::zoomIn()
{
    if (!hasPictureSize())
        return;
    zoomScale = std::min(maxZoom, zoomScale + zoomStep);
    showAroundCenter();
}

void Gr_View::zoomOut()
{
    if (!hasPictureSize())
        return;
    // Stops at the limit rather than skipping the step: 0.42 goes to 0.4, not 0.37.
    zoomScale = std::max(minZoom, zoomScale - zoomStep);
    showAroundCenter();
}

void Gr_View::toZoom(int direction)
{
    if (direction != 0)
        zoomIn();
    else
        zoomOut();
}

void Gr_View::wheelEvent(QWheelEvent* event)
{
    // The assist overlay owns the wheel while it is shown.
    if (isOpenCameraTwo)
        return;
    if (event->angleDelta().y() > 0)
        zoomIn();
    else
        zoomOut();
}

void Gr_View::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (isOpenCameraTwo)
            return;
        const QPointF scenePos = mapToScene(event->pos());
        // Cut to whole pixels, as movePoint is, so the picture pans in whole-pixel steps.
        pressPoint = QPoint(int(scenePos.x()), int(scenePos.y()));
        isPaintMouseDown = true;
    }
    QGraphicsView::mousePressEvent(event);
}

void Gr_View::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        if (isOpenCameraTwo)
            return;
        // In manual crop mode dragging belongs to the crop overlay.
        if (isPaintMouseDown && cutMode != CropMode::Manual) {
            const QPointF scenePos = mapToScene(event->pos());
            movePoint = QPoint(int(scenePos.x()), int(scenePos.y()));
            if (hasPictureSize()) {
                showCenter += QPointF(movePoint - pressPoint);
                showAroundCenter();
            }
            // Each move adds only the travel since the previous one. The point advances even
            // without a picture size, so a picture arriving during a drag does not jump.
            pressPoint = movePoint;
        }
    }
    QGraphicsView::mouseMoveEvent(event);
}

void Gr_View::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go of any button ends the pan until the next left press.
    isPaintMouseDown = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void Gr_View::keyPressEvent(QKeyEvent* event)
{
    // A held key is one capture, not one per repeat. Other keys do nothing
    // on the preview and go no further.
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl, Shift or Alt
    // still block the capture.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        emit captureKeyPressed();
    }
}
