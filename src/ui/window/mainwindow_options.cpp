// SPDX-License-Identifier: GPL-3.0-or-later
// The slots that turn the option widgets of the Document, Merge image and
// Setting pages into the shared option state.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "barcode/barqrdecode.h"
#include "imaging/page_merge.h"
#include "ui_mainwindow.h"

// --- Document page options

void MainWindow::on_formatComBox_currentIndexChanged(int)
{
    // The row number itself is the stored format, so the list must keep the order in which
    // imageFormats() filled it.
    fImgformat = ui->formatComBox->currentIndex();
}

void MainWindow::on_cropComBox_currentIndexChanged(int)
{
    // A language change refills this list, so the slot runs for passing values too: with row 2
    // selected it sees -1, then 0, then 2 again.
    cutMode = ui->cropComBox->currentIndex();
    ui->manualCutLabel->setVisible(cutMode == CropMode::Manual);
}

void MainWindow::on_colorComBox_currentIndexChanged(int)
{
    colorMode = ui->colorComBox->currentIndex();
}

void MainWindow::on_TrimCheckBox_clicked(bool checked)
{
    // Follows clicked, which Qt emits for user action only; a setChecked() from code would leave
    // isDelBlackedge as it was.
    isDelBlackedge = checked;
}

void MainWindow::on_nameComBox_currentIndexChanged(int)
{
    fNameType = ui->nameComBox->currentIndex();

    // The rules are applied one after the other; each later one refines the
    // state the earlier ones left.
    if (fNameType == NameType::Number) {
        for (QWidget* w : {static_cast<QWidget*>(ui->customLabel), static_cast<QWidget*>(ui->customTextEdit),
                           static_cast<QWidget*>(ui->numLabel), static_cast<QWidget*>(ui->numTextEdit)}) {
            w->setEnabled(true);
        }
    } else {
        ui->numLabel->setEnabled(false);
        ui->numTextEdit->setEnabled(false);
    }
    // Every block must work from any earlier state, as the fields keep what the previous choice
    // left. Going from DateTime to ByFolder, the first else turns the number pair off and the
    // ByFolder block turns the custom pair, which DateTime had disabled, back on.
    if (fNameType == NameType::Custom) {
        ui->customLabel->setEnabled(true);
        ui->customTextEdit->setEnabled(true);
        ui->numLabel->setEnabled(true);
        ui->numTextEdit->setEnabled(false);
    }
    if (fNameType == NameType::DateTime || fNameType == NameType::ByCode) {
        ui->customLabel->setEnabled(false);
        ui->customTextEdit->setEnabled(false);
        ui->numLabel->setEnabled(false);
        ui->numTextEdit->setEnabled(false);
    }
    if (fNameType == NameType::ByFolder) {
        ui->customLabel->setEnabled(true);
        ui->customTextEdit->setEnabled(true);
    }
    if (fNameType == NameType::ByCode) {
        ui->barcodeRadioBt->setEnabled(true);
        ui->qrcodeRadioBt->setEnabled(true);
        // Shows the kind already stored. setChecked() does not emit clicked, so the two radio
        // slots below do not run and BarQrCodeType stays untouched.
        if (BarQrCodeType == CodeKind::Barcode) {
            ui->barcodeRadioBt->setChecked(true);
        } else if (BarQrCodeType == CodeKind::QrCode) {
            ui->qrcodeRadioBt->setChecked(true);
        }
    } else {
        ui->barcodeRadioBt->setEnabled(false);
        ui->qrcodeRadioBt->setEnabled(false);
    }
}

void MainWindow::on_barcodeRadioBt_clicked(bool checked)
{
    if (checked) {
        BarQrCodeType = CodeKind::Barcode;
    }
}

void MainWindow::on_qrcodeRadioBt_clicked(bool checked)
{
    if (checked) {
        BarQrCodeType = CodeKind::QrCode;
    }
}

// --- Merge page options

void MainWindow::on_twoPageRadioBt_clicked(bool checked)
{
    if (checked) {
        mergePages = 2;
        ui->labelPage3->setEnabled(false);
        ui->labelPage4->setEnabled(false);
        // Lowering the count can make the pages already taken enough: with two of four present,
        // choosing two leaves nothing more to wait for. The new count is stored before this check.
        completeMergeSetIfFull();
    }
}

void MainWindow::on_threePageRadioBt_clicked(bool checked)
{
    if (checked) {
        mergePages = 3;
        ui->labelPage3->setEnabled(true);
        ui->labelPage4->setEnabled(false);
        completeMergeSetIfFull();
    }
}

void MainWindow::on_fourPageRadioBt_clicked(bool checked)
{
    if (checked) {
        // Four is the largest count, so this choice never lowers the target and needs no check for
        // a full set.
        mergePages = 4;
        ui->labelPage3->setEnabled(true);
        ui->labelPage4->setEnabled(true);
    }
}

void MainWindow::on_verticalRadioBt_clicked(bool checked)
{
    if (checked) {
        mergeDir = MergeDirection::Vertical;
    }
}

void MainWindow::on_horizontalRadioBt_clicked(bool checked)
{
    if (checked) {
        mergeDir = MergeDirection::Horizontal;
    }
}

// --- Setting page options

void MainWindow::on_qualitySlider_valueChanged(int value)
{
    // SetDocumentModeUI() also calls this directly with the stored quality, because a slider
    // already at that value would emit nothing and the label would stay unset. A value of 80 reads
    // "80%".
    ImgQuality = value;
    ui->jpgQualityLabel->setText(QString::number(value) + "%");
}
