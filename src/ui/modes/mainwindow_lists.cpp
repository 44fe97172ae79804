// The image list (listWidget1): entries, delete, select, add file, opening,
// the running-number display and the context menus of both lists.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "modes/thumbnail_list.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QCursor>
#include <QFileDialog>
#include <QMenu>

bool MainWindow::addToImageList(QString path, QString text)
{
    if (thumbnailSourceFor(path) == path && refuseTooLargePicture(path))
        return false;
    return appendListEntry(ui->listWidget1, path, text, ThumbnailList::Image);
}

void MainWindow::UpdateNumberIndex()
{
    if (fNameType != 0)
        return;
    ui->numTextEdit->setText(QString::number(fNumIndex));
    ++fNumIndex;
}

void MainWindow::CreatListWidgetMenu()
{
    if (imageListMenu)
        return; // built once
    // Created in the order the language update sets their texts.
    imageOpenAction = new QAction(tr("Open"), this);
    imageOpenFolderAction = new QAction(tr("Open a folder"), this);
    imageDeleteAction = new QAction(tr("Delete"), this);
    pdfOpenAction = new QAction(tr("Open"), this);
    pdfOpenFolderAction = new QAction(tr("Open a folder"), this);
    pdfDeleteAction = new QAction(tr("Delete"), this);
    imageSelectAllAction = new QAction(tr("Select all"), this);
    imageExportPdfAction = new QAction(tr("Export PDF"), this);
    pdfInsertPhotoAction = new QAction(tr("Insert photo"), this);
    pdfShiftUpAction = new QAction(tr("Shift up"), this);
    pdfShiftDownAction = new QAction(tr("Shift down"), this);

    imageListMenu = new QMenu(this);
    imageListMenu->addAction(imageOpenAction);
    imageListMenu->addAction(imageOpenFolderAction);
    imageListMenu->addAction(imageDeleteAction);
    imageListMenu->addAction(imageSelectAllAction);
    imageListMenu->addAction(imageExportPdfAction);

    pdfListMenu = new QMenu(this);
    pdfListMenu->addAction(pdfOpenAction);
    pdfListMenu->addAction(pdfOpenFolderAction);
    pdfListMenu->addAction(pdfDeleteAction);
    pdfListMenu->addAction(pdfInsertPhotoAction);
    pdfListMenu->addAction(pdfShiftUpAction);
    pdfListMenu->addAction(pdfShiftDownAction);

    MenuEventPro();

    setUpThumbnailList(ui->listWidget1);
    setUpThumbnailList(ui->pdflistWidget);

    ui->listWidget1->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->pdflistWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->listWidget1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { imageListMenu->exec(QCursor::pos()); });
    connect(ui->pdflistWidget, &QWidget::customContextMenuRequested, this,
            [this](const QPoint&) { pdfListMenu->exec(QCursor::pos()); });
}

void MainWindow::MenuEventPro()
{
    connect(imageOpenAction, &QAction::triggered, this, [this] { openCurrentEntry(ui->listWidget1); });
    connect(imageOpenFolderAction, &QAction::triggered, this,
            [this] { openCurrentEntryFolder(ui->listWidget1, SaveFolderPath); });
    connect(imageDeleteAction, &QAction::triggered, this, [this] { on_bt_delete_clicked(); });
    connect(imageSelectAllAction, &QAction::triggered, this,
            [this] { setAllEntriesChecked(ui->listWidget1, true); });
    connect(imageExportPdfAction, &QAction::triggered, this, [this] { exportImageListToPdf(); });

    connect(pdfOpenAction, &QAction::triggered, this, [this] { openCurrentEntry(ui->pdflistWidget); });
    connect(pdfOpenFolderAction, &QAction::triggered, this,
            [this] { openCurrentEntryFolder(ui->pdflistWidget, SaveFolderPath); });
    connect(pdfDeleteAction, &QAction::triggered, this, [this] { on_bt_delete2_clicked(); });
    connect(pdfInsertPhotoAction, &QAction::triggered, this, [this] { insertPhotoIntoPdfList(); });
    connect(pdfShiftUpAction, &QAction::triggered, this,
            [this] { shiftCurrentEntry(ui->pdflistWidget, -1); });
    connect(pdfShiftDownAction, &QAction::triggered, this,
            [this] { shiftCurrentEntry(ui->pdflistWidget, 1); });
}

QList<QAction*> MainWindow::listMenuActions() const
{
    return {imageOpenAction,      imageOpenFolderAction, imageDeleteAction,    pdfOpenAction,
            pdfOpenFolderAction,  pdfDeleteAction,       imageSelectAllAction, imageExportPdfAction,
            pdfInsertPhotoAction, pdfShiftUpAction,      pdfShiftDownAction};
}

void MainWindow::retranslateListMenus()
{
    static const char* const texts[] = {
        QT_TR_NOOP("Open"),       QT_TR_NOOP("Open a folder"), QT_TR_NOOP("Delete"),
        QT_TR_NOOP("Open"),       QT_TR_NOOP("Open a folder"), QT_TR_NOOP("Delete"),
        QT_TR_NOOP("Select all"), QT_TR_NOOP("Export PDF"),    QT_TR_NOOP("Insert photo"),
        QT_TR_NOOP("Shift up"),   QT_TR_NOOP("Shift down")};
    const QList<QAction*> actions = listMenuActions();
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i])
            actions[i]->setText(tr(texts[i]));
    }
}

void MainWindow::on_listWidget1_doubleClicked(const QModelIndex&)
{
    openCurrentEntry(ui->listWidget1);
}

void MainWindow::on_bt_delete_clicked()
{
    deleteCheckedEntries(this, ui->listWidget1, isSeletAllFlag, false);
}

void MainWindow::on_bt_selectall_clicked()
{
    toggleAllEntries(ui->listWidget1, isSeletAllFlag);
}

QStringList MainWindow::askFilesToAdd()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.resize(240, 320);
    dialog.setNameFilters(addFileNameFilters());
    dialog.setViewMode(QFileDialog::List);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void MainWindow::addFilesToImageList(const QStringList& files)
{
    for (const QString& path : files) {
        if (hasAddableExtension(path))
            addToImageList(path, fileNameOfPath(path));
    }
}

void MainWindow::on_bt_addfile_clicked()
{
    addFilesToImageList(askFilesToAdd());
}
