// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as its user meets it: the controls of each mode, their
// texts in both languages, mode switching, option slots, language, notices
// and icons, on a real MainWindow that has run its whole start-up with a
// camera. Every function gets a window of its own, built after a full reset
// of the process's options, so that nothing one function does or leaves
// half-done reaches the next.

#include "support/process_state.h"
#include "support/test_main.h"
#include "support/window_child.h"

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "app/paths.h"
#include "window/icon_resources.h"
#include "window/message_text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Every icon of the window and the lists, with the size at which the window
// shows it at most.
const QList<QPair<QString, QSize>> kIcons = {
    {"bt_delete", {26, 26}},    {"bt_selectcancel", {26, 26}}, {"bt_addfile", {26, 26}},
    {"bt_focus", {32, 32}},     {"bt_rotatel", {32, 32}},      {"bt_rotater", {32, 32}},
    {"bt_zoomin", {32, 32}},    {"bt_zoomout", {28, 28}},      {"bt_truesize", {28, 28}},
    {"bt_bestsize", {26, 26}},  {"bbt_document", {38, 38}},    {"bt_multipdf", {38, 38}},
    {"bbt_combine", {38, 38}},  {"bbt_record", {38, 38}},      {"bbt_assistcam", {38, 38}},
    {"bbt_set", {38, 38}},      {"bt_autoCaptrue", {38, 38}},  {"bbt_shoot", {38, 38}},
    {"bt_exportpdf", {28, 28}}, {"bt_startrecord", {35, 35}},  {"bt_stoprecord", {35, 35}},
    {"bt_cam2_on", {64, 25}},   {"bt_cam2_off", {64, 25}},     {"video", {150, 150}},
    {"PdfLogo", {150, 150}},
};

// The controls each side page offers; the ones around the preview are there
// in every mode.
const QStringList kEveryMode = {"listWidget1",  "bt_delete",   "bt_selectall",   "bt_addfile",
                                "graphicsView", "Bt_Focus",    "Bt_LeftRotate",  "Bt_RightRotate",
                                "Bt_ZoomIn",    "Bt_ZoomOut",  "Bt_TrueSize",    "Bt_BestSize",
                                "bt_document",  "bt_multipdf", "bt_merge",       "bt_record",
                                "bt_assistcam", "bt_set",      "bt_wiseCaptrue", "bt_captrue"};
// Keys are the object names of the pages in stackedWidget, values the object names of the controls
// on them. controlsPerMode() walks the whole map in every row: the controls of the current page
// must be visible and uncut, those of the other five out of sight. A control that a page gains is
// checked once its name is added here.
const QMap<QString, QStringList> kPageControls = {
    {"documentPage",
     {"formatComBox", "searchableCheckBox", "cropComBox", "colorComBox", "TrimCheckBox", "nameComBox",
      "customLabel", "customTextEdit", "numLabel", "numTextEdit", "barcodeRadioBt", "qrcodeRadioBt"}},
    {"multipdfPage",
     {"bt_exportpdf", "searchableCheckBox2", "pdflistWidget", "bt_delete2", "bt_selectall2", "bt_addfile2"}},
    {"recordPage",
     {"v_TimeLable", "v_formatComBox", "v_nameComBox", "v_customLabel", "v_customTextEdit", "Bt_StartRec",
      "Bt_StopRec"}},
    {"settingPage",
     {"deviceComBox", "resolutionComBox", "qualitySlider", "jpgQualityLabel", "savepathLineEdit",
      "bt_selectpath", "bt_openpath", "languageComBox"}},
    {"cam2Page", {"checkBox", "positionComBox", "sizeComBox", "bt_cam2_on", "bt_cam2_off"}},
    {"mergePage",
     {"twoPageRadioBt", "threePageRadioBt", "fourPageRadioBt", "verticalRadioBt", "horizontalRadioBt",
      "labelPage1", "labelPage2", "labelPage3", "labelPage4"}},
};

// Takes the bare name of an icon, without folder or extension. A name that is not in the resources
// gives a null image instead of an error, which is why iconResources() tests isNull() before it
// looks at sizes and pixels.
QImage iconImage(const QString& name)
{
    return QImage(":/icon/icon/" + name + ".png");
}

// Mean difference of the channels of two pictures of one size, 0 to 255.
double meanDifference(const QImage& first, const QImage& second)
{
    // One common format first, so that pixel() gives four comparable channels whatever format the
    // pictures came in. The loops run over the size of the first picture, so the second must have
    // the same size; callers scale beforehand where sizes differ.
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) +
                   qAbs(qAlpha(p) - qAlpha(q));
        }
    }
    // Four channels per pixel. Two 10x10 pictures that differ by 40 in red alone sum up to 4000,
    // and 4000 / (4 * 100) gives 10. Pictures without pixels would give 0 / 0, which is not a
    // number and fails both the "less than" and the "greater than" checks of the callers.
    return sum / (4.0 * a.width() * a.height());
}

// The entries as the user reads them, in list order, so that one comparison covers wording, order
// and count. An empty box gives an empty list.
QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// The menu's entries in order. A separator without text would appear as an empty string, so
// comparing the result with a list of names also shows that there is none.
QStringList texts(const QMenu* menu)
{
    QStringList list;
    for (const QAction* action : menu->actions()) {
        list << action->text();
    }
    return list;
}

// One character from the block of common Chinese ideographs is enough, so a button text that mixes
// Chinese with a Latin shortcut letter still counts. Full-width punctuation lies outside this
// range and does not count by itself.
bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) {
            return true;
        }
    }
    return false;
}

// Turns a UTF-8 literal into a list at the ASCII commas. An entry therefore cannot contain such a
// comma itself, while the full-width Chinese comma does not split.
QStringList split(const char* utf8)
{
    return QString::fromUtf8(utf8).split(',');
}

// Selects an index so that the list's slot runs even when it is already the
// current one.
void choose(QComboBox* box, int index)
{
    // A combo box reports a change of index, not a repeated choice. Choosing 4 goes to 0 and then
    // to 4, choosing 0 goes to 1 and then to 0, so the second call is a real change from any
    // starting point. The slot may run twice; what counts is the state after the last run.
    box->setCurrentIndex(index == 0 ? 1 : 0);
    box->setCurrentIndex(index);
}

// Stands in for the desktop's file manager: the folder the window asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Collected in the order of the requests, with repeats kept, so a comparison with a list of
    // one also shows that a click opened the folder once.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name, given as the string "open" to setUrlHandler(). It
    // has to stay a slot with this signature, and renaming it means changing that string too.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and takes the rows for a
// function from the slot of the same name ending in _data. The options of the application are
// process-wide globals such as sLanguage, cutMode or fNameType, so the tests act through the
// widgets and then read the globals directly, or the other way round.
class TestMainWindowUi : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before everything else.
    void initTestCase();
    // Runs before each function and, where a function has data, before each of its rows; cleanup()
    // follows in the same rhythm. A row can thus rely on a first start, but not on what the row
    // before it did.
    void init();
    void cleanup();

    void startupState();
    void controlsPerMode_data();
    void controlsPerMode();
    void textsPerLanguage();
    void optionListsPerLanguage_data();
    void optionListsPerLanguage();
    void listMenusAtStartup_data();
    void listMenusAtStartup();
    void onlyThePreviewGrows();
    void clockTextsFit();
    void buttonIcons();
    void runningNumberField();

    void modeSwitching_data();
    void modeSwitching();
    void nameTypeEnabling_data();
    void nameTypeEnabling();
    void qualitySlider_data();
    void qualitySlider();
    void mergePageRadios_data();
    void mergePageRadios();
    void cropModeShowsOverlay_data();
    void cropModeShowsOverlay();
    void simpleOptionSlots();
    void recordingOptions_data();
    void recordingOptions();
    void keyboardFocusStaysAfterAChoice_data();
    void keyboardFocusStaysAfterAChoice();
    void arrowKeysStepThroughAList_data();
    void arrowKeysStepThroughAList();

    void languageSwitchKeepsChoices();
    void messagesFollowTheLanguage_data();
    void messagesFollowTheLanguage();
    void noticeFollowsTheLanguageAndIsLoggedInEnglish_data();
    void noticeFollowsTheLanguageAndIsLoggedInEnglish();
    void noticeGoesByItself();
    void savePathIsChosenNotTyped();
    void saveFolderShownWithOpenFolder_data();
    void saveFolderShownWithOpenFolder();
    void folderDialogNamedAndInTheSaveFolder_data();
    void folderDialogNamedAndInTheSaveFolder();
    void aboutTellsVersionAndLicence_data();
    void aboutTellsVersionAndLicence();
    void buttonTextsFit_data();
    void buttonTextsFit();
    void chineseListsWithoutChineseFile();
    void qtOwnTextsFollowTheLanguage();
    void dropDownHighlightReadable_data();
    void dropDownHighlightReadable();
    void indicatorsVisible_data();
    void indicatorsVisible();

    void iconResources_data();
    void iconResources();
    void iconsTellDirectionsApart();

private:
    // The function's window, built at its first use.
    MainWindow* win()
    {
        // Built late on purpose: init() has put the options back by then, so start-up reads
        // first-start values. Functions that never ask for the window, such as iconResources() and
        // messagesFollowTheLanguage(), run without one.
        if (!window) {
            window = std::make_unique<MainWindow>();
        }
        return window.get();
    }
    // Looks a widget up by its object name, and builds the window if there is none yet. Without a
    // template argument it gives a plain QWidget, enough for size, visibility, enabling and named
    // properties. The pointer is good until cleanup() destroys the window.
    template <typename T = QWidget> T* w(const char* name) { return windowChild<T>(win(), name); }
    // The temporary byte array lives until the end of the full expression, so the name stays valid
    // during the lookup. click() works on a window that is not shown, but does nothing on a
    // disabled button.
    void clickMode(const QString& button) { w<QAbstractButton>(button.toLatin1().constData())->click(); }
    // Shown at its designed start size: start-up fits it into the offscreen
    // screen (800x600), smaller than that.
    void showWindow()
    {
        // Exposure comes before the resize, so that the requested size is set last and is not
        // replaced by the one from start-up. Resizing may take effect only after events are
        // handled, hence the waiting comparison.
        win()->show();
        QVERIFY(QTest::qWaitForWindowExposed(win()));
        win()->resize(1024, 680);
        QTRY_COMPARE(win()->size(), QSize(1024, 680));
    }

    // Initialised together with the test object, thus ahead of initTestCase(). It is constant
    // because init() goes back to this same snapshot again and again.
    const ProcessState firstStart; // taken before any window exists
    // Empty between functions: win() fills it at the first use and cleanup() empties it. Holding
    // it here also means the window goes away when a check returns from a function early.
    std::unique_ptr<MainWindow> window;
};

