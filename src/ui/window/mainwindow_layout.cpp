// SPDX-License-Identifier: GPL-3.0-or-later
// Filling the side-panel pages, the bottom bar's highlight and the mode
// switching. The option slots are in mainwindow_options.cpp.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "app/option_tables.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "window/icon_resources.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QIntValidator>

namespace {

// Registers the icons as soon as the window's code is linked in, before any
// setupUi() looks for them.
const bool iconsRegistered = (initUiResources(), true);

const char* const kTransparentToolButton = "QToolButton{background-color: rgba(255, 255, 255, 0);}";
// The countdown on a dark box: readable over a white page and a black desk.
const char* const kCountdown =
    "background-color: rgba(0, 0, 0, 200); color: rgb(66, 247, 255); border-radius: 8px;";
const char* const kHighlightedModeButton = "QToolButton{background-color: #C0E5F0;}";
// The open list of a drop-down: the side panel's grey background would
// otherwise also paint the highlighted entry, under white text.
const char* const kDropDownList =
    "QComboBox { selection-background-color: rgb(21, 101, 192); selection-color: rgb(255, 255, 255); }"
    "QComboBox QAbstractItemView { background-color: rgb(255, 255, 255); color: rgb(0, 0, 0);"
    " selection-background-color: rgb(21, 101, 192); selection-color: rgb(255, 255, 255); }";

void appendTranslated(QComboBox* box, const char* item)
{
    box->addItem(QCoreApplication::translate("MainWindow", item));
}

void appendItems(QComboBox* box, const OptionItems& items)
{
    for (const OptionItem& item : items) {
        appendTranslated(box, item.english);
    }
}

void appendItems(QComboBox* box, const std::vector<const char*>& items)
{
    for (const char* item : items) {
        appendTranslated(box, item);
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
    ui->wiseTimeLabel->setStyleSheet(kCountdown);
    for (QToolButton* button : {ui->Bt_LeftRotate, ui->Bt_RightRotate, ui->Bt_ZoomIn, ui->Bt_ZoomOut,
                                ui->Bt_TrueSize, ui->Bt_BestSize}) {
        button->setStyleSheet(kTransparentToolButton);
    }
    // A list's own style sheet outranks those of the panels around it.
    for (QComboBox* box : findChildren<QComboBox*>()) {
        box->setStyleSheet(kDropDownList);
    }
}

// The bottom bar's buttons are as wide as their texts need in the current
// language (and no narrower than a thumb), so that the window's smallest width
// shows every text whole (a narrower window narrows the mode buttons); Export
// shows its text beside the icon, which its height holds.
void MainWindow::fitButtonTexts()
{
    const QList<QToolButton*> modeButtons = {ui->bt_document, ui->bt_multipdf,  ui->bt_merge,
                                             ui->bt_record,   ui->bt_assistcam, ui->bt_set};
    for (QToolButton* button : modeButtons + QList<QToolButton*>{ui->bt_wiseCaptrue, ui->bt_captrue}) {
        button->setMinimumWidth(qMax(button->sizeHint().width(), 64));
    }
    narrowModeButtons(modeButtons, width());
    ui->bt_exportpdf->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void MainWindow::SetDocumentModeUI()
{
    for (const ImageFormat& format : imageFormats()) {
        appendTranslated(ui->formatComBox, format.item);
    }
    appendItems(ui->cropComBox, cropModeItems());
    appendItems(ui->colorComBox, colorModeItems());
    appendItems(ui->nameComBox, nameTypeItems());

    ui->barcodeRadioBt->setEnabled(false);
    ui->qrcodeRadioBt->setEnabled(false);

    ui->numTextEdit->setValidator(new QIntValidator(0, 100000, ui->numTextEdit));
    ui->numTextEdit->setText(QString::number(fNumIndex));
    const bool numbered = fNameType == NameType::Number;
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
    // A page is decoded to fit its label and shown centred, never stretched.
    for (QLabel* label : {ui->labelPage1, ui->labelPage2, ui->labelPage3, ui->labelPage4}) {
        label->setAlignment(Qt::AlignCenter);
    }
    // Two pages is the default.
    ui->labelPage3->setEnabled(false);
    ui->labelPage4->setEnabled(false);
}

void MainWindow::SetRecordModeUI()
{
    for (const RecordFormat& format : recordFormats()) {
        appendTranslated(ui->v_formatComBox, format.item);
    }
    appendItems(ui->v_nameComBox, recordNameItems());
    ui->Bt_StopRec->setEnabled(false);
    useDesignedPixelSize(ui->v_TimeLable);
}

void MainWindow::SetAssistcamModeUI()
{
    appendItems(ui->positionComBox, assistPositionItems());
    appendItems(ui->sizeComBox, assistSizeItems());
    // The picture at its own size ("1.0") is the default.
    ui->sizeComBox->setCurrentIndex(1);
    ui->bt_cam2_off->setEnabled(false);
    ui->camTwoLabel->setAllowedArea([this] { return camItem ? camItem->getShowGeometry() : QRect(); });
}

void MainWindow::SetSettingModeUI()
{
    appendItems(ui->languageComBox, languageItems());
    ui->qualitySlider->setValue(ImgQuality);
    // The folder is chosen with "Select"; a typed path would go unchecked.
    ui->savepathLineEdit->setReadOnly(true);
    showSaveFolder();
    addAboutButton();
}

void MainWindow::SetBottomFunWidgetBtStyle(int mode)
{
    QToolButton* highlighted = nullptr;
    switch (mode) {
    case FunctionMode::Document:
        highlighted = ui->bt_document;
        break;
    case FunctionMode::Multipdf:
        highlighted = ui->bt_multipdf;
        break;
    case FunctionMode::Record:
        highlighted = ui->bt_record;
        break;
    case FunctionMode::MergeImage:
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
    showMode(ui, this, FunctionMode::Document);
}

void MainWindow::on_bt_multipdf_clicked()
{
    showMode(ui, this, FunctionMode::Multipdf);
}

void MainWindow::on_bt_record_clicked()
{
    showMode(ui, this, FunctionMode::Record);
}

void MainWindow::on_bt_merge_clicked()
{
    showMode(ui, this, FunctionMode::MergeImage);
}

void MainWindow::on_bt_set_clicked()
{
    isSettingFlag = !isSettingFlag;
    ui->stackedWidget->setCurrentIndex(isSettingFlag ? FunctionMode::Setting : currentFunMode);
    isAssistcamFlag = false;
}

void MainWindow::on_bt_assistcam_clicked()
{
    isAssistcamFlag = !isAssistcamFlag;
    ui->stackedWidget->setCurrentIndex(isAssistcamFlag ? FunctionMode::Assistcam : currentFunMode);
    isSettingFlag = false;
}
