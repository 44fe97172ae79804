// The main window's widget tree, mode switching, option slots, language and
// icons, on a real MainWindow that has run its whole start-up.

#include "support/test_main.h"

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "ui_mainwindow.h"
#include "window/icon_resources.h"
#include "window/message_text.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

Q_DECLARE_METATYPE(QMargins)

namespace {

const int kMax = QWIDGETSIZE_MAX;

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

QImage iconImage(const QString& name)
{
    return QImage(":/icon/icon/" + name + ".png");
}

// Mean difference of the channels of two pictures of one size, 0 to 255.
double meanDifference(const QImage& first, const QImage& second)
{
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
    return sum / (4.0 * a.width() * a.height());
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) {
        items << box->itemText(i);
    }
    return items;
}

// Selects an index so that the list's slot runs even when it is already the
// current one.
void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index == 0 ? 1 : 0);
    box->setCurrentIndex(index);
}

} // namespace

class TestMainWindowUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void objectClasses_data();
    void objectClasses();
    void sizes_data();
    void sizes();
    void geometries_data();
    void geometries();
    void styleSheets_data();
    void styleSheets();
    void englishTexts_data();
    void englishTexts();
    void fonts_data();
    void fonts();
    void clockTextsFit();
    void layouts_data();
    void layouts();
    void widgetSettings();
    void buttonIcons_data();
    void buttonIcons();
    void modeButtonsRaisedInOrder();
    void stackPagesAndBuildSelection();
    void optionListsAfterStartup();
    void startupState();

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
    void keyboardFocusAfterAChoice_data();
    void keyboardFocusAfterAChoice();

    void languageSwitchKeepsChoices();
    void everyTextTranslated();
    void messagesFollowTheLanguage_data();
    void messagesFollowTheLanguage();
    void noticeFollowsTheLanguageAndIsLoggedInEnglish_data();
    void noticeFollowsTheLanguageAndIsLoggedInEnglish();
    void noticeGoesByItself();
    void savePathIsChosenNotTyped();
    void chineseListsWithoutChineseFile();
    void listMenusFollowLanguage();
    void qtOwnTextsFollowTheLanguage();
    void dropDownHighlightReadable_data();
    void dropDownHighlightReadable();
    void indicatorsVisible_data();
    void indicatorsVisible();

    void iconResources_data();
    void iconResources();
    void iconsTellDirectionsApart();

private:
    template <typename T = QWidget> T* w(const char* name)
    {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        if (!found) {
            qFatal("no widget %s", name);
        }
        return found;
    }
    void clickMode(const QString& button) { w<QAbstractButton>(button.toLatin1().constData())->click(); }

    std::unique_ptr<MainWindow> window;
};

void TestMainWindowUi::initTestCase()
{
    window = std::make_unique<MainWindow>();
    QVERIFY(isLoadFormFinish);
}

void TestMainWindowUi::cleanupTestCase()
{
    window.reset();
}

// ---- the widget tree

void TestMainWindowUi::objectClasses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    const QList<QPair<const char*, const char*>> rows = {
        {"centralWidget", "QWidget"},
        {"topWidget", "QWidget"},
        {"ImgListwidget", "QWidget"},
        {"listWidget1", "QListWidget"},
        {"listToolwidget", "QWidget"},
        {"bt_delete", "QToolButton"},
        {"bt_selectall", "QToolButton"},
        {"bt_addfile", "QToolButton"},
        {"CamWidget", "QWidget"},
        {"displayWidget", "QWidget"},
        {"graphicsView", "Gr_View"},
        {"camTwoLabel", "CamTwo_View"},
        {"wiseTimeLabel", "QLabel"},
        {"manualCutLabel", "ManualCutCtl"},
        {"toolwidget", "QWidget"},
        {"Bt_Focus", "QToolButton"},
        {"Bt_LeftRotate", "QToolButton"},
        {"Bt_RightRotate", "QToolButton"},
        {"Bt_ZoomIn", "QToolButton"},
        {"Bt_ZoomOut", "QToolButton"},
        {"Bt_TrueSize", "QToolButton"},
        {"Bt_BestSize", "QToolButton"},
        {"stackedWidget", "QStackedWidget"},
        {"bottomWidget", "QWidget"},
        {"funWidget", "QWidget"},
        {"scanBtWidget", "QWidget"},
        {"bt_document", "QToolButton"},
        {"bt_multipdf", "QToolButton"},
        {"bt_merge", "QToolButton"},
        {"bt_record", "QToolButton"},
        {"bt_assistcam", "QToolButton"},
        {"bt_set", "QToolButton"},
        {"bt_wiseCaptrue", "QToolButton"},
        {"bt_captrue", "QToolButton"},
        // Document page
        {"documentPage", "QWidget"},
        {"scrollArea", "QScrollArea"},
        {"scrollAreaWidgetContents", "QWidget"},
        {"formatGpBox", "QGroupBox"},
        {"formatComBox", "QComboBox"},
        {"cropGpBox", "QGroupBox"},
        {"cropComBox", "QComboBox"},
        {"colorGpBox", "QGroupBox"},
        {"colorComBox", "QComboBox"},
        {"TrimCheckBox", "QCheckBox"},
        {"nameGpBox", "QGroupBox"},
        {"nameComBox", "QComboBox"},
        {"customLabel", "QLabel"},
        {"customTextEdit", "QLineEdit"},
        {"numLabel", "QLabel"},
        {"numTextEdit", "QLineEdit"},
        {"line", "QFrame"},
        {"barcodeGpBox", "QGroupBox"},
        {"barCheckBox", "QCheckBox"},
        {"line_2", "QFrame"},
        {"barcodeRadioBt", "QRadioButton"},
        {"qrcodeRadioBt", "QRadioButton"},
        // Multi-pdf page
        {"multipdfPage", "QWidget"},
        {"pdfWidget", "QWidget"},
        {"bt_exportpdf", "QToolButton"},
        {"pdflistWidget", "QListWidget"},
        {"listToolwidget2", "QWidget"},
        {"bt_delete2", "QToolButton"},
        {"bt_selectall2", "QToolButton"},
        {"bt_addfile2", "QToolButton"},
        // Record page
        {"recordPage", "QWidget"},
        {"recordWidget", "QWidget"},
        {"v_timeWidget", "QWidget"},
        {"v_TimeLable", "QLabel"},
        {"line_3", "QFrame"},
        {"v_formatGpBox", "QGroupBox"},
        {"v_formatComBox", "QComboBox"},
        {"v_nameGpBox", "QGroupBox"},
        {"v_nameComBox", "QComboBox"},
        {"v_customLabel", "QLabel"},
        {"v_customTextEdit", "QTextEdit"},
        {"v_widget", "QWidget"},
        {"Bt_StartRec", "QToolButton"},
        {"Bt_StopRec", "QToolButton"},
        // Setting page
        {"settingPage", "QWidget"},
        {"settingWidget", "QWidget"},
        {"deviceGpBox", "QGroupBox"},
        {"deviceComBox", "QComboBox"},
        {"resolutionGpBox", "QGroupBox"},
        {"resolutionComBox", "QComboBox"},
        {"line_4", "QFrame"},
        {"jpgQualityGpBox", "QGroupBox"},
        {"qualitySlider", "QSlider"},
        {"jpgQualityLabel", "QLabel"},
        {"savepathGpBox", "QGroupBox"},
        {"savepathLineEdit", "QLineEdit"},
        {"bt_selectpath", "QPushButton"},
        {"bt_openpath", "QPushButton"},
        {"line_5", "QFrame"},
        {"languageGpBox", "QGroupBox"},
        {"languageComBox", "QComboBox"},
        {"setTipsWidget", "QWidget"},
        {"line_8", "QFrame"},
        {"setTipsLabel", "QLabel"},
        {"line_9", "QFrame"},
        // Assist cam page
        {"cam2Page", "QWidget"},
        {"cam2Widget", "QWidget"},
        {"checkBox", "QCheckBox"},
        {"positionGpBox", "QGroupBox"},
        {"positionComBox", "QComboBox"},
        {"cam2sizeGpBox", "QGroupBox"},
        {"sizeComBox", "QComboBox"},
        {"onoffwidget", "QWidget"},
        {"bt_cam2_on", "QToolButton"},
        {"bt_cam2_off", "QToolButton"},
        {"cam2TipsWidget", "QWidget"},
        {"line_6", "QFrame"},
        {"cam2TipsLabel", "QLabel"},
        {"line_7", "QFrame"},
        // Merge page
        {"mergePage", "QWidget"},
        {"mergeWidget", "QWidget"},
        {"pagesGpBox", "QGroupBox"},
        {"twoPageRadioBt", "QRadioButton"},
        {"threePageRadioBt", "QRadioButton"},
        {"fourPageRadioBt", "QRadioButton"},
        {"orientGpBox", "QGroupBox"},
        {"verticalRadioBt", "QRadioButton"},
        {"horizontalRadioBt", "QRadioButton"},
        {"labelswidget", "QWidget"},
        {"labelPage1", "QLabel"},
        {"labelPage2", "QLabel"},
        {"labelPage3", "QLabel"},
        {"labelPage4", "QLabel"},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.first) << QString(row.first) << QString(row.second);
    }
}

