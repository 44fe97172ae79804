#pragma once

// The one main window. Its member functions live with the subsystem that
// gives them their behaviour (mainwindow_*.cpp in each folder); each block
// below names the folder that defines it.

#include "buttons/panel_keys.h"

#include <QMainWindow>
#include <QStringList>

class QGraphicsScene;
class QTimer;
class Gr_CamItem;
class Gr_ShapeItem;
class CamParams;
class Recorder;
class Ui_MainWindow;
struct CaptureJob;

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

    // src/ui: notices. A short text over the preview that goes by itself, for
    // work that wrote nothing or went wrong; source is the English text
    // (marked with QT_TRANSLATE_NOOP("MainWindow", ...)), shown in the
    // interface language and logged in English with the detail. A source
    // with "%1" shows the detail there (e.g. the files concerned).
    void showNotice(const char* source, const QString& detail = QString());
    // The notice on show, or empty when none is.
    QString currentNotice() const;

    // src/camera: discovery and opening
    void getAndOpenCamera();
    void addInsertResolution(QString fps);
    void CheckPhotoIsNeedInsert(int width, int height);
    void GetActualOpenResolution(int& width, int& height);
    void ChangeResolution(QString text);
    // Shutdown: closes both cameras and frees their capture threads.
    void releaseCameras();

    // src/buttons: the key panel. Opens the first panel port (closing and
    // releasing the previous one); closePanelPort runs at shutdown too.
    void openPanelPort();
    void closePanelPort();
    void runPanelKey(PanelKey key);

    // src/capture: capture command
    QString getNameForFile(int type);
    QString getPath_NameByFolder();
    void CalculateImgManualCutRect(int& x, int& y, int& w, int& h);
    void addMultiCropImgToList(QString path, int funMode);
    bool ImageInsertPix(QString path);
    // Every file the last capture wrote, its own file first, and the number of
    // document areas it used: the pieces that addMultiCropImgToList lists.
    QStringList lastCaptureFiles;
    int lastCaptureAreas = 0;
    // The presses waiting for the worker, made at the first press; each is
    // listed by listCapture when its files are written.
    class CaptureQueue* captureQueue();
    void listCapture(const CaptureJob& job);
    class CaptureQueue* captures = nullptr;

    // src/autocapture: the page-turn worker, created at start-up and
    // switched off at shutdown
    void createWiseCaptrue();
    void stopWiseCaptrue();

    // src/modes: Merge image. One capture of the mode: the next page of the
    // set, and the merge once the set is complete.
    void MergeImageCaptruePro();
    void addMergePage(const QString& planned, const QString& page);
    // A set holding at least as many pages as the page count asks (the count
    // was lowered under it) is merged at once with the pages taken.
    void completeMergeSetIfFull();

    // src/record: the recorder, made at start-up and closed at shutdown
    void setupRecorder();
    void closeRecorder();
    QString getRecordPath();

    // src/modes: lists and workflows
    bool addToImageList(QString path, QString text);
    bool addToPdfImageList(QString path, QString text);
    void UpdateNumberIndex();
    void CreatListWidgetMenu();
    void MenuEventPro();
    // The eleven list-menu actions in creation order: image list "Open",
    // "Open a folder", "Delete", PDF list "Open", "Open a folder", "Delete",
    // image list "Select all", "Export PDF", PDF list "Insert photo",
    // "Shift up", "Shift down". retranslateListMenus sets their texts.
    QList<class QAction*> listMenuActions() const;
    void retranslateListMenus();
    // The add-file dialog's choice, and what the add-file buttons do with it.
    QStringList askFilesToAdd();
    void addFilesToImageList(const QStringList& files);
    void addFilesToPdfList(const QStringList& files);
    // The checked entries of list as one PDF named name in the save folder
    // (a free name when taken), then listed; the path written or empty.
    QString exportCheckedEntriesToPdf(class QListWidget* list, const QString& name);
    // A captured page into the PDF list at row, when its file exists.
    bool insertPdfPage(int row, const QString& path);
    // True, with a notice, for a picture whose header declares more pixels
    // than the lists decode; such a file is not added.
    bool refuseTooLargePicture(const QString& path);
    // The image list's "Export PDF" and the PDF list's "Insert photo".
    void exportImageListToPdf();
    void insertPhotoIntoPdfList();
    class QMenu* imageListMenu = nullptr;
    class QMenu* pdfListMenu = nullptr;
    class QAction* imageOpenAction = nullptr;
    class QAction* imageOpenFolderAction = nullptr;
    class QAction* imageDeleteAction = nullptr;
    class QAction* pdfOpenAction = nullptr;
    class QAction* pdfOpenFolderAction = nullptr;
    class QAction* pdfDeleteAction = nullptr;
    class QAction* imageSelectAllAction = nullptr;
    class QAction* imageExportPdfAction = nullptr;
    class QAction* pdfInsertPhotoAction = nullptr;
    class QAction* pdfShiftUpAction = nullptr;
    class QAction* pdfShiftDownAction = nullptr;

    // src/modes: the assist camera. The placement of the inset in main-frame
    // pixels; whether captures inset the assist picture; the capture's still
    // with it inset; the assist camera's own file beside the main one (when
    // on and not merged); and what follows when its thread ends while on.
    void CalculateCombinePos(int& ax, int& ay, int& aw, int& ah);
    bool insetsAssistPicture() const;
    void captureAssistFile(const QString& ext);
    void assistCameraStopped();
    void probeAssistCamera();
    bool assistCameraEnded = false;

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
    // src/capture: the "Searchable PDF" boxes of the Document and Multi-pdf
    // pages, one option shown twice.
    void on_searchableCheckBox_clicked(bool checked);
    void on_searchableCheckBox2_clicked(bool checked);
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
    void on_Bt_StartRec_clicked();
    void on_Bt_StopRec_clicked();
    void RecordResultEvent(bool result);
    void RecordEndedEvent(const QString& path);

    // src/camera
    void slImage(QImage image);
    void slImageTwo(QImage image);
    void ToGetResCountResult(int count);
    void ToGetResCountResult2(int count);
    void on_deviceComBox_currentIndexChanged(int index);
    void on_resolutionComBox_currentIndexChanged(const QString& text);
    void on_Bt_Focus_clicked();

    // src/buttons
    void receiveInfo();
    void panelPortError(int error);

    // src/view: view tool bar
    void on_Bt_LeftRotate_clicked();
    void on_Bt_RightRotate_clicked();
    void on_Bt_ZoomIn_clicked();
    void on_Bt_ZoomOut_clicked();
    void on_Bt_TrueSize_clicked();
    void on_Bt_BestSize_clicked();

    // src/capture
    void on_bt_captrue_clicked();
    // Handles events until every press so far is written and listed.
    void waitForCaptures();

    // src/autocapture
    void on_bt_wiseCaptrue_clicked();
    void wiseCaptrueEvent(bool capture);

    // src/modes
    void on_listWidget1_doubleClicked(const class QModelIndex& index);
    void on_bt_delete_clicked();
    void on_bt_selectall_clicked();
    void on_bt_addfile_clicked();
    void on_pdflistWidget_doubleClicked(const class QModelIndex& index);
    void on_bt_delete2_clicked();
    void on_bt_selectall2_clicked();
    void on_bt_addfile2_clicked();
    void on_bt_exportpdf_clicked();
    void on_checkBox_clicked(bool checked);
    void on_positionComBox_currentIndexChanged(int index);
    void on_sizeComBox_currentIndexChanged(int index);
    void on_bt_cam2_on_clicked();
    void on_bt_cam2_off_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // src/modes: the Merge image set's thumbnails and its merge step
    void showMergePage(int page, const QString& path);
    void clearMergePages(int fromPage);
    void completeMergeSet();
    void runMergeStep(const QString& output, const QStringList& pages);

    void fitPreviewToDisplay();
    void placeNotice();
    void centreInDisplay(QWidget* widget);
    void wiseCaptrueTick();
    void cancelWiseCountdown();
    void stopRecordClock();

    Ui_MainWindow* ui = nullptr;
    QGraphicsScene* scene = nullptr;
    Gr_CamItem* camItem = nullptr;
    Gr_ShapeItem* shapeItem = nullptr;
    CamParams* camParams = nullptr;
    Recorder* recorder = nullptr;
    int recTimerId = 0;
    int recSeconds = 0;
    QTimer* timer = nullptr;
    PanelKeyMatcher panelKeys;
    class QLabel* noticeLabel = nullptr;
    QTimer* noticeTimer = nullptr;
    QTimer* wiseTimer = nullptr;
    QStringList resList;
    QStringList fpsList;
};
