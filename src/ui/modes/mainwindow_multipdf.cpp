// SPDX-License-Identifier: GPL-3.0-or-later
// The Multi-pdf page list (pdflistWidget) and the PDF export of both lists.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "capture/free_name.h"
#include "modes/kept_focus.h"
#include "modes/pdf_export.h"
#include "modes/pdf_export_job.h"
#include "modes/picture_file.h"
#include "modes/thumbnail_list.h"
#include "ocr/text_recognizer.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Fills the PDF page list and exports the checked entries of a list as one PDF. An export begins
// in exportCheckedEntriesToPdf, runs in a PdfExportJob while the window keeps answering, and ends
// in finishPdfExport, or in cancelExportAtQuit when the program quits first. Both ends share
// pdfExport: non-null means an export is running and a second one is refused, and each end sets it
// back to null.
QString fileNames(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << fileNameOfPath(path);
    return names.join(", ");
}

} // namespace

bool MainWindow::addToPdfImageList(QString path, QString text)
{
    // Checked before an entry is made, so a refused picture gives a notice and leaves the list as
    // it was.
    if (refuseTooLargePicture(path))
        return false;
    return appendListEntry(ui->pdflistWidget, path, text, ThumbnailList::Pdf);
}

// True means refused, with the user already told, so a caller only has to stop.
bool MainWindow::refuseTooLargePicture(const QString& path)
{
    if (!pictureTooLarge(path))
        return false;
    showNotice(QT_TRANSLATE_NOOP("MainWindow", "Not added, the picture is too large: %1"),
               fileNameOfPath(path));
    return true;
}

void MainWindow::on_pdflistWidget_doubleClicked(const QModelIndex&)
{
    openCurrentEntry(ui->pdflistWidget);
}

void MainWindow::on_bt_delete2_clicked()
{
    deleteListEntries(ui->pdflistWidget, isSeletAllFlagB, true);
}

void MainWindow::on_bt_selectall2_clicked()
{
    // The flag decides, not the boxes: while it is false, a click checks every entry, even if the
    // user had ticked them all by hand.
    toggleAllEntries(ui->pdflistWidget, isSeletAllFlagB);
}

void MainWindow::addFilesToPdfList(const QStringList& files)
{
    addFilesToList(files, ThumbnailList::Pdf);
}

void MainWindow::on_bt_addfile2_clicked()
{
    addFilesToPdfList(askFilesToAdd(ThumbnailList::Pdf));
}

bool MainWindow::exportCheckedEntriesToPdf(QListWidget* list, const QString& name)
{
    if (pdfExport)
        return false;
    // The export works on the pages checked now; later edits of the list do
    // not change it. A name that is taken gets a free one: an export never
    // replaces a file.
    const QString path = freeFileName(SaveFolderPath + "/" + name);
    // Cleared so that waitForExport returns an empty path unless this export writes its file.
    lastExportPath.clear();
    enableExportEdits(false);
    // Read before the job builds its dialog, so it is the widget the user was in.
    exportFocus = QApplication::focusWidget();
    // The lambda keeps its own copy of path because the job calls it after this function has
    // returned. An empty language string makes the job count two stages instead of three.
    pdfExport =
        new PdfExportJob(this, path, checkedEntryPaths(list),
                         isSearchablePdf ? recognitionLanguages(sLanguage) : std::string(),
                         [this, path](const PdfExportResult& result) { finishPdfExport(path, result); });
    updateEscapeKey();
    giveFocusBack(exportFocus); // the progress dialog shows beside the window, not in its way
    return true;
}

QString MainWindow::waitForExport()
{
    // Processing events lets the job's timer fire; its poll ends in finishPdfExport, which clears
    // pdfExport and so ends this loop.
    while (pdfExport)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    return lastExportPath;
}

void MainWindow::finishPdfExport(const QString& path, const PdfExportResult& result)
{
    // The job is still inside its own callback here, so it must outlive this call; deleteLater
    // frees it from the event loop.
    pdfExport->deleteLater();
    pdfExport = nullptr;
    updateEscapeKey();
    enableExportEdits(true);
    giveFocusBack(exportFocus); // once its dialog has gone
    if (result.cancelled) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Export cancelled: nothing was written"));
        return;
    }
    // Skipped pages do not decide the outcome: with one of five pages missing, the notice names
    // that one and the checks below still run.
    if (!result.skipped.isEmpty()) {
        showNotice(
            QT_TRANSLATE_NOOP("MainWindow",
                              "Left out of the PDF (missing, incomplete or not a JPEG or PNG picture): %1"),
            fileNames(result.skipped));
    }
    if (!result.started) {
        showExportPdfFailedBox();
        return;
    }
    if (!result.written) {
        if (result.pages > 0) { // pages were there: the folder or the disk refused the document
            const QString folder = folderOfPath(path);
            showNotice(captureFailureText(folderAcceptsNewFiles(folder) ? CaptureFailure::Write
                                                                        : CaptureFailure::Folder),
                       path);
        }
        return;
    }
    lastExportPath = result.path;
    // The document goes into the image list, whichever list its pages came from.
    addToImageList(result.path, fileNameOfPath(result.path));
    UpdateNumberIndex();
}

void MainWindow::cancelExportAtQuit()
{
    if (!pdfExport)
        return;
    const PdfExportResult result = pdfExport->cancelAndWait();
    // cancelAndWait has already taken the result, so the destructor does not wait again.
    // finishPdfExport does not run on this path, hence the cleanup here.
    delete pdfExport;
    pdfExport = nullptr;
    if (result.written)
        logText("export: finished while quitting: " + result.path);
    else
        logText("export: cancelled by quitting, nothing was written");
}

void MainWindow::enableExportEdits(bool enabled)
{
    for (QWidget* button : {ui->bt_exportpdf, ui->bt_delete, ui->bt_delete2})
        button->setEnabled(enabled);
    for (ListAction which : {ImageExportPdf, ImageDelete, PdfDelete}) {
        QAction* action = listMenuAction(which);
        if (action)
            action->setEnabled(enabled);
    }
}

bool MainWindow::insertPdfPage(int row, const QString& path)
{
    // A capture that wrote nothing must not leave a page without a file.
    if (!QFileInfo::exists(path))
        return false;
    // The page goes in checked, so an export includes it unless the user unticks it.
    insertPageEntry(ui->pdflistWidget, row, path, fileNameOfPath(path));
    return true;
}
