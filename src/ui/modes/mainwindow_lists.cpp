// SPDX-License-Identifier: GPL-3.0-or-later
// The image list (listWidget1): entries, delete, select, add file, opening,
// the running-number display and the context menus of both lists.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "modes/thumbnail_list.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>

// Returns false when the size check refuses the picture, and otherwise whatever appendListEntry
// reports.
bool MainWindow::addToImageList(QString path, QString text)
{
    // The size check applies only to a file that is its own thumbnail source; when
    // thumbnailSourceFor names another path, the entry goes straight to the list.
    if (thumbnailSourceFor(path) == path && refuseTooLargePicture(path))
        return false;
    return appendListEntry(ui->listWidget1, path, text, ThumbnailList::Image);
}

// Called after a name has been taken with getNameForFile, so that the following file gets the next
// number: with fNumIndex at 7, the file just named keeps 7, and the counter and the field both
// move to 8.
void MainWindow::UpdateNumberIndex()
{
    // Under the other naming types the counter and its field stay as they are.
    if (fNameType != NameType::Number)
        return;
    // The field shows the number the next capture gets.
    ++fNumIndex;
    ui->numTextEdit->setText(QString::number(fNumIndex));
}

namespace {

// The texts of the list-menu actions, in ListAction order.
const char* const kListActionTexts[MainWindow::ListActionCount] = {
    QT_TRANSLATE_NOOP("MainWindow", "Open"),          QT_TRANSLATE_NOOP("MainWindow", "Open a folder"),
    QT_TRANSLATE_NOOP("MainWindow", "Delete"),        QT_TRANSLATE_NOOP("MainWindow", "Open"),
    QT_TRANSLATE_NOOP("MainWindow", "Open a folder"), QT_TRANSLATE_NOOP("MainWindow", "Delete"),
    QT_TRANSLATE_NOOP("MainWindow", "Select all"),    QT_TRANSLATE_NOOP("MainWindow", "Export PDF"),
    QT_TRANSLATE_NOOP("MainWindow", "Insert photo"),  QT_TRANSLATE_NOOP("MainWindow", "Shift up"),
    QT_TRANSLATE_NOOP("MainWindow", "Shift down"),    QT_TRANSLATE_NOOP("MainWindow", "Crop page…"),
};

} // namespace

// Builds the actions first, because both menus, the connections and the shortcuts all look them up
// in listActions by their ListAction value.
void MainWindow::CreatListWidgetMenu()
{
    // A second pass would replace the actions and add another set of connections and shortcuts
    // beside the first.
    if (imageMenu)
        return; // built once
    for (int i = 0; i < ListActionCount; ++i) {
        listActions[i] = new QAction(tr(kListActionTexts[i]), this);
    }

    imageMenu = new QMenu(this);
    // The order written here is the order shown in the menu and need not follow the enum:
    // ImageCropPage has the last text in the table but stands third here.
    for (ListAction action :
         {ImageOpen, ImageOpenFolder, ImageCropPage, ImageDelete, ImageSelectAll, ImageExportPdf}) {
        imageMenu->addAction(listActions[action]);
    }
    pdfMenu = new QMenu(this);
    for (ListAction action : {PdfOpen, PdfOpenFolder, PdfDelete, PdfInsertPhoto, PdfShiftUp, PdfShiftDown}) {
        pdfMenu->addAction(listActions[action]);
    }

    MenuEventPro();

    // The Delete key is the Delete of the list that has the focus (and is
    // disabled with it while an export runs); Ctrl+Z undoes the last delete.
    for (const auto& [action, list] :
         {std::pair{ImageDelete, ui->listWidget1}, std::pair{PdfDelete, ui->pdflistWidget}}) {
        listActions[action]->setShortcut(QKeySequence::Delete);
        // Both Delete actions use the same key. With the default window-wide context the key would
        // be ambiguous and trigger neither; this context limits each to the widget it is added to,
        // which is why the list itself must also receive the action.
        listActions[action]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        list->addAction(listActions[action]);
    }
    new QShortcut(QKeySequence::Undo, this, [this] { undoLastDelete(); });
    setUpExportKeys();

    setUpThumbnailList(ui->listWidget1);
    setUpThumbnailList(ui->pdflistWidget);

    ui->listWidget1->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->pdflistWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal's point is in the widget's coordinates while exec wants a global one, so the
    // cursor position is used instead.
    connect(ui->listWidget1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { imageMenu->exec(QCursor::pos()); });
    connect(ui->pdflistWidget, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { pdfMenu->exec(QCursor::pos()); });
}