void TestMainWindowUi::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, since startupState() expects exactly
    // this camera in the device list and waits for it to open.
    QVERIFY(useStillCamera());
}

void TestMainWindowUi::init()
{
    // The options go back before a window can read them, as win() has not been called yet. The
    // step after it deletes the documents folder with everything in it, so documentsFolder() has
    // to point into a throw-away home whenever this test runs.
    firstStart.restore();
    // No settings, captures or folders of an earlier function: a first start.
    QDir(documentsFolder()).removeRecursively();
}

void TestMainWindowUi::cleanup()
{
    // Qt Test calls this after a failed function too, so the next one does not inherit a window.
    // Destroying it before init() runs again keeps a living window from seeing the options change
    // underneath it.
    window.reset();
}

// ---- what a first start shows

void TestMainWindowUi::startupState()
{
    QVERIFY(win());
    // Read right after the constructor returned, without waiting, so start-up has to set this flag
    // before the constructor ends.
    QVERIFY(isLoadFormFinish);
    QCOMPARE(win()->windowTitle(), QString("Calmerix"));
    QVERIFY(!win()->windowIcon().isNull());
    QCOMPARE(QImage(":/icon/app/calmerix.png").size(), QSize(256, 256));
    QCOMPARE(w<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QString("documentPage"));
    QCOMPARE(currentFunMode, 0);
    QVERIFY(!isSettingFlag);
    QVERIFY(!isAssistcamFlag);
    // The current mode is marked by a style sheet on its button, and the text is compared
    // literally. A change of the highlight colour has to be repeated here and in modeSwitching().
    QCOMPARE(w("bt_document")->styleSheet(), QString("QToolButton{background-color: #C0E5F0;}"));
    for (const char* name : {"bt_multipdf", "bt_merge", "bt_record", "bt_set", "bt_assistcam"}) {
        // A null and an empty QString compare equal, so it does not matter whether the style sheet
        // was cleared or not set at all.
        QCOMPARE(w(name)->styleSheet(), QString());
    }
    for (const char* page : {"labelPage1", "labelPage4"}) { // pages keep their proportions
        // Stretched contents would distort a page to the shape of its label. Without them the
        // picture keeps its proportions and is centred in the space that is left.
        QVERIFY(!w<QLabel>(page)->hasScaledContents());
        QCOMPARE(w<QLabel>(page)->alignment(), Qt::AlignCenter);
    }
    QVERIFY(w<QRadioButton>("twoPageRadioBt")->isChecked());
    QVERIFY(w<QRadioButton>("verticalRadioBt")->isChecked());
    QVERIFY(!w<QAbstractButton>("TrimCheckBox")->isChecked());
    QVERIFY(!isDelBlackedge);
    // Recordings are named by date and time; the custom text waits for another choice.
    QCOMPARE(recordNameType, 1);
    // The window has not been shown, so isVisible() would be false for every child and prove
    // nothing. isHidden() tells whether the widget itself was hidden, which holds before the
    // window appears as well.
    QVERIFY(w("camTwoLabel")->isHidden());
    QVERIFY(w("wiseTimeLabel")->isHidden());
    QVERIFY(w("manualCutLabel")->isHidden());
    QVERIFY(w("barCheckBox")->isHidden());
    // The lists show thumbnails; the image list selects runs of entries.
    for (const char* name : {"listWidget1", "pdflistWidget"}) {
        QCOMPARE(w<QListWidget>(name)->viewMode(), QListView::IconMode);
        QCOMPARE(w<QListWidget>(name)->iconSize(), QSize(150, 150));
    }
    // Contiguous selection lets the user mark one unbroken run of pictures, not scattered ones.
    QCOMPARE(w<QListWidget>("listWidget1")->selectionMode(), QAbstractItemView::ContiguousSelection);

    // Index 1 is the entry "1.0" in the list that optionListsPerLanguage_data() spells out.
    QCOMPARE(w<QComboBox>("sizeComBox")->currentIndex(), 1);
    // Compared with the globals rather than with fixed texts, so these three lines check that the
    // fields show the options in force, whatever the defaults are.
    QCOMPARE(w<QLineEdit>("savepathLineEdit")->text(), SaveFolderPath);
    QCOMPARE(w<QSlider>("qualitySlider")->value(), ImgQuality);
    QCOMPARE(w<QLabel>("jpgQualityLabel")->text(), QString::number(ImgQuality) + "%");
    // The start-up finds the camera, lists it and opens it.
    QCOMPARE(itemsOf(w<QComboBox>("deviceComBox")), QStringList{"Still test camera"});
    // The device list is filled when the constructor returns, but opening the camera may need the
    // event loop, so this check waits for up to 15 seconds. The resolutions are read after it for
    // the same reason.
    QTRY_VERIFY_WITH_TIMEOUT(isOpenCamera, 15000);
    // value(0) gives an empty string for an empty list, which makes the comparison fail with a
    // readable message instead of reading past the end.
    QCOMPARE(itemsOf(w<QComboBox>("resolutionComBox")).value(0), QString("1280x720"));
}

// Each mode shows its page whole, with every control of it where the user
// can see it, enabled unless the first start's choices leave it idle; the
// controls of the other pages are out of sight.
void TestMainWindowUi::controlsPerMode_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("page");
    // Controls that are on the page and visible but idle in the state of a first start. Controls
    // of the page that are not named here must be enabled.
    QTest::addColumn<QStringList>("disabled");
    // The code radio buttons wait for the name type "Barcode number". Since the custom field and
    // the number field are not listed as disabled, this row also fixes the first choice as "No.",
    // the one type in nameTypeEnabling_data() that leaves both of them enabled.
    QTest::newRow("Document") << QStringList{"bt_document"} << "documentPage"
                              << QStringList{"barcodeRadioBt", "qrcodeRadioBt"};
    QTest::newRow("Multi-pdf") << QStringList{"bt_multipdf"} << "multipdfPage" << QStringList{};
    // Recordings start out named by date and time, so the custom text is idle, and nothing is
    // being recorded that could be stopped.
    QTest::newRow("Record") << QStringList{"bt_record"} << "recordPage"
                            << QStringList{"v_customLabel", "v_customTextEdit", "Bt_StopRec"};
    QTest::newRow("Setting") << QStringList{"bt_set"} << "settingPage" << QStringList{};
    QTest::newRow("Assist cam") << QStringList{"bt_assistcam"} << "cam2Page" << QStringList{"bt_cam2_off"};
    // Two pages are chosen at a first start, so the third and fourth page labels are idle.
    QTest::newRow("Merge image") << QStringList{"bt_merge"} << "mergePage"
                                 << QStringList{"labelPage3", "labelPage4"};
}

void TestMainWindowUi::controlsPerMode()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, page);
    QFETCH(QStringList, disabled);
    // Needed before the checks below: isVisible() and visibleRegion() tell something only for a
    // window that is on the screen, and the layout has to have its start size for the "whole"
    // check.
    showWindow();
    for (const QString& button : clicks) {
        clickMode(button);
    }
    QCOMPARE(w<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), page);
    for (auto it = kPageControls.begin(); it != kPageControls.end(); ++it) {
        // One flag serves both directions. On the page under test a control must be visible, and
        // on the other pages the same comparison demands that it is not.
        const bool shown = it.key() == page;
        for (const QString& name : it.value()) {
            QWidget* control = w(name.toLatin1().constData());
            QVERIFY2(control->isVisible() == shown, qPrintable(name));
            if (!shown) {
                continue;
            }
            // Compared both ways: a control that is enabled although the row lists it as disabled
            // fails just like the reverse.
            QCOMPARE(control->isEnabled(), !disabled.contains(name));
            // Whole: neither cut off by the page nor covered by a neighbour.
            QVERIFY2(control->visibleRegion() == QRegion(control->rect()), qPrintable(name));
        }
    }
    // Checked in each row, so the overlays for settings and the assist camera must not hide or
    // disable the preview tools and the bottom bar either.
    for (const QString& name : kEveryMode) {
        QWidget* control = w(name.toLatin1().constData());
        QVERIFY2(control->isVisible() && control->isEnabled(), qPrintable(name));
    }
    for (QComboBox* box : win()->findChildren<QComboBox*>()) {
        QVERIFY2(!box->isEditable(), qPrintable(box->objectName())); // choices only, nothing typed
    }
}

