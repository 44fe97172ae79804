// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one main window. Its member functions live with the subsystem that
// gives them their behaviour: each block below is one file, named in its
// heading, in the order of the folders (app, camera, view, capture, ui,
// modes, record, autocapture, buttons), with the members that file defines
// and the data members it chiefly works on.

#include "buttons/panel_keys.h"
#include "buttons/panel_traffic.h"
#include "capture/manual_rect.h"
#include "capture/still_options.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QGraphicsScene;
class QLabel;
class QListWidget;
class QMenu;
class QModelIndex;
class QPushButton;
class QScreen;
class QScrollArea;
class QTimer;
class QToolButton;
class Gr_CamItem;
class Gr_ShapeItem;
class CamParams;
class CaptureQueue;
class Recorder;
class Ui_MainWindow;
struct CaptureJob;
class PdfExportJob;
struct PdfExportResult;
class ListDeletion;
enum class ThumbnailList;

class MainWindow : public QMainWindow
{
    Q_OBJECT

    // --- src/ui/app/mainwindow.cpp: start-up, shutdown, the preview scene

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;
    void UiLayoutPro();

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

    // --- src/ui/app/mainwindow_about.cpp: the About box (F1, and a button on the Setting page)

public slots:
    void showAbout();

private:
    void addAboutButton();
    QPushButton* aboutButton = nullptr;

    // --- src/ui/camera/mainwindow_camera.cpp: discovery, opening, the 2000 ms poll

public:
    void getAndOpenCamera();
    void addInsertResolution(QString fps);
    void CheckPhotoIsNeedInsert(int width, int height);
    void GetActualOpenResolution(int& width, int& height);
    void ChangeResolution(QString text);
    // Marks the list's interpolated entries, in the interface language.
    void labelInterpolatedResolutions();
    // Shutdown: closes both cameras and frees their capture threads.
    void releaseCameras();

public slots:
    void on_timer_timeout();
    void slImage(QImage image);
    void ToGetResCountResult(int count);
    void ToGetResCountResult2(int count);
    void on_deviceComBox_currentIndexChanged(int index);
    void on_resolutionComBox_currentIndexChanged(const QString& text);
    void on_Bt_Focus_clicked();

private:
    CamParams* camParams = nullptr;
    QTimer* timer = nullptr;
    QStringList resList;
    QStringList fpsList;
    int interpolatedResolutions = 0; // the first entries of resList

    // --- src/ui/camera/mainwindow_no_picture.cpp: the preview without a picture

public:
    // The last frame goes: a neutral preview under "No picture" and the
    // reason (a QT_TRANSLATE_NOOP text), until a frame arrives again.
    void showNoPicture(const char* reason);
    bool previewHasNoPicture() const;
    // The no-picture state stands and the camera has no newer frame: what
    // a capture would save is not there.
    bool cameraGivesNoPicture() const;
    // The reason shown, in English; empty while a picture is shown.
    QString noPictureReason() const
    {
        return previewHasNoPicture() ? QString::fromUtf8(noPictureSource) : QString();
    }

private:
    void clearNoPicture();

    QLabel* noPictureLabel = nullptr;
    const char* noPictureSource = nullptr;
    qint64 noPictureFrameKey = 0; // the frame the camera held as the state began

    // --- src/ui/view/mainwindow_view.cpp: the view tool bar

public slots:
    void on_Bt_LeftRotate_clicked();
    void on_Bt_RightRotate_clicked();
    void on_Bt_ZoomIn_clicked();
    void on_Bt_ZoomOut_clicked();
    void on_Bt_TrueSize_clicked();
    void on_Bt_BestSize_clicked();

public:
    // The manual crop rectangle, kept in frame pixels: the overlay follows
    // the picture, and a capture cuts what the user marked on the page.
    void connectManualRect();
    const ManualCropRect& manualRect() const { return manualCrop; }

private:
    void keepManualRect();
    void placeManualRect();

    ManualCropRect manualCrop;

    // --- src/ui/capture/mainwindow_capture.cpp: the capture command

public slots:
    void on_bt_captrue_clicked();

public:
    // One press's notices and list entries, once its files are written.
    void listCapture(const CaptureJob& job);
    void giveBackUnusedNumbers(const CaptureJob& job);
    void CalculateImgManualCutRect(int& x, int& y, int& w, int& h);
    void addMultiCropImgToList(QString path, int funMode, int crop);

private:
    // A still uncropped at an interpolated resolution is enlarged to it by
    // the worker: the press's request learns to which size, turned.
    void planEnlargement(CaptureJob& job);
    // Why a still wrote nothing, or wrote it smaller than chosen.
    void showStillNotices(const CaptureJob& job);
    // Every file the last capture wrote, its own file first, and the number of
    // document areas it used: the pieces that addMultiCropImgToList lists.
    QStringList lastCaptureFiles;
    int lastCaptureAreas = 0;

