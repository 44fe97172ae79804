/*
 * Hands the parent to QGraphicsView and sets no scene here.
 */
#include "view/gr_view.h"

Gr_View::Gr_View(QWidget* parent) : QGraphicsView(parent) {}
