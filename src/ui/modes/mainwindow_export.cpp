// The Export button, the image list's "Export PDF" and "Insert photo": the
// steps that name a new file and capture a page.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "capture/free_name.h"
#include "modes/thumbnail_list.h"
#include "ui_mainwindow.h"

void MainWindow::on_bt_exportpdf_clicked()
{
    if (ui->pdflistWidget->count() == 0)
        return;
    exportCheckedEntriesToPdf(ui->pdflistWidget, getNameForFile(fNameType) + ".pdf");
}

void MainWindow::exportImageListToPdf()
{
    if (ui->listWidget1->count() == 0 || !hasCheckedEntry(ui->listWidget1))
        return;
    exportCheckedEntriesToPdf(ui->listWidget1, getNameForFile(ui->nameComBox->currentIndex()) + ".pdf");
}

void MainWindow::insertPhotoIntoPdfList()
{
    if (!isOpenCamera)
        return;
    const int row = insertPhotoRow(ui->pdflistWidget);
    const QString planned = freeFileName(SaveFolderPath + "/" + getNameForFile(NameType::DateTime) + ".jpg");
    QString path;
    if (videoThread) {
        QByteArray target = planned.toUtf8();
        // The pipeline tells where it wrote (a free name if one was needed).
        path = QString::fromStdString(videoThread->CaptureImage(target.data(), false));
    }
    if (path.isEmpty())
        return; // nothing captured: no page without a file
    ImageInsertPix(path);
    insertPdfPage(row, path);
}
