// Filling the side-panel pages, the bottom bar's highlight, the mode switching
// and the slots that turn option widgets into the shared option state.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "window/icon_resources.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QIntValidator>
#include <QUrl>

namespace {

// Registers the icons as soon as the window's code is linked in, before any
// setupUi() looks for them.
const bool iconsRegistered = (initUiResources(), true);

const char* const kTransparentToolButton = "QToolButton{background-color: rgba(255, 255, 255, 0);}";
const char* const kHighlightedModeButton = "QToolButton{background-color: #C0E5F0;}";
// The open list of a drop-down: the side panel's grey background would
// otherwise also paint the highlighted entry, under white text.
const char* const kDropDownList =
    "QComboBox { selection-background-color: rgb(21, 101, 192); selection-color: rgb(255, 255, 255); }"
    "QComboBox QAbstractItemView { background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);"
    " selection-background-color: rgb(21, 101, 192); selection-color: rgb(255, 255, 255); }";

void appendTranslated(QComboBox* box, std::initializer_list<const char*> items)
{
    for (const char* item : items) {
        box->addItem(QCoreApplication::translate("MainWindow", item));
    }
}

// The countdown and the recording clock sit in boxes of fixed size made for
// a 36-pixel face (36 pt where a point is a pixel). On a 96-dpi screen 36 pt
// is a third larger and the texts would be cut off, so they keep that face.
void useDesignedPixelSize(QWidget* label)
{
    QFont font = label->font();
    font.setPixelSize(font.pointSize());
    label->setFont(font);
}

} // namespace

void MainWindow::SetToolWidgetBtStyle()
{
    useDesignedPixelSize(ui->wiseTimeLabel);
    for (QToolButton* button : {ui->Bt_LeftRotate, ui->Bt_RightRotate, ui->Bt_ZoomIn, ui->Bt_ZoomOut,
                                ui->Bt_TrueSize, ui->Bt_BestSize}) {
        button->setStyleSheet(kTransparentToolButton);
    }
    // A list's own style sheet outranks those of the panels around it.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        box->setStyleSheet(kDropDownList);
    }
}

void MainWindow::SetDocumentModeUI()
{
    appendTranslated(ui->formatComBox, {"JPG", "BMP", "PNG", "TIF", "PDF"});
    appendTranslated(ui->cropComBox, {"No crop", "Automatic crop", "Manual crop", "Multi-graph crop"});
    appendTranslated(ui->colorComBox, {"Original color", "Gray", "Binarization", "Document optimization"});
    appendTranslated(ui->nameComBox, {"No.", "Date and time", "Custom", "Name as folder", "Barcode number"});

    ui->barcodeRadioBt->setEnabled(false);
    ui->qrcodeRadioBt->setEnabled(false);

    ui->numTextEdit->setValidator(new QIntValidator(0, 100000, ui->numTextEdit));
    ui->numTextEdit->setText(QString::number(fNumIndex));
    const bool numbered = fNameType == 0;
    ui->numLabel->setEnabled(numbered);
    ui->numTextEdit->setEnabled(numbered);

    ui->barCheckBox->hide();
    on_qualitySlider_valueChanged(ImgQuality);
}

void MainWindow::SetMultipdfModeUI()
{
    ui->listWidget1->setAttribute(Qt::WA_MacShowFocusRect, false);
    ui->pdflistWidget->setAttribute(Qt::WA_MacShowFocusRect, false);
}

void MainWindow::SetMergeImageModeUI()
{
    for (QLabel* label : {ui->labelPage1, ui->labelPage2, ui->labelPage3, ui->labelPage4}) {
        label->setScaledContents(true);
    }
    // Two pages is the default.
    ui->labelPage3->setEnabled(false);
    ui->labelPage4->setEnabled(false);
}

void MainWindow::SetRecordModeUI()
{
    appendTranslated(ui->v_formatComBox, {"MOV", "AVI", "MP4"});
    appendTranslated(ui->v_nameComBox, {"Date and time", "Custom", "Name as folder"});
    ui->Bt_StopRec->setEnabled(false);
    useDesignedPixelSize(ui->v_TimeLable);
}

void MainWindow::SetAssistcamModeUI()
{
    appendTranslated(ui->positionComBox,
                     {"Free", "Upper left", "Upper right", "Middle", "Bottom left", "Bottom right"});
    appendTranslated(ui->sizeComBox, {"0.8", "1.0", "1.2", "1.5", "1.8", "2.0", "2.5"});
    ui->sizeComBox->setCurrentIndex(1);
    ui->bt_cam2_off->setEnabled(false);
    ui->camTwoLabel->setAllowedArea([this] { return camItem ? camItem->getShowGeometry() : QRect(); });
}

void MainWindow::SetSettingModeUI()
{
    appendTranslated(ui->languageComBox, {"English", "中文"});
    ui->qualitySlider->setValue(ImgQuality);
    // The folder is chosen with "Select"; a typed path would go unchecked.
    ui->savepathLineEdit->setReadOnly(true);
    ui->savepathLineEdit->setText(SaveFolderPath);
}

void MainWindow::SetBottomFunWidgetBtStyle(int mode)
{
    QToolButton* highlighted = nullptr;
    switch (mode) {
    case Document:
        highlighted = ui->bt_document;
        break;
    case Multipdf:
        highlighted = ui->bt_multipdf;
        break;
    case Record:
        highlighted = ui->bt_record;
        break;
    case MergeImage:
        highlighted = ui->bt_merge;
        break;
    default:
        // The overlay pages leave the mode's highlight where it is.
        return;
    }
    for (QToolButton* button :
         {ui->bt_document, ui->bt_multipdf, ui->bt_merge, ui->bt_record, ui->bt_set, ui->bt_assistcam}) {
        button->setStyleSheet(button == highlighted ? kHighlightedModeButton : "");
    }
}