// Every text the window shows, in English and in Chinese, and in English
// again after a switch back.
void TestMainWindowUi::textsPerLanguage()
{
    // The property is named as a string and read through QObject::property(), so a single table
    // covers button texts, group box titles and tool tips. A widget may occur more than once, as
    // bt_delete does with its tool tip and its empty text.
    struct Text
    {
        const char* name;
        const char* property;
        const char* english;
        const char* chinese;
    };
    // Entries that read the same in both languages, such as "1:1", the clock and the page counts,
    // show that a switch leaves them alone. Entries with two empty texts show that icon buttons
    // and overlay labels do not gain a text through translation.
    const QList<Text> shown = {
        {"bt_document", "text", "Document", "文档"},
        {"bt_multipdf", "text", "Multi-pdf", "多页PDF"},
        {"bt_merge", "text", "Merge image", "图片合并"},
        {"bt_record", "text", "Record", "录像"},
        {"bt_assistcam", "text", "Assist cam", "辅助摄像头"},
        {"bt_set", "text", "Setting", "设置"},
        {"bt_wiseCaptrue", "text", "Start captrue", "开始连拍"},
        {"bt_captrue", "text", "Captrue", "拍摄"},
        {"bt_exportpdf", "text", "Export", "导出"},
        {"Bt_StartRec", "text", "Start", "开始"},
        {"Bt_StopRec", "text", "Stop", "停止"},
        {"bt_selectpath", "text", "Select", "选择"},
        {"bt_openpath", "text", "Open", "打开"},
        {"bt_cam2_on", "text", "Open", "打开"},
        {"bt_cam2_off", "text", "Close", "关闭"},
        {"checkBox", "text", "Camera image merging", "摄像头图像合成"},
        {"searchableCheckBox", "text", "Searchable PDF", "可搜索PDF"},
        {"searchableCheckBox2", "text", "Searchable PDF", "可搜索PDF"},
        {"TrimCheckBox", "text", "Trimming", "去黑边"},
        {"customLabel", "text", "Custom", "自定义"},
        {"numLabel", "text", "No.", "编号"},
        {"barCheckBox", "text", "Barcode/QR code", "条码/二维码"},
        {"barcodeRadioBt", "text", "Barcode", "条形码"},
        {"qrcodeRadioBt", "text", "QR code", "二维码"},
        {"v_customLabel", "text", "Custom", "自定义"},
        {"setTipsLabel", "text", "Setting", "设置"},
        {"cam2TipsLabel", "text", "Assist cam", "辅助摄像头"},
        {"wiseTimeLabel", "text", "Wait for the next page...", "等待翻页..."},
        {"verticalRadioBt", "text", "Vertical", "纵向"},
        {"horizontalRadioBt", "text", "Horizontal", "横向"},
        {"formatGpBox", "title", "Format type", "文件格式"},
        {"cropGpBox", "title", "Crop mode", "裁切模式"},
        {"colorGpBox", "title", "Effect mode", "色彩模式"},
        {"nameGpBox", "title", "Name type", "命名方式"},
        {"v_formatGpBox", "title", "Video format", "视频格式"},
        {"v_nameGpBox", "title", "Name type", "命名方式"},
        {"deviceGpBox", "title", "Device", "设备"},
        {"resolutionGpBox", "title", "Resolution", "分辨率"},
        {"jpgQualityGpBox", "title", "Jpg quality", "JPG质量"},
        {"savepathGpBox", "title", "Save path", "保存路径"},
        {"languageGpBox", "title", "Language", "语言"},
        {"positionGpBox", "title", "Merging position", "合成位置"},
        {"cam2sizeGpBox", "title", "Size", "大小"},
        {"pagesGpBox", "title", "Pages", "页数"},
        {"orientGpBox", "title", "Orientation", "方向"},
        {"Bt_Focus", "toolTip", "Focus", "对焦"},
        {"Bt_LeftRotate", "toolTip", "Rotate left", "向左旋转"},
        {"Bt_RightRotate", "toolTip", "Rotate right", "向右旋转"},
        {"Bt_ZoomIn", "toolTip", "Zoom in", "放大"},
        {"Bt_ZoomOut", "toolTip", "Zoom out", "缩小"},
        {"Bt_BestSize", "toolTip", "Screen adaption", "适应屏幕"},
        {"Bt_TrueSize", "toolTip", "1:1", "1:1"},
        {"v_TimeLable", "text", "00:00:00", "00:00:00"},
        {"twoPageRadioBt", "text", "2", "2"},
        {"threePageRadioBt", "text", "3", "3"},
        {"fourPageRadioBt", "text", "4", "4"},
        {"bt_delete", "toolTip", "Delete", "删除"},
        {"bt_delete2", "toolTip", "Delete", "删除"},
        {"bt_selectall", "toolTip", "Select", "选择"},
        {"bt_selectall2", "toolTip", "Select", "选择"},
        {"bt_addfile", "toolTip", "Add file", "添加文件"},
        {"bt_addfile2", "toolTip", "Add file", "添加文件"},
        {"bt_delete", "text", "", ""},
        {"Bt_Focus", "text", "", ""},
        {"camTwoLabel", "text", "", ""},
        {"manualCutLabel", "text", "", ""},
        {"labelPage1", "text", "", ""},
    };
    // Takes the language as a number, 0 for English and the other value for Chinese. A failed
    // check in here leaves the lambda only, not the test function, so the caller has to ask for
    // failures afterwards.
    auto check = [this, &shown](int language) {
        for (const Text& text : shown) {
            const QString actual = w(text.name)->property(text.property).toString();
            const QString expected = QString::fromUtf8(language == 0 ? text.english : text.chinese);
            QVERIFY2(actual == expected,
                     qPrintable(QString("%1.%2: %3").arg(text.name, text.property, actual)));
        }
    };
    // The first pass selects the language a first start already has and so checks the texts as
    // start-up left them. The second switches to Chinese, and the third shows that switching back
    // restores the English texts.
    for (int language : {0, 1, 0}) {
        w<QComboBox>("languageComBox")->setCurrentIndex(language);
        QCOMPARE(sLanguage, language);
        check(language);
        // Without this the loop would go on after a mismatch and report later languages on top of
        // the first failure.
        if (QTest::currentTestFailed()) {
            return;
        }
    }
    QCOMPARE(win()->windowTitle(), QString("Calmerix"));
}

void TestMainWindowUi::optionListsPerLanguage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("english");
    QTest::addColumn<QStringList>("chinese");
    // The object name of the list doubles as the name of the row, so a failure names the list at
    // once.
    auto row = [](const char* name, const QStringList& english, const QStringList& chinese) {
        QTest::newRow(name) << QString(name) << english << chinese;
    };
    // The same list is passed twice where a switch must not change the entries: file formats,
    // video formats, sizes and the languages themselves.
    const QStringList formats{"JPG", "BMP", "PNG", "TIF", "PDF"};
    row("formatComBox", formats, formats);
    row("cropComBox", {"No crop", "Automatic crop", "Manual crop", "Multi-graph crop"},
        split("不裁切,自动裁切,手动裁切,多图裁切"));
    row("colorComBox", {"Original color", "Gray", "Binarization", "Document optimization"},
        split("原生色彩,灰度,黑白,文档优化"));
    row("nameComBox", {"No.", "Date and time", "Custom", "Name as folder", "Barcode number"},
        split("编号,时间,自定义,以文件夹命名,条码二维码"));
    row("v_formatComBox", {"MOV", "AVI", "MP4"}, {"MOV", "AVI", "MP4"});
    row("v_nameComBox", {"Date and time", "Custom", "Name as folder"}, split("时间,自定义,以文件夹命名"));
    row("positionComBox", {"Free", "Upper left", "Upper right", "Middle", "Bottom left", "Bottom right"},
        split("自由,左上,右上,中间,左下,右下"));
    const QStringList sizes{"0.8", "1.0", "1.2", "1.5", "1.8", "2.0", "2.5"};
    row("sizeComBox", sizes, sizes);
    // Each language is written in itself, so a user who cannot read the current interface can
    // still find the way back.
    const QStringList languages{"English", QString::fromUtf8("中文")};
    row("languageComBox", languages, languages);
}

void TestMainWindowUi::optionListsPerLanguage()
{
    QFETCH(QString, name);
    QFETCH(QStringList, english);
    QFETCH(QStringList, chinese);
    auto* box = w<QComboBox>(name.toLatin1().constData());
    // Read before a language is chosen here, so this is the list as start-up filled it. The third
    // comparison below looks the same but checks the list after a round trip through Chinese.
    QCOMPARE(itemsOf(box), english);
    w<QComboBox>("languageComBox")->setCurrentIndex(1);
    QCOMPARE(itemsOf(box), chinese);
    w<QComboBox>("languageComBox")->setCurrentIndex(0);
    QCOMPARE(itemsOf(box), english);
}

// A normal start builds both lists' menus: nothing here builds them.
void TestMainWindowUi::listMenusAtStartup_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("imageMenu");
    QTest::addColumn<QStringList>("pdfMenu");
    // The order of the entries matters, since the texts are compared as lists.
    QTest::newRow("English") << 0 << QStringList{"Open",   "Open a folder", "Crop page…",
                                                 "Delete", "Select all",    "Export PDF"}
                             << QStringList{"Open",         "Open a folder", "Delete",
                                            "Insert photo", "Shift up",      "Shift down"};
    QTest::newRow("Chinese") << 1 << split("打开,打开文件夹,裁切页面…,删除,全选,导出PDF")
                             << split("打开,打开文件夹,删除,插入图片,上移,下移");
}

void TestMainWindowUi::listMenusAtStartup()
{
    QFETCH(int, language);
    QFETCH(QStringList, imageMenu);
    QFETCH(QStringList, pdfMenu);
    // The menus have to exist before texts() goes through their actions, so missing ones stop the
    // function here.
    QVERIFY(win()->imageListMenu());
    QVERIFY(win()->pdfListMenu());
    // The switch comes after the menus were built, so the Chinese row shows that existing menus
    // are relabelled.
    w<QComboBox>("languageComBox")->setCurrentIndex(language);
    QCOMPARE(texts(win()->imageListMenu()), imageMenu);
    QCOMPARE(texts(win()->pdfListMenu()), pdfMenu);
    // Each entry is an action of its own, ready to be chosen.
    QList<QAction*> actions = win()->imageListMenu()->actions() + win()->pdfListMenu()->actions();
    // std::unique only drops equal neighbours, so the pointers are sorted first. It returns the
    // end of the list exactly when nothing was dropped: with six entries per menu, twelve
    // different pointers must remain.
    std::sort(actions.begin(), actions.end());
    QCOMPARE(std::unique(actions.begin(), actions.end()), actions.end());
    for (const QAction* action : actions) {
        QVERIFY2(action->isEnabled() && action->isVisible(), qPrintable(action->text()));
    }
    for (const char* list : {"listWidget1", "pdflistWidget"}) {
        // With this policy a right click arrives as a signal with a position, on which a menu can
        // be opened.
        QCOMPARE(w(list)->contextMenuPolicy(), Qt::CustomContextMenu);
    }
}

