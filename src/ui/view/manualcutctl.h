// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QRectF>

#include <array>

// The rectangle the user drags over the preview in manual crop mode: moved by
// its inside, resized by eight handles, never below minSize, and pushed back
// inside its parent when the mouse is released.
class ManualCutCtl : public QLabel
{
    Q_OBJECT

public:
    explicit ManualCutCtl(QWidget* parent = nullptr);

    // The drawn outline in the parent's coordinates.
    QRect GetManualRect() const;
    // Shifts the overlay back inside its parent, size kept; 1 when it moved.
    int CheckIsCrossBorder();

    // Handles in the order top left, top centre, top right, left centre,
    // right centre, bottom left, bottom centre, bottom right.
    enum Handle {
        TopLeft,
        TopCenter,
        TopRight,
        LeftCenter,
        RightCenter,
        BottomLeft,
        BottomCenter,
        BottomRight
    };
    static constexpr int handleCount = 8;
    // The handles' squares in the overlay's own coordinates for its current size.
    std::array<QRectF, handleCount> handleRects() const;

    int getMargin() const { return margin; }
    int getHandleSize() const { return handleSize; }
    int getMinSize() const { return minSize; }

signals:
    // The user has let go of the rectangle after moving or resizing it.
    void drawn();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isPressed = false;
    QPoint pressPoint;
    QPoint movePoint;
    QRect preGeometry;
    int penWidth = 2;
    int margin = 4;
    int handleSize = 12;
    int minSize = 40;
    std::array<bool, handleCount> handleDrag{};
    bool isMoveDrag = false;
    std::array<QRectF, handleCount> handleRect{};
};