void MainWindow::MenuEventPro()
{
    // The slots take no arguments, so the checked state that triggered carries is dropped.
    const auto onTrigger = [this](ListAction action, auto slot) {
        connect(listActions[action], &QAction::triggered, this, slot);
    };
    onTrigger(ImageOpen, [this] { openCurrentEntry(ui->listWidget1); });
    onTrigger(ImageOpenFolder, [this] { openCurrentEntryFolder(ui->listWidget1, SaveFolderPath); });
    onTrigger(ImageDelete, [this] { on_bt_delete_clicked(); });
    onTrigger(ImageSelectAll, [this] { setAllEntriesChecked(ui->listWidget1, true); });
    onTrigger(ImageExportPdf, [this] { exportImageListToPdf(); });
    onTrigger(ImageCropPage, [this] { cropPageOfCurrentEntry(); });

    onTrigger(PdfOpen, [this] { openCurrentEntry(ui->pdflistWidget); });
    onTrigger(PdfOpenFolder, [this] { openCurrentEntryFolder(ui->pdflistWidget, SaveFolderPath); });
    onTrigger(PdfDelete, [this] { on_bt_delete2_clicked(); });
    onTrigger(PdfInsertPhoto, [this] { insertPhotoIntoPdfList(); });
    onTrigger(PdfShiftUp, [this] { shiftCurrentEntry(ui->pdflistWidget, -1); });
    onTrigger(PdfShiftDown, [this] { shiftCurrentEntry(ui->pdflistWidget, 1); });
}

QAction* MainWindow::listMenuAction(ListAction action) const
{
    return listActions[action];
}

// Returns a copy of the list in ListAction order; the actions themselves still belong to the
// window.
QList<QAction*> MainWindow::listMenuActions() const
{
    return QList<QAction*>(listActions.begin(), listActions.end());
}

void MainWindow::retranslateListMenus()
{
    for (int i = 0; i < ListActionCount; ++i) {
        // A language change may come before the menus are built; the skipped actions then get
        // their translated text on creation.
        if (listActions[i])
            listActions[i]->setText(tr(kListActionTexts[i]));
    }
}

void MainWindow::on_listWidget1_doubleClicked(const QModelIndex&)
{
    openCurrentEntry(ui->listWidget1);
}

void MainWindow::on_bt_delete_clicked()
{
    // isSeletAllFlag is passed by reference and becomes false only if the delete leaves the list
    // empty; a cancelled or partial delete keeps its value.
    deleteListEntries(ui->listWidget1, isSeletAllFlag, false);
}

void MainWindow::on_bt_selectall_clicked()
{
    toggleAllEntries(ui->listWidget1, isSeletAllFlag);
}

// Blocks until the dialog closes. Cancelling gives an empty list, for which addFilesToList adds
// nothing and shows no notice.
QStringList MainWindow::askFilesToAdd(ThumbnailList kind)
{
    QFileDialog dialog(this, QString(), SaveFolderPath, QString());
    dialog.resize(240, 320);
    dialog.setNameFilters(addFileNameFilters(kind));
    dialog.setViewMode(QFileDialog::List);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// Each path takes exactly one branch, and a rejected one does not stop the rest. Names are
// collected during the loop, so ten unreadable files give one notice naming all ten.
void MainWindow::addFilesToList(const QStringList& files, ThumbnailList kind)
{
    QStringList unreadable;
    QStringList otherKind;
    for (const QString& path : files) {
        const QFileInfo file(path);
        // Tested before the kind, so a folder or a missing path is reported as unreadable whatever
        // its suffix.
        if (!file.isFile() || !file.isReadable())
            unreadable << fileNameOfPath(path);
        else if (!isListFile(path, kind))
            otherKind << fileNameOfPath(path);
        else if (kind == ThumbnailList::Image)
            addToImageList(path, fileNameOfPath(path));
        else
            addToPdfImageList(path, fileNameOfPath(path));
    }
    if (!otherKind.isEmpty()) {
        showNotice(
            kind == ThumbnailList::Pdf
                ? QT_TRANSLATE_NOOP("MainWindow", "Not added, Multi-pdf pages are JPEG pictures: %1")
                : QT_TRANSLATE_NOOP("MainWindow", "Not added, the list does not show this kind of file: %1"),
            otherKind.join(", "));
    }
    if (!unreadable.isEmpty())
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Not added, the file cannot be read: %1"),
                   unreadable.join(", "));
}

void MainWindow::addFilesToImageList(const QStringList& files)
{
    addFilesToList(files, ThumbnailList::Image);
}

void MainWindow::on_bt_addfile_clicked()
{
    addFilesToImageList(askFilesToAdd(ThumbnailList::Image));
}
