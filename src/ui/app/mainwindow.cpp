// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/mainwindow.h"

#include "app/globals.h"
#include "app/log.h"
#include "app/paths.h"
#include "app/settings.h"
#include "capture/stale_temporaries.h"
#include "capture/text_layer_queue.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "view/gr_shapeitem.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QTimer>

namespace {

QString settingsPath()
{
    return documentsFolder() + "/scanner.ini";
}

// Writes the options; the first failure is logged and, while there is a
// window to show it, told on the notice.
void storeSettings(MainWindow* window, const QString& path)
{
    // Kept for the whole run: after one failure later calls still try to write, but stay silent.
    static bool reported = false;
    if (writecfgini(path) || reported) {
        return;
    }
    reported = true;
    if (window) {
        window->showNotice(
            QT_TRANSLATE_NOOP("MainWindow",
                              "The settings cannot be saved: the settings file is not writable"),
            path);
    } else {
        logText("settings: cannot write " + path);
    }
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(new Ui_MainWindow)
{
    ui->setupUi(this);
    isLoadFormFinish = false;
    tellLogFailure();

    const QString iniPath = settingsPath();
    qDebug() << "settings path" << iniPath;
    logText("start scanner");

    SaveFolderPath = defaultSaveFolder();
    if (QFileInfo::exists(iniPath)) {
        readcfgini(iniPath);
    }
    SaveFolderPath = usableSaveFolder(SaveFolderPath);
    logText(SaveFolderPath);
    for (const QString& leftover : removeStaleTemporaries(SaveFolderPath)) {
        logText("removed the leftover of a killed capture: " + leftover);
    }
    resumeTextLayers();
    // Written at once: a first start creates the file, a damaged one is
    // mended, and a file that cannot be written is found while it can be said.
    storeSettings(this, iniPath);
    const StoredOptions stored = currentOptions();
    setupRecorder();

    createWiseCaptrue();
    UiLayoutPro();

    // Filling the option lists stored their first entries.
    applyOptions(stored);
    ui->formatComBox->setCurrentIndex(fImgformat);
    ui->cropComBox->setCurrentIndex(cutMode);
    ui->colorComBox->setCurrentIndex(colorMode);
    ui->nameComBox->setCurrentIndex(fNameType);
    continueRunningNumbers();
    ui->languageComBox->setCurrentIndex(sLanguage);
    ui->v_formatComBox->setCurrentIndex(recordFormatIndex(fRecformat));
    on_qualitySlider_valueChanged(ImgQuality);
    on_searchableCheckBox_clicked(isSearchablePdf);
    updateUiLanguage();

    // The camera opens once its probe reports; the poll notices cameras that
    // come and go.
    getAndOpenCamera();
    timer = new QTimer(this);
    timer->stop();
    timer->setInterval(2000);
    connect(timer, &QTimer::timeout, this, &MainWindow::on_timer_timeout);
    timer->start();

    logText("scanner run ...");
    isLoadFormFinish = true;
}

MainWindow::~MainWindow()
{
    setLogFailureHandler(nullptr);
    storeSettings(nullptr, settingsPath());
    timer->stop();
    stopWiseCaptrue();
    cancelExportAtQuit();
    closeRecorder();
    releaseCameras();
    closePanelPort();
    // PDF stills are complete already; their text layers are worth a short wait.
    if (!waitForTextLayers(15000)) {
        logText(
            "text layer: quitting before every PDF still got its text layer; the next start makes the rest");
    }
    delete ui;
    // The scene has no parent: it goes with the view that showed it.
    delete scene;
}

void MainWindow::UiLayoutPro()
{
    makeTopScrollable();
    qDebug() << "displayWidget->width() :" << ui->CamWidget->width();
    qDebug() << "displayWidget->height() :" << ui->CamWidget->height();

    scene = new QGraphicsScene();
    scene->setSceneRect(0, 0, SceneShowWidth, SceneShowHeight);
    camItem = new Gr_CamItem();
    shapeItem = new Gr_ShapeItem();
    scene->addItem(camItem);
    scene->addItem(shapeItem);
    camItem->setPos(0, 0);
    shapeItem->setPos(0, 0);

    ui->graphicsView->setRenderHint(QPainter::Antialiasing);
    ui->graphicsView->setWindowFlags(Qt::FramelessWindowHint);
    ui->graphicsView->setScene(scene);

    ui->camTwoLabel->hide();
    ui->camTwoLabel->setScaledContents(true);
    ui->manualCutLabel->hide();
    ui->wiseTimeLabel->hide();

    setupSaveFolderRow();
    SetToolWidgetBtStyle();
    SetDocumentModeUI();
    SetMultipdfModeUI();
    SetMergeImageModeUI();
    SetRecordModeUI();
    SetAssistcamModeUI();
    SetSettingModeUI();
    CreatListWidgetMenu();
    fitIntoScreen();
    connectManualRect();
    setupKeys();

    ui->stackedWidget->setCurrentIndex(FunctionMode::Document);
    SetBottomFunWidgetBtStyle(FunctionMode::Document);
    currentFunMode = FunctionMode::Document;
    isSettingFlag = false;
    isAssistcamFlag = false;
}

void MainWindow::fitPreviewToDisplay()
{
    // The view is resized before its size is read back, so callers must run this before passing
    // the scene size to setSceneRect().
    ui->graphicsView->setGeometry(0, 0, ui->displayWidget->width(), ui->displayWidget->height());
    SceneShowWidth = ui->graphicsView->width();
    SceneShowHeight = ui->graphicsView->height();
}

void MainWindow::centreInDisplay(QWidget* widget)
{
    widget->move((ui->displayWidget->width() - widget->width()) / 2,
                 (ui->displayWidget->height() - widget->height()) / 2);
}

void MainWindow::showEvent(QShowEvent*)
{
    // Once shown, the screen and the window manager's frame are known.
    if (!placedOnScreen) {
        placedOnScreen = true;
        fitIntoScreen();
    }
    fitPreviewToDisplay();
    if (op_width > 0 && op_height > 0) {
        scene->setSceneRect(0, 0, SceneShowWidth, SceneShowHeight);
        ui->graphicsView->toSuitable();
    }
    placeManualRect();
}

void MainWindow::resizeEvent(QResizeEvent*)
{
    fitButtonTexts();
    scrollTopWhenSmall();
    fitPreviewToDisplay();
    qDebug() << "resizeEvent->SceneShowWidth:" << SceneShowWidth;
    qDebug() << "resizeEvent->SceneShowHeight:" << SceneShowHeight;
    placeManualRect();
    placeNotice();
    if (op_width < 1 || op_height < 1) {
        return;
    }
    scene->setSceneRect(0, 0, SceneShowWidth, SceneShowHeight);
    ui->graphicsView->toSuitable();
    centreInDisplay(ui->wiseTimeLabel);
    if (isOpenAssistCam) {
        ui->camTwoLabel->move(camItem->getShowGeometry().topLeft());
    }
}
