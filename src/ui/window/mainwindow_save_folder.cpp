// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the save folder, shown under the image list with an "Open
// folder" action, and chosen on the Setting page.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "ui_mainwindow.h"
#include "window/message_text.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QUrl>

void MainWindow::setupSaveFolderRow()
{
    // The action gets no text here; showSaveFolder() supplies it in the current language, so that
    // must run after this setup before the button reads properly.
    openFolderAction = new QAction(this);
    openFolderAction->setObjectName("actionOpenFolder");
    connect(openFolderAction, &QAction::triggered, this, &MainWindow::openSaveFolder);

    auto* row = new QWidget(ui->ImgListwidget);
    row->setObjectName("saveFolderWidget");
    row->setFixedSize(200, 26);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 0, 0, 0);
    layout->setSpacing(2);
    saveFolderLabel = new QLabel(row);
    saveFolderLabel->setObjectName("saveFolderLabel");
    auto* open = new QToolButton(row);
    open->setObjectName("bt_openfolder");
    // The button takes its text, tool tip and click from the action, so updating the action is
    // enough.
    open->setDefaultAction(openFolderAction);
    open->setAutoRaise(true);
    // The stretch of 1 gives the label all the width the button leaves in the fixed 200 pixels.
    layout->addWidget(saveFolderLabel, 1);
    layout->addWidget(open);
    ui->ImgListwidget->layout()->addWidget(row);
}

// The folder's own name where there is room, the whole path in the tool tips.
void MainWindow::showSaveFolder()
{
    const QString path = QDir::toNativeSeparators(SaveFolderPath);
    ui->savepathLineEdit->setText(SaveFolderPath);
    ui->savepathLineEdit->setToolTip(path);
    ui->savepathLineEdit->setCursorPosition(0);
    // The setting page can be filled before the row exists. The label and openFolderAction are
    // created together, so this one test covers both.
    if (!saveFolderLabel) {
        return;
    }
    const QString name = QDir(SaveFolderPath).dirName();
    // A label of 10 pixels or less has no useful width yet, so the name is shortened to fit 100
    // instead; a label 150 wide uses its 150.
    const int room = saveFolderLabel->width() > 10 ? saveFolderLabel->width() : 100;
    saveFolderLabel->setText(saveFolderLabel->fontMetrics().elidedText(name, Qt::ElideMiddle, room));
    saveFolderLabel->setToolTip(path);
    openFolderAction->setText(messageText(QT_TRANSLATE_NOOP("MainWindow", "Open folder")));
    openFolderAction->setToolTip(
        messageText(QT_TRANSLATE_NOOP("MainWindow", "Open the save folder %1")).arg(path));
}

void MainWindow::openSaveFolder()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(SaveFolderPath));
}

void MainWindow::chooseSaveFolder(const QString& folder)
{
    // Stored first, since showSaveFolder() reads the path from here.
    SaveFolderPath = folder;
    continueRunningNumbers();
    showSaveFolder();
}

void MainWindow::on_bt_selectpath_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, messageText(QT_TRANSLATE_NOOP("MainWindow", "Select the save folder")), SaveFolderPath,
        QFileDialog::ShowDirsOnly);
    // Cancelling the dialog returns an empty string, and the present folder and its numbering then
    // stay as they are.
    if (!folder.isEmpty()) {
        chooseSaveFolder(folder);
    }
}

void MainWindow::on_bt_openpath_clicked()
{
    openSaveFolder();
}
