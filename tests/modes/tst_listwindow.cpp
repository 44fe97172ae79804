// SPDX-License-Identifier: GPL-3.0-or-later
// The lists as the window drives them: the real MainWindow offscreen, its
// buttons clicked, its menu actions triggered, the delete question answered
// through the real message box, PDFs read back with poppler's tools.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "bad_pictures.h"
#include "list_helpers.h"
#include "modes/thumbnail_list.h"
#include "pdf_pages.h"
#include "support/test_main.h"
#include "write_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QModelIndex>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <opencv2/imgcodecs.hpp>

#include <algorithm>

// Drives one real MainWindow through its buttons, menu actions and keys, and checks the outcome in
// both lists, the notices, the log, the save folder and the page sizes of exported PDFs. The
// window is built once and shared by all tests, so init restores the lists, the global flags, the
// naming mode and the folder before each one. Dialogs block the call that opens them, so the
// answer is armed before the click. Exports run in the background, so tests call waitForExport
// before they read a result.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// The window's own save folder, so pictures written here lie beside the PDFs it exports.
QString folder()
{
    return SaveFolderPath;
}

// Encodes in memory with OpenCV and writes the bytes itself, so the file name, including
// upper-case extensions, has no part in the encoding.
QString writePicture(const QString& name, QSize size = QSize(320, 200))
{
    const QString path = folder() + "/" + name;
    // OpenCV takes rows before columns: the default 320x200 becomes 200 rows of 320 pixels.
    const cv::Mat picture(size.height(), size.width(), CV_8UC3, cv::Scalar(200, 90, 30));
    // OpenCV picks the format by the extension; upper-case names as well.
    const QString ext = QFileInfo(name).suffix().toLower();
    std::vector<unsigned char> bytes;
    // This helper returns a path and so cannot use QVERIFY; a format that cannot be encoded ends
    // the run.
    if (!cv::imencode(("." + ext).toStdString(), picture, bytes))
        qFatal("cannot encode %s", qPrintable(path));
    return writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
}

// Begins with the two bytes that open a JPEG, so the file passes a look at its name and first
// bytes but fails when decoded. exportNeverReplacesAFile compares these exact bytes, so the two
// must be changed together.
QString writeText(const QString& name)
{
    return writeFile(folder() + "/" + name, "\xff\xd8 not really a JPEG");
}

// Reads the whole log. init does not empty it, so a search may also meet lines written by earlier
// tests.
QByteArray loggedText()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Check states in row order, so a single comparison covers the whole list.
QList<Qt::CheckState> checks(const QListWidget* list)
{
    QList<Qt::CheckState> c;
    for (int i = 0; i < list->count(); ++i)
        c << list->item(i)->checkState();
    return c;
}

} // namespace

// The tests share the window and several globals, so state that a new test changes has to be
// restored in init or it leaks into the tests after it.
class TestListWindow : public QObject
{
    Q_OBJECT

public slots:
    void openUrl(const QUrl& url) { opened << url.toLocalFile(); }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void menus();
    void contextMenuPopsUp();
    void addFileKeepsOnlyListedExtensions_data();
    void addFileKeepsOnlyListedExtensions();
    void addFileDialog_data();
    void addFileDialog();
    void selectButtonAndDelete();
    void selectAllActionLeavesFlag();
    void deleteOnlyAfterYes_data();
    void deleteOnlyAfterYes();
    void pdfListSelectAndDelete();
    void deleteOneSelectedAmongTicked_data();
    void deleteOneSelectedAmongTicked();
    void nothingChosenDeletesNothing();
    void exportKeys();
    void runningNumber();
    void exportCheckedPages();
    void exportNeverReplacesAFile();
    void exportButtonNamesTheDocument_data();
    void exportButtonNamesTheDocument();
    void exportButtonTwiceKeepsBothDocuments();
    void imageListExportAction();
    void shiftActions();
    void openActions();
    void longListsScrollAndLongNamesKeepTheirEnd();
    void badFilesInTheLists_data();
    void badFilesInTheLists();
    void exportLeavesOutBadPages();

private:
    // Looks a list up by its object name. An unknown name gives null, so the strings must match
    // the names used in the window.
    QListWidget* list(const char* name) { return window->findChild<QListWidget*>(name); }
    // The click is handled before this returns; if it opens a modal dialog, it returns only once
    // that dialog is closed.
    void click(const char* name) { window->findChild<QToolButton*>(name)->click(); }
    void fill(QListWidget* l, const QStringList& names);

    // Made in initTestCase and deleted in cleanupTestCase; null until then, so the delete does no
    // harm if setup stops early.
    MainWindow* window = nullptr;
    QStringList opened;
};

// A failure here makes Qt Test skip all the test functions, so none of them runs against a window
// that was not built.
void TestListWindow::initTestCase()
{
    // Has to come before the window is constructed.
    QVERIFY(useStillCamera());
    window = new MainWindow();
    window->show(); // notices are shown over it
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    QDir().mkpath(SaveFolderPath);
}

void TestListWindow::cleanupTestCase()
{
    delete window;
}

// Puts back what the tests share: both lists empty, the two select-all flags at their starting
// values, naming by date and time, and an empty save folder.
void TestListWindow::init()
{
    opened.clear();
    for (QListWidget* l : {list("listWidget1"), list("pdflistWidget")})
        l->clear();
    // The flags start opposite because the entries do: image entries come unticked, so the first
    // press ticks them, while pages come ticked, so the first press unticks them.
    isSeletAllFlag = false;
    isSeletAllFlagB = true;
    // Through the list, so that the next choice of a test is a change.
    auto* names = window->findChild<QComboBox*>("nameComBox");
    names->setCurrentIndex(1);
    fNameType = 1; // also after a test that set it directly
    QDir(folder()).removeRecursively();
    QDir().mkpath(folder());
}

// Adds through the window's own methods rather than straight into the widget, so the window's
// checks apply. A failing QVERIFY ends only this helper, not the calling test.
void TestListWindow::fill(QListWidget* l, const QStringList& names)
{
    for (const QString& name : names) {
        const QString path = writePicture(name);
        if (l == list("listWidget1"))
            QVERIFY(window->addToImageList(path, name));
        else
            QVERIFY(window->addToPdfImageList(path, name));
    }
}

