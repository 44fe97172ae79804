// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/globals.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"
#include "view/manualcutctl.h"

// View tool bar. While the assist camera is on, only fitting stays available:
// the inset's placement is tied to the picture's current geometry.

void MainWindow::on_Bt_LeftRotate_clicked()
{
    if (!isOpenAssistCam)
        ui->graphicsView->toRotate(0);
}

void MainWindow::on_Bt_RightRotate_clicked()
{
    if (!isOpenAssistCam)
        ui->graphicsView->toRotate(1);
}

void MainWindow::on_Bt_ZoomIn_clicked()
{
    if (!isOpenAssistCam)
        ui->graphicsView->toZoom(1);
}

void MainWindow::on_Bt_ZoomOut_clicked()
{
    if (!isOpenAssistCam)
        ui->graphicsView->toZoom(0);
}

void MainWindow::on_Bt_TrueSize_clicked()
{
    if (!isOpenAssistCam)
        ui->graphicsView->toTrueSize();
}

void MainWindow::on_Bt_BestSize_clicked()
{
    ui->graphicsView->toSuitable();
}

void MainWindow::connectManualRect()
{
    connect(ui->manualCutLabel, &ManualCutCtl::drawn, this, &MainWindow::keepManualRect);
    connect(ui->graphicsView, &Gr_View::pictureMoved, this, &MainWindow::placeManualRect);
}

void MainWindow::keepManualRect()
{
    if (camItem) {
        manualCrop.setFromShown(ui->manualCutLabel->GetManualRect(), camItem->showRectF(),
                                ui->graphicsView->getRotateAngle(), QSize(op_width, op_height));
    }
}

// Until the user has drawn the rectangle it waits in the middle of the preview.
void MainWindow::placeManualRect()
{
    if (!manualCrop.isSet() || !camItem) {
        centreInDisplay(ui->manualCutLabel);
        return;
    }
    const QRectF shown = manualCrop.shownRect(camItem->showRectF(), ui->graphicsView->getRotateAngle(),
                                              QSize(op_width, op_height));
    if (shown.isEmpty()) {
        return;
    }
    const int m = ui->manualCutLabel->getMargin();
    ui->manualCutLabel->setGeometry(shown.toRect().adjusted(-m, -m, m, m));
}
