// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QRect>

#include <functional>

// The assist camera's picture laid over the preview. The left button drags
// it, kept inside the rectangle where the main picture is drawn: where it sits
// is where a combined capture insets the assist picture.
class CamTwo_View : public QLabel
{
    Q_OBJECT

public:
    explicit CamTwo_View(QWidget* parent = nullptr);
    ~CamTwo_View() override;

    // Where the main picture is drawn now, in the parent's pixels.
    void setAllowedArea(std::function<QRect()> area) { allowedArea = std::move(area); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    std::function<QRect()> allowedArea;
    QPoint dragAnchor; // last drag position, in the parent's pixels
    QPoint currentPoint;
};

// The overlay's size for an entry of the size list ("0.8" .. "2.5": 160x120 ..
// 500x375); 200x150 for any other index.
QSize assistOverlaySize(int index);

// pos moved so that an overlay of size lies inside allowed: left and top
// first, then right and bottom, so that an overlay larger than allowed sits
// flush with allowed's right or bottom edge. No picture drawn (an empty
// allowed) leaves pos.
QPoint clampOverlayPosition(QPoint pos, const QSize& size, const QRect& allowed);