void TestListWindow::menus()
{
    // The order in which the actions are created, the one listMenuActions returns. Texts repeat,
    // since both lists have Open, Open a folder and Delete.
    const QStringList created{"Open",          "Open a folder", "Delete",     "Open",
                              "Open a folder", "Delete",        "Select all", "Export PDF",
                              "Insert photo",  "Shift up",      "Shift down", "Crop page…"};
    const QList<QAction*> actions = window->listMenuActions();
    QCOMPARE(actions.size(), 12);
    QStringList t;
    for (QAction* a : actions)
        t << a->text();
    QCOMPARE(t, created);
    // Equal texts could hide one action used twice, so the pointers are counted.
    QCOMPARE(QSet<QAction*>(actions.begin(), actions.end()).size(), 12); // twelve distinct actions

    // Reads a menu in display order, which differs from creation order: "Crop page…" is created
    // last but stands third in the image list's menu.
    auto menuTexts = [](QMenu* m) {
        QStringList texts;
        for (QAction* a : m->actions())
            texts << a->text();
        return texts;
    };
    QCOMPARE(menuTexts(window->imageListMenu()),
             QStringList({"Open", "Open a folder", "Crop page…", "Delete", "Select all", "Export PDF"}));
    QCOMPARE(menuTexts(window->pdfListMenu()),
             QStringList({"Open", "Open a folder", "Delete", "Insert photo", "Shift up", "Shift down"}));
    // With this policy the widget emits customContextMenuRequested, the signal contextMenuPopsUp
    // sends, instead of handling the menu itself.
    QCOMPARE(list("listWidget1")->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(list("pdflistWidget")->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestListWindow::contextMenuPopsUp()
{
    for (const char* name : {"listWidget1", "pdflistWidget"}) {
        QMenu* shown = nullptr;
        // The menu holds up the emit below, so it is caught and closed from a timer. Without the
        // close, the emit would not return.
        QTimer::singleShot(50, [&shown] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (shown)
                shown->close();
        });
        emit list(name)->customContextMenuRequested(QPoint(5, 5));
        // Comparing through QByteArray compares the text; two char pointers would compare
        // addresses.
        QCOMPARE(shown, name == QByteArray("listWidget1") ? window->imageListMenu() : window->pdfListMenu());
    }
}

void TestListWindow::addFileKeepsOnlyListedExtensions_data()
{
    QTest::addColumn<bool>("pdfList");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("otherKind");

    // Of the ten files the image list refuses only the GIF, while the page list keeps only the
    // three with a JPEG extension. Names left out appear in the order chosen.
    QTest::newRow("image list") << false
                                << QStringList({"a.jpg", "b.png", "c.bmp", "d.tif", "e.pdf", "f.jpeg",
                                                "g.tiff", "PHONE_0001.JPG", "i.PNG"})
                                << "Not added, the list does not show this kind of file: j.gif";
    QTest::newRow("pdf list") << true << QStringList({"a.jpg", "f.jpeg", "PHONE_0001.JPG"})
                              << "Not added, Multi-pdf pages are JPEG pictures: b.png, c.bmp, d.tif, e.pdf, "
                                 "g.tiff, i.PNG, j.gif";
}

void TestListWindow::addFileKeepsOnlyListedExtensions()
{
    QFETCH(bool, pdfList);
    QFETCH(QStringList, added);
    QFETCH(QString, otherKind);

    QStringList chosen;
    // The PDF and the GIF are written as text. The image list goes by the extension, so e.pdf is
    // listed all the same.
    for (const char* name : {"a.jpg", "b.png", "c.bmp", "d.tif", "e.pdf", "f.jpeg", "g.tiff",
                             "PHONE_0001.JPG", "i.PNG", "j.gif"})
        chosen << (QString(name).endsWith("pdf") || QString(name).endsWith("gif") ? writeText(name)
                                                                                  : writePicture(name));
    // Added last and never written, so that one batch gives two different reasons for refusal.
    chosen << folder() + "/missing.jpg";
    if (pdfList)
        window->addFilesToPdfList(chosen);
    else
        window->addFilesToImageList(chosen);
    QListWidget* l = list(pdfList ? "pdflistWidget" : "listWidget1");
    QCOMPARE(texts(l), added);
    for (int i = 0; i < l->count(); ++i)
        QCOMPARE(entryPath(l->item(i)), folder() + "/" + added[i]);
    // Each file left out says why.
    const QString unreadable = "Not added, the file cannot be read: missing.jpg";
    // Only the latest notice is current. The one about the kind of file came before it, so that
    // one is looked up in the log.
    QCOMPARE(window->currentNotice(), unreadable);
    QVERIFY(loggedText().contains("notice: " + unreadable.toUtf8()));
    QVERIFY(loggedText().contains("notice: " + otherKind.toUtf8()));
    // Upper-case and .jpeg pages go into a PDF like any other.
    setAllEntriesChecked(l, true);
    QVERIFY(window->exportCheckedEntriesToPdf(l, "added.pdf"));
    // From the image list five pages remain: a.jpg, b.png, f.jpeg, PHONE_0001.JPG and i.PNG. The
    // BMP, the two TIFFs and the PDF cannot become pages. In the page list all three entries can.
    QCOMPARE(pageSizes(window->waitForExport()).size(), pdfList ? 3 : 5);
}

// Both lists have an expected column, so a file that lands in the wrong list fails the row too.
void TestListWindow::addFileDialog_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QStringList>("pages");

    QTest::newRow("image list, jpg") << QByteArray("bt_addfile") << true << "a.jpg" << QStringList({"a.jpg"})
                                     << QStringList();
    QTest::newRow("image list, cancelled")
        << QByteArray("bt_addfile") << false << "a.jpg" << QStringList() << QStringList();
    QTest::newRow("image list, jpeg")
        << QByteArray("bt_addfile") << true << "b.jpeg" << QStringList({"b.jpeg"}) << QStringList();
    QTest::newRow("image list, upper-case JPG") << QByteArray("bt_addfile") << true << "PHONE_0001.JPG"
                                                << QStringList({"PHONE_0001.JPG"}) << QStringList();
    QTest::newRow("image list, tiff")
        << QByteArray("bt_addfile") << true << "d.tiff" << QStringList({"d.tiff"}) << QStringList();
    QTest::newRow("pdf list, jpg") << QByteArray("bt_addfile2") << true << "a.jpg" << QStringList()
                                   << QStringList({"a.jpg"});
    QTest::newRow("pdf list, upper-case JPEG")
        << QByteArray("bt_addfile2") << true << "SCAN.JPEG" << QStringList() << QStringList({"SCAN.JPEG"});
}

void TestListWindow::addFileDialog()
{
    QFETCH(QByteArray, button);
    QFETCH(bool, accept);
    QFETCH(QString, file);
    QFETCH(QStringList, images);
    QFETCH(QStringList, pages);

    const QString path = writePicture(file);
    QStringList filters;
    QString openedIn;
    bool sized = false;
    bool listView = false;
    // Fires inside the dialog's own event loop, as the click below does not return while the
    // dialog is open. What the dialog shows is copied here because it is out of reach afterwards.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Without a dialog the variables keep their starting values, and the checks after the
        // click fail.
        if (!dialog)
            return;
        filters = dialog->nameFilters();
        openedIn = dialog->directory().absolutePath();
        // 240x320, as far as the dialog's own minimum allows.
        sized = dialog->size() == QSize(240, 320).expandedTo(dialog->minimumSizeHint());
        listView = dialog->viewMode() == QFileDialog::List;
        if (!accept) {
            dialog->reject();
            return;
        }
        dialog->selectFile(path);
        // QFileDialog declares accept as protected while QDialog has it public. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept checks the choice
    });
    click(button.constData());
    const bool pdfList = button == "bt_addfile2";
    // The page list offers a single JPEG filter; the image list begins with one that covers every
    // kind it takes.
    QCOMPARE(filters,
             pdfList
                 ? QStringList({"JPG(*.jpg *.jpeg)"})
                 : QStringList({"Files(*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.pdf *.mov *.avi *.mp4 *.wmv)",
                                "JPG(*.jpg *.jpeg)", "PNG(*.png)", "BMP(*.bmp)", "TIFF(*.tif *.tiff)",
                                "PDF(*.pdf)", "Videos(*.mov *.avi *.mp4 *.wmv)"}));
    QCOMPARE(openedIn, QDir(SaveFolderPath).absolutePath());
    QVERIFY(sized);
    QVERIFY(listView);
    QCOMPARE(texts(list("listWidget1")), images);
    QCOMPARE(texts(list("pdflistWidget")), pages);
}