    // --- src/ui/capture/mainwindow_capture_queue.cpp: the presses waiting for the worker

public:
    // Made at the first press; each press is listed by listCapture when its
    // files are written.
    CaptureQueue* captureQueue();

public slots:
    // Handles events until every press so far is written and listed.
    void waitForCaptures();

private:
    CaptureQueue* captures = nullptr;

    // --- src/ui/capture/mainwindow_naming.cpp: output file names

public:
    QString getNameForFile(int type);
    QString getPath_NameByFolder();
    // The running number goes on after the highest one taken in the save
    // folder: at start and when the folder changes.
    void continueRunningNumbers();

    // --- src/ui/capture/mainwindow_searchable.cpp: the "Searchable PDF" boxes of the
    // Document and Multi-pdf pages, one option shown twice

public slots:
    void on_searchableCheckBox_clicked(bool checked);
    void on_searchableCheckBox2_clicked(bool checked);

    // --- src/ui/window/mainwindow_layout.cpp: page filling, the bottom bar, mode switching

public:
    void SetToolWidgetBtStyle();
    void SetDocumentModeUI();
    void SetMultipdfModeUI();
    void SetMergeImageModeUI();
    void SetRecordModeUI();
    void SetAssistcamModeUI();
    void SetSettingModeUI();
    void SetBottomFunWidgetBtStyle(int mode);
    void fitButtonTexts();

public slots:
    void on_bt_document_clicked();
    void on_bt_multipdf_clicked();
    void on_bt_record_clicked();
    void on_bt_merge_clicked();
    void on_bt_set_clicked();
    void on_bt_assistcam_clicked();

    // --- src/ui/window/mainwindow_options.cpp: the option slots of the Document, Merge
    // image and Setting pages

public slots:
    void on_formatComBox_currentIndexChanged(int index);
    void on_cropComBox_currentIndexChanged(int index);
    void on_colorComBox_currentIndexChanged(int index);
    void on_TrimCheckBox_clicked(bool checked);
    void on_nameComBox_currentIndexChanged(int index);
    void on_barcodeRadioBt_clicked(bool checked);
    void on_qrcodeRadioBt_clicked(bool checked);
    void on_twoPageRadioBt_clicked(bool checked);
    void on_threePageRadioBt_clicked(bool checked);
    void on_fourPageRadioBt_clicked(bool checked);
    void on_verticalRadioBt_clicked(bool checked);
    void on_horizontalRadioBt_clicked(bool checked);
    void on_qualitySlider_valueChanged(int value);
    void on_bt_selectpath_clicked();
    void on_bt_openpath_clicked();

    // --- src/ui/window/mainwindow_screen.cpp: the window fits its screen at any scale

public:
    void fitIntoScreen();

private:
    void makeTopScrollable();
    void scrollTopWhenSmall();
    QScreen* currentScreen() const;
    // The largest window size the screen's available area holds.
    QSize screenRoom() const;
    void narrowModeButtons(const QList<QToolButton*>& modeButtons, int room);
    bool placedOnScreen = false;
    QSize designedMinimum;
    QScrollArea* topScroll = nullptr;

    // --- src/ui/window/mainwindow_keys.cpp: capture keys, Escape for an export or the countdown, Tab order

public:
    void setupKeys();

private:
    // Escape: enabled while an export or a countdown runs.
    void escapePressed();
    void updateEscapeKey();
    QAction* escapeKey = nullptr;

    // --- src/ui/window/mainwindow_save_folder.cpp: the save folder under the image list

public:
    void setupSaveFolderRow();
    // Shows SaveFolderPath wherever the window names it.
    void showSaveFolder();

public slots:
    void openSaveFolder();

public:
    // The save folder the user chose (the Select dialog, --save-folder):
    // numbering goes on from that folder's files.
    void chooseSaveFolder(const QString& folder);

private:
    QAction* openFolderAction = nullptr;
    QLabel* saveFolderLabel = nullptr;

    // --- src/ui/window/mainwindow_language.cpp: the interface language

public:
    void updateUiLanguage();

public slots:
    void on_languageComBox_currentIndexChanged(int index);

