// SPDX-License-Identifier: GPL-3.0-or-later
// The "Searchable PDF" option: one setting, a box on the Document page and
// one on the Multi-pdf page, always showing the same.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::on_searchableCheckBox_clicked(bool checked)
{
    isSearchablePdf = checked;
    ui->searchableCheckBox->setChecked(checked);
    ui->searchableCheckBox2->setChecked(checked);
}

void MainWindow::on_searchableCheckBox2_clicked(bool checked)
{
    on_searchableCheckBox_clicked(checked);
}