void TestMainWindowUi::objectClasses()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QWidget* widget = window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(QString(widget->metaObject()->className()), className);
}

void TestMainWindowUi::sizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    auto row = [](const char* name, QSize min, QSize max) {
        QTest::newRow(name) << QString(name) << min << max;
    };
    auto fixedWidth = [&](const char* name, int wd) { row(name, {wd, 0}, {wd, kMax}); };
    auto fixedHeight = [&](const char* name, int h) { row(name, {0, h}, {kMax, h}); };
    auto fixed = [&](const char* name, int wd, int h) { row(name, {wd, h}, {wd, h}); };

    row("MainWindow", {860, 660}, {kMax, kMax});
    fixedWidth("ImgListwidget", 200);
    fixedWidth("listWidget1", 220);
    fixed("listToolwidget", 200, 26);
    for (const char* name :
         {"bt_delete", "bt_selectall", "bt_addfile", "bt_delete2", "bt_selectall2", "bt_addfile2"}) {
        fixedHeight(name, 26);
    }
    row("graphicsView", {100, 100}, {kMax, kMax});
    row("wiseTimeLabel", {550, 40}, {550, kMax});
    fixedHeight("toolwidget", 36);
    for (const char* name : {"Bt_Focus", "Bt_LeftRotate", "Bt_RightRotate", "Bt_ZoomIn", "Bt_ZoomOut",
                             "Bt_TrueSize", "Bt_BestSize"}) {
        fixed(name, 32, 32);
    }
    fixedWidth("stackedWidget", 268);
    fixedHeight("bottomWidget", 68);
    fixedHeight("funWidget", 68);
    fixed("scanBtWidget", 268, 68);
    for (const char* name : {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam", "bt_set",
                             "bt_wiseCaptrue", "bt_captrue"}) {
        row(name, {95, 66}, {kMax, 66});
    }
    fixedWidth("scrollArea", 268);
    for (const char* name : {"cropGpBox", "v_formatGpBox", "deviceGpBox", "resolutionGpBox", "languageGpBox",
                             "positionGpBox", "cam2sizeGpBox"}) {
        fixedHeight(name, 64);
    }
    fixedHeight("formatGpBox", 90); // the format list and "Searchable PDF"
    fixedHeight("colorGpBox", 96);
    fixedHeight("nameGpBox", 106);
    fixedHeight("v_nameGpBox", 106);
    row("barcodeGpBox", {0, 96}, {kMax, 110});
    fixed("line", 244, 30);
    for (const char* name :
         {"formatComBox", "cropComBox", "colorComBox", "nameComBox", "v_formatComBox", "v_nameComBox",
          "deviceComBox", "resolutionComBox", "languageComBox", "positionComBox", "sizeComBox"}) {
        fixedHeight(name, 30);
    }
    fixed("bt_exportpdf", 260, 50);
    fixedWidth("pdflistWidget", 260);
    fixed("listToolwidget2", 260, 26);
    fixedWidth("recordWidget", 268);
    fixed("v_timeWidget", 268, 80);
    fixed("v_TimeLable", 146, 45);
    fixedHeight("line_3", 4);
    fixedHeight("v_customTextEdit", 30);
    row("v_widget", {268, 70}, {268, 40});
    row("Bt_StartRec", {74, 66}, {kMax, 66});
    row("Bt_StopRec", {74, 66}, {kMax, 66});
    row("settingWidget", {252, 0}, {268, kMax});
    fixed("line_4", 250, 4);
    fixedHeight("jpgQualityGpBox", 84);
    fixedHeight("savepathGpBox", 100);
    fixed("line_5", 250, 4);
    fixed("setTipsWidget", 252, 36);
    row("line_8", {80, 0}, {kMax, kMax});
    row("setTipsLabel", {100, 32}, {kMax, kMax});
    fixedWidth("cam2Widget", 268);
    fixedWidth("checkBox", 240);
    fixed("onoffwidget", 252, 80);
    fixed("bt_cam2_on", 74, 64);
    fixed("bt_cam2_off", 74, 64);
    fixed("cam2TipsWidget", 252, 36);
    row("line_6", {60, 0}, {kMax, kMax});
    row("line_7", {60, 0}, {kMax, kMax});
    fixedWidth("mergeWidget", 268);
    fixedHeight("pagesGpBox", 56);
    fixedHeight("orientGpBox", 56);
    for (const char* name : {"labelPage1", "labelPage2", "labelPage3", "labelPage4"}) {
        fixed(name, 160, 116);
    }
}

void TestMainWindowUi::sizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    QWidget* widget = name == "MainWindow" ? window.get() : window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->minimumSize(), minimum);
    QCOMPARE(widget->maximumSize(), maximum);
}

void TestMainWindowUi::geometries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    const QList<QPair<const char*, QRect>> rows = {
        {"camTwoLabel", {0, 0, 200, 150}},
        {"wiseTimeLabel", {5, 280, 550, 40}},
        {"formatComBox", {15, 26, 220, 30}},
        {"cropComBox", {15, 26, 220, 30}},
        {"colorComBox", {15, 26, 220, 30}},
        {"TrimCheckBox", {20, 60, 91, 19}},
        {"nameComBox", {15, 26, 220, 30}},
        {"customLabel", {10, 70, 55, 16}},
        {"customTextEdit", {64, 62, 84, 30}},
        {"numLabel", {154, 70, 34, 16}},
        {"numTextEdit", {188, 62, 45, 30}},
        {"barCheckBox", {20, 10, 161, 19}},
        {"line_2", {70, 40, 2, 24}},
        {"barcodeRadioBt", {70, 20, 115, 19}},
        {"qrcodeRadioBt", {70, 60, 115, 19}},
        {"v_formatComBox", {15, 26, 220, 30}},
        {"v_nameComBox", {15, 26, 220, 30}},
        {"v_customLabel", {14, 70, 71, 16}},
        {"v_customTextEdit", {84, 62, 151, 30}},
        {"deviceComBox", {15, 26, 220, 30}},
        {"resolutionComBox", {15, 26, 220, 30}},
        {"qualitySlider", {10, 50, 231, 22}},
        {"jpgQualityLabel", {200, 30, 40, 16}},
        {"savepathLineEdit", {10, 30, 231, 30}},
        {"bt_selectpath", {100, 60, 71, 28}},
        {"bt_openpath", {170, 60, 71, 28}},
        {"languageComBox", {15, 25, 220, 30}},
        {"positionComBox", {15, 26, 220, 30}},
        {"sizeComBox", {15, 26, 220, 30}},
        {"scrollAreaWidgetContents", {0, 0, 266, 610}},
    };
    for (const auto& row : rows) {
        QTest::newRow(row.first) << QString(row.first) << row.second;
    }
}

void TestMainWindowUi::geometries()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QWidget* widget = window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->geometry(), geometry);
}