// Only the preview takes what a larger window adds; the lists, the side page
// and the bars keep their size, and the window cannot shrink below its
// smallest size.
void TestMainWindowUi::onlyThePreviewGrows()
{
    showWindow();
    // Repeated although showWindow() waits for it, because a failed check in a helper returns only
    // from the helper. The sizes taken next would otherwise belong to some other window size.
    QCOMPARE(win()->size(), QSize(1024, 680));
    const QSize list = w("ImgListwidget")->size();
    const QSize side = w("stackedWidget")->size();
    const QSize tools = w("toolwidget")->size();
    const int bottom = w("bottomWidget")->height();
    const QSize preview = w("displayWidget")->size();
    win()->resize(1400, 900);
    QTRY_COMPARE(win()->size(), QSize(1400, 900));
    // The window grows from 1024x680 to 1400x900, by 376 in width and 220 in height, and the
    // preview must receive both in full.
    QTRY_COMPARE(w("displayWidget")->size(), preview + QSize(376, 220));
    // The image list and the side page stretch downwards with the window but keep their width,
    // while the tool bar takes the width and keeps its height.
    QCOMPARE(w("ImgListwidget")->size(), list + QSize(0, 220));
    QCOMPARE(w("stackedWidget")->size(), side + QSize(0, 220));
    QCOMPARE(w("toolwidget")->size(), tools + QSize(376, 0));
    QCOMPARE(w("bottomWidget")->height(), bottom);
    // The designed smallest size, or what the screen holds.
    const QSize frame = win()->frameGeometry().size() - win()->geometry().size();
    // What the screen offers to the contents once the window frame is subtracted. boundedTo()
    // takes the smaller value for width and height separately: with 800x600 of room the expected
    // minimum is 800x600, on a large screen it is 860x660.
    const QSize room = win()->screen()->availableGeometry().size() - frame;
    QCOMPARE(win()->minimumSize(), QSize(860, 660).boundedTo(room));
}

void TestMainWindowUi::clockTextsFit()
{
    // The countdown and the recording clock show their longest texts whole.
    for (const auto& label : QList<QPair<const char*, const char*>>{
             {"v_TimeLable", "00:00:00"}, {"wiseTimeLabel", "Wait for the next page..."}}) {
        QWidget* widget = w(label.first);
        // This is the family the font asks for, not the one the system finds, so the check does
        // not depend on Arial being installed. The measurements below use whatever font was found.
        QCOMPARE(widget->font().family(), QString("Arial"));
        QCOMPARE(widget->font().pixelSize(), 36);
        // The box around the drawn strokes, not the line height with its empty space, so the check
        // is about letters being cut off.
        const QRect ink = QFontMetrics(widget->font()).tightBoundingRect(label.second);
        QVERIFY2(ink.width() <= widget->width(), label.first);
        QVERIFY2(ink.height() <= widget->height(), label.first);
    }
}

// Each button shows exactly its own icon, at the size the window gives it.
void TestMainWindowUi::buttonIcons()
{
    // Button and icon are named apart because they do not always match: bt_selectall shows
    // bt_selectcancel, bt_merge shows bbt_combine, and the buttons of both lists share their
    // pictures.
    struct Icon
    {
        const char* button;
        const char* icon;
        QSize size;
    };
    const QList<Icon> icons = {
        {"bt_delete", "bt_delete", {26, 26}},
        {"bt_selectall", "bt_selectcancel", {26, 26}},
        {"bt_addfile", "bt_addfile", {26, 26}},
        {"bt_delete2", "bt_delete", {26, 26}},
        {"bt_selectall2", "bt_selectcancel", {26, 26}},
        {"bt_addfile2", "bt_addfile", {26, 26}},
        {"Bt_Focus", "bt_focus", {32, 32}},
        {"Bt_LeftRotate", "bt_rotatel", {32, 32}},
        {"Bt_RightRotate", "bt_rotater", {32, 32}},
        {"Bt_ZoomIn", "bt_zoomin", {32, 32}},
        {"Bt_ZoomOut", "bt_zoomout", {28, 28}},
        {"Bt_TrueSize", "bt_truesize", {28, 28}},
        {"Bt_BestSize", "bt_bestsize", {26, 26}},
        {"bt_document", "bbt_document", {38, 38}},
        {"bt_multipdf", "bt_multipdf", {38, 38}},
        {"bt_merge", "bbt_combine", {38, 38}},
        {"bt_record", "bbt_record", {38, 38}},
        {"bt_assistcam", "bbt_assistcam", {38, 38}},
        {"bt_set", "bbt_set", {38, 38}},
        {"bt_wiseCaptrue", "bt_autoCaptrue", {38, 38}},
        {"bt_captrue", "bbt_shoot", {38, 38}},
        {"bt_exportpdf", "bt_exportpdf", {28, 28}},
        {"Bt_StartRec", "bt_startrecord", {35, 35}},
        {"Bt_StopRec", "bt_stoprecord", {35, 35}},
        {"bt_cam2_on", "bt_cam2_on", {64, 25}},
        {"bt_cam2_off", "bt_cam2_off", {64, 25}},
    };
    for (const Icon& icon : icons) {
        const auto* button = w<QAbstractButton>(icon.button);
        // The size is checked by itself first, as the comparison of pictures below renders at the
        // expected size whatever the button uses.
        QVERIFY2(button->iconSize() == icon.size, icon.button);
        // Both pictures go through QIcon::pixmap() at the same size, so they are scaled alike and
        // can be compared exactly. Two missing pictures would also be equal, hence the extra check
        // for null.
        const QImage shown = button->icon().pixmap(icon.size).toImage();
        const QImage expected =
            QIcon(QString(":/icon/icon/%1.png").arg(icon.icon)).pixmap(icon.size).toImage();
        QVERIFY2(!shown.isNull() && shown == expected, icon.button);
    }
}

// The running number accepts only 0 to 100000.
void TestMainWindowUi::runningNumberField()
{
    auto* number = w<QLineEdit>("numTextEdit");
    // The field starts with the number held in the option, not with an empty text.
    QCOMPARE(number->text(), QString::number(fNumIndex));
    const QValidator* validator = number->validator();
    QVERIFY(validator);
    // The probes sit on the limits: 100000 is the last accepted number and 100001 the first
    // refused one, -1 lies just below zero, and "12a" mixes digits with a letter.
    for (const auto& probe : QList<QPair<QString, bool>>{
             {"0", true}, {"100000", true}, {"100001", false}, {"-1", false}, {"12a", false}}) {
        // validate() takes text and cursor position by reference and may change them, so it gets
        // local copies. A text that is merely "intermediate" counts as refused here, because the
        // result is compared with Acceptable.
        QString text = probe.first;
        int pos = 0;
        QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, probe.second);
    }
}

// ---- behaviour

void TestMainWindowUi::modeSwitching_data()
{
    // page is the index in stackedWidget: 0 document, 1 multi-PDF, 2 record, 3 setting, 4 assist
    // camera, 5 merge. mode uses the same numbers for the four real modes. Setting and assist
    // camera are overlays: they change the page but leave the mode and its highlighted button, so
    // record followed by setting gives page 3 with mode 2.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("highlighted");
    QTest::addColumn<bool>("setting");
    QTest::addColumn<bool>("assist");

    QTest::newRow("document") << QStringList{"bt_document"} << 0 << 0 << "bt_document" << false << false;
    QTest::newRow("multi-pdf") << QStringList{"bt_multipdf"} << 1 << 1 << "bt_multipdf" << false << false;
    QTest::newRow("record") << QStringList{"bt_record"} << 2 << 2 << "bt_record" << false << false;
    QTest::newRow("merge") << QStringList{"bt_merge"} << 5 << 5 << "bt_merge" << false << false;
    QTest::newRow("setting over record")
        << QStringList{"bt_record", "bt_set"} << 3 << 2 << "bt_record" << true << false;
    // The second click on the same overlay button closes it, and the page of the mode underneath
    // comes back.
    QTest::newRow("setting twice") << QStringList{"bt_record", "bt_set", "bt_set"} << 2 << 2 << "bt_record"
                                   << false << false;
    QTest::newRow("assist over merge")
        << QStringList{"bt_merge", "bt_assistcam"} << 4 << 5 << "bt_merge" << false << true;
    // The overlays exclude each other: opening one clears the flag of the other while the mode
    // stays 1.
    QTest::newRow("setting then assist")
        << QStringList{"bt_multipdf", "bt_set", "bt_assistcam"} << 4 << 1 << "bt_multipdf" << false << true;
    // Closing the second overlay leads back to the mode page 1, not to the setting page that was
    // open before it.
    QTest::newRow("setting, assist, assist")
        << QStringList{"bt_multipdf", "bt_set", "bt_assistcam", "bt_assistcam"} << 1 << 1 << "bt_multipdf"
        << false << false;
    QTest::newRow("assist then setting")
        << QStringList{"bt_document", "bt_assistcam", "bt_set"} << 3 << 0 << "bt_document" << true << false;
    // A mode button pressed over an overlay does two things at once: it closes the overlay and
    // switches the mode.
    QTest::newRow("mode button closes overlay")
        << QStringList{"bt_record", "bt_set", "bt_merge"} << 5 << 5 << "bt_merge" << false << false;
    QTest::newRow("mode button closes assist") << QStringList{"bt_record", "bt_assistcam", "bt_document"} << 0
                                               << 0 << "bt_document" << false << false;
}

void TestMainWindowUi::modeSwitching()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(QString, highlighted);
    QFETCH(bool, setting);
    QFETCH(bool, assist);

    // A common starting point, so that the clicks of a row begin in document mode without an
    // overlay.
    clickMode("bt_document");
    for (const QString& button : clicks) {
        clickMode(button);
    }
    QCOMPARE(w<QStackedWidget>("stackedWidget")->currentIndex(), page);
    QCOMPARE(currentFunMode, mode);
    // Together the two flags tell which overlay is open. No row expects both to be set.
    QCOMPARE(isSettingFlag, setting);
    QCOMPARE(isAssistcamFlag, assist);
    for (const char* name :
         {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_set", "bt_assistcam"}) {
        // Exactly one of the six buttons is highlighted. The buttons for setting and assist camera
        // are in the list to show that an open overlay does not highlight them.
        const QString expected = highlighted == name ? "QToolButton{background-color: #C0E5F0;}" : "";
        QCOMPARE(w(name)->styleSheet(), expected);
    }
}