// Follows the flag through its cycle: ticked, unticked, ticked, then back to false once the
// deletion has emptied the list.
void TestListWindow::selectButtonAndDelete()
{
    QListWidget* l = list("listWidget1");
    fill(l, {"a.jpg", "b.jpg", "c.jpg"});
    click("bt_selectall");
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Checked, Qt::Checked, Qt::Checked}));
    click("bt_selectall");
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Unchecked, Qt::Unchecked, Qt::Unchecked}));
    QCOMPARE(isSeletAllFlag, false);

    click("bt_selectall");
    QCOMPARE(isSeletAllFlag, true);
    bool asked = false;
    answerDeleteQuestion(QMessageBox::Yes, &asked, "Delete 3 ticked files (a.jpg, b.jpg, c.jpg)?");
    click("bt_delete");
    QVERIFY(asked);
    QCOMPARE(l->count(), 0);
    // If the flag stayed true, the next press would untick the new entries; the press on d.jpg at
    // the end shows that it ticks.
    QCOMPARE(isSeletAllFlag, false); // an emptied list starts over

    // An empty list asks nothing.
    answerDeleteQuestion(QMessageBox::Yes, &asked, QString());
    click("bt_delete");
    // Gives queued events a turn, so a question that came up late would still be noticed. asked
    // was true from the first deletion, so the check below counts on answerDeleteQuestion setting
    // it back.
    QCoreApplication::processEvents();
    QVERIFY(!asked);

    fill(l, {"d.jpg"});
    click("bt_selectall");
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Checked}));
}

// The menu action ticks everything but leaves the button's flag alone, so the button's next press
// still ticks instead of unticking.
void TestListWindow::selectAllActionLeavesFlag()
{
    QListWidget* l = list("listWidget1");
    fill(l, {"a.jpg", "b.jpg"});
    window->listMenuAction(MainWindow::ImageSelectAll)->trigger();
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Checked, Qt::Checked}));
    QCOMPARE(isSeletAllFlag, false);
    click("bt_selectall"); // flag false: checks (no visible change) and sets it
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Checked, Qt::Checked}));
    QCOMPARE(isSeletAllFlag, true);
}