void TestMainWindowUi::styleSheets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("style");
    const QString transparent = "background-color: rgba(252, 255, 255,0);";
    const QString listGray = "background-color: rgb(230, 230, 230);";
    const QString clearButton = "QToolButton{background-color: rgba(255, 255, 255, 0);}";
    auto row = [](const char* name, const QString& style) { QTest::newRow(name) << QString(name) << style; };

    row("topWidget", "background-color: rgba(170, 170, 127, 100);\nbackground-color: rgb(204, 204, 204);");
    row("listWidget1", listGray);
    row("listToolwidget", listGray);
    row("listToolwidget2", listGray);
    row("stackedWidget", listGray);
    row("scrollArea", listGray);
    row("displayWidget", "");
    row("wiseTimeLabel", "background-color: rgba(255, 255, 255, 0);\ncolor: rgb(66, 247, 255);");
    row("manualCutLabel", "background-color: rgba(255, 255, 255,0);");
    row("toolwidget", "background-color: rgb(240, 240, 240);");
    row("bottomWidget", "background-color: rgba(200, 200, 200,100);");
    // The tool bar after start-up: Bt_Focus keeps the default look.
    row("Bt_Focus", "");
    for (const char* name :
         {"Bt_LeftRotate", "Bt_RightRotate", "Bt_ZoomIn", "Bt_ZoomOut", "Bt_TrueSize", "Bt_BestSize"}) {
        row(name, clearButton);
    }
    for (const char* name :
         {"TrimCheckBox", "customLabel", "numLabel", "barcodeRadioBt", "qrcodeRadioBt", "v_customLabel",
          "deviceGpBox", "qualitySlider", "jpgQualityLabel", "checkBox", "twoPageRadioBt", "threePageRadioBt",
          "fourPageRadioBt", "verticalRadioBt", "horizontalRadioBt"}) {
        row(name, transparent);
    }
}

void TestMainWindowUi::styleSheets()
{
    QFETCH(QString, name);
    QFETCH(QString, style);
    QWidget* widget = window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->styleSheet(), style);
}

void TestMainWindowUi::englishTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("text");
    auto row = [](const char* name, const char* property, const char* text) {
        QTest::newRow(QByteArray(name).append('.').append(property).constData())
            << QString(name) << QByteArray(property) << QString::fromUtf8(text);
    };
    row("bt_document", "text", "Document");
    row("bt_multipdf", "text", "Multi-pdf");
    row("bt_merge", "text", "Merge image");
    row("bt_record", "text", "Record");
    row("bt_assistcam", "text", "Assist cam");
    row("bt_set", "text", "Setting");
    row("bt_wiseCaptrue", "text", "Start captrue");
    row("bt_captrue", "text", "Captrue");
    row("bt_exportpdf", "text", "Export");
    row("Bt_StartRec", "text", "Start");
    row("Bt_StopRec", "text", "Stop");
    row("bt_selectpath", "text", "Select");
    row("bt_openpath", "text", "Open");
    row("bt_cam2_on", "text", "Open");
    row("bt_cam2_off", "text", "Close");
    row("checkBox", "text", "Camera image merging");
    row("TrimCheckBox", "text", "Trimming");
    row("customLabel", "text", "Custom");
    row("numLabel", "text", "No.");
    row("barCheckBox", "text", "Barcode/QR code");
    row("barcodeRadioBt", "text", "Barcode");
    row("qrcodeRadioBt", "text", "QR code");
    row("v_customLabel", "text", "Custom");
    row("v_TimeLable", "text", "00:00:00");
    row("setTipsLabel", "text", "Setting");
    row("cam2TipsLabel", "text", "Assist cam");
    row("wiseTimeLabel", "text", "Wait for the next page...");
    row("twoPageRadioBt", "text", "2");
    row("threePageRadioBt", "text", "3");
    row("fourPageRadioBt", "text", "4");
    row("verticalRadioBt", "text", "Vertical");
    row("horizontalRadioBt", "text", "Horizontal");
    row("camTwoLabel", "text", "");
    row("manualCutLabel", "text", "");
    row("labelPage1", "text", "");
    row("formatGpBox", "title", "Format type");
    row("cropGpBox", "title", "Crop mode");
    row("colorGpBox", "title", "Effect mode");
    row("nameGpBox", "title", "Name type");
    row("barcodeGpBox", "title", "");
    row("v_formatGpBox", "title", "Video format");
    row("v_nameGpBox", "title", "Name type");
    row("deviceGpBox", "title", "Device");
    row("resolutionGpBox", "title", "Resolution");
    row("jpgQualityGpBox", "title", "Jpg quality");
    row("savepathGpBox", "title", "Save path");
    row("languageGpBox", "title", "Language");
    row("positionGpBox", "title", "Merging position");
    row("cam2sizeGpBox", "title", "Size");
    row("pagesGpBox", "title", "Pages");
    row("orientGpBox", "title", "Orientation");
    row("bt_delete", "toolTip", "Delete");
    row("bt_delete2", "toolTip", "Delete");
    row("bt_selectall", "toolTip", "Select");
    row("bt_selectall2", "toolTip", "Select");
    row("bt_addfile", "toolTip", "Add file");
    row("bt_addfile2", "toolTip", "Add file");
    row("bt_delete", "text", "");
    row("Bt_Focus", "toolTip", "Focus");
    row("Bt_LeftRotate", "toolTip", "Rotate left");
    row("Bt_RightRotate", "toolTip", "Rotate right");
    row("Bt_ZoomIn", "toolTip", "Zoom in");
    row("Bt_ZoomOut", "toolTip", "Zoom out");
    row("Bt_TrueSize", "toolTip", "1:1");
    row("Bt_BestSize", "toolTip", "Screen adaption");
    row("Bt_Focus", "text", "");
}

void TestMainWindowUi::englishTexts()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, text);
    QCOMPARE(sLanguage, 0);
    QWidget* widget = window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(widget->property(property.constData()).toString(), text);
}

void TestMainWindowUi::fonts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    auto row = [](const char* name, const char* family, int size) {
        QTest::newRow(name) << QString(name) << QString(family) << size;
    };
    for (const char* name : {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam", "bt_set",
                             "bt_wiseCaptrue", "bt_captrue", "Bt_StartRec", "Bt_StopRec"}) {
        row(name, "Arial", 12);
    }
    for (const char* name :
         {"formatComBox", "cropComBox", "colorComBox", "nameComBox", "v_formatComBox", "v_nameComBox",
          "deviceComBox", "resolutionComBox", "languageComBox", "positionComBox", "sizeComBox",
          "v_customTextEdit", "savepathLineEdit", "bt_exportpdf"}) {
        row(name, "Arial", 13);
    }
    row("twoPageRadioBt", "", 16);
    row("verticalRadioBt", "", 13);
    row("horizontalRadioBt", "", 13);
}

void TestMainWindowUi::fonts()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QWidget* widget = window->findChild<QWidget*>(name);
    QVERIFY2(widget, qPrintable(name));
    if (!family.isEmpty()) {
        QCOMPARE(widget->font().family(), family);
    }
    QCOMPARE(widget->font().pointSize(), pointSize);
}

void TestMainWindowUi::clockTextsFit()
{
    // The countdown and the recording clock show their longest texts whole.
    for (const auto& label : QList<QPair<const char*, const char*>>{
             {"v_TimeLable", "00:00:00"}, {"wiseTimeLabel", "Wait for the next page..."}}) {
        QWidget* widget = w(label.first);
        QCOMPARE(widget->font().family(), QString("Arial"));
        QCOMPARE(widget->font().pixelSize(), 36);
        const QRect ink = QFontMetrics(widget->font()).tightBoundingRect(label.second);
        QVERIFY2(ink.width() <= widget->width(), label.first);
        QVERIFY2(ink.height() <= widget->height(), label.first);
    }
}

