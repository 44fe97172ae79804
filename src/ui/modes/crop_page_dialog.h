// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "view/corner_canvas.h"

#include <QDialog>

// "Crop page...": a written picture with the page's corners over it, for the
// user to move before the page is cut out.
class CropPageDialog : public QDialog
{
    Q_OBJECT

public:
    CropPageDialog(const QImage& picture, const CornerCanvas::Corners& corners, QWidget* parent);
    CornerCanvas* canvas() const { return cornerCanvas; }

private:
    CornerCanvas* cornerCanvas;
};