void TestMainWindowUi::nameTypeEnabling_data()
{
    // The starting choice differs from the tested one in every row, because choosing the current
    // index again would not run the slot. It also gives the tested choice something to undo, as
    // when "Name as folder" follows "No.".
    QTest::addColumn<int>("before"); // name type chosen first
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("codeType");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<bool>("numLabel");
    QTest::addColumn<bool>("numEdit");
    QTest::addColumn<bool>("radios");
    QTest::addColumn<QString>("checkedRadio");

    QTest::newRow("No.") << 1 << 0 << 0 << true << true << true << false << "";
    QTest::newRow("Date and time") << 0 << 1 << 0 << false << false << false << false << "";
    QTest::newRow("Custom") << 1 << 2 << 0 << true << true << false << false << "";
    QTest::newRow("Name as folder") << 1 << 3 << 0 << true << false << false << false << "";
    QTest::newRow("Name as folder after No.") << 0 << 3 << 0 << true << false << false << false << "";
    // These two rows differ only in the stored code type, 0 for barcode and 1 for QR code, which
    // decides the radio button that must be checked.
    QTest::newRow("Barcode number, barcode")
        << 0 << 4 << 0 << false << false << false << true << "barcodeRadioBt";
    QTest::newRow("Barcode number, QR code")
        << 0 << 4 << 1 << false << false << false << true << "qrcodeRadioBt";
    // The radio buttons were enabled by the first choice, so this row and the next show that
    // leaving "Barcode number" disables them again.
    QTest::newRow("leaving Barcode number") << 4 << 0 << 1 << true << true << true << false << "";
    QTest::newRow("Barcode number to Custom") << 4 << 2 << 0 << true << true << false << false << "";
}

void TestMainWindowUi::nameTypeEnabling()
{
    QFETCH(int, before);
    QFETCH(int, index);
    QFETCH(int, codeType);
    QFETCH(bool, custom);
    QFETCH(bool, numLabel);
    QFETCH(bool, numEdit);
    QFETCH(bool, radios);
    QFETCH(QString, checkedRadio);

    // Set before the lists are touched, since choosing "Barcode number" is expected to check the
    // radio button that belongs to this value.
    BarQrCodeType = codeType;
    auto* names = w<QComboBox>("nameComBox");
    names->setCurrentIndex(before);
    names->setCurrentIndex(index);
    QCOMPARE(fNameType, index);
    QCOMPARE(w("customLabel")->isEnabled(), custom);
    QCOMPARE(w("customTextEdit")->isEnabled(), custom);
    QCOMPARE(w("numLabel")->isEnabled(), numLabel);
    QCOMPARE(w("numTextEdit")->isEnabled(), numEdit);
    QCOMPARE(w("barcodeRadioBt")->isEnabled(), radios);
    QCOMPARE(w("qrcodeRadioBt")->isEnabled(), radios);
    // Rows that do not end on "Barcode number" leave the name empty, as the radio buttons are
    // disabled there and their check mark is not examined.
    if (!checkedRadio.isEmpty()) {
        QVERIFY(w<QRadioButton>(checkedRadio.toLatin1().constData())->isChecked());
    }
}

void TestMainWindowUi::qualitySlider_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    // The ends of the scale and one value between them. The label has to follow the number with a
    // percent sign and nothing else.
    QTest::newRow("lowest") << 1 << "1%";
    QTest::newRow("middle") << 57 << "57%";
    QTest::newRow("highest") << 100 << "100%";
}

void TestMainWindowUi::qualitySlider()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    auto* slider = w<QSlider>("qualitySlider");
    // A slider reports only a real change of value. Going through 50, or 51 when the target is 50,
    // makes the second call a change: for the row 57 the slider moves to 50 and then to 57.
    slider->setValue(value == 50 ? 51 : 50);
    slider->setValue(value);
    QCOMPARE(ImgQuality, value);
    QCOMPARE(w<QLabel>("jpgQualityLabel")->text(), label);
}

void TestMainWindowUi::mergePageRadios_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("third");
    QTest::addColumn<bool>("fourth");
    // With four pages chosen both optional labels are enabled, with three only the third, with two
    // neither. The first and second are needed for any count and stay enabled throughout.
    QTest::newRow("four") << "fourPageRadioBt" << 4 << true << true;
    QTest::newRow("three") << "threePageRadioBt" << 3 << true << false;
    QTest::newRow("two") << "twoPageRadioBt" << 2 << false << false;
}

void TestMainWindowUi::mergePageRadios()
{
    QFETCH(QString, radio);
    QFETCH(int, pages);
    QFETCH(bool, third);
    QFETCH(bool, fourth);
    // Start from the opposite state so that every effect is visible.
    w<QAbstractButton>(pages == 4 ? "twoPageRadioBt" : "fourPageRadioBt")->click();
    // The row "three" comes from four pages, so its fourth label has to go from enabled to
    // disabled. The row "four" comes from two, where both optional labels must become enabled.
    w<QAbstractButton>(radio.toLatin1().constData())->click();
    QCOMPARE(mergePages, pages);
    QCOMPARE(w("labelPage3")->isEnabled(), third);
    QCOMPARE(w("labelPage4")->isEnabled(), fourth);
    QVERIFY(w("labelPage1")->isEnabled());
    QVERIFY(w("labelPage2")->isEnabled());

    // Vertical is checked at a first start, so horizontal goes first to make both clicks a change.
    // mergeDir is 1 for horizontal and 0 for vertical.
    w<QAbstractButton>("horizontalRadioBt")->click();
    QCOMPARE(mergeDir, 1);
    QVERIFY(!w<QRadioButton>("verticalRadioBt")->isChecked());
    w<QAbstractButton>("verticalRadioBt")->click();
    QCOMPARE(mergeDir, 0);
}

void TestMainWindowUi::cropModeShowsOverlay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("overlay");
    // The index in the crop list and the number of the crop mode are the same. The overlay for
    // cutting by hand belongs to mode 2 alone.
    QTest::newRow("no crop") << 0 << false;
    QTest::newRow("automatic") << 1 << false;
    QTest::newRow("manual") << 2 << true;
    QTest::newRow("multi-graph") << 3 << false;
}

void TestMainWindowUi::cropModeShowsOverlay()
{
    QFETCH(int, mode);
    QFETCH(bool, overlay);
    auto* crop = w<QComboBox>("cropComBox");
    // From manual crop, so that hiding is seen as well as showing.
    crop->setCurrentIndex(mode == 2 ? 0 : 2);
    // For modes 0, 1 and 3 the overlay was on before this line and must go away; for mode 2 it was
    // off and must appear.
    crop->setCurrentIndex(mode);
    QCOMPARE(int(cutMode), mode);
    // isHidden() is asked, not isVisible(), because this function does not show the window.
    QCOMPARE(!w("manualCutLabel")->isHidden(), overlay);
}

void TestMainWindowUi::simpleOptionSlots()
{
    // Index 4 is PDF, the last format, and the option stores the index itself. The colour option
    // below works the same way, with 3 for document optimization.
    choose(w<QComboBox>("formatComBox"), 4);
    QCOMPARE(fImgformat, 4);
    choose(w<QComboBox>("colorComBox"), 3);
    QCOMPARE(colorMode, 3);
    // Trimming is off at a first start, so the first click switches it on and the second off
    // again.
    w<QAbstractButton>("TrimCheckBox")->click();
    QVERIFY(isDelBlackedge);
    w<QAbstractButton>("TrimCheckBox")->click();
    QVERIFY(!isDelBlackedge);

    // The code radio buttons are enabled only under this name type, and click() on a disabled
    // button would do nothing.
    choose(w<QComboBox>("nameComBox"), 4);
    // QR code first and barcode second, so that the option is seen going to 1 and back to 0.
    w<QAbstractButton>("qrcodeRadioBt")->click();
    QCOMPARE(BarQrCodeType, 1);
    w<QAbstractButton>("barcodeRadioBt")->click();
    QCOMPARE(BarQrCodeType, 0);
}

void TestMainWindowUi::recordingOptions_data()
{
    // One index drives both lists of a row. The name list of recordings has no "No." entry, yet
    // recordNameType counts like the name types of pictures, so it is the index plus one: index 0,
    // "Date and time", gives 1, and index 2, "Name as folder", gives 3.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("nameType");
    QTest::addColumn<bool>("customFields");
    QTest::newRow("MOV, date and time") << 0 << "mov" << 1 << false;
    QTest::newRow("AVI, custom") << 1 << "avi" << 2 << true;
    QTest::newRow("MP4, name as folder") << 2 << "mp4" << 3 << true;
}

void TestMainWindowUi::recordingOptions()
{
    QFETCH(int, index);
    QFETCH(QString, format);
    QFETCH(int, nameType);
    QFETCH(bool, customFields);
    // choose() is needed for the first row, as index 0 may already be the current one and its slot
    // would then stay silent.
    choose(w<QComboBox>("v_formatComBox"), index);
    QCOMPARE(fRecformat, format);
    choose(w<QComboBox>("v_nameComBox"), index);
    QCOMPARE(recordNameType, nameType);
    QCOMPARE(w("v_customLabel")->isEnabled(), customFields);
    QCOMPARE(w("v_customTextEdit")->isEnabled(), customFields);
}

void TestMainWindowUi::keyboardFocusStaysAfterAChoice_data()
{
    // The widget the user works with: after the choice the keyboard focus
    // stays on it, so that the next key goes on from there.
    QTest::addColumn<QString>("name");
    // languageComBox is among them, so the focus must also survive the relabelling of the whole
    // window.
    for (const char* list : {"formatComBox", "cropComBox", "colorComBox", "nameComBox", "v_formatComBox",
                             "v_nameComBox", "languageComBox", "positionComBox", "sizeComBox"}) {
        QTest::newRow(list) << QString(list);
    }
    for (const char* radio : {"barcodeRadioBt", "qrcodeRadioBt", "twoPageRadioBt", "threePageRadioBt",
                              "fourPageRadioBt", "verticalRadioBt", "horizontalRadioBt"}) {
        QTest::newRow(radio) << QString(radio);
    }
    // bt_record and bt_set change the side page when clicked, and the focus must remain on the
    // button even then.
    for (const char* other : {"qualitySlider", "TrimCheckBox", "checkBox", "bt_record", "bt_set"}) {
        QTest::newRow(other) << QString(other);
    }
}

