// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/globals.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"

// Stores the combo box choices as recording settings; name entry 0 gives RecordNameType::DateTime
// and disables the custom text, any later entry enables it.
void MainWindow::on_v_formatComBox_currentIndexChanged(int index)
{
    fRecformat = recordFormatAt(index);
}

void MainWindow::on_v_nameComBox_currentIndexChanged(int index)
{
    recordNameType = RecordNameType::DateTime + index;
    ui->v_customLabel->setEnabled(index != 0);
    ui->v_customTextEdit->setEnabled(index != 0);
}