    // --- src/ui/window/mainwindow_notice.cpp: notices

public:
    // A short text over the preview that goes by itself, for work that wrote
    // nothing or went wrong; source is the English text (marked with
    // QT_TRANSLATE_NOOP("MainWindow", ...)), shown in the interface language
    // and logged in English with the detail. A source with "%1" shows the
    // detail there (e.g. the files concerned).
    void showNotice(const char* source, const QString& detail = QString());
    // A notice with a button beside it (actionText, marked like source) that
    // runs action; the button goes with the notice.
    void showNotice(const char* source, const QString& detail, const char* actionText,
                    const std::function<void()>& action);
    // The notice on show, or empty when none is; its button, or null.
    QString currentNotice() const;
    QPushButton* currentNoticeAction() const;

private:
    void placeNotice();
    // A log that cannot be written is told once (the log skips its records).
    void tellLogFailure();
    bool logFailureTold = false;

    QLabel* noticeLabel = nullptr;
    QPushButton* noticeAction = nullptr;
    QTimer* noticeTimer = nullptr;

    // --- src/ui/modes/mainwindow_lists.cpp: the image list and the two list menus

public:
    // The actions of the two list menus, in the order they are made.
    enum ListAction {
        ImageOpen,
        ImageOpenFolder,
        ImageDelete,
        PdfOpen,
        PdfOpenFolder,
        PdfDelete,
        ImageSelectAll,
        ImageExportPdf,
        PdfInsertPhoto,
        PdfShiftUp,
        PdfShiftDown,
        ImageCropPage,
        ListActionCount
    };
    bool addToImageList(QString path, QString text);
    void UpdateNumberIndex();
    void CreatListWidgetMenu();
    void MenuEventPro();
    QAction* listMenuAction(ListAction action) const;
    // Every list-menu action, in ListAction order.
    QList<QAction*> listMenuActions() const;
    QMenu* imageListMenu() const { return imageMenu; }
    QMenu* pdfListMenu() const { return pdfMenu; }
    // Sets the texts of the list-menu actions in the interface language.
    void retranslateListMenus();
    // The add-file dialog of a list (opened in the save folder), and what
    // the image list's add-file button does with its choice. A file not
    // added says why in a notice.
    QStringList askFilesToAdd(ThumbnailList kind);
    void addFilesToList(const QStringList& files, ThumbnailList kind);
    void addFilesToImageList(const QStringList& files);
    // "Crop page...": the current image-list entry with its page's corners,
    // for the user to move; the page is written beside it and listed.
    void cropPageOfCurrentEntry();

public slots:
    void on_bt_delete_clicked();
    void on_bt_selectall_clicked();
    void on_bt_addfile_clicked();
    void on_listWidget1_doubleClicked(const QModelIndex& index);

private:
    QMenu* imageMenu = nullptr;
    QMenu* pdfMenu = nullptr;
    std::array<QAction*, ListActionCount> listActions{};

    // --- src/ui/modes/mainwindow_multipdf.cpp: the Multi-pdf list and its export

public:
    bool addToPdfImageList(QString path, QString text);
    // True, with a notice, for a picture whose header declares more pixels
    // than the lists decode; such a file is not added.
    bool refuseTooLargePicture(const QString& path);
    void addFilesToPdfList(const QStringList& files);
    // Starts writing the checked entries of list, as they are now, into one
    // PDF named name in the save folder (a free name when taken), in the
    // background: a progress dialog counts the pages and can cancel; the
    // written file is listed when done. Until then the export commands and
    // the lists' deletes (which would remove its pages) are disabled. False
    // when an export is running already.
    bool exportCheckedEntriesToPdf(QListWidget* list, const QString& name);
    bool isExporting() const { return pdfExport != nullptr; }
    // Handles events until the running export has ended and been told; the
    // path the last export wrote, or empty when it wrote nothing.
    QString waitForExport();
    // A captured page into the PDF list at row, when its file exists.
    bool insertPdfPage(int row, const QString& path);

public slots:
    void on_pdflistWidget_doubleClicked(const QModelIndex& index);
    void on_bt_delete2_clicked();
    void on_bt_selectall2_clicked();
    void on_bt_addfile2_clicked();

private:
    // The running export, its end, and the commands it disables.
    void finishPdfExport(const QString& path, const PdfExportResult& result);
    void enableExportEdits(bool enabled);
    // Shutdown: an export still running is cancelled and waited for.
    void cancelExportAtQuit();
    PdfExportJob* pdfExport = nullptr;
    QString lastExportPath;
    QPointer<QWidget> exportFocus; // where the focus was when the export began

