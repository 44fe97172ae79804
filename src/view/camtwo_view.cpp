/*
 * Forwards the parent to QLabel, so a parented label is deleted with it.
 */
#include "view/camtwo_view.h"

CamTwo_View::CamTwo_View(QWidget* parent) : QLabel(parent) {}
