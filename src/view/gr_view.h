#pragma once

#include <QGraphicsView>

// The live preview view: fits, zooms, rotates and pans the camera picture.
class Gr_View : public QGraphicsView
{
    Q_OBJECT

public:
    explicit Gr_View(QWidget* parent = nullptr);
};