    // --- src/ui/modes/mainwindow_delete.cpp: the lists' delete and its undo

public:
    // A list's Delete: the entries the user ticked, else the selected ones,
    // after a question naming them; their files go to the desktop trash.
    // An emptied list sets its select button's flag back to emptyFlag.
    void deleteListEntries(QListWidget* list, bool& selectFlag, bool emptyFlag);
    // Ctrl+Z and the notice's "Undo": the last delete's files and entries
    // back at their places. False when there is nothing to undo.
    bool undoLastDelete();

private:
    ListDeletion* lastDeletion = nullptr;

    // --- src/ui/modes/mainwindow_export.cpp: the export button and menu entries

public:
    // The image list's "Export PDF" and the PDF list's "Insert photo".
    void exportImageListToPdf();
    void insertPhotoIntoPdfList();
    // Ctrl+E: the export of the list the current page shows; Escape stops
    // a running export.
    void setUpExportKeys();
    void exportFromCurrentPage();

public slots:
    void on_bt_exportpdf_clicked();

    // --- src/ui/modes/mainwindow_merge.cpp: Merge image

public:
    // One capture of the mode: the next page of the set, and the merge once
    // the set is complete.
    void MergeImageCaptruePro();
    void addMergePage(const QString& planned, const QString& page, const StillOptions& options);
    // A set holding at least as many pages as the page count asks (the count
    // was lowered under it) is merged at once with the pages taken.
    void completeMergeSetIfFull();

private:
    // The set's thumbnails and its merge step.
    void showMergePage(int page, const QString& path);
    void clearMergePages(int fromPage);
    void completeMergeSet();
    void runMergeStep(const QString& output, const QStringList& pages, const StillOptions& options);
    // The options of the set's latest page: the merged picture is written
    // with them, whatever the options are when the merge runs.
    StillOptions mergeSetOptions;

    // --- src/ui/modes/mainwindow_assistcam.cpp: the assist camera

public:
    // The placement of the inset in main-frame pixels; whether captures inset
    // the assist picture; the assist camera's own file beside the main one
    // (when on and not merged: planned at the press, written by the worker
    // after the main still, listed after it); and what follows when its
    // thread ends while on. alonePath: the main still's planned path in the
    // save folder, the assist file's name when the main still writes nothing.
    void CalculateCombinePos(int& ax, int& ay, int& aw, int& ah);
    bool insetsAssistPicture() const;
    void planAssistFile(CaptureJob& job, const QString& alonePath);
    void listAssistFile(const CaptureJob& job);
    void assistCameraStopped();
    void probeAssistCamera();

public slots:
    void slImageTwo(QImage image);
    void on_checkBox_clicked(bool checked);
    void on_positionComBox_currentIndexChanged(int index);
    void on_sizeComBox_currentIndexChanged(int index);
    void on_bt_cam2_on_clicked();
    void on_bt_cam2_off_clicked();

private:
    bool assistCameraEnded = false;

    // --- src/ui/record/mainwindow_record.cpp: recording

public:
    // The recorder, made at start-up and closed at shutdown.
    void setupRecorder();
    void closeRecorder();
    QString getRecordPath();

public slots:
    void on_Bt_StartRec_clicked();
    void on_Bt_StopRec_clicked();
    void RecordResultEvent(bool result);
    void RecordEndedEvent(const QString& path);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void stopRecordClock();

    Recorder* recorder = nullptr;
    int recTimerId = 0;
    int recSeconds = 0;

    // --- src/ui/record/mainwindow_record_options.cpp: the recording options

public slots:
    void on_v_formatComBox_currentIndexChanged(int index);
    void on_v_nameComBox_currentIndexChanged(int index);

    // --- src/ui/autocapture/mainwindow_autocapture.cpp: automatic capture

public:
    // The page-turn worker, created at start-up and switched off at shutdown.
    void createWiseCaptrue();
    void stopWiseCaptrue();

public slots:
    void on_bt_wiseCaptrue_clicked();
    void wiseCaptrueEvent(bool capture);

private:
    void wiseCaptrueTick();
    void cancelWiseCountdown();
    // Escape: this page is not captured; the next page turn counts down again.
    void skipWiseCountdown();

    QTimer* wiseTimer = nullptr;

    // --- src/ui/buttons/mainwindow_panel.cpp: the key panel

public:
    // Opens the first panel port (closing and releasing the previous one);
    // closePanelPort runs at shutdown too.
    void openPanelPort();
    void closePanelPort();
    void runPanelKey(PanelKey key);

public slots:
    void receiveInfo();
    void panelPortError(int error);

private:
    void logPanelTraffic(const std::string& line);

    PanelKeyMatcher panelKeys;
    PanelTrafficLog panelTraffic;
    bool panelTrafficFlushQueued = false;
};