void TestMainWindowUi::layouts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QMargins>("margins");
    QTest::addColumn<QStringList>("widgets"); // the layout's widgets in order, spacers left out
    auto row = [](const char* name, const char* cls, int spacing, QMargins margins, QStringList widgets) {
        QTest::newRow(name) << QString(name) << QString(cls) << spacing << margins << widgets;
    };
    const QMargins none(0, 0, 0, 0);
    row("verticalLayout_2", "QVBoxLayout", 0, none, {"topWidget", "bottomWidget"});
    row("horizontalLayout", "QHBoxLayout", 0, none, {"ImgListwidget", "CamWidget", "stackedWidget"});
    row("verticalLayout_5", "QVBoxLayout", 0, none, {"listWidget1", "listToolwidget"});
    row("horizontalLayout_6", "QHBoxLayout", 0, none, {"bt_delete", "bt_selectall", "bt_addfile"});
    row("verticalLayout", "QVBoxLayout", 0, none, {"displayWidget", "toolwidget"});
    row("horizontalLayout_2", "QHBoxLayout", 20, QMargins(2, 2, 2, 2),
        {"Bt_Focus", "Bt_LeftRotate", "Bt_RightRotate", "Bt_ZoomIn", "Bt_ZoomOut", "Bt_TrueSize",
         "Bt_BestSize"});
    row("horizontalLayout_3", "QHBoxLayout", 0, none, {"funWidget", "scanBtWidget"});
    row("horizontalLayout_5", "QHBoxLayout", 4, QMargins(1, 1, 1, 1),
        {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam", "bt_set"});
    row("horizontalLayout_4", "QHBoxLayout", 8, QMargins(1, 1, 1, 1), {"bt_wiseCaptrue", "bt_captrue"});
    row("verticalLayout_3", "QVBoxLayout", 12, QMargins(8, 8, 8, 8),
        {"formatGpBox", "cropGpBox", "colorGpBox", "nameGpBox", "line", "barcodeGpBox"});
    row("verticalLayout_6", "QVBoxLayout", 0, QMargins(4, 4, 4, 0),
        {"bt_exportpdf", "searchableCheckBox2", "pdflistWidget", "listToolwidget2"});
    row("verticalLayout_8", "QVBoxLayout", 24, QMargins(8, 8, 8, 8),
        {"v_timeWidget", "line_3", "v_formatGpBox", "v_nameGpBox", "v_widget"});
    row("horizontalLayout_8", "QHBoxLayout", 10, QMargins(1, 1, 1, 1), {"Bt_StartRec", "Bt_StopRec"});
    row("verticalLayout_10", "QVBoxLayout", 10, QMargins(8, 20, 8, 8),
        {"deviceGpBox", "resolutionGpBox", "line_4", "jpgQualityGpBox", "savepathGpBox", "line_5",
         "languageGpBox", "setTipsWidget"});
    row("verticalLayout_12", "QVBoxLayout", 24, QMargins(8, 30, 8, 8),
        {"checkBox", "positionGpBox", "cam2sizeGpBox", "onoffwidget", "cam2TipsWidget"});
    row("verticalLayout_16", "QVBoxLayout", 4, QMargins(4, 4, 4, 4),
        {"pagesGpBox", "orientGpBox", "labelswidget"});
    row("horizontalLayout_13", "QHBoxLayout", 4, QMargins(30, 4, 0, 0),
        {"twoPageRadioBt", "threePageRadioBt", "fourPageRadioBt"});
    row("horizontalLayout_14", "QHBoxLayout", 4, QMargins(30, 4, 0, 0),
        {"verticalRadioBt", "horizontalRadioBt"});
    row("verticalLayout_14", "QVBoxLayout", 0, QMargins(50, 2, 2, 2),
        {"labelPage1", "labelPage2", "labelPage3", "labelPage4"});
}

void TestMainWindowUi::layouts()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(int, spacing);
    QFETCH(QMargins, margins);
    QFETCH(QStringList, widgets);
    QLayout* layout = window->findChild<QLayout*>(name);
    QVERIFY2(layout, qPrintable(name));
    QCOMPARE(QString(layout->metaObject()->className()), className);
    QCOMPARE(layout->spacing(), spacing);
    QCOMPARE(layout->contentsMargins(), margins);
    QStringList found;
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget* widget = layout->itemAt(i)->widget()) {
            found << widget->objectName();
        }
    }
    QCOMPARE(found, widgets);
}

void TestMainWindowUi::widgetSettings()
{
    // The middle column alone takes the free width, the preview the free height.
    auto* columns = w<QHBoxLayout>("horizontalLayout");
    QCOMPARE(columns->stretch(0), 0);
    QCOMPARE(columns->stretch(1), 1);
    QCOMPARE(columns->stretch(2), 0);
    QCOMPARE(w<QVBoxLayout>("verticalLayout")->stretch(0), 1);
    QCOMPARE(w<QHBoxLayout>("horizontalLayout_3")->stretch(0), 1);
    QVERIFY(w<QVBoxLayout>("verticalLayout_3")->itemAt(6)->spacerItem());

    QCOMPARE(window->windowTitle(), QString("Calmerix"));
    QCOMPARE(window->size(), QSize(1024, 680));
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(QImage(":/icon/app/calmerix.png").size(), QSize(256, 256));

    for (const char* name : {"listWidget1", "pdflistWidget"}) {
        auto* list = w<QListWidget>(name);
        QCOMPARE(list->viewMode(), QListView::IconMode);
        QCOMPARE(list->iconSize(), QSize(150, 150));
        QCOMPARE(list->movement(), QListView::Static);
        QCOMPARE(list->spacing(), 1);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    QCOMPARE(w<QListWidget>("listWidget1")->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(w<QListWidget>("pdflistWidget")->frameShape(), QFrame::StyledPanel);
    QCOMPARE(w<QListWidget>("pdflistWidget")->frameShadow(), QFrame::Sunken);

    auto* view = w<QGraphicsView>("graphicsView");
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(view->renderHints() & QPainter::Antialiasing);

    QCOMPARE(w<QLabel>("wiseTimeLabel")->alignment(), Qt::AlignCenter);
    QCOMPARE(w<QLabel>("numLabel")->alignment(), Qt::AlignCenter);
    QCOMPARE(w<QLabel>("v_TimeLable")->alignment(), Qt::AlignCenter);
    QCOMPARE(w<QLabel>("setTipsLabel")->alignment(), Qt::AlignCenter);

    auto* scroll = w<QScrollArea>("scrollArea");
    QCOMPARE(scroll->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!scroll->widgetResizable());
    QCOMPARE(scroll->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    QCOMPARE(scroll->frameShadow(), QFrame::Sunken);

    auto* slider = w<QSlider>("qualitySlider");
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), 1);
    QCOMPARE(slider->maximum(), 100);

    for (const char* name : {"line", "line_3", "line_4", "line_5", "line_6", "line_7", "line_8", "line_9"}) {
        QCOMPARE(w<QFrame>(name)->frameShape(), QFrame::HLine);
    }
    QCOMPARE(w<QFrame>("line_2")->frameShape(), QFrame::VLine);
    QCOMPARE(w<QLabel>("labelPage1")->frameShape(), QFrame::Box);

    for (const char* name : {"formatComBox", "cropComBox", "nameComBox", "languageComBox", "sizeComBox"}) {
        QVERIFY(!w<QComboBox>(name)->isEditable());
    }

    for (const char* name :
         {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam", "bt_set", "bt_wiseCaptrue",
          "bt_captrue", "Bt_StartRec", "Bt_StopRec", "bt_cam2_on", "bt_cam2_off", "bt_exportpdf"}) {
        QCOMPARE(w<QToolButton>(name)->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    }
    for (const char* name : {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam", "bt_set",
                             "bt_wiseCaptrue"}) {
        QVERIFY2(w<QToolButton>(name)->autoRaise(), name);
    }
    QVERIFY(!w<QToolButton>("bt_captrue")->autoRaise());
}

void TestMainWindowUi::buttonIcons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QSize>("iconSize");
    auto row = [](const char* name, const char* icon, QSize size) {
        QTest::newRow(name) << QString(name) << QString(icon) << size;
    };
    row("bt_delete", "bt_delete", {26, 26});
    row("bt_selectall", "bt_selectcancel", {26, 26});
    row("bt_addfile", "bt_addfile", {26, 26});
    row("bt_delete2", "bt_delete", {26, 26});
    row("bt_selectall2", "bt_selectcancel", {26, 26});
    row("bt_addfile2", "bt_addfile", {26, 26});
    row("Bt_Focus", "bt_focus", {32, 32});
    row("Bt_LeftRotate", "bt_rotatel", {32, 32});
    row("Bt_RightRotate", "bt_rotater", {32, 32});
    row("Bt_ZoomIn", "bt_zoomin", {32, 32});
    row("Bt_ZoomOut", "bt_zoomout", {28, 28});
    row("Bt_TrueSize", "bt_truesize", {28, 28});
    row("Bt_BestSize", "bt_bestsize", {26, 26});
    row("bt_document", "bbt_document", {38, 38});
    row("bt_multipdf", "bt_multipdf", {38, 38});
    row("bt_merge", "bbt_combine", {38, 38});
    row("bt_record", "bbt_record", {38, 38});
    row("bt_assistcam", "bbt_assistcam", {38, 38});
    row("bt_set", "bbt_set", {38, 38});
    row("bt_wiseCaptrue", "bt_autoCaptrue", {38, 38});
    row("bt_captrue", "bbt_shoot", {38, 38});
    row("bt_exportpdf", "bt_exportpdf", {28, 28});
    row("Bt_StartRec", "bt_startrecord", {35, 35});
    row("Bt_StopRec", "bt_stoprecord", {35, 35});
    row("bt_cam2_on", "bt_cam2_on", {64, 25});
    row("bt_cam2_off", "bt_cam2_off", {64, 25});
}

void TestMainWindowUi::buttonIcons()
{
    QFETCH(QString, name);
    QFETCH(QString, icon);
    QFETCH(QSize, iconSize);
    auto* button = window->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(name));
    QCOMPARE(button->iconSize(), iconSize);
    QVERIFY(!button->icon().isNull());
    // The button shows exactly the named resource.
    const QImage shown = button->icon().pixmap(iconSize).toImage();
    const QImage expected = QIcon(":/icon/icon/" + icon + ".png").pixmap(iconSize).toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown, expected);
}

