// SPDX-License-Identifier: GPL-3.0-or-later
// The Export button, the image list's "Export PDF" and "Insert photo": the
// steps that name a new file and capture a page.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "app/option_tables.h"
#include "camera/ivideotread.h"
#include "capture/capture_job.h"
#include "capture/capture_queue.h"
#include "capture/free_name.h"
#include "modes/pdf_export_job.h"
#include "modes/thumbnail_list.h"
#include "ui_mainwindow.h"

#include <QShortcut>

#include <memory>

void MainWindow::on_bt_exportpdf_clicked()
{
    if (ui->pdflistWidget->count() == 0)
        return;
    exportCheckedEntriesToPdf(ui->pdflistWidget, getNameForFile(fNameType) + ".pdf");
}

void MainWindow::exportImageListToPdf()
{
    if (ui->listWidget1->count() == 0)
        return;
    if (!hasCheckedEntry(ui->listWidget1)) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Nothing to export: tick the entries first"));
        return;
    }
    exportCheckedEntriesToPdf(ui->listWidget1, getNameForFile(ui->nameComBox->currentIndex()) + ".pdf");
}

void MainWindow::setUpExportKeys()
{
    new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_E), this, [this] { exportFromCurrentPage(); });
}

void MainWindow::exportFromCurrentPage()
{
    if (currentFunMode == FunctionMode::Multipdf)
        on_bt_exportpdf_clicked();
    else
        exportImageListToPdf();
}

void MainWindow::insertPhotoIntoPdfList()
{
    if (!isOpenCamera || !videoThread)
        return;
    const int row = insertPhotoRow(ui->pdflistWidget);
    const QString planned = freeFileName(SaveFolderPath + "/" + getNameForFile(NameType::DateTime) + ".jpg");
    // A capture like any other, on the worker behind the presses before it.
    auto job = std::make_shared<CaptureJob>();
    job->cutMode = cutMode;
    planEnlargement(*job);
    job->pending = takeMainStill(*videoThread, planned.toStdString(), false);
    captureQueue()->enqueue([job] { runCapture(*job); },
                            [this, job, row] {
                                if (videoThread && job->pending.running)
                                    keepMainStill(*videoThread, job->pending, job->still);
                                showStillNotices(*job);
                                // The pipeline tells where it wrote (a free name if one was needed).
                                const QString path = QString::fromStdString(job->still.savePath);
                                if (!path.isEmpty()) // no page without a file
                                    insertPdfPage(row, path);
                            });
}