void TestListWindow::deleteOnlyAfterYes_data()
{
    QTest::addColumn<bool>("pdfList");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("remaining");

    const QStringList all{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    // Rows 1 and 3 are ticked by the test, so b.jpg and d.jpg are the ones to go.
    const QStringList rest{"a.jpg", "c.jpg", "e.jpg"};
    QTest::newRow("image list, yes") << false << QMessageBox::Yes << rest;
    QTest::newRow("image list, no") << false << QMessageBox::No << all;
    QTest::newRow("pdf list, yes") << true << QMessageBox::Yes << rest;
    QTest::newRow("pdf list, no") << true << QMessageBox::No << all;
}

void TestListWindow::deleteOnlyAfterYes()
{
    QFETCH(bool, pdfList);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, remaining);

    QListWidget* l = list(pdfList ? "pdflistWidget" : "listWidget1");
    fill(l, {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    setAllEntriesChecked(l, false); // pages come ticked: the user unticks them first
    l->item(1)->setCheckState(Qt::Checked);
    l->item(3)->setCheckState(Qt::Checked);
    // Making a row current also selects it. Were the selection to count, c.jpg would be named in
    // the question and removed.
    l->setCurrentRow(2); // a selection does not count beside ticks

    bool asked = false;
    // The same text is expected for both lists, as ticks made by the user work alike in them.
    answerDeleteQuestion(answer, &asked, "Delete 2 ticked files (b.jpg, d.jpg)?");
    (pdfList ? window->listMenuAction(MainWindow::PdfDelete)
             : window->listMenuAction(MainWindow::ImageDelete))
        ->trigger();
    QVERIFY(asked);
    QCOMPARE(texts(l), remaining);
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        QCOMPARE(QFileInfo::exists(folder() + "/" + name), remaining.contains(name));
}

void TestListWindow::pdfListSelectAndDelete()
{
    QListWidget* l = list("pdflistWidget");
    fill(l, {"a.jpg", "b.jpg"});
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Checked, Qt::Checked}));
    click("bt_selectall2"); // the first press unchecks every page
    QCOMPARE(checks(l), QList<Qt::CheckState>({Qt::Unchecked, Qt::Unchecked}));
    QCOMPARE(isSeletAllFlagB, false);
    click("bt_selectall2");
    QCOMPARE(isSeletAllFlagB, true);
    click("bt_selectall2");
    // Three presses have taken the flag from true to false, true and false again, which leaves
    // both pages unticked.
    QCOMPARE(isSeletAllFlagB, false);

    // Ticked again after being unticked, so these ticks are the user's and the question speaks of
    // ticked files.
    l->item(0)->setCheckState(Qt::Checked);
    l->item(1)->setCheckState(Qt::Checked);
    bool asked = false;
    answerDeleteQuestion(QMessageBox::Yes, &asked, "Delete 2 ticked files (a.jpg, b.jpg)?");
    click("bt_delete2");
    QVERIFY(asked);
    QCOMPARE(l->count(), 0);
    // An emptied page list goes back to true, since the next pages will come ticked and the first
    // press must untick them.
    QCOMPARE(isSeletAllFlagB, true);
}

// Each list is taken through both ways of deleting and undoing, so the keys and the menu with its
// notice must lead to the same result.
void TestListWindow::deleteOneSelectedAmongTicked_data()
{
    QTest::addColumn<bool>("pdfList");
    QTest::addColumn<bool>("byKeys"); // Delete and Ctrl+Z, else the menu's Delete and the notice's Undo

    QTest::newRow("pdf list, keys") << true << true;
    QTest::newRow("pdf list, menu and Undo") << true << false;
    QTest::newRow("image list, keys") << false << true;
    QTest::newRow("image list, menu and Undo") << false << false;
}

// Three entries, one clicked: Delete removes that one only, into the trash,
// although pages come ticked (and image-list entries unticked); undo brings
// file and entry back to their place.
void TestListWindow::deleteOneSelectedAmongTicked()
{
    QFETCH(bool, pdfList);
    QFETCH(bool, byKeys);

    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
    // The listings of the trash below are exact, so nothing from another test may be left in it.
    QDir(trash).removeRecursively();
    // Brings up the page that holds the list; mouse clicks and keys need it visible.
    click(pdfList ? "bt_multipdf" : "bt_document");
    QListWidget* l = list(pdfList ? "pdflistWidget" : "listWidget1");
    fill(l, {"0.jpg", "1.jpg", "2.jpg"});
    QVERIFY(picturesDecoded(l));
    QTRY_VERIFY(l->isVisible());
    const Qt::CheckState given = pdfList ? Qt::Checked : Qt::Unchecked;
    QCOMPARE(checks(l), QList<Qt::CheckState>({given, given, given}));
    // Aims at the middle of the entry, away from its check box, so the click selects the entry
    // without changing its tick.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    QCOMPARE(l->selectedItems(), QList<QListWidgetItem*>({l->item(1)}));
    window->activateWindow();
    // Keyboard focus exists only in an active window, so activation has to be complete before the
    // focus is checked.
    QVERIFY(QTest::qWaitForWindowActive(window));
    l->setFocus();
    QVERIFY(l->hasFocus());

    bool asked = false;
    // The word "selected" matters: in the page list all three entries are ticked, yet the question
    // must name only the one clicked.
    answerDeleteQuestion(QMessageBox::Yes, &asked, "Delete the selected file 1.jpg?");
    if (byKeys)
        QTest::keyClick(l, Qt::Key_Delete);
    else
        window->listMenuAction(pdfList ? MainWindow::PdfDelete : MainWindow::ImageDelete)->trigger();
    QVERIFY(asked);
    QCOMPARE(texts(l), QStringList({"0.jpg", "2.jpg"}));
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList({"0.jpg", "2.jpg"}));
    // The file has to be in the trash, not merely gone from the folder.
    QCOMPARE(QDir(trash + "/files").entryList(QDir::Files), QStringList({"1.jpg"}));
    QCOMPARE(window->currentNotice(), QString("Moved to the trash (Ctrl+Z brings them back): 1.jpg"));
    // The notice carries the Undo button; after the undo the new notice must have none.
    QPushButton* undo = window->currentNoticeAction();
    QVERIFY(undo);
    QCOMPARE(undo->text(), QString("Undo"));
    // Retried, as the focus may come back only after further events. Without it Ctrl+Z would not
    // reach the list.
    QTRY_VERIFY(l->hasFocus()); // where the user left it

    if (byKeys)
        QTest::keyClick(l, Qt::Key_Z, Qt::ControlModifier);
    else
        undo->click();
    QCOMPARE(texts(l), QStringList({"0.jpg", "1.jpg", "2.jpg"}));
    // Back in the middle row and with the old path, so the entry can be opened and exported as
    // before.
    QCOMPARE(entryPath(l->item(1)), folder() + "/1.jpg");
    QCOMPARE(QDir(folder()).entryList(QDir::Files), QStringList({"0.jpg", "1.jpg", "2.jpg"}));
    QVERIFY(QDir(trash + "/files").isEmpty());
    QVERIFY(QDir(trash + "/info").isEmpty());
    QCOMPARE(window->currentNotice(), QString("Back from the trash: 1.jpg"));
    QVERIFY(!window->currentNoticeAction());
    // Nothing more to undo.
    QVERIFY(!window->undoLastDelete());
    // A second undo must not add the entry again.
    QCOMPARE(l->count(), 3);
}