void TestMainWindowUi::modeButtonsRaisedInOrder()
{
    const QStringList expected = {"bt_document", "bt_record",    "bt_set",
                                  "bt_multipdf", "bt_assistcam", "bt_merge"};
    QStringList stacking;
    for (QObject* child : w("funWidget")->children()) {
        if (expected.contains(child->objectName())) {
            stacking << child->objectName();
        }
    }
    QCOMPARE(stacking, expected);
}

void TestMainWindowUi::stackPagesAndBuildSelection()
{
    auto* stack = w<QStackedWidget>("stackedWidget");
    const QStringList pages = {"documentPage", "multipdfPage", "recordPage",
                               "settingPage",  "cam2Page",     "mergePage"};
    QCOMPARE(stack->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(stack->widget(i)->objectName(), pages[i]);
    }

    // The tree itself leaves the Setting page selected; start-up decides.
    QMainWindow bare;
    Ui_MainWindow tree;
    tree.setupUi(&bare);
    QCOMPARE(tree.stackedWidget->currentIndex(), 3);
    QCOMPARE(tree.stackedWidget->currentWidget(), tree.settingPage);
}

void TestMainWindowUi::optionListsAfterStartup()
{
    QCOMPARE(itemsOf(w<QComboBox>("formatComBox")), QStringList({"JPG", "BMP", "PNG", "TIF", "PDF"}));
    QCOMPARE(itemsOf(w<QComboBox>("cropComBox")),
             QStringList({"No crop", "Automatic crop", "Manual crop", "Multi-graph crop"}));
    QCOMPARE(itemsOf(w<QComboBox>("colorComBox")),
             QStringList({"Original color", "Gray", "Binarization", "Document optimization"}));
    QCOMPARE(itemsOf(w<QComboBox>("nameComBox")),
             QStringList({"No.", "Date and time", "Custom", "Name as folder", "Barcode number"}));
    QCOMPARE(itemsOf(w<QComboBox>("v_formatComBox")), QStringList({"MOV", "AVI", "MP4"}));
    QCOMPARE(itemsOf(w<QComboBox>("v_nameComBox")),
             QStringList({"Date and time", "Custom", "Name as folder"}));
    QCOMPARE(itemsOf(w<QComboBox>("positionComBox")),
             QStringList({"Free", "Upper left", "Upper right", "Middle", "Bottom left", "Bottom right"}));
    QCOMPARE(itemsOf(w<QComboBox>("sizeComBox")),
             QStringList({"0.8", "1.0", "1.2", "1.5", "1.8", "2.0", "2.5"}));
    QCOMPARE(w<QComboBox>("sizeComBox")->currentIndex(), 1);
    QCOMPARE(itemsOf(w<QComboBox>("languageComBox")), QStringList({"English", QString::fromUtf8("中文")}));

    // The running number accepts only 0 to 100000.
    auto* number = w<QLineEdit>("numTextEdit");
    QCOMPARE(number->text(), QString::number(fNumIndex));
    const QValidator* validator = number->validator();
    QVERIFY(validator);
    for (const auto& probe : QList<QPair<QString, bool>>{
             {"0", true}, {"100000", true}, {"100001", false}, {"-1", false}, {"12a", false}}) {
        QString text = probe.first;
        int pos = 0;
        QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, probe.second);
    }

    QCOMPARE(w<QLineEdit>("savepathLineEdit")->text(), SaveFolderPath);
    QCOMPARE(w<QSlider>("qualitySlider")->value(), ImgQuality);
    QCOMPARE(w<QLabel>("jpgQualityLabel")->text(), QString::number(ImgQuality) + "%");
}

