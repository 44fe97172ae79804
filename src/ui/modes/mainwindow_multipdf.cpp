// The Multi-pdf page list (pdflistWidget) and the PDF export of both lists.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "capture/free_name.h"
#include "modes/pdf_export.h"
#include "modes/picture_file.h"
#include "modes/thumbnail_list.h"
#include "ocr/text_recognizer.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>

namespace {

// The export decodes every page to check it, which takes seconds for large
// pictures: it runs on a thread of its own while the window keeps painting.
// Input waits until it is done, so that nothing changes the lists or starts a
// second export meanwhile. A searchable export also reads every page's text:
// a window-modal progress bar counts the pages and can stop it.
PdfExportResult writeInBackground(QWidget* window, const QString& path, const QStringList& pages,
                                  const std::string& textLanguages)
{
    PdfExportProgress progress;
    std::future<PdfExportResult> result = std::async(
        std::launch::async, [&] { return writePagesToPdf(path, pages, textLanguages, &progress); });
    auto done = [&result] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    if (!done()) {
        QEventLoop loop;
        std::unique_ptr<QProgressDialog> bar;
        if (!textLanguages.empty()) {
            bar = std::make_unique<QProgressDialog>(window);
            bar->setObjectName("exportProgress");
            bar->setWindowModality(Qt::WindowModal);
            bar->setMinimumDuration(0);
            bar->setRange(0, pages.size());
        }
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (bar && bar->wasCanceled())
                progress.cancel = true;
            if (bar && !progress.cancel) {
                bar->setMaximum(std::max(1, progress.total.load()));
                bar->setValue(progress.done);
                bar->setLabelText(
                    messageText(QT_TRANSLATE_NOOP("MainWindow", "Reading the text of page %1 of %2"))
                        .arg(std::min(progress.done + 1, std::max(1, progress.total.load())))
                        .arg(std::max(1, progress.total.load())));
            }
            if (done())
                loop.quit();
        });
        poll.start(10);
        loop.exec(bar ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    return result.get(); // waits, should the application have quit the loop early
}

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
    if (refuseTooLargePicture(path))
        return false;
    return appendListEntry(ui->pdflistWidget, path, text, ThumbnailList::Pdf);
}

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
    const PdfExportResult result =
        writeInBackground(this, path, checkedEntryPaths(list),
                          isSearchablePdf ? recognitionLanguages(sLanguage) : std::string());
    if (result.cancelled) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Export cancelled: nothing was written"));
        return QString();
    }
    if (!result.skipped.isEmpty()) {
        showNotice(
            QT_TRANSLATE_NOOP("MainWindow",
                              "Left out of the PDF (missing, incomplete or not a JPEG or PNG picture): %1"),
            fileNames(result.skipped));
    }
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