void TestMainWindowUi::keyboardFocusStaysAfterAChoice()
{
    QFETCH(QString, name);
    // The code radio buttons can be chosen only while files are named by code.
    choose(w<QComboBox>("nameComBox"), 4);
    // From the opposite radio button, so that the click is a change.
    const QHash<QString, QString> opposite = {
        {"barcodeRadioBt", "qrcodeRadioBt"},     {"qrcodeRadioBt", "barcodeRadioBt"},
        {"twoPageRadioBt", "fourPageRadioBt"},   {"threePageRadioBt", "twoPageRadioBt"},
        {"fourPageRadioBt", "twoPageRadioBt"},   {"verticalRadioBt", "horizontalRadioBt"},
        {"horizontalRadioBt", "verticalRadioBt"}};
    // This click happens before the focus is set, so it cannot disturb what is measured. Widgets
    // without an opposite skip it.
    if (opposite.contains(name)) {
        w<QAbstractButton>(opposite[name].toLatin1().constData())->click();
    }

    QWidget* widget = w(name.toLatin1().constData());
    widget->setFocus(Qt::TabFocusReason);
    // Makes sure that the widget took the focus at all, for instance that it is not disabled.
    // Otherwise the last check would say nothing about the choice.
    QCOMPARE(win()->focusWidget(), widget);
    // The way to make a choice depends on the kind of widget. A list goes through two changes, to
    // 0 and then to 1; the slider moves to a value it does not have; what remains is a button and
    // is clicked.
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        choose(list, 1);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(slider->value() == 60 ? 61 : 60);
    } else {
        qobject_cast<QAbstractButton*>(widget)->click();
    }
    QCOMPARE(win()->focusWidget(), widget);
}

// Each arrow key on a focused list is one step, however many follow.
void TestMainWindowUi::arrowKeysStepThroughAList_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("presses");
    QTest::newRow("format, three down") << "formatComBox" << 3;
    QTest::newRow("format, to the last") << "formatComBox" << 4;
    QTest::newRow("colour, two down") << "colorComBox" << 2;
    QTest::newRow("crop, three down") << "cropComBox" << 3;
}

void TestMainWindowUi::arrowKeysStepThroughAList()
{
    QFETCH(QString, name);
    QFETCH(int, presses);
    showWindow();
    auto* list = w<QComboBox>(name.toLatin1().constData());
    // The counting starts at the first entry, so the number of presses equals the expected index.
    list->setCurrentIndex(0);
    // Offscreen there is no window manager to activate the window, so the test does it, giving the
    // list the focus as a real user would have it.
    QApplication::setActiveWindow(win());
    list->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < presses; ++i) {
        // The number of presses in a row must not exceed the last index, as the list stops there:
        // the formats have five entries, so four presses reach PDF.
        QTest::keyClick(list, Qt::Key_Down);
        // Checked after each key, because a slot that moved the focus after the first step would
        // send a user's next key elsewhere.
        QCOMPARE(win()->focusWidget(), list);
    }
    QCOMPARE(list->currentIndex(), presses);
    // One step back shows that the list still answers to the other direction after the last press.
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentIndex(), presses - 1);
}

// ---- language

void TestMainWindowUi::languageSwitchKeepsChoices()
{
    struct Choice
    {
        const char* list;
        int index;
    };
    // None of these is the first entry. A list that is emptied and refilled for the new language
    // would fall back to another index if the choice were not put back.
    const QList<Choice> choices = {
        {"cropComBox", 3}, {"colorComBox", 2}, {"nameComBox", 4}, {"v_nameComBox", 2}, {"positionComBox", 5}};
    for (const Choice& c : choices) {
        w<QComboBox>(c.list)->setCurrentIndex(c.index);
    }
    w<QComboBox>("sizeComBox")->setCurrentIndex(4);
    // Compared again after the switch: relabelling must neither lose the choice nor run slots that
    // leave another mode behind.
    QCOMPARE(int(cutMode), 3);

    auto* language = w<QComboBox>("languageComBox");
    language->setCurrentIndex(1);
    QCOMPARE(sLanguage, 1);

    // A widget name with a property and the expected text. This is a sample across buttons, boxes,
    // labels and tool tips; textsPerLanguage() holds the long table.
    const QList<QPair<const char*, QPair<const char*, const char*>>> chinese = {
        {"bt_document", {"text", "文档"}},        {"bt_captrue", {"text", "拍摄"}},
        {"bt_wiseCaptrue", {"text", "开始连拍"}}, {"bt_cam2_off", {"text", "关闭"}},
        {"TrimCheckBox", {"text", "去黑边"}},     {"cropGpBox", {"title", "裁切模式"}},
        {"languageGpBox", {"title", "语言"}},     {"wiseTimeLabel", {"text", "等待翻页..."}},
        {"bt_addfile2", {"toolTip", "添加文件"}}, {"Bt_LeftRotate", {"toolTip", "向左旋转"}},
        {"horizontalRadioBt", {"text", "横向"}},  {"setTipsLabel", {"text", "设置"}},
    };
    for (const auto& row : chinese) {
        QCOMPARE(w(row.first)->property(row.second.first).toString(), QString::fromUtf8(row.second.second));
    }
    // Left alone by the language update.
    QCOMPARE(w("Bt_TrueSize")->toolTip(), QString("1:1"));
    QCOMPARE(win()->windowTitle(), QString("Calmerix"));
    QCOMPARE(itemsOf(w<QComboBox>("formatComBox")), QStringList({"JPG", "BMP", "PNG", "TIF", "PDF"}));
    QCOMPARE(itemsOf(w<QComboBox>("languageComBox")), QStringList({"English", QString::fromUtf8("中文")}));

    QCOMPARE(itemsOf(w<QComboBox>("cropComBox")),
             QString::fromUtf8("不裁切,自动裁切,手动裁切,多图裁切").split(','));
    QCOMPARE(itemsOf(w<QComboBox>("positionComBox")),
             QString::fromUtf8("自由,左上,右上,中间,左下,右下").split(','));
    // The index has to survive although the texts of these lists were replaced.
    for (const Choice& c : choices) {
        QCOMPARE(w<QComboBox>(c.list)->currentIndex(), c.index);
    }
    QCOMPARE(w<QComboBox>("sizeComBox")->currentIndex(), 4);
    QCOMPARE(int(cutMode), 3);
    // The options behind the lists are checked as well, since an index could be right while the
    // stored mode was changed on the way.
    QCOMPARE(colorMode, 2);
    QCOMPARE(fNameType, 4);

    // The translator is gone once the update is done.
    QCOMPARE(QCoreApplication::translate("MainWindow", "Document"), QString("Document"));

    // The way back relabels the lists a second time, so the choices are compared once more at the
    // end.
    language->setCurrentIndex(0);
    QCOMPARE(sLanguage, 0);
    QCOMPARE(w("bt_document")->property("text").toString(), QString("Document"));
    QCOMPARE(w<QGroupBox>("cropGpBox")->title(), QString("Crop mode"));
    QCOMPARE(itemsOf(w<QComboBox>("nameComBox")),
             QStringList({"No.", "Date and time", "Custom", "Name as folder", "Barcode number"}));
    for (const Choice& c : choices) {
        QCOMPARE(w<QComboBox>(c.list)->currentIndex(), c.index);
    }
}

void TestMainWindowUi::chineseListsWithoutChineseFile()
{
    // A copy of the window beside a Resources folder that lacks lan_cn.qm.
    const QString probe = QCoreApplication::applicationDirPath() + "/ui_language_probe";
    // The probe is a program of its own and has to lie beside the test executable.
    QVERIFY2(QFile::exists(probe), qPrintable(probe));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("Resources"));
    // The program is copied rather than started in place, so that the Resources folder beside it
    // is one the test controls. At first it holds only the English file.
    QVERIFY(QFile::copy(probe, folder.path() + "/ui_language_probe"));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/Resources/lan_en.qm",
                        folder.path() + "/Resources/lan_en.qm"));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The probe opens no window on a real display, and the rest of the environment is passed on
    // unchanged.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    // The argument becomes sLanguage in the probe, and 1 stands for Chinese.
    run.start(folder.path() + "/ui_language_probe", {"1"});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Without the translation file the button keeps its English text, while the two lists checked
    // below are Chinese all the same. Their entries therefore must not depend on lan_cn.qm.
    QVERIFY2(lines.contains("bt_document=Document"), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("cropGpBox=Crop mode"));
    QVERIFY(lines.contains(QString::fromUtf8("cropComBox=不裁切,自动裁切,手动裁切,多图裁切")));
    QVERIFY(lines.contains(QString::fromUtf8("nameComBox=编号,时间,自定义,以文件夹命名,条码二维码")));
    // Only the probe's own update counts, not the start-up's English one.
    auto probeUpdateLoaded = [&run] {
        // Reading takes the text out of the process, so this can be asked once per run. The marker
        // is the line the probe prints just before its update. A "load sucess" from start-up
        // stands ahead of the marker, the search that begins there finds nothing and returns -1,
        // and the answer is false. The spelling is the one searched for in the output.
        const QByteArray diagnostics = run.readAllStandardError();
        const int at = diagnostics.lastIndexOf("language update");
        return at >= 0 && diagnostics.indexOf("load sucess", at) > at;
    };
    // Asked before the second start, so that the output of the first run is used up and the later
    // answer belongs to the second run.
    QVERIFY(!probeUpdateLoaded());

    // The same probe with the Chinese file present does translate.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/Resources/lan_cn.qm",
                        folder.path() + "/Resources/lan_cn.qm"));
    // The same folder and argument as before. The added file is the single difference, so the
    // Chinese button text below can be put down to it.
    run.start(folder.path() + "/ui_language_probe", {"1"});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QStringList translated =
        QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(probeUpdateLoaded());
    QVERIFY2(translated.contains(QString::fromUtf8("bt_document=文档")), qPrintable(translated.join('\n')));
}