void TestMainWindowUi::startupState()
{
    QCOMPARE(w<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QCOMPARE(currentFunMode, 0);
    QVERIFY(!isSettingFlag);
    QVERIFY(!isAssistcamFlag);
    QCOMPARE(w("bt_document")->styleSheet(), QString("QToolButton{background-color: #C0E5F0;}"));
    for (const char* name : {"bt_multipdf", "bt_merge", "bt_record", "bt_set", "bt_assistcam"}) {
        QCOMPARE(w(name)->styleSheet(), QString());
    }
    QVERIFY(!w("Bt_StopRec")->isEnabled());
    QVERIFY(w("Bt_StartRec")->isEnabled());
    QVERIFY(!w("bt_cam2_off")->isEnabled());
    QVERIFY(w("barCheckBox")->isHidden());
    QVERIFY(!w("labelPage3")->isEnabled());
    QVERIFY(!w("labelPage4")->isEnabled());
    QVERIFY(w<QLabel>("labelPage1")->hasScaledContents());
    QVERIFY(w<QLabel>("labelPage4")->hasScaledContents());
    QVERIFY(w<QRadioButton>("twoPageRadioBt")->isChecked());
    QVERIFY(w<QRadioButton>("verticalRadioBt")->isChecked());
    QVERIFY(!w<QAbstractButton>("TrimCheckBox")->isChecked());
    QVERIFY(!isDelBlackedge);
    QVERIFY(!w("barcodeRadioBt")->isEnabled());
    QVERIFY(!w("qrcodeRadioBt")->isEnabled());
    // Recordings are named by date and time; the custom text waits for another choice.
    QCOMPARE(recordNameType, 1);
    QVERIFY(!w("v_customLabel")->isEnabled());
    QVERIFY(!w("v_customTextEdit")->isEnabled());
    QVERIFY(w("camTwoLabel")->isHidden());
    QVERIFY(w("wiseTimeLabel")->isHidden());
    QVERIFY(w("manualCutLabel")->isHidden());
}

// ---- behaviour

void TestMainWindowUi::modeSwitching_data()
{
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
    QTest::newRow("setting twice") << QStringList{"bt_record", "bt_set", "bt_set"} << 2 << 2 << "bt_record"
                                   << false << false;
    QTest::newRow("assist over merge")
        << QStringList{"bt_merge", "bt_assistcam"} << 4 << 5 << "bt_merge" << false << true;
    QTest::newRow("setting then assist")
        << QStringList{"bt_multipdf", "bt_set", "bt_assistcam"} << 4 << 1 << "bt_multipdf" << false << true;
    QTest::newRow("setting, assist, assist")
        << QStringList{"bt_multipdf", "bt_set", "bt_assistcam", "bt_assistcam"} << 1 << 1 << "bt_multipdf"
        << false << false;
    QTest::newRow("assist then setting")
        << QStringList{"bt_document", "bt_assistcam", "bt_set"} << 3 << 0 << "bt_document" << true << false;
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

    clickMode("bt_document");
    for (const QString& button : clicks) {
        clickMode(button);
    }
    QCOMPARE(w<QStackedWidget>("stackedWidget")->currentIndex(), page);
    QCOMPARE(currentFunMode, mode);
    QCOMPARE(isSettingFlag, setting);
    QCOMPARE(isAssistcamFlag, assist);
    for (const char* name :
         {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_set", "bt_assistcam"}) {
        const QString expected = highlighted == name ? "QToolButton{background-color: #C0E5F0;}" : "";
        QCOMPARE(w(name)->styleSheet(), expected);
    }
    clickMode("bt_document");
}

void TestMainWindowUi::nameTypeEnabling_data()
{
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
    QTest::newRow("Barcode number, barcode")
        << 0 << 4 << 0 << false << false << false << true << "barcodeRadioBt";
    QTest::newRow("Barcode number, QR code")
        << 0 << 4 << 1 << false << false << false << true << "qrcodeRadioBt";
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
    if (!checkedRadio.isEmpty()) {
        QVERIFY(w<QRadioButton>(checkedRadio.toLatin1().constData())->isChecked());
    }
    names->setCurrentIndex(0);
    BarQrCodeType = 0;
}

void TestMainWindowUi::qualitySlider_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("lowest") << 1 << "1%";
    QTest::newRow("middle") << 57 << "57%";
    QTest::newRow("highest") << 100 << "100%";
}

void TestMainWindowUi::qualitySlider()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    auto* slider = w<QSlider>("qualitySlider");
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
    w<QAbstractButton>(radio.toLatin1().constData())->click();
    QCOMPARE(mergePages, pages);
    QCOMPARE(w("labelPage3")->isEnabled(), third);
    QCOMPARE(w("labelPage4")->isEnabled(), fourth);
    QVERIFY(w("labelPage1")->isEnabled());
    QVERIFY(w("labelPage2")->isEnabled());

    w<QAbstractButton>("horizontalRadioBt")->click();
    QCOMPARE(mergeDir, 1);
    QVERIFY(!w<QRadioButton>("verticalRadioBt")->isChecked());
    w<QAbstractButton>("verticalRadioBt")->click();
    QCOMPARE(mergeDir, 0);
    w<QAbstractButton>("twoPageRadioBt")->click();
}

void TestMainWindowUi::cropModeShowsOverlay_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("overlay");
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
    crop->setCurrentIndex(mode);
    QCOMPARE(int(cutMode), mode);
    QCOMPARE(!w("manualCutLabel")->isHidden(), overlay);
    crop->setCurrentIndex(0);
}

void TestMainWindowUi::simpleOptionSlots()
{
    choose(w<QComboBox>("formatComBox"), 4);
    QCOMPARE(fImgformat, 4);
    choose(w<QComboBox>("colorComBox"), 3);
    QCOMPARE(colorMode, 3);
    w<QAbstractButton>("TrimCheckBox")->click();
    QVERIFY(isDelBlackedge);
    w<QAbstractButton>("TrimCheckBox")->click();
    QVERIFY(!isDelBlackedge);

    choose(w<QComboBox>("nameComBox"), 4);
    w<QAbstractButton>("qrcodeRadioBt")->click();
    QCOMPARE(BarQrCodeType, 1);
    w<QAbstractButton>("barcodeRadioBt")->click();
    QCOMPARE(BarQrCodeType, 0);

    choose(w<QComboBox>("formatComBox"), 0);
    choose(w<QComboBox>("colorComBox"), 0);
    choose(w<QComboBox>("nameComBox"), 0);
}

void TestMainWindowUi::recordingOptions_data()
{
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
    choose(w<QComboBox>("v_formatComBox"), index);
    QCOMPARE(fRecformat, format);
    choose(w<QComboBox>("v_nameComBox"), index);
    QCOMPARE(recordNameType, nameType);
    QCOMPARE(w("v_customLabel")->isEnabled(), customFields);
    QCOMPARE(w("v_customTextEdit")->isEnabled(), customFields);
    choose(w<QComboBox>("v_formatComBox"), 0);
    choose(w<QComboBox>("v_nameComBox"), 0);
}

void TestMainWindowUi::keyboardFocusAfterAChoice_data()
{
    // The widget the user works with, and whether the keyboard focus then
    // leaves it for the central widget (so that keys no longer change it).
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("focusBack");
    for (const char* list : {"formatComBox", "cropComBox", "colorComBox", "nameComBox", "v_formatComBox",
                             "v_nameComBox", "languageComBox"}) {
        QTest::newRow(list) << QString(list) << true;
    }
    for (const char* radio : {"barcodeRadioBt", "qrcodeRadioBt", "twoPageRadioBt", "threePageRadioBt",
                              "fourPageRadioBt", "verticalRadioBt", "horizontalRadioBt"}) {
        QTest::newRow(radio) << QString(radio) << true;
    }
    QTest::newRow("qualitySlider") << "qualitySlider" << true;
    QTest::newRow("TrimCheckBox") << "TrimCheckBox" << false;
    QTest::newRow("bt_record") << "bt_record" << false;
    QTest::newRow("bt_set") << "bt_set" << false;
}

void TestMainWindowUi::keyboardFocusAfterAChoice()
{
    QFETCH(QString, name);
    QFETCH(bool, focusBack);
    // The code radio buttons can be chosen only while files are named by code.
    choose(w<QComboBox>("nameComBox"), 4);
    // From the opposite radio button, so that the click is a change.
    const QHash<QString, QString> opposite = {
        {"barcodeRadioBt", "qrcodeRadioBt"},     {"qrcodeRadioBt", "barcodeRadioBt"},
        {"twoPageRadioBt", "fourPageRadioBt"},   {"threePageRadioBt", "twoPageRadioBt"},
        {"fourPageRadioBt", "twoPageRadioBt"},   {"verticalRadioBt", "horizontalRadioBt"},
        {"horizontalRadioBt", "verticalRadioBt"}};
    if (opposite.contains(name)) {
        w<QAbstractButton>(opposite[name].toLatin1().constData())->click();
    }

    QWidget* widget = w(name.toLatin1().constData());
    widget->setFocus(Qt::TabFocusReason);
    QCOMPARE(window->focusWidget(), widget);
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        choose(list, 1);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        slider->setValue(slider->value() == 60 ? 61 : 60);
    } else {
        qobject_cast<QAbstractButton*>(widget)->click();
    }
    QCOMPARE(window->focusWidget(), focusBack ? w("centralWidget") : widget);

    // Back to the start-up choices.
    w<QAbstractButton>("barcodeRadioBt")->click();
    w<QAbstractButton>("twoPageRadioBt")->click();
    w<QAbstractButton>("verticalRadioBt")->click();
    if (isDelBlackedge) {
        w<QAbstractButton>("TrimCheckBox")->click();
    }
    w<QSlider>("qualitySlider")->setValue(80);
    w<QComboBox>("languageComBox")->setCurrentIndex(0);
    for (const char* list :
         {"formatComBox", "cropComBox", "colorComBox", "nameComBox", "v_formatComBox", "v_nameComBox"}) {
        choose(w<QComboBox>(list), 0);
    }
    clickMode("bt_document");
}

// ---- language

