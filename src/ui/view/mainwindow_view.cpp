#include "app/globals.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "view/gr_view.h"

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