namespace {

// WCAG's contrast ratio of two colours, 1 (none) to 21.
double contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: the channels are made linear and weighted, green most and blue least.
    // Black gives 0 and white gives 1.
    auto luminance = [](const QColor& c) {
        // Undoes the sRGB curve, which is a straight line close to black and a power above it.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The brighter colour goes on top, so the order of the arguments does not matter. Black and
    // white give 1.05 / 0.05 = 21, two equal colours give 1. Transparency plays no part.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

void TestMainWindowUi::qtOwnTextsFollowTheLanguage()
{
    // Qt's own dialogs as the delete question and the choosers build them.
    auto shownTexts = [] {
        // The dialogs are built anew at each call and are not shown: Qt looks their button texts
        // up while it creates them, so the translation has to be in place at that moment.
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        QFileDialog chooser;
        // A native dialog would not have Qt's own button box inside, and findChild() below would
        // find nothing to read.
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
        for (const QAbstractButton* b : chooser.findChild<QDialogButtonBox*>()->buttons()) {
            texts << b->text();
        }
        return texts;
    };
    auto* language = w<QComboBox>("languageComBox");
    // The first two texts are Yes and No, the buttons of the chooser follow. The ampersand marks
    // the shortcut letter and belongs to the text.
    QCOMPARE(shownTexts().mid(0, 2), QStringList({"&Yes", "&No"}));
    language->setCurrentIndex(1);
    const QStringList chinese = shownTexts();
    // Every button has to be translated; a single one left in English fails and prints the whole
    // list.
    for (const QString& text : chinese) {
        QVERIFY2(hasChinese(text), qPrintable(chinese.join(", ")));
    }
    language->setCurrentIndex(0);
    const QStringList english = shownTexts();
    QCOMPARE(english.mid(0, 2), QStringList({"&Yes", "&No"}));
    // After the switch back no Chinese may remain, in the buttons of the chooser included.
    for (const QString& text : english) {
        QVERIFY2(!hasChinese(text), qPrintable(english.join(", ")));
    }
}

void TestMainWindowUi::dropDownHighlightReadable_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Chinese") << 1;
}

void TestMainWindowUi::dropDownHighlightReadable()
{
    QFETCH(int, language);
    w<QComboBox>("languageComBox")->setCurrentIndex(language);
    // A popup needs its window on the screen before it can open and be drawn.
    win()->show();
    for (QComboBox* box : win()->findChildren<QComboBox*>()) {
        const bool probe = box->count() == 0; // an empty list gets one entry for the look
        if (probe) {
            box->addItem("probe");
        }
        // Opened for real, so that the style sheets in force apply to the list as the user sees
        // it.
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        // Making the first entry current draws it highlighted, which is the state under test.
        view->setCurrentIndex(view->model()->index(0, 0));
        // The highlighted entry as drawn, against the text drawn on it.
        const QRect rect = view->visualRect(view->currentIndex());
        const QImage shot = view->viewport()->grab(rect).toImage();
        QMap<QRgb, int> counts;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                ++counts[shot.pixel(x, y)];
            }
        }
        // The map's iterator yields the count, so the largest element is the most frequent colour.
        // In a row of text that is the background, as letters cover far fewer pixels.
        const QRgb background = std::max_element(counts.begin(), counts.end()).key();
        // The text's colour is taken to be the one that differs most from the background. Smoothed
        // edges lie between the two and score lower. A row in one colour stays at 1 and fails.
        double best = 1;
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            best = qMax(best, contrast(QColor(background), QColor(it.key())));
        }
        // Closed, and the probe entry removed, before the verdict, because a failed check returns
        // from the function at once.
        box->hidePopup();
        if (probe) {
            box->clear();
        }
        // 4.5 is the contrast WCAG asks of normal text at level AA.
        QVERIFY2(best >= 4.5, qPrintable(QString("%1: contrast %2").arg(box->objectName()).arg(best)));
    }
}

void TestMainWindowUi::indicatorsVisible_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"TrimCheckBox", "checkBox", "twoPageRadioBt", "verticalRadioBt", "barcodeRadioBt"}) {
        QTest::newRow(name) << QString(name);
    }
}

void TestMainWindowUi::indicatorsVisible()
{
    // Transparent check boxes and radio buttons must still show their
    // indicator, checked or not, enabled or not.
    QFETCH(QString, name);
    auto* button = win()->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    button->setAutoExclusive(false); // a checked radio button cannot be unchecked otherwise
    // Four states are drawn: enabled and disabled, each unchecked and checked.
    for (bool enabled : {true, false}) {
        button->setEnabled(enabled);
        QImage unchecked;
        // Unchecked comes first, since its picture is what the checked one is compared with.
        for (bool checked : {false, true}) {
            button->setChecked(checked);
            // grab() draws the widget into a picture without the window being shown.
            const QImage picture = button->grab().toImage();
            // The indicator sits at the left, before the text.
            const QImage indicator = picture.copy(0, 0, qMin(18, picture.width()), picture.height());
            int dark = 0;
            for (int y = 0; y < indicator.height(); ++y) {
                for (int x = 0; x < indicator.width(); ++x) {
                    const QColor c = indicator.pixelColor(x, y);
                    // Counts pixels that are mostly opaque and darker than light grey. The test
                    // for opacity is needed because an untouched transparent pixel reads as black
                    // and would otherwise count as drawn.
                    dark += c.alpha() > 128 && c.lightness() < 215;
                }
            }
            QVERIFY2(
                dark >= 12,
                qPrintable(
                    QString("%1 enabled %2 checked %3: %4").arg(name).arg(enabled).arg(checked).arg(dark)));
            if (!checked) {
                unchecked = indicator;
            } else {
                // Something drawn is not enough: the check mark or dot must change the indicator
                // by more than 2 of 255 on average, also when the button is disabled.
                QVERIFY(meanDifference(indicator, unchecked) > 2.0);
            }
        }
    }
}

// ---- icons

void TestMainWindowUi::iconResources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shown");
    // One row per icon, so that a missing or badly drawn picture is reported under its own name.
    for (const auto& icon : kIcons) {
        QTest::newRow(qPrintable(icon.first)) << icon.first << icon.second;
    }
}

void TestMainWindowUi::iconResources()
{
    QFETCH(QString, name);
    QFETCH(QSize, shown);
    // No window is built in this function, so it does not rely on a start-up having made the icons
    // available.
    initUiResources(); // harmless a second time
    const QImage image = iconImage(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    // Drawn for twice the shown size, so that scaling only ever shrinks it.
    QCOMPARE(image.size(), shown * 2);
    // The buttons have backgrounds of their own, among them the highlight colour, which have to
    // show through around the drawing.
    QVERIFY(image.hasAlphaChannel());
    // Something is drawn, and the picture does not fill its square.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Pixels that are at least half opaque count as drawn; faint edges do not.
            opaque += qAlpha(image.pixel(x, y)) > 128;
        }
    }
    const int area = image.width() * image.height();
    // More than a tenth and less than 95 hundredths must be drawn. bt_delete has 52x52 = 2704
    // pixels, so between 271 and 2567 of them pass. This catches an empty picture as well as a
    // filled rectangle.
    QVERIFY2(opaque > area / 10 && opaque < area * 95 / 100, qPrintable(QString::number(opaque)));
}

void TestMainWindowUi::iconsTellDirectionsApart()
{
    // The folder is compared with kIcons in both directions: an icon missing from the resources
    // fails, and so does one added there without an entry in kIcons. Both lists are sorted because
    // their orders have nothing in common.
    QStringList names = QDir(":/icon/icon").entryList();
    QStringList expected;
    for (const auto& icon : kIcons) {
        expected << icon.first + ".png";
    }
    names.sort();
    expected.sort();
    QCOMPARE(names, expected);

    // Rotate right is rotate left mirrored, so they point opposite ways.
    const QImage left = iconImage("bt_rotatel");
    const QImage right = iconImage("bt_rotater");
    // Mirrored left to right, the pictures may differ by small drawing differences only. The next
    // check makes sure the icon is not symmetric, in which case mirroring would prove nothing.
    QVERIFY(meanDifference(right, left.mirrored(true, false)) < 1.0);
    QVERIFY(meanDifference(right, left) > 5.0);
    for (const auto& pair : QList<QPair<const char*, const char*>>{{"bt_zoomin", "bt_zoomout"},
                                                                   {"bt_startrecord", "bt_stoprecord"},
                                                                   {"bt_cam2_on", "bt_cam2_off"},
                                                                   {"bbt_shoot", "bt_autoCaptrue"}}) {
        // The pictures of a pair can differ in size: bt_zoomin is 64x64 and bt_zoomout 56x56.
        // meanDifference() needs one size, so both are brought to the same square, even if that
        // squeezes the wide switches.
        const QImage a = iconImage(pair.first).scaled(64, 64);
        const QImage b = iconImage(pair.second).scaled(64, 64);
        QVERIFY2(meanDifference(a, b) > 3.0, pair.first);
    }
}

// Message boxes appear after the language update has removed its translator.
void TestMainWindowUi::messagesFollowTheLanguage_data()
{
    // The English text is the key of the translation, so it must match the one used in the
    // application to the letter.
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("no camera") << QByteArray("No camera!") << QString::fromUtf8("没有摄像头！");
    QTest::newRow("delete question") << QByteArray("Delete the selected file %1?")
                                     << QString::fromUtf8("删除选中的文件 %1？");
    QTest::newRow("warning") << QByteArray("Warning") << QString::fromUtf8("警告");
    QTest::newRow("export failed") << QByteArray("Export PDF failed!") << QString::fromUtf8("导出PDF失败！");
}

void TestMainWindowUi::messagesFollowTheLanguage()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, chinese);
    // Set directly, with no window and no language list involved: messageText() has to follow the
    // option at the moment of the call. init() puts the option back before the next row.
    sLanguage = 1;
    const QString inChinese = messageText(source.constData());
    sLanguage = 0;
    const QString inEnglish = messageText(source.constData());
    QCOMPARE(inChinese, chinese);
    // English needs no translation and gives the key itself, with a placeholder such as %1 still
    // in it for the caller to fill.
    QCOMPARE(inEnglish, QString::fromLatin1(source));
}

// The notice over the preview: in the interface language on screen, in
// English with its detail in the log.
void TestMainWindowUi::noticeFollowsTheLanguageAndIsLoggedInEnglish_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("chinese");
    const QList<QPair<const char*, const char*>> rows{
        {"Nothing saved: no picture from the camera", "未保存：摄像头没有画面"},
        {"No page found", "未找到页面"},
        {"Nothing saved: the crop area lies outside the picture", "未保存：裁剪区域在画面之外"},
        {"Nothing saved: the folder is not writable", "未保存：文件夹不可写"},
        {"Nothing saved: the disk is full or the file could not be written",
         "未保存：磁盘已满或文件无法写入"},
        {"Nothing saved: the picture could not be encoded", "未保存：图片无法编码"},
        {"Saved without enlargement: the enlarged picture could not be written",
         "已保存但未放大：放大后的图片无法写入"},
        {"The settings cannot be saved: the settings file is not writable", "设置无法保存：设置文件不可写"},
    };
    // The English text serves as the row's name too, so a failure names its notice.
    for (const auto& [source, chinese] : rows) {
        QTest::newRow(source) << QByteArray(source) << QString::fromUtf8(chinese);
    }
}

