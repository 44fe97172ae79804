/*
 * Construction only passes the parent on; position and size come later.
 */
#include "view/manualcutctl.h"

ManualCutCtl::ManualCutCtl(QWidget* parent) : QLabel(parent) {}