// Both pages are ticked, but only because pages come that way. Without a selection this counts as
// no choice: a notice appears instead of a question, and the list stays as it was.
void TestListWindow::nothingChosenDeletesNothing()
{
    QListWidget* l = list("pdflistWidget");
    fill(l, {"a.jpg", "b.jpg"});
    l->clearSelection();
    bool asked = false;
    answerDeleteQuestion(QMessageBox::Yes, &asked, QString());
    click("bt_delete2");
    QCoreApplication::processEvents();
    QVERIFY(!asked);
    QCOMPARE(texts(l), QStringList({"a.jpg", "b.jpg"}));
    QCOMPARE(window->currentNotice(), QString("Nothing to delete: select or tick the entries first"));
}

// Ctrl+E exports the list of the page shown; Escape stops a running export;
// the focus stays where the user left it.
void TestListWindow::exportKeys()
{
    auto* format = window->findChild<QComboBox*>("nameComBox");
    // Index 2 names documents after the custom text, so both exports below ask for the same file
    // name.
    format->setCurrentIndex(2);
    window->findChild<QLineEdit*>("customTextEdit")->setText("Keys");
    fill(list("pdflistWidget"), {"p1.jpg", "p2.jpg"});
    fill(list("listWidget1"), {"i1.jpg", "i2.jpg", "i3.jpg"});
    // Image entries come unticked, so one is ticked here; the pages in the other list need no
    // tick.
    list("listWidget1")->item(2)->setCheckState(Qt::Checked);

    click("bt_multipdf");
    QTRY_VERIFY(list("pdflistWidget")->isVisible());
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    list("pdflistWidget")->setFocus();
    QTRY_VERIFY(list("pdflistWidget")->hasFocus());
    QTest::keyClick(list("pdflistWidget"), Qt::Key_E, Qt::ControlModifier);
    // The key press returns while the export is still running, which is also what gives Escape
    // something to stop further down.
    QVERIFY(window->isExporting());
    // waitForExport returns the path written, or an empty string when nothing was.
    QCOMPARE(pageSizes(window->waitForExport()), QStringList({"320x200", "320x200"}));
    QTRY_VERIFY(list("pdflistWidget")->hasFocus());

    click("bt_document");
    QTRY_VERIFY(list("listWidget1")->isVisible());
    list("listWidget1")->setFocus();
    QTest::keyClick(list("listWidget1"), Qt::Key_E, Qt::ControlModifier);
    const QString second = window->waitForExport();
    // The pages were already written as Keys.pdf, so the second document gets a number instead of
    // replacing it.
    QCOMPARE(fileNameOfPath(second), QString("Keys (2).pdf"));
    // One page only, from i3.jpg: the ticks in the page list play no part while the image list is
    // shown.
    QCOMPARE(pageSizes(second), QStringList({"320x200"}));

    // Escape stops an export at once: nothing written.
    for (int i = 0; i < 40; ++i)
        QVERIFY(window->addToPdfImageList(writePicture(QString("big%1.jpg").arg(i), QSize(2000, 1500)),
                                          QString("big%1.jpg").arg(i)));
    click("bt_multipdf");
    QTRY_VERIFY(list("pdflistWidget")->isVisible());
    list("pdflistWidget")->setFocus();
    // Taken before the cancelled export, so a partial file left under any PDF name would show up
    // as a difference.
    const QStringList files = QDir(folder()).entryList({"*.pdf"}, QDir::Files);
    QTest::keyClick(list("pdflistWidget"), Qt::Key_E, Qt::ControlModifier);
    QVERIFY(window->isExporting());
    // Sent straight after the start. The forty pages of 2000x1500 keep the export busy long enough
    // to be caught running.
    QTest::keyClick(list("pdflistWidget"), Qt::Key_Escape);
    QVERIFY(window->waitForExport().isEmpty());
    QCOMPARE(window->currentNotice(), QString("Export cancelled: nothing was written"));
    QCOMPARE(QDir(folder()).entryList({"*.pdf"}, QDir::Files), files);
    QTRY_VERIFY(list("pdflistWidget")->hasFocus());
}

void TestListWindow::runningNumber()
{
    auto* field = window->findChild<QLineEdit*>("numTextEdit");
    // The field shows the number the next capture gets.
    fNameType = 0;
    fNumIndex = 7;
    window->UpdateNumberIndex();
    QCOMPARE(field->text(), QString("8"));
    QCOMPARE(fNumIndex, 8);

    // Type 1 names by date and time and uses up no number, so both values have to stay at 8.
    fNameType = 1;
    window->UpdateNumberIndex();
    QCOMPARE(field->text(), QString("8"));
    QCOMPARE(fNumIndex, 8);
}

