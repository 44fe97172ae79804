// SPDX-License-Identifier: GPL-3.0-or-later
// Output file names of the capture command, the exports and the merge.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "capture/file_naming.h"
#include "ui_mainwindow.h"

QString MainWindow::getNameForFile(int type)
{
    return fileNameStem(type, ui->customTextEdit->text(), ui->numTextEdit->text(), fNumIndex,
                        QDateTime::currentDateTime());
}

QString MainWindow::getPath_NameByFolder()
{
    return nameByFolderPath(SaveFolderPath, ui->customTextEdit->text());
}

void MainWindow::continueRunningNumbers()
{
    fNumIndex = nextRunningNumber(SaveFolderPath, ui->customTextEdit->text());
    ui->numTextEdit->setText(QString::number(fNumIndex));
}
