// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/crop_page_dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

// Puts the picture and its corners on a canvas above a hint and OK/Cancel; the caller reads the
// outcome from the dialog's result and canvas().
CropPageDialog::CropPageDialog(const QImage& picture, const CornerCanvas::Corners& corners, QWidget* parent)
    : QDialog(parent), cornerCanvas(new CornerCanvas(this))
{
    setObjectName("cropPageDialog");
    // Looked up under MainWindow, where tr() would use this class's own context.
    setWindowTitle(QCoreApplication::translate("MainWindow", "Crop page"));
    cornerCanvas->setPicture(picture, corners);
    // Created without a parent: addWidget() below hands it to the dialog, which then deletes it.
    auto* hint = new QLabel(QCoreApplication::translate(
        "MainWindow", "Drag each corner onto the page's corner; Tab picks a corner, the arrow keys move it "
                      "(with Shift, ten pixels)."));
    hint->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // Stretch 1 gives the canvas the spare height.
    layout->addWidget(cornerCanvas, 1);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    // Tab and arrow keys go to the focused widget, so the canvas starts with the focus.
    cornerCanvas->setFocus();
}