// --- Function modes and the two overlay pages

namespace {

void showMode(Ui_MainWindow* ui, MainWindow* window, int mode)
{
    ui->stackedWidget->setCurrentIndex(mode);
    window->SetBottomFunWidgetBtStyle(mode);
    currentFunMode = mode;
    isSettingFlag = false;
    isAssistcamFlag = false;
}

} // namespace

void MainWindow::on_bt_document_clicked()
{
    showMode(ui, this, Document);
}

void MainWindow::on_bt_multipdf_clicked()
{
    showMode(ui, this, Multipdf);
}

void MainWindow::on_bt_record_clicked()
{
    showMode(ui, this, Record);
}

void MainWindow::on_bt_merge_clicked()
{
    showMode(ui, this, MergeImage);
}

void MainWindow::on_bt_set_clicked()
{
    isSettingFlag = !isSettingFlag;
    ui->stackedWidget->setCurrentIndex(isSettingFlag ? int(Setting) : currentFunMode);
    isAssistcamFlag = false;
}

void MainWindow::on_bt_assistcam_clicked()
{
    isAssistcamFlag = !isAssistcamFlag;
    ui->stackedWidget->setCurrentIndex(isAssistcamFlag ? int(Assistcam) : currentFunMode);
    isSettingFlag = false;
}

// --- Document page options

void MainWindow::on_formatComBox_currentIndexChanged(int)
{
    fImgformat = ui->formatComBox->currentIndex();
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_cropComBox_currentIndexChanged(int)
{
    cutMode = ui->cropComBox->currentIndex();
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
    ui->manualCutLabel->setVisible(cutMode == 2);
}

void MainWindow::on_colorComBox_currentIndexChanged(int)
{
    colorMode = ui->colorComBox->currentIndex();
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_TrimCheckBox_clicked(bool checked)
{
    isDelBlackedge = checked;
}

void MainWindow::on_nameComBox_currentIndexChanged(int)
{
    fNameType = ui->nameComBox->currentIndex();

    // The rules are applied one after the other; each later one refines the
    // state the earlier ones left.
    if (fNameType == 0) {
        for (QWidget* w : {static_cast<QWidget*>(ui->customLabel), static_cast<QWidget*>(ui->customTextEdit),
                           static_cast<QWidget*>(ui->numLabel), static_cast<QWidget*>(ui->numTextEdit)}) {
            w->setEnabled(true);
        }
    } else {
        ui->numLabel->setEnabled(false);
        ui->numTextEdit->setEnabled(false);
    }
    if (fNameType == 2) {
        ui->customLabel->setEnabled(true);
        ui->customTextEdit->setEnabled(true);
        ui->numLabel->setEnabled(true);
        ui->numTextEdit->setEnabled(false);
    }
    if (fNameType == 1 || fNameType == 4) {
        ui->customLabel->setEnabled(false);
        ui->customTextEdit->setEnabled(false);
        ui->numLabel->setEnabled(false);
        ui->numTextEdit->setEnabled(false);
    }
    if (fNameType == 3) {
        ui->customLabel->setEnabled(true);
        ui->customTextEdit->setEnabled(true);
    }
    if (fNameType == 4) {
        ui->barcodeRadioBt->setEnabled(true);
        ui->qrcodeRadioBt->setEnabled(true);
        if (BarQrCodeType == 0) {
            ui->barcodeRadioBt->setChecked(true);
        } else if (BarQrCodeType == 1) {
            ui->qrcodeRadioBt->setChecked(true);
        }
    } else {
        ui->barcodeRadioBt->setEnabled(false);
        ui->qrcodeRadioBt->setEnabled(false);
    }
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_barCheckBox_clicked(bool) {}

void MainWindow::on_barcodeRadioBt_clicked(bool checked)
{
    if (checked) {
        BarQrCodeType = 0;
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::on_qrcodeRadioBt_clicked(bool checked)
{
    if (checked) {
        BarQrCodeType = 1;
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

// --- Merge page options

void MainWindow::on_twoPageRadioBt_clicked(bool checked)
{
    if (checked) {
        mergePages = 2;
        ui->labelPage3->setEnabled(false);
        ui->labelPage4->setEnabled(false);
        completeMergeSetIfFull();
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::on_threePageRadioBt_clicked(bool checked)
{
    if (checked) {
        mergePages = 3;
        ui->labelPage3->setEnabled(true);
        ui->labelPage4->setEnabled(false);
        completeMergeSetIfFull();
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::on_fourPageRadioBt_clicked(bool checked)
{
    if (checked) {
        mergePages = 4;
        ui->labelPage3->setEnabled(true);
        ui->labelPage4->setEnabled(true);
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::on_verticalRadioBt_clicked(bool checked)
{
    if (checked) {
        mergeDir = 0;
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::on_horizontalRadioBt_clicked(bool checked)
{
    if (checked) {
        mergeDir = 1;
        ui->centralWidget->setFocus(Qt::OtherFocusReason);
    }
}

// --- Setting page options

void MainWindow::on_qualitySlider_valueChanged(int value)
{
    ImgQuality = value;
    ui->jpgQualityLabel->setText(QString::number(value) + "%");
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_bt_selectpath_clicked()
{
    const QString folder = QFileDialog::getExistingDirectory(this, "Select", "./", QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty()) {
        ui->savepathLineEdit->setText(folder);
        SaveFolderPath = folder;
    }
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

void MainWindow::on_bt_openpath_clicked()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(SaveFolderPath));
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}
