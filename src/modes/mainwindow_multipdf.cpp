// The Multi-pdf page list (pdflistWidget) and the PDF export of both lists.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "capture/free_name.h"
#include "modes/pdf_export.h"
#include "modes/thumbnail_list.h"
#include "ui_mainwindow.h"

#include <QFileInfo>

bool MainWindow::addToPdfImageList(QString path, QString text)
{
    return appendListEntry(ui->pdflistWidget, path, text, ThumbnailList::Pdf);
}

void MainWindow::on_pdflistWidget_doubleClicked(const QModelIndex&)
{
    openCurrentEntry(ui->pdflistWidget);
}

void MainWindow::on_bt_delete2_clicked()
{
    deleteCheckedEntries(this, ui->pdflistWidget, isSeletAllFlagB, true);
}

void MainWindow::on_bt_selectall2_clicked()
{
    toggleAllEntries(ui->pdflistWidget, isSeletAllFlagB);
}

void MainWindow::addFilesToPdfList(const QStringList& files)
{
    for (const QString& path : files) {
        if (hasAddableExtension(path))
            addToPdfImageList(path, fileNameOfPath(path));
    }
}

void MainWindow::on_bt_addfile2_clicked()
{
    addFilesToPdfList(askFilesToAdd());
}

QString MainWindow::exportCheckedEntriesToPdf(QListWidget* list, const QString& name)
{
    // A name that is taken gets a free one: an export never replaces a file.
    const QString path = freeFileName(SaveFolderPath + "/" + name);
    const PdfExportResult result = writePagesToPdf(path, checkedEntryPaths(list));
    if (!result.started) {
        showExportPdfFailedBox();
        return QString();
    }
    if (!result.written) {
        if (result.pages > 0) // pages were there: the folder or the disk refused the document
            showNotice(captureFailureText(folderAcceptsNewFiles(SaveFolderPath) ? CaptureFailure::Write
                                                                                : CaptureFailure::Folder),
                       path);
        return QString();
    }
    addToImageList(result.path, fileNameOfPath(result.path));
    UpdateNumberIndex();
    return result.path;
}

bool MainWindow::insertPdfPage(int row, const QString& path)
{
    // A capture that wrote nothing must not leave a page without a file.
    if (!QFileInfo::exists(path))
        return false;
    insertPageEntry(ui->pdflistWidget, row, path, fileNameOfPath(path));
    return true;
}
