#pragma once

// The one main window. Its member functions live with the subsystem that
// gives them their behaviour (mainwindow_*.cpp in each folder); each block
// below names the folder that defines it.

#include <QMainWindow>
#include <QStringList>

class QGraphicsScene;
class QTimer;
class Gr_CamItem;
class Gr_ShapeItem;
class CamParams;
class Recorder;
class Ui_MainWindow;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // src/app: lifecycle
    void UiLayoutPro();

    // src/ui: page filling, highlight and language
    void SetToolWidgetBtStyle();
    void SetDocumentModeUI();
    void SetMultipdfModeUI();
    void SetMergeImageModeUI();
    void SetRecordModeUI();
    void SetAssistcamModeUI();
    void SetSettingModeUI();
    void SetBottomFunWidgetBtStyle(int mode);
    void updateUiLanguage();

    // src/camera: discovery and opening

    // src/capture: capture command

    // src/modes: lists and workflows

public slots:
    // src/app
    bool eventFilter(QObject* watched, QEvent* event) override;
    void on_timer_timeout();

    // src/ui
    void on_bt_document_clicked();
    void on_bt_multipdf_clicked();
    void on_bt_record_clicked();
    void on_bt_merge_clicked();
    void on_bt_set_clicked();
    void on_bt_assistcam_clicked();
    void on_formatComBox_currentIndexChanged(int index);
    void on_cropComBox_currentIndexChanged(int index);
    void on_colorComBox_currentIndexChanged(int index);
    void on_nameComBox_currentIndexChanged(int index);
    void on_barCheckBox_clicked(bool checked);
    void on_barcodeRadioBt_clicked(bool checked);
    void on_qrcodeRadioBt_clicked(bool checked);
    void on_TrimCheckBox_clicked(bool checked);
    void on_twoPageRadioBt_clicked(bool checked);
    void on_threePageRadioBt_clicked(bool checked);
    void on_fourPageRadioBt_clicked(bool checked);
    void on_verticalRadioBt_clicked(bool checked);
    void on_horizontalRadioBt_clicked(bool checked);
    void on_qualitySlider_valueChanged(int value);
    void on_bt_selectpath_clicked();
    void on_bt_openpath_clicked();
    void on_languageComBox_currentIndexChanged(int index);

    // src/record: options that start-up relies on
    void on_v_formatComBox_currentIndexChanged(int index);
    void on_v_nameComBox_currentIndexChanged(int index);

    // src/camera

    // src/view: view tool bar
    void on_Bt_LeftRotate_clicked();
    void on_Bt_RightRotate_clicked();
    void on_Bt_ZoomIn_clicked();
    void on_Bt_ZoomOut_clicked();
    void on_Bt_TrueSize_clicked();
    void on_Bt_BestSize_clicked();

    // src/capture

    // src/modes

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitPreviewToDisplay();
    void centreInDisplay(QWidget* widget);

    Ui_MainWindow* ui = nullptr;
    QGraphicsScene* scene = nullptr;
    Gr_CamItem* camItem = nullptr;
    Gr_ShapeItem* shapeItem = nullptr;
    CamParams* camParams = nullptr;
    Recorder* recorder = nullptr;
    QTimer* timer = nullptr;
    QStringList resList;
    QStringList fpsList;
};