// Takes a ticked subset of pages to a PDF, then exports the image list, which by then holds that
// PDF and files that cannot be pages. The picture sizes all differ, so the page sizes read back
// tell which pictures went in and in what order.
void TestListWindow::exportCheckedPages()
{
    QListWidget* pages = list("pdflistWidget");
    for (const auto& [name, size] :
         {std::pair{"p1.jpg", QSize(320, 200)}, std::pair{"p2.jpg", QSize(200, 320)},
          std::pair{"p3.jpg", QSize(400, 100)}})
        QVERIFY(window->addToPdfImageList(writePicture(name, size), name));
    // Leaves out the 200x320 page, so 320x200 and 400x100 must remain.
    pages->item(1)->setCheckState(Qt::Unchecked);

    // Set directly to the running number, so that a successful export moves the index from 3 to 4.
    fNameType = 0;
    fNumIndex = 3;
    QVERIFY(window->exportCheckedEntriesToPdf(pages, "doc.pdf"));
    const QString written = window->waitForExport();
    QCOMPARE(written, folder() + "/doc.pdf");
    QCOMPARE(pageSizes(written), QStringList({"320x200", "400x100"}));
    // Listed in the image list with the PDF icon, the number advanced, the
    // page list left as it was.
    QListWidget* images = list("listWidget1");
    QCOMPARE(texts(images), QStringList({"doc.pdf"}));
    QCOMPARE(entryPath(images->item(0)), written);
    // If the icon could not be loaded, the comparison below might only match one empty tile with
    // another.
    QVERIFY(!QImage(kPdfIcon).isNull());
    QVERIFY(picturesDecoded(images));
    const QIcon icon = images->item(0)->icon();
    // Converted to the tile's format first, since images of different formats never compare equal.
    QCOMPARE(icon.pixmap(icon.availableSizes().value(0)).toImage().convertToFormat(QImage::Format_RGB32),
             makeFileThumbnailTile(kPdfIcon, ThumbnailList::Image));
    QCOMPARE(fNumIndex, 4);
    QCOMPARE(texts(pages), QStringList({"p1.jpg", "p2.jpg", "p3.jpg"}));
    // Exporting must not change the ticks, so the same selection can be exported again.
    QCOMPARE(checks(pages), QList<Qt::CheckState>({Qt::Checked, Qt::Unchecked, Qt::Checked}));

    // The image list's own export skips what cannot be a page.
    images->item(0)->setCheckState(Qt::Checked); // the PDF itself
    for (const char* name : {"q1.png", "q2.bmp"})
        QVERIFY(window->addToImageList(writePicture(name, QSize(150, 90)), name));
    // Accepted by the list for its name, but the export reads the content and leaves it out.
    QVERIFY(window->addToImageList(writeText("q3.jpg"), "q3.jpg"));
    QVERIFY(window->addToImageList(writePicture("q4.jpg", QSize(90, 150)), "q4.jpg"));
    setAllEntriesChecked(images, true);
    QVERIFY(window->exportCheckedEntriesToPdf(images, "mixed.pdf"));
    const QString second = window->waitForExport();
    // Only q1.png at 150x90 and q4.jpg at 90x150 remain. The PDF, the BMP and the broken JPEG are
    // named in the notice instead, in list order.
    QCOMPARE(pageSizes(second), QStringList({"150x90", "90x150"}));
    // Nothing left out without a word.
    QCOMPARE(window->currentNotice(), QString("Left out of the PDF (missing, incomplete or not a JPEG or PNG "
                                              "picture): doc.pdf, q2.bmp, q3.jpg"));
    QCOMPARE(images->item(images->count() - 1)->text(), QString("mixed.pdf"));
}

void TestListWindow::exportNeverReplacesAFile()
{
    // Takes the name the export asks for, with content that would show any overwriting.
    const QString taken = writeText("doc.pdf");
    fill(list("pdflistWidget"), {"p1.jpg"});
    QVERIFY(window->exportCheckedEntriesToPdf(list("pdflistWidget"), "doc.pdf"));
    const QString written = window->waitForExport();
    QVERIFY(!written.isEmpty());
    // Success under another name is what is wanted: neither a refusal nor a replaced file.
    QVERIFY(written != taken);
    QCOMPARE(pageSizes(written), QStringList({"320x200"}));
    QFile kept(taken);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Byte for byte what writeText put there.
    QCOMPARE(kept.readAll(), QByteArray("\xff\xd8 not really a JPEG"));
    // Listed under the name it really has.
    QCOMPARE(texts(list("listWidget1")), QStringList({fileNameOfPath(written)}));
}

// Fixes how the naming mode, custom text and running number form the file name, and what each
// leaves in the number field and the index. Only mode 0 uses up a number.
void TestListWindow::exportButtonNamesTheDocument_data()
{
    QTest::addColumn<int>("nameType");
    QTest::addColumn<QString>("custom");
    QTest::addColumn<QString>("numberField");
    QTest::addColumn<int>("numIndex");
    QTest::addColumn<QString>("expected"); // a pattern for the file name
    QTest::addColumn<QString>("numberAfter");
    QTest::addColumn<int>("numIndexAfter");

    QTest::newRow("No. with custom text") << 0 << "Scan"
                                          << "5" << 5 << "Scan5\\.pdf"
                                          << "6" << 6;
    // The field is empty here while the index is 5, so the 5 in the name comes from the index, and
    // the field is filled with 6 afterwards.
    QTest::newRow("No. alone") << 0 << ""
                               << "" << 5 << "5\\.pdf"
                               << "6" << 6;
    // The moment of export is not known beforehand, so only the shape is checked: seventeen digits
    // and no custom text.
    QTest::newRow("date and time") << 1 << "Scan"
                                   << "4" << 5 << "\\d{17}\\.pdf"
                                   << "4" << 5;
    QTest::newRow("custom") << 2 << "Report"
                            << "4" << 5 << "Report\\.pdf"
                            << "4" << 5;
}

void TestListWindow::exportButtonNamesTheDocument()
{
    QFETCH(int, nameType);
    QFETCH(QString, custom);
    QFETCH(QString, numberField);
    QFETCH(int, numIndex);
    QFETCH(QString, expected);
    QFETCH(QString, numberAfter);
    QFETCH(int, numIndexAfter);

    fill(list("pdflistWidget"), {"p1.jpg", "p2.jpg"});
    window->findChild<QComboBox*>("nameComBox")->setCurrentIndex(nameType);
    // Choosing in the box has to reach the global that the export reads; the other checks rest on
    // that.
    QCOMPARE(fNameType, nameType);
    window->findChild<QLineEdit*>("customTextEdit")->setText(custom);
    auto* number = window->findChild<QLineEdit*>("numTextEdit");
    number->setText(numberField);
    // Set after the field, so the row's index stands whatever editing the field may do.
    fNumIndex = numIndex;

    click("bt_exportpdf");
    window->waitForExport();
    QListWidget* images = list("listWidget1");
    QCOMPARE(images->count(), 1);
    const QString name = images->item(0)->text();
    // Anchored at both ends, so extra text around the expected name fails as well.
    QVERIFY2(QRegularExpression("^" + expected + "$").match(name).hasMatch(), qPrintable(name));
    QCOMPARE(entryPath(images->item(0)), folder() + "/" + name);
    QCOMPARE(pageSizes(folder() + "/" + name), QStringList({"320x200", "320x200"}));
    QCOMPARE(number->text(), numberAfter);
    QCOMPARE(fNumIndex, numIndexAfter);
    // The pages stay listed after an export; only the image list gains an entry.
    QCOMPARE(list("pdflistWidget")->count(), 2);
}