void TestMainWindowUi::languageSwitchKeepsChoices()
{
    struct Choice
    {
        const char* list;
        int index;
    };
    const QList<Choice> choices = {
        {"cropComBox", 3}, {"colorComBox", 2}, {"nameComBox", 4}, {"v_nameComBox", 2}, {"positionComBox", 5}};
    for (const Choice& c : choices) {
        w<QComboBox>(c.list)->setCurrentIndex(c.index);
    }
    w<QComboBox>("sizeComBox")->setCurrentIndex(4);
    QCOMPARE(int(cutMode), 3);

    auto* language = w<QComboBox>("languageComBox");
    language->setCurrentIndex(1);
    QCOMPARE(sLanguage, 1);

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
    QCOMPARE(window->windowTitle(), QString("Calmerix"));
    QCOMPARE(itemsOf(w<QComboBox>("formatComBox")), QStringList({"JPG", "BMP", "PNG", "TIF", "PDF"}));
    QCOMPARE(itemsOf(w<QComboBox>("languageComBox")), QStringList({"English", QString::fromUtf8("中文")}));

    QCOMPARE(itemsOf(w<QComboBox>("cropComBox")),
             QString::fromUtf8("不裁切,自动裁切,手动裁切,多图裁切").split(','));
    QCOMPARE(itemsOf(w<QComboBox>("positionComBox")),
             QString::fromUtf8("自由,左上,右上,中间,左下,右下").split(','));
    for (const Choice& c : choices) {
        QCOMPARE(w<QComboBox>(c.list)->currentIndex(), c.index);
    }
    QCOMPARE(w<QComboBox>("sizeComBox")->currentIndex(), 4);
    QCOMPARE(int(cutMode), 3);
    QCOMPARE(colorMode, 2);
    QCOMPARE(fNameType, 4);

    // The translator is gone once the update is done.
    QCOMPARE(QCoreApplication::translate("MainWindow", "Document"), QString("Document"));

    language->setCurrentIndex(0);
    QCOMPARE(sLanguage, 0);
    QCOMPARE(w("bt_document")->property("text").toString(), QString("Document"));
    QCOMPARE(w<QGroupBox>("cropGpBox")->title(), QString("Crop mode"));
    QCOMPARE(itemsOf(w<QComboBox>("nameComBox")),
             QStringList({"No.", "Date and time", "Custom", "Name as folder", "Barcode number"}));
    for (const Choice& c : choices) {
        QCOMPARE(w<QComboBox>(c.list)->currentIndex(), c.index);
        w<QComboBox>(c.list)->setCurrentIndex(0);
    }
}

void TestMainWindowUi::everyTextTranslated()
{
    // Every text the language update sets, in Chinese and back in English.
    const QList<QPair<const char*, const char*>> texts = {
        {"bt_document", "text"},       {"bt_multipdf", "text"},      {"bt_merge", "text"},
        {"bt_record", "text"},         {"bt_assistcam", "text"},     {"bt_set", "text"},
        {"bt_captrue", "text"},        {"bt_wiseCaptrue", "text"},   {"bt_selectpath", "text"},
        {"bt_openpath", "text"},       {"bt_cam2_on", "text"},       {"bt_cam2_off", "text"},
        {"checkBox", "text"},          {"TrimCheckBox", "text"},     {"bt_exportpdf", "text"},
        {"Bt_StartRec", "text"},       {"Bt_StopRec", "text"},       {"formatGpBox", "title"},
        {"cropGpBox", "title"},        {"colorGpBox", "title"},      {"nameGpBox", "title"},
        {"customLabel", "text"},       {"numLabel", "text"},         {"barCheckBox", "text"},
        {"barcodeRadioBt", "text"},    {"qrcodeRadioBt", "text"},    {"v_formatGpBox", "title"},
        {"v_nameGpBox", "title"},      {"v_customLabel", "text"},    {"deviceGpBox", "title"},
        {"resolutionGpBox", "title"},  {"jpgQualityGpBox", "title"}, {"savepathGpBox", "title"},
        {"languageGpBox", "title"},    {"setTipsLabel", "text"},     {"positionGpBox", "title"},
        {"cam2sizeGpBox", "title"},    {"cam2TipsLabel", "text"},    {"bt_delete", "toolTip"},
        {"bt_delete2", "toolTip"},     {"bt_selectall", "toolTip"},  {"bt_selectall2", "toolTip"},
        {"bt_addfile", "toolTip"},     {"bt_addfile2", "toolTip"},   {"Bt_LeftRotate", "toolTip"},
        {"Bt_RightRotate", "toolTip"}, {"Bt_ZoomIn", "toolTip"},     {"Bt_ZoomOut", "toolTip"},
        {"Bt_Focus", "toolTip"},       {"Bt_BestSize", "toolTip"},   {"wiseTimeLabel", "text"},
        {"pagesGpBox", "title"},       {"orientGpBox", "title"},     {"verticalRadioBt", "text"},
        {"horizontalRadioBt", "text"},
    };
    auto isChinese = [](const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) {
                return true;
            }
        }
        return false;
    };
    QHash<QString, QString> english;
    for (const auto& row : texts) {
        english[row.first] = w(row.first)->property(row.second).toString();
        QVERIFY2(!isChinese(english[row.first]), row.first);
    }
    auto* language = w<QComboBox>("languageComBox");
    language->setCurrentIndex(1);
    for (const auto& row : texts) {
        const QString shown = w(row.first)->property(row.second).toString();
        QVERIFY2(isChinese(shown), qPrintable(QString("%1: %2").arg(row.first, shown)));
    }
    for (const char* list : {"cropComBox", "colorComBox", "nameComBox", "v_nameComBox", "positionComBox"}) {
        for (const QString& item : itemsOf(w<QComboBox>(list))) {
            QVERIFY2(isChinese(item), list);
        }
    }
    language->setCurrentIndex(0);
    for (const auto& row : texts) {
        QCOMPARE(w(row.first)->property(row.second).toString(), english[row.first]);
    }
}

void TestMainWindowUi::chineseListsWithoutChineseFile()
{
    // A copy of the window beside a Resources folder that lacks lan_cn.qm.
    const QString probe = QCoreApplication::applicationDirPath() + "/ui_language_probe";
    QVERIFY2(QFile::exists(probe), qPrintable(probe));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("Resources"));
    QVERIFY(QFile::copy(probe, folder.path() + "/ui_language_probe"));
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/Resources/lan_en.qm",
                        folder.path() + "/Resources/lan_en.qm"));

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.setProcessEnvironment(env);
    run.start(folder.path() + "/ui_language_probe", {"1"});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains("bt_document=Document"), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains("cropGpBox=Crop mode"));
    QVERIFY(lines.contains(QString::fromUtf8("cropComBox=不裁切,自动裁切,手动裁切,多图裁切")));
    QVERIFY(lines.contains(QString::fromUtf8("nameComBox=编号,时间,自定义,以文件夹命名,条码二维码")));
    // Only the probe's own update counts, not the start-up's English one.
    auto probeUpdateLoaded = [&run] {
        const QByteArray diagnostics = run.readAllStandardError();
        const int at = diagnostics.lastIndexOf("language update");
        return at >= 0 && diagnostics.indexOf("load sucess", at) > at;
    };
    QVERIFY(!probeUpdateLoaded());

    // The same probe with the Chinese file present does translate.
    QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/Resources/lan_cn.qm",
                        folder.path() + "/Resources/lan_cn.qm"));
    run.start(folder.path() + "/ui_language_probe", {"1"});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    const QStringList translated =
        QString::fromUtf8(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(probeUpdateLoaded());
    QVERIFY2(translated.contains(QString::fromUtf8("bt_document=文档")), qPrintable(translated.join('\n')));
}

namespace {

bool hasChinese(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) {
            return true;
        }
    }
    return false;
}

// WCAG's contrast ratio of two colours, 1 (none) to 21.
double contrast(const QColor& a, const QColor& b)
{
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

} // namespace

