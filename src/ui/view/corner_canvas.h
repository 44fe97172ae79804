// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <array>

// A picture shown whole, with four corners over it that the user moves one
// at a time: dragged with the mouse (the nearest corner is taken), or picked
// with a click or Tab and nudged with the arrow keys, a picture pixel a
// press, ten with Shift. The corners are kept in the picture's own pixels
// (pixel (x, y) centred on x, y), clockwise from the top-left, inside the
// picture's edges.
class CornerCanvas : public QWidget
{
    Q_OBJECT

public:
    using Corners = std::array<QPointF, 4>;

    explicit CornerCanvas(QWidget* parent = nullptr);

    void setPicture(const QImage& picture, const Corners& corners);
    const Corners& corners() const { return points; }
    int selectedCorner() const { return selected; }
    // Where a point of the picture, or a corner, is drawn in the widget.
    QPointF shownPoint(QPointF inPicture) const;
    QPointF shownCorner(int corner) const { return shownPoint(points[corner]); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // Tab goes round the corners before it leaves the picture.
    bool focusNextPrevChild(bool next) override;

private:
    QRectF shownPicture() const;
    QPointF inPicture(QPointF shown) const;
    QPointF inside(QPointF p) const;
    void moveSelected(QPointF to);

    QImage picture;
    Corners points{};
    int selected = 0;
    bool dragging = false;
};