void TestListWindow::exportButtonTwiceKeepsBothDocuments()
{
    fill(list("pdflistWidget"), {"p1.jpg"});
    window->findChild<QComboBox*>("nameComBox")->setCurrentIndex(2);
    window->findChild<QLineEdit*>("customTextEdit")->setText("Report");
    click("bt_exportpdf");
    window->waitForExport();
    // p1.jpg is unticked so that the second document holds p2.jpg alone; otherwise it would have
    // two pages.
    list("pdflistWidget")->item(0)->setCheckState(Qt::Unchecked);
    fill(list("pdflistWidget"), {"p2.jpg"});
    click("bt_exportpdf");
    window->waitForExport();

    QListWidget* images = list("listWidget1");
    QCOMPARE(images->count(), 2);
    QCOMPARE(images->item(0)->text(), QString("Report.pdf"));
    // Only the difference is required here; that each entry leads to its own one-page file is
    // checked below.
    QVERIFY(images->item(1)->text() != "Report.pdf");
    QCOMPARE(pageSizes(entryPath(images->item(0))), QStringList({"320x200"}));
    QCOMPARE(pageSizes(entryPath(images->item(1))), QStringList({"320x200"}));
    QVERIFY(entryPath(images->item(0)) != entryPath(images->item(1)));

    // No checked page: no document, no number used.
    fNameType = 0;
    fNumIndex = 9;
    window->findChild<QLineEdit*>("numTextEdit")->setText("9"); // the next number
    click("bt_selectall2");                                     // the first press unchecks every page
    QVERIFY(!hasCheckedEntry(list("pdflistWidget")));
    // All files are listed, not just PDFs, so a temporary file left behind would be noticed too.
    const QStringList files = QDir(folder()).entryList(QDir::Files);
    click("bt_exportpdf");
    // No export was started, so the wait has to come back by itself.
    window->waitForExport();
    QCOMPARE(images->count(), 2);
    QCOMPARE(QDir(folder()).entryList(QDir::Files), files);
    // The number is used up only by a document that was written.
    QCOMPARE(fNumIndex, 9);
    QCOMPARE(window->findChild<QLineEdit*>("numTextEdit")->text(), QString("9"));

    // An empty page list exports nothing.
    list("pdflistWidget")->clear();
    click("bt_exportpdf");
    window->waitForExport();
    QCOMPARE(images->count(), 2);
}

// Tries the action on an empty list, then with nothing ticked, then with one entry ticked; only
// the last may write a file.
void TestListWindow::imageListExportAction()
{
    QListWidget* images = list("listWidget1");
    window->findChild<QComboBox*>("nameComBox")->setCurrentIndex(2);
    window->findChild<QLineEdit*>("customTextEdit")->setText("Album");

    window->listMenuAction(MainWindow::ImageExportPdf)->trigger(); // empty list
    fill(images, {"a.jpg", "b.png"});
    window->listMenuAction(MainWindow::ImageExportPdf)->trigger(); // nothing checked
    QCOMPARE(window->currentNotice(), QString("Nothing to export: tick the entries first"));
    QCOMPARE(images->count(), 2);
    // Custom naming makes the target predictable, so its absence shows that nothing was written.
    QVERIFY(!QFileInfo::exists(folder() + "/Album.pdf"));

    images->item(1)->setCheckState(Qt::Checked);
    window->listMenuAction(MainWindow::ImageExportPdf)->trigger();
    window->waitForExport();
    // The new document joins the very list it was exported from, at the end; its only page is
    // b.png.
    QCOMPARE(texts(images), QStringList({"a.jpg", "b.png", "Album.pdf"}));
    QCOMPARE(pageSizes(folder() + "/Album.pdf"), QStringList({"320x200"}));
}

