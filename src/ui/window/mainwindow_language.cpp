// SPDX-License-Identifier: GPL-3.0-or-later
// The interface language: English or Chinese, chosen by sLanguage.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "app/option_tables.h"
#include "app/paths.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// The text is both the lookup key and the fallback: when no installed translator has an entry for
// it in the "MainWindow" context, it comes back unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// Keeps the translator installed for exactly as long as the update runs:
// texts set later pick their language themselves.
class ScopedTranslator
{
public:
    explicit ScopedTranslator(const QString& path)
    {
        if (translator.load(path)) {
            qDebug() << "load sucess";
        }
        // An empty translator changes nothing, so it is installed either way.
        QCoreApplication::installTranslator(&translator);
    }
    // Qt keeps only a pointer to the translator, so it is taken out before the member is
    // destroyed. This is also why the object must not be copied.
    ~ScopedTranslator() { QCoreApplication::removeTranslator(&translator); }
    ScopedTranslator(const ScopedTranslator&) = delete;
    ScopedTranslator& operator=(const ScopedTranslator&) = delete;

private:
    QTranslator translator;
};

// Qt's own texts (the buttons of message boxes, the file and folder choosers)
// follow the interface language through Qt's translation, installed for as
// long as the interface is Chinese.
void useQtTranslation(bool chinese)
{
    // Doubles as the record of the current state: non-null means that Qt's Chinese texts are
    // installed. A repeated call for the same language therefore returns at once.
    static QTranslator* installed = nullptr;
    if (chinese == (installed != nullptr)) {
        return;
    }
    if (!chinese) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
        return;
    }
    // The application object owns the translator, so one that is still installed at exit is
    // deleted with it.
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    // On failure installed stays null, so Qt's own texts remain as they were and the next call for
    // Chinese tries to load the file again.
    if (!translator->load("qtbase_zh_CN", folder)) {
        qDebug() << "no Qt translation qtbase_zh_CN in" << folder;
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
}

// Refills a list that already has items in the other language, keeping the
// selected index. The selection changes reach the list's slot as user choices
// would; the last one restores the previous index.
void refill(QComboBox* box, const OptionItems& items)
{
    // An empty list has not been set up yet. The page setup appends its items, so filling the list
    // here first would leave them in it twice.
    if (box->count() == 0) {
        return;
    }
    const int index = box->currentIndex();
    // With index 2 selected, the list's slot sees three changes: -1 from clear(), 0 when the first
    // item is added, and 2 from setCurrentIndex(). A slot must therefore cope with -1, and the
    // option it stores is right again only after the last step.
    box->clear();
    for (const OptionItem& item : items) {
        box->addItem(translated(sLanguage == Language::English ? item.english : item.chinese));
    }
    box->setCurrentIndex(index);
}

} // namespace

void MainWindow::updateUiLanguage()
{
    useQtTranslation(sLanguage == Language::Chinese);
    const ScopedTranslator translator(getLanguagePath() +
                                      (sLanguage == Language::Chinese ? "/lan_cn.qm" : "/lan_en.qm"));

    ui->bt_document->setText(translated("Document"));
    ui->bt_multipdf->setText(translated("Multi-pdf"));
    ui->bt_merge->setText(translated("Merge image"));
    ui->bt_record->setText(translated("Record"));
    ui->bt_assistcam->setText(translated("Assist cam"));
    ui->bt_set->setText(translated("Setting"));
    ui->bt_captrue->setText(translated("Captrue"));
    ui->bt_wiseCaptrue->setText(translated(isWiseCaptrue ? "Stop captrue" : "Start captrue"));
    ui->bt_selectpath->setText(translated("Select"));
    ui->bt_openpath->setText(translated("Open"));
    ui->bt_cam2_on->setText(translated("Open"));
    ui->bt_cam2_off->setText(translated("Close"));
    ui->checkBox->setText(translated("Camera image merging"));
    ui->TrimCheckBox->setText(translated("Trimming"));
    ui->searchableCheckBox->setText(translated("Searchable PDF"));
    ui->searchableCheckBox2->setText(translated("Searchable PDF"));
    ui->bt_exportpdf->setText(translated("Export"));
    ui->Bt_StartRec->setText(translated("Start"));
    ui->Bt_StopRec->setText(translated("Stop"));
    ui->formatGpBox->setTitle(translated("Format type"));
    ui->cropGpBox->setTitle(translated("Crop mode"));
    ui->colorGpBox->setTitle(translated("Effect mode"));
    ui->nameGpBox->setTitle(translated("Name type"));
    ui->customLabel->setText(translated("Custom"));
    ui->numLabel->setText(translated("No."));
    ui->barCheckBox->setText(translated("Barcode/QR code"));
    ui->barcodeRadioBt->setText(translated("Barcode"));
    ui->qrcodeRadioBt->setText(translated("QR code"));
    ui->v_formatGpBox->setTitle(translated("Video format"));
    ui->v_nameGpBox->setTitle(translated("Name type"));
    ui->v_customLabel->setText(translated("Custom"));
    ui->deviceGpBox->setTitle(translated("Device"));
    ui->resolutionGpBox->setTitle(translated("Resolution"));
    ui->jpgQualityGpBox->setTitle(translated("Jpg quality"));
    ui->savepathGpBox->setTitle(translated("Save path"));
    ui->languageGpBox->setTitle(translated("Language"));
    ui->setTipsLabel->setText(translated("Setting"));
    ui->positionGpBox->setTitle(translated("Merging position"));
    ui->cam2sizeGpBox->setTitle(translated("Size"));
    ui->cam2TipsLabel->setText(translated("Assist cam"));
    ui->bt_delete->setToolTip(translated("Delete"));
    ui->bt_delete2->setToolTip(translated("Delete"));
    ui->bt_selectall->setToolTip(translated("Select"));
    ui->bt_selectall2->setToolTip(translated("Select"));
    ui->bt_addfile->setToolTip(translated("Add file"));
    ui->bt_addfile2->setToolTip(translated("Add file"));
    ui->Bt_LeftRotate->setToolTip(translated("Rotate left"));
    ui->Bt_RightRotate->setToolTip(translated("Rotate right"));
    ui->Bt_ZoomIn->setToolTip(translated("Zoom in"));
    ui->Bt_ZoomOut->setToolTip(translated("Zoom out"));
    ui->Bt_Focus->setToolTip(translated("Focus"));
    ui->Bt_BestSize->setToolTip(translated("Screen adaption"));
    // A running countdown keeps its digit.
    if (!isTimerDoing) {
        ui->wiseTimeLabel->setText(translated("Wait for the next page..."));
    }
    if (aboutButton) {
        aboutButton->setText(translated("About"));
    }
    ui->pagesGpBox->setTitle(translated("Pages"));
    ui->orientGpBox->setTitle(translated("Orientation"));
    ui->verticalRadioBt->setText(translated("Vertical"));
    ui->horizontalRadioBt->setText(translated("Horizontal"));

    showSaveFolder();
    fitButtonTexts();
    // The eleven actions of the two list menus, while the translator is in.
    retranslateListMenus();

    refill(ui->cropComBox, cropModeItems());
    refill(ui->colorComBox, colorModeItems());
    refill(ui->nameComBox, nameTypeItems());
    refill(ui->v_nameComBox, recordNameItems());
    refill(ui->positionComBox, assistPositionItems());
    labelInterpolatedResolutions();
}

void MainWindow::on_languageComBox_currentIndexChanged(int index)
{
    if (!isLoadFormFinish) {
        return;
    }
    sLanguage = index;
    updateUiLanguage();
}