void TestMainWindowUi::noticeFollowsTheLanguageAndIsLoggedInEnglish()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, chinese);
    win()->show();
    QVERIFY(QTest::qWaitForWindowExposed(win()));
    for (int lang : {0, 1}) {
        // Set without the language list, so the notice has to read the option when it is shown.
        sLanguage = lang;
        // The size before the notice marks where new text begins. A log that does not exist yet
        // counts as size 0.
        const qint64 logBefore = QFileInfo(logFilePath()).size();
        win()->showNotice(source.constData(), "/some/detail");
        // On screen stands the message alone; the detail goes to the log.
        QCOMPARE(win()->currentNotice(), lang == 0 ? QString::fromUtf8(source) : chinese);
        QFile log(logFilePath());
        // Only what was added since is read. Otherwise the second pass would find the line of the
        // first and pass without a new entry.
        QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(logBefore));
        // The same line is expected in both passes. For "No page found" it reads "notice: No page
        // found: /some/detail", followed by a blank and a line end of carriage return and line
        // feed.
        QVERIFY(log.readAll().contains("notice: " + source + ": /some/detail \r\n"));
    }
}

void TestMainWindowUi::noticeGoesByItself()
{
    win()->show();
    QVERIFY(QTest::qWaitForWindowExposed(win()));
    // The macro leaves the text as it is and marks it for the translation tools.
    win()->showNotice(QT_TRANSLATE_NOOP("MainWindow", "No page found"));
    QCOMPARE(win()->currentNotice(), QString("No page found"));
    const QWidget* notice = w<QLabel>("noticeLabel");
    // A widget's geometry is given in the coordinates of its parent, so this comparison holds as
    // long as the label is a direct child of displayWidget.
    QVERIFY(w("displayWidget")->rect().contains(notice->geometry()));
    // The notice has to be gone within 8 seconds without a click; the time is an upper limit, not
    // the expected duration.
    QTRY_COMPARE_WITH_TIMEOUT(win()->currentNotice(), QString(), 8000);
}

// A typed folder would go unchecked: the field only shows the folder that
// "Select" chose.
void TestMainWindowUi::savePathIsChosenNotTyped()
{
    auto* field = w<QLineEdit>("savepathLineEdit");
    QVERIFY(field->isReadOnly());
    // A copy taken beforehand, so that both the field and the option can be compared with the
    // folder in force before the typing.
    const QString folder = SaveFolderPath;
    win()->show();
    QVERIFY(QTest::qWaitForWindowExposed(win()));
    // The field is on the setting page, which has to be open for it to receive focus and keys as
    // it would from a user.
    w<QAbstractButton>("bt_set")->click();
    field->setFocus();
    QTest::keyClicks(field, "/elsewhere");
    // Return is pressed too, because a line edit may hand on its text at that key and not while
    // typing.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), folder);
    QCOMPARE(SaveFolderPath, folder);
}

void TestMainWindowUi::saveFolderShownWithOpenFolder_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("under the image list") << "bt_openfolder";
    QTest::newRow("on the Setting page") << "bt_openpath";
}

// The save folder is named in the main window, its whole path in the tool
// tips, and Open folder hands exactly that folder to the desktop.
void TestMainWindowUi::saveFolderShownWithOpenFolder()
{
    QFETCH(QString, button);
    showWindow();
    // The tool tips show the path in the notation of the platform, with its own separators.
    const QString path = QDir::toNativeSeparators(SaveFolderPath);
    QCOMPARE(w<QLabel>("saveFolderLabel")->toolTip(), path);
    // The label has little room and shows the last part of the path, while the tool tip carries
    // the whole.
    QCOMPARE(w<QLabel>("saveFolderLabel")->text(), QDir(SaveFolderPath).dirName());
    QVERIFY(w("saveFolderLabel")->isVisible());
    QCOMPARE(w<QLineEdit>("savepathLineEdit")->toolTip(), path);
    auto* action = win()->findChild<QAction*>("actionOpenFolder");
    QVERIFY(action);
    QCOMPARE(action->text(), QString("Open folder"));
    QVERIFY(action->toolTip().contains(path));

    UrlCatcher desktop;
    // From here on, requests for "file" addresses go to the catcher and not to a file manager. It
    // is registered by pointer for the whole process.
    QDesktopServices::setUrlHandler("file", &desktop, "open");
    w<QAbstractButton>(button.toLatin1().constData())->click();
    // Taken back right after the click and ahead of the comparison, which may leave the function
    // early: the catcher is a local object and must not stay registered once it is gone.
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(SaveFolderPath)});
}

void TestMainWindowUi::folderDialogNamedAndInTheSaveFolder_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    // The number of the language is also its index in the language list, which is how the row is
    // applied below.
    QTest::newRow("English") << int(Language::English) << "Select the save folder";
    QTest::newRow("Chinese") << int(Language::Chinese) << QString::fromUtf8("选择保存文件夹");
}

void TestMainWindowUi::folderDialogNamedAndInTheSaveFolder()
{
    QFETCH(int, language);
    QFETCH(QString, title);
    showWindow();
    w<QComboBox>("languageComBox")->setCurrentIndex(language);
    const QString folder = SaveFolderPath;
    QString shownTitle, shownFolder;
    // The click below does not return while the dialog is open, so the watcher has to be set up
    // first. It starts running in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* timer = new QTimer(win());
        connect(timer, &QTimer::timeout, [&, timer] {
            // The dialog may not be there at the first tick, so the timer asks every 20
            // milliseconds until a file dialog is the active modal widget.
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                timer->stop();
                // Title and folder are read while the dialog lives; the local variables are filled
                // by reference and compared after the click has returned.
                shownTitle = dialog->windowTitle();
                shownFolder = dialog->directory().absolutePath();
                // Cancelling ends the dialog, and with it the click that is waiting below.
                dialog->reject();
            }
        });
        timer->start(20);
    });
    w<QAbstractButton>("bt_selectpath")->click();
    // If no dialog had appeared, the title would still be empty and this comparison would fail.
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownFolder, QDir(folder).absolutePath());
    // Cancelled: the folder stays.
    QCOMPARE(SaveFolderPath, folder);
}

void TestMainWindowUi::aboutTellsVersionAndLicence_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("the Setting page's button") << false;
    QTest::newRow("F1") << true;
}

void TestMainWindowUi::aboutTellsVersionAndLicence()
{
    QFETCH(bool, byKey);
    showWindow();
    QApplication::setActiveWindow(win());
    // The key F1 reaches the action of a window only while that window is active, so the
    // activation is waited for.
    QVERIFY(QTest::qWaitForWindowActive(win()));
    QString title, text;
    // Set up ahead of the click or key, as the message box may block the code that opens it. The
    // timer polls until the box is there, reads it and closes it.
    QTimer::singleShot(0, [&] {
        auto* timer = new QTimer(win());
        connect(timer, &QTimer::timeout, [&, timer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Stopped first, so that a further tick cannot handle the box a second time while
                // it is closing.
                timer->stop();
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        timer->start(20);
    });
    if (byKey) {
        QTest::keyClick(win(), Qt::Key_F1);
    } else {
        clickMode("bt_set");
        QCOMPARE(w<QAbstractButton>("bt_about")->text(), QString("About"));
        w<QAbstractButton>("bt_about")->click();
    }
    // Waits instead of reading at once, so the check also works if the box appears only after the
    // key or click has returned.
    QTRY_VERIFY(!title.isEmpty());
    QCOMPARE(title, QString("About Calmerix"));
    // The version is written out, so it has to be changed here together with the version of the
    // application.
    QVERIFY2(text.contains("Calmerix 0.1.0"), qPrintable(text));
    QVERIFY2(text.contains("GPL-3.0-or-later"), qPrintable(text));
}

void TestMainWindowUi::buttonTextsFit_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QSize>("size");
    const QList<QPair<QString, int>> languages = {{"English", Language::English},
                                                  {"Chinese", Language::Chinese}};
    for (const auto& language : languages) {
        // The designed smallest size, where space is scarcest, and the size at which the window is
        // designed to start. With two languages this makes four rows.
        for (const QSize& size : {QSize(860, 660), QSize(1024, 680)}) {
            QTest::newRow(
                qPrintable(QString("%1, %2x%3").arg(language.first).arg(size.width()).arg(size.height())))
                << language.second << size;
        }
    }
}

// Each button of the bottom bar and Export shows its text whole: as wide as
// Qt's own measure of icon and text asks, and as high as the icon and the
// text's line, one under or beside the other.
void TestMainWindowUi::buttonTextsFit()
{
    QFETCH(int, language);
    QFETCH(QSize, size);
    showWindow();
    w<QComboBox>("languageComBox")->setCurrentIndex(language);
    // Opens the page that holds the Export button, so that its layout is done at the tested size
    // as well.
    clickMode("bt_multipdf");
    // The resize comes after language and mode, since both can change what the layout needs.
    win()->resize(size);
    QTRY_COMPARE(win()->size(), size);
    for (const char* name : {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam", "bt_set",
                             "bt_wiseCaptrue", "bt_captrue", "bt_exportpdf"}) {
        auto* button = w<QToolButton>(name);
        const int line = button->fontMetrics().height();
        const int icon = button->iconSize().height();
        const bool under = button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon;
        // With an icon of 38 and a text line of 15 pixels, a button with its text underneath needs
        // 38 + 15 + 4 = 57 in height. With the text beside the icon the larger of the two is
        // enough, 38.
        const int height = under ? icon + line + 4 : qMax(icon, line);
        // Qt's own measure follows the current text, so the Chinese rows ask for the width of the
        // Chinese label.
        const int width = button->sizeHint().width();
        QVERIFY2(width <= button->width() && height <= button->height(),
                 qPrintable(QString("%1 \"%2\" needs %3x%4, has %5x%6")
                                .arg(name, button->text())
                                .arg(width)
                                .arg(height)
                                .arg(button->width())
                                .arg(button->height())));
    }
}

// The tests use widgets, so a QApplication is asked for and not a QCoreApplication. UrlCatcher and
// TestMainWindowUi declare Q_OBJECT in this source file, which is why the generated moc code is
// included after them.
CALMERIX_TEST_MAIN(TestMainWindowUi, QApplication)
#include "tst_mainwindow_ui.moc"