// The steps build on each other, since a moved entry stays current: a.jpg goes from row 0 to 1 to
// 2 without being chosen again, and a further step down changes nothing.
void TestListWindow::shiftActions()
{
    QListWidget* l = list("pdflistWidget");
    fill(l, {"a.jpg", "b.jpg", "c.jpg"});
    l->setCurrentRow(0);
    window->listMenuAction(MainWindow::PdfShiftUp)->trigger();
    QCOMPARE(texts(l), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    window->listMenuAction(MainWindow::PdfShiftDown)->trigger();
    window->listMenuAction(MainWindow::PdfShiftDown)->trigger();
    QCOMPARE(texts(l), QStringList({"b.jpg", "c.jpg", "a.jpg"}));
    window->listMenuAction(MainWindow::PdfShiftDown)->trigger(); // already last
    QCOMPARE(texts(l), QStringList({"b.jpg", "c.jpg", "a.jpg"}));
    QCOMPARE(entryPath(l->item(2)), folder() + "/a.jpg");
}

void TestListWindow::openActions()
{
    QListWidget* images = list("listWidget1");
    window->listMenuAction(MainWindow::ImageOpen)->trigger(); // empty: nothing
    // With an empty list the folder action falls back to the save folder, so this is the only path
    // recorded.
    window->listMenuAction(MainWindow::ImageOpenFolder)->trigger();
    QCOMPARE(opened, QStringList({SaveFolderPath}));

    // Lies outside the save folder, so opening the entry's folder cannot be confused with the
    // fallback.
    const QString elsewhere = privateDocuments() + "/other";
    QDir().mkpath(elsewhere);
    const QString path = elsewhere + "/x.png";
    QImage(10, 10, QImage::Format_RGB32).save(path);
    window->addToImageList(path, "x.png");
    opened.clear();
    window->listMenuAction(MainWindow::ImageOpen)->trigger(); // no current entry
    QVERIFY(opened.isEmpty());
    images->setCurrentRow(0);
    window->listMenuAction(MainWindow::ImageOpen)->trigger();
    window->listMenuAction(MainWindow::ImageOpenFolder)->trigger();
    emit images->doubleClicked(images->model()->index(0, 0));
    // In order: the file through the menu, its folder, and the file again through the double
    // click.
    QCOMPARE(opened, QStringList({path, elsewhere, path}));

    fill(list("pdflistWidget"), {"a.jpg"});
    list("pdflistWidget")->setCurrentRow(0);
    opened.clear();
    window->listMenuAction(MainWindow::PdfOpen)->trigger();
    window->listMenuAction(MainWindow::PdfOpenFolder)->trigger();
    emit list("pdflistWidget")->doubleClicked(list("pdflistWidget")->model()->index(0, 0));
    QCOMPARE(opened, QStringList({folder() + "/a.jpg", folder(), folder() + "/a.jpg"}));
}

void TestListWindow::longListsScrollAndLongNamesKeepTheirEnd()
{
    const QString longName = "a rather long name of a scanned page from the archive - 0042.jpg";
    // One small file serves all thirty entries. The lists allow the same path many times, and the
    // text shown is separate from the file's name.
    const QString path = writePicture("page.jpg", QSize(64, 48));
    for (QListWidget* l : {list("listWidget1"), list("pdflistWidget")}) {
        for (int i = 0; i < 30; ++i) {
            QVERIFY(l == list("listWidget1") ? window->addToImageList(path, longName)
                                             : window->addToPdfImageList(path, longName));
        }
        QVERIFY(picturesDecoded(l));
        // The list must be on the page shown, or it is not visible and neither is its scroll bar.
        click(l == list("listWidget1") ? "bt_document" : "bt_multipdf");
        QTRY_VERIFY(l->isVisible());
        QTRY_VERIFY2(l->verticalScrollBar()->isVisible(), l->objectName().toLatin1());
        QVERIFY(l->verticalScrollBar()->maximum() > 0);
        // Seen: the handle stands out from its groove.
        const QImage bar = l->verticalScrollBar()->grab().toImage();
        // Counts pixels by grey level. QMap keeps its keys sorted, so the first key is the darkest
        // level found.
        QMap<int, int> grays;
        for (int y = 0; y < bar.height(); ++y)
            for (int x = 0; x < bar.width(); ++x)
                ++grays[qGray(bar.pixel(x, y))];
        // max_element compares the counts, because a QMap iterator dereferences to its value;
        // key() then gives the most frequent grey, taken as the groove.
        const int groove = std::max_element(grays.begin(), grays.end()).key();
        // The darkest level must be more than 60 below the groove: with a groove of 230 that means
        // 169 or darker.
        QVERIFY2(grays.firstKey() + 60 < groove,
                 qPrintable(QString("%1 on %2").arg(grays.firstKey()).arg(groove)));
        // Elided in the middle: the number at the end stays readable; the
        // tool tip has the whole path.
        QCOMPARE(l->textElideMode(), Qt::ElideMiddle);
        QCOMPARE(l->item(0)->toolTip(), path);
    }
}

void TestListWindow::badFilesInTheLists_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");

    // A cut JPEG is still accepted into the lists, as its size is acceptable; only the export
    // leaves it out.
    QTest::newRow("truncated jpeg") << truncatedJpeg() << "cut.jpg" << true;
    QTest::newRow("jpeg declaring 60000x60000") << jpegDeclaring(QSize(60000, 60000)) << "huge.jpg" << false;
    QTest::newRow("png declaring 20000x20000") << pngDeclaring(QSize(20000, 20000)) << "huge.png" << false;
    // A complete file with nothing wrong but its size, so the refusal cannot be put down to
    // damage.
    QTest::newRow("whole png of 16000x16000 grey")
        << blackGreyPng(QSize(16000, 16000)) << "grey.png" << false;
}

// The window turns oversized pictures away before they are listed, whereas appendListEntry on its
// own takes them and shows an empty tile. A refusal leaves the list as it was, says why and writes
// that to the log.
void TestListWindow::badFilesInTheLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, added);
    const QString path = writeFile(folder() + "/" + name, bytes);
    for (QListWidget* l : {list("listWidget1"), list("pdflistWidget")}) {
        const bool imageList = l == list("listWidget1");
        if (!imageList && !isListFile(path, ThumbnailList::Pdf))
            continue; // the page list takes only JPEG files anyway
        // A known notice to start from: when the file is accepted it must still be there, so an
        // unneeded message fails the row.
        window->showNotice("unrelated");
        QCOMPARE(imageList ? window->addToImageList(path, name) : window->addToPdfImageList(path, name),
                 added);
        QCOMPARE(l->count(), added ? 1 : 0);
        const QString refusal = "Not added, the picture is too large: " + name;
        QCOMPARE(window->currentNotice(), added ? QString("unrelated") : refusal);
        QCOMPARE(loggedText().contains("notice: " + refusal.toUtf8()), !added);
        QVERIFY(picturesDecoded(l));
        QVERIFY(QFileInfo::exists(path)); // refused, never removed
    }
}

// The list's checks are not the last word: the export reads each file again, leaves out what
// cannot be a page, and still writes the rest.
void TestListWindow::exportLeavesOutBadPages()
{
    QListWidget* pages = list("pdflistWidget");
    fill(pages, {"p1.jpg"});
    // Listed without complaint although incomplete, so leaving it out falls to the export.
    QVERIFY(window->addToPdfImageList(writeFile(folder() + "/cut.jpg", truncatedJpeg()), "cut.jpg"));
    // A file replaced after it was listed is checked again by the export.
    fill(pages, {"later.jpg", "p2.jpg"});
    // Overwrites a page that was valid when added, while its entry still points to the same path.
    writeFile(folder() + "/later.jpg", jpegDeclaring(QSize(60000, 60000)));
    fNameType = 1;
    click("bt_exportpdf");
    window->waitForExport();
    QListWidget* images = list("listWidget1");
    QCOMPARE(images->count(), 1);
    const QString written = entryPath(images->item(0));
    // The two pages are p1.jpg and p2.jpg, the first and last of the four entries.
    QCOMPARE(pageSizes(written), QStringList({"320x200", "320x200"}));
    QCOMPARE(
        window->currentNotice(),
        QString(
            "Left out of the PDF (missing, incomplete or not a JPEG or PNG picture): cut.jpg, later.jpg"));
    // Pages left out of the document stay in the list, in their places.
    QCOMPARE(texts(pages), QStringList({"p1.jpg", "cut.jpg", "later.jpg", "p2.jpg"}));
}

// The window under test needs a QApplication, and the moc output follows because the test class is
// defined in this .cpp file.
CALMERIX_TEST_MAIN(TestListWindow, QApplication)
#include "tst_listwindow.moc"