void TestMainWindowUi::qtOwnTextsFollowTheLanguage()
{
    // Qt's own dialogs as the delete question and the choosers build them.
    auto shownTexts = [] {
        QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
        QFileDialog chooser;
        chooser.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts{box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::No)->text()};
        for (const QAbstractButton* b : chooser.findChild<QDialogButtonBox*>()->buttons()) {
            texts << b->text();
        }
        return texts;
    };
    auto* language = w<QComboBox>("languageComBox");
    QCOMPARE(shownTexts().mid(0, 2), QStringList({"&Yes", "&No"}));
    language->setCurrentIndex(1);
    const QStringList chinese = shownTexts();
    for (const QString& text : chinese) {
        QVERIFY2(hasChinese(text), qPrintable(chinese.join(", ")));
    }
    language->setCurrentIndex(0);
    const QStringList english = shownTexts();
    QCOMPARE(english.mid(0, 2), QStringList({"&Yes", "&No"}));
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
    window->show();
    for (QComboBox* box : window->findChildren<QComboBox*>()) {
        const bool probe = box->count() == 0; // an empty list gets one entry for the look
        if (probe) {
            box->addItem("probe");
        }
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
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
        const QRgb background = std::max_element(counts.begin(), counts.end()).key();
        double best = 1;
        for (auto it = counts.begin(); it != counts.end(); ++it) {
            best = qMax(best, contrast(QColor(background), QColor(it.key())));
        }
        box->hidePopup();
        if (probe) {
            box->clear();
        }
        QVERIFY2(best >= 4.5, qPrintable(QString("%1: contrast %2").arg(box->objectName()).arg(best)));
    }
    w<QComboBox>("languageComBox")->setCurrentIndex(0);
}

void TestMainWindowUi::listMenusFollowLanguage()
{
    if (!window->imageListMenu || !window->pdfListMenu) {
        QSKIP("the start-up does not build the list menus yet");
    }
    auto texts = [](const QMenu* menu) {
        QStringList list;
        for (const QAction* action : menu->actions()) {
            list << action->text();
        }
        return list;
    };
    auto* language = w<QComboBox>("languageComBox");
    language->setCurrentIndex(1);
    QCOMPARE(texts(window->imageListMenu), QString::fromUtf8("打开,打开文件夹,删除,全选,导出PDF").split(','));
    QCOMPARE(texts(window->pdfListMenu),
             QString::fromUtf8("打开,打开文件夹,删除,插入图片,上移,下移").split(','));
    language->setCurrentIndex(0);
    QCOMPARE(texts(window->imageListMenu),
             QStringList({"Open", "Open a folder", "Delete", "Select all", "Export PDF"}));
    QCOMPARE(texts(window->pdfListMenu),
             QStringList({"Open", "Open a folder", "Delete", "Insert photo", "Shift up", "Shift down"}));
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
    auto* button = window->findChild<QAbstractButton*>(name);
    QVERIFY(button);
    const bool wasChecked = button->isChecked();
    const bool wasEnabled = button->isEnabled();
    const bool wasExclusive = button->autoExclusive();
    button->setAutoExclusive(false); // a checked radio button cannot be unchecked otherwise
    for (bool enabled : {true, false}) {
        button->setEnabled(enabled);
        QImage unchecked;
        for (bool checked : {false, true}) {
            button->setChecked(checked);
            const QImage picture = button->grab().toImage();
            // The indicator sits at the left, before the text.
            const QImage indicator = picture.copy(0, 0, qMin(18, picture.width()), picture.height());
            int dark = 0;
            for (int y = 0; y < indicator.height(); ++y) {
                for (int x = 0; x < indicator.width(); ++x) {
                    const QColor c = indicator.pixelColor(x, y);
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
                QVERIFY(meanDifference(indicator, unchecked) > 2.0);
            }
        }
    }
    button->setChecked(wasChecked);
    button->setAutoExclusive(wasExclusive);
    button->setEnabled(wasEnabled);
}

// ---- icons

void TestMainWindowUi::iconResources_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("shown");
    for (const auto& icon : kIcons) {
        QTest::newRow(qPrintable(icon.first)) << icon.first << icon.second;
    }
}

void TestMainWindowUi::iconResources()
{
    QFETCH(QString, name);
    QFETCH(QSize, shown);
    initUiResources(); // harmless a second time
    const QImage image = iconImage(name);
    QVERIFY2(!image.isNull(), qPrintable(name));
    // Drawn for twice the shown size, so that scaling only ever shrinks it.
    QCOMPARE(image.size(), shown * 2);
    QVERIFY(image.hasAlphaChannel());
    // Something is drawn, and the picture does not fill its square.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            opaque += qAlpha(image.pixel(x, y)) > 128;
        }
    }
    const int area = image.width() * image.height();
    QVERIFY2(opaque > area / 10 && opaque < area * 95 / 100, qPrintable(QString::number(opaque)));
}

void TestMainWindowUi::iconsTellDirectionsApart()
{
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
    QVERIFY(meanDifference(right, left.mirrored(true, false)) < 1.0);
    QVERIFY(meanDifference(right, left) > 5.0);
    for (const auto& pair : QList<QPair<const char*, const char*>>{{"bt_zoomin", "bt_zoomout"},
                                                                   {"bt_startrecord", "bt_stoprecord"},
                                                                   {"bt_cam2_on", "bt_cam2_off"},
                                                                   {"bbt_shoot", "bt_autoCaptrue"}}) {
        const QImage a = iconImage(pair.first).scaled(64, 64);
        const QImage b = iconImage(pair.second).scaled(64, 64);
        QVERIFY2(meanDifference(a, b) > 3.0, pair.first);
    }
}

// Message boxes appear after the language update has removed its translator.
void TestMainWindowUi::messagesFollowTheLanguage_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("no camera") << QByteArray("No camera!") << QString::fromUtf8("没有摄像头！");
    QTest::newRow("delete question") << QByteArray("Are you sure to delete?")
                                     << QString::fromUtf8("确定要删除吗？");
    QTest::newRow("warning") << QByteArray("Warning") << QString::fromUtf8("警告");
    QTest::newRow("export failed") << QByteArray("Export PDF failed!") << QString::fromUtf8("导出PDF失败！");
}

void TestMainWindowUi::messagesFollowTheLanguage()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, chinese);
    const int language = sLanguage;
    sLanguage = 1;
    const QString inChinese = messageText(source.constData());
    sLanguage = 0;
    const QString inEnglish = messageText(source.constData());
    sLanguage = language;
    QCOMPARE(inChinese, chinese);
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
    for (const auto& [source, chinese] : rows) {
        QTest::newRow(source) << QByteArray(source) << QString::fromUtf8(chinese);
    }
}

void TestMainWindowUi::noticeFollowsTheLanguageAndIsLoggedInEnglish()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, chinese);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const int language = sLanguage;
    for (int lang : {0, 1}) {
        sLanguage = lang;
        const qint64 logBefore = QFileInfo(logFilePath()).size();
        window->showNotice(source.constData(), "/some/detail");
        QCOMPARE(window->currentNotice(), lang == 0 ? QString::fromUtf8(source) : chinese);
        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(logBefore));
        QVERIFY(log.readAll().contains("notice: " + source + ": /some/detail \r\n"));
    }
    sLanguage = language;
}

void TestMainWindowUi::noticeGoesByItself()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->showNotice(QT_TRANSLATE_NOOP("MainWindow", "No page found"));
    QCOMPARE(window->currentNotice(), QString("No page found"));
    const QWidget* notice = w<QLabel>("noticeLabel");
    QVERIFY(w("displayWidget")->rect().contains(notice->geometry()));
    QTRY_COMPARE_WITH_TIMEOUT(window->currentNotice(), QString(), 8000);
}

// A typed folder would go unchecked: the field only shows the folder that
// "Select" chose.
void TestMainWindowUi::savePathIsChosenNotTyped()
{
    auto* field = w<QLineEdit>("savepathLineEdit");
    QVERIFY(field->isReadOnly());
    const QString folder = SaveFolderPath;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    w<QAbstractButton>("bt_set")->click();
    field->setFocus();
    QTest::keyClicks(field, "/elsewhere");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(field->text(), folder);
    QCOMPARE(SaveFolderPath, folder);
    w<QAbstractButton>("bt_set")->click();
}

CALMERIX_TEST_MAIN(TestMainWindowUi, QApplication)
#include "tst_mainwindow_ui.moc"
