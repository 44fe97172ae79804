// SPDX-License-Identifier: GPL-3.0-or-later
// The list operations behind both thumbnail lists, on real list widgets and
// real files: entries and their data, delete with its question, select,
// shifting, inserting a page, opening on the desktop, the failure box.

#include "bad_pictures.h"
#include "list_helpers.h"
#include "modes/list_deletion.h"
#include "modes/thumbnail_list.h"
#include "support/test_main.h"
#include "write_file.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

// Checks the list functions by building real QListWidgets over pictures written into a private
// folder, then comparing rows, paths, check states, files on disk and pixels of the icons.
// Pictures are decoded in the background, so tests that look at pixels first wait with
// picturesDecoded, while some change the list before that wait on purpose. Before every test or
// data row, init empties the folder and routes file URLs into the class, so opening something only
// records a path. Deletion is checked against the trash folder itself, which the tests concerned
// empty beforehand.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Far from the two greys of an empty tile, 230 inside and 128 at the corner, so a single pixel
// tells whether the picture was drawn.
const QRgb kRed = qRgb(220, 0, 0);

// Makes the folder on each call, because init removes it; a path built through this helper can be
// written to at once.
QString folder()
{
    const QString path = privateDocuments() + "/Image";
    QDir().mkpath(path);
    return path;
}

// A red picture in whatever format the name asks for; format forces one.
QString writePicture(const QString& name, QSize size = QSize(300, 200), const char* format = nullptr)
{
    const QString path = folder() + "/" + name;
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(kRed);
    // QVERIFY expands to a plain return, which a function returning a path cannot use, so a failed
    // write ends the run here instead of surfacing later as a puzzling list error.
    if (!picture.save(path, format))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Gives a file that exists under a picture's name but cannot be decoded, which separates the
// checks on name and existence from the decoding.
QString writeText(const QString& name)
{
    return writeFile(folder() + "/" + name, "not a picture");
}

// Brings an entry's icon into the same format as the tiles it is compared with, since QImage
// treats images of different formats as unequal. An icon without sizes yields a null image rather
// than an out-of-range access, because value(0) falls back to a default size.
QImage decoration(const QListWidgetItem* item)
{
    return item->icon()
        .pixmap(item->icon().availableSizes().value(0))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Full paths in row order, so one comparison covers both which entries are there and where they
// stand.
QStringList paths(const QListWidget& list)
{
    QStringList p;
    for (int i = 0; i < list.count(); ++i)
        p << entryPath(list.item(i));
    return p;
}

// Five image-list entries a.jpg .. e.jpg with their files.
void fillFive(QListWidget& list, ThumbnailList kind = ThumbnailList::Image)
{
    // A failing QVERIFY leaves only this helper: the failure is recorded, but the calling test
    // runs on with fewer entries.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"})
        QVERIFY(appendListEntry(&list, writePicture(name), name, kind));
}

} // namespace

// Qt Test runs the private slots as tests in the order declared, and a slot ending in _data feeds
// rows to the test of the same name. openUrl is a public slot, so it is not taken for a test yet
// can still be called by name through the meta-object.
class TestLists : public QObject
{
    Q_OBJECT

public slots:
    void openUrl(const QUrl& url) { opened << url.toLocalFile(); }

private slots:
    void init();
    void imageEntryData();
    void pdfEntryAcceptsOnlyJpg_data();
    void pdfEntryAcceptsOnlyJpg();
    void pdfEntryData();
    void unreadableFileStillGetsAnEntry();
    void tileShowsThePicture_data();
    void tileShowsThePicture();
    void badFilesDecodeInTheBackground_data();
    void badFilesDecodeInTheBackground();
    void pictureGoesToEveryWaitingEntry();
    void tileSourceByExtension();
    void deleteActsOnUserTicksElseSelection_data();
    void deleteActsOnUserTicksElseSelection();
    void deleteQuestionNamesTheFiles_data();
    void deleteQuestionNamesTheFiles();
    void deleteAsksFirst();
    void deleteMovesToTrashAndUndoPutsBack();
    void undoneEntryGetsItsPicture();
    void undoNeverReplacesANewFile();
    void trashThatRefusesKeepsTheFile();
    void deleteDropsEntryWhoseFileIsGone();
    void selectButtonToggles();
    void checkedPathsInListOrder();
    void shift_data();
    void shift();
    void insertPhoto_data();
    void insertPhoto();
    void openingGoesToTheDesktop();
    void exportFailedBoxClosesItself();

private:
    // Local paths in the order they were opened; repeated openings stay visible as repeated
    // entries.
    QStringList opened;
};

// Runs before each data row as well, so no row sees the files or opened paths of the one before.
void TestLists::init()
{
    opened.clear();
    // The handler is looked up by the slot's name at run time, so renaming openUrl without this
    // string would still compile but record nothing.
    QDesktopServices::setUrlHandler("file", this, "openUrl");
    QDir(folder()).removeRecursively();
}

void TestLists::imageEntryData()
{
    QListWidget list;
    // A missing file is refused even for the image list, and the refusal must leave no half-made
    // entry behind.
    QVERIFY(!appendListEntry(&list, folder() + "/nothing.jpg", "nothing.jpg", ThumbnailList::Image));
    QCOMPARE(list.count(), 0);

    // PNG keeps colours exactly, which allows the exact comparison with kRed below. The picture
    // shrinks to 216x144: 3000 and 2000 both times 0.072.
    const QString path = writePicture("page.png", QSize(3000, 2000));
    QVERIFY(appendListEntry(&list, path, "page.png", ThumbnailList::Image));
    QCOMPARE(list.count(), 1);
    QListWidgetItem* item = list.item(0);
    QCOMPARE(item->text(), QString("page.png"));
    QCOMPARE(item->toolTip(), path);
    QCOMPARE(entryPath(item), path);
    QCOMPARE(item->checkState(), Qt::Unchecked);
    QCOMPARE(item->sizeHint(), QSize(220, 150));
    // The empty framed tile at once, the picture once decoded.
    QCOMPARE(decoration(item), makeThumbnailTile(QImage(), ThumbnailList::Image));
    // Until this wait has run the entry shows the empty tile; reading pixels earlier would test
    // the placeholder.
    QVERIFY(picturesDecoded(&list));
    const QImage tile = decoration(item);
    QCOMPARE(tile.size(), QSize(220, 150));
    QCOMPARE(tile.pixel(0, 0), qRgb(128, 128, 128));
    QCOMPARE(tile.pixel(1, 3), kRed); // 216x144 drawn at (1, 3)
    // The picture's last pixel: 1 + 216 - 1 = 216 across and 3 + 144 - 1 = 146 down.
    QCOMPARE(tile.pixel(216, 146), kRed);
    // One row above the picture, which starts at row 3, so the tile's background must show.
    QCOMPARE(tile.pixel(5, 2), qRgb(230, 230, 230));
}

void TestLists::pdfEntryAcceptsOnlyJpg_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("added");

    QTest::newRow("jpg") << "p.jpg" << true << true;
    // The file exists and is a valid picture, so the refusal can only come from its extension.
    QTest::newRow("png") << "p.png" << true << false;
    QTest::newRow("upper-case JPG") << "p.JPG" << true << true;
    QTest::newRow("jpeg") << "p.jpeg" << true << true;
    // The reverse case: a fitting extension, but no file behind it.
    QTest::newRow("missing jpg") << "gone.jpg" << false << false;
}

void TestLists::pdfEntryAcceptsOnlyJpg()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, added);
    // The upper-case name has its format given explicitly; the others pass null and let Qt derive
    // it from the suffix. The missing file gets a path only.
    const QString path = exists ? writePicture(name, QSize(300, 200), name.endsWith("JPG") ? "JPG" : nullptr)
                                : folder() + "/" + name;
    QListWidget list;
    // The result and the row count are checked together, so a refusal that still adds an entry
    // fails.
    QCOMPARE(appendListEntry(&list, path, name, ThumbnailList::Pdf), added);
    QCOMPARE(list.count(), added ? 1 : 0);
}

void TestLists::pdfEntryData()
{
    QListWidget list;
    const QString path = writePicture("wide.jpg", QSize(4000, 1000));
    QVERIFY(appendListEntry(&list, path, "wide.jpg", ThumbnailList::Pdf));
    QListWidgetItem* item = list.item(0);
    // Pages arrive ticked, unlike image-list entries. Export and delete both depend on this
    // difference, and delete must not take these ticks for a choice.
    QCOMPARE(item->checkState(), Qt::Checked);
    QCOMPARE(item->sizeHint(), QSize(260, 150));
    QCOMPARE(entryPath(item), path);
    // 4000x1000 fits the 260-wide tile at a factor of 0.065, giving 260x65; the spare height of 85
    // is split, which puts the top at row 42.
    QVERIFY(picturesDecoded(&list));
    const QImage tile = decoration(item);
    QCOMPARE(tile.size(), QSize(260, 150));
    // 260x65 at (0, 42); JPEG colours are close, not exact.
    QVERIFY(qRed(tile.pixel(130, 74)) > 180 && qGreen(tile.pixel(130, 74)) < 60);
    // Row 20 lies above the picture's rows 42 to 106, so the background is expected here.
    QCOMPARE(tile.pixel(130, 20), qRgb(230, 230, 230));
}

// An entry is accepted on the strength of its name and the file being there. Failed decoding shows
// only in the tile, which keeps its frame and an empty centre.
void TestLists::unreadableFileStillGetsAnEntry()
{
    QListWidget list;
    const QString path = writeText("broken.jpg");
    QVERIFY(appendListEntry(&list, path, "broken.jpg", ThumbnailList::Image));
    QCOMPARE(list.count(), 1);
    QVERIFY(picturesDecoded(&list));
    const QImage tile = decoration(list.item(0));
    QCOMPARE(tile.pixel(0, 0), qRgb(128, 128, 128));
    QCOMPARE(tile.pixel(110, 75), qRgb(230, 230, 230));
}

void TestLists::tileShowsThePicture_data()
{
    QTest::addColumn<QString>("name");
    // TIFF needs Qt's image-format plugins, which the scripts install.
    for (const char* name : {"p.jpg", "p.png", "p.bmp", "p.tif"})
        QTest::newRow(name) << name;
}

void TestLists::tileShowsThePicture()
{
    QFETCH(QString, name);
    QListWidget list;
    QVERIFY(appendListEntry(&list, writePicture(name, QSize(1200, 800)), name, ThumbnailList::Image));
    QVERIFY(picturesDecoded(&list));
    // The middle of the 220x150 tile. Limits replace an exact colour because one of the formats is
    // JPEG, which loses a little.
    const QRgb centre = decoration(list.item(0)).pixel(110, 75);
    QVERIFY2(qRed(centre) > 200 && qGreen(centre) < 30 && qBlue(centre) < 30, qPrintable(name));
}

// The last column says whether the tile must differ from the empty one, not whether the file is
// valid: a cut JPEG still shows the part that was read.
void TestLists::badFilesDecodeInTheBackground_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture"); // some of it is shown

    QTest::newRow("truncated jpeg") << truncatedJpeg() << "cut.jpg" << true;
    QTest::newRow("jpeg declaring 60000x60000") << jpegDeclaring(QSize(60000, 60000)) << "huge.jpg" << false;
    QTest::newRow("png declaring 20000x20000") << pngDeclaring(QSize(20000, 20000)) << "huge.png" << false;
}

void TestLists::badFilesDecodeInTheBackground()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(bool, picture);
    const QString path = writeFile(folder() + "/" + name, bytes);
    for (ThumbnailList kind : {ThumbnailList::Image, ThumbnailList::Pdf}) {
        QListWidget list;
        // The page list takes no PNG, so that row is checked for the image list alone.
        if (!isListFile(path, kind))
            continue;
        QVERIFY(appendListEntry(&list, path, name, kind));
        // A file over the pixel cap is never decoded: the entry settles on
        // the empty tile instead of freezing or exhausting memory.
        QVERIFY(picturesDecoded(&list));
        const QImage tile = decoration(list.item(0));
        QCOMPARE(tile.size(), thumbnailTileSize(kind));
        // Works in both directions: the cut JPEG must have changed the tile, and the oversized
        // files must leave it identical to an empty one.
        QCOMPARE(tile != makeThumbnailTile(QImage(), kind), picture);
    }
}

void TestLists::pictureGoesToEveryWaitingEntry()
{
    // Entries moved or removed before their picture is ready: the picture
    // finds the entries still there, wherever they now are.
    QListWidget list;
    const QString path = writePicture("moving.jpg");
    QVERIFY(appendListEntry(&list, path, "first", ThumbnailList::Pdf));
    QVERIFY(appendListEntry(&list, writePicture("other.jpg"), "other", ThumbnailList::Pdf));
    // Two entries share one path, so one decoded picture has two places to go.
    QVERIFY(appendListEntry(&list, path, "second", ThumbnailList::Pdf));
    list.setCurrentRow(0);
    // The order is now other, first, second, and the entry object that was waiting in row 0 has
    // been replaced.
    QVERIFY(shiftCurrentEntry(&list, 1)); // a clone replaces the first entry
    // Deleting a QListWidgetItem also takes it out of its list. This removes "second" while its
    // picture is still due, so delivery must not reach for the old pointer.
    delete list.item(2);
    // The wait comes after the move and the removal on purpose; placed earlier, the pictures would
    // find an unchanged list.
    QVERIFY(picturesDecoded(&list));
    QCOMPARE(texts(&list), QStringList({"other", "first"}));
    for (int row = 0; row < list.count(); ++row)
        QVERIFY(decoration(list.item(row)) != makeThumbnailTile(QImage(), ThumbnailList::Pdf));
}

void TestLists::tileSourceByExtension()
{
    // PNG pictures under video and PDF names, in any case: the icon instead
    // of the picture; a picture's name in upper case still shows it.
    QListWidget list;
    // The format has to be forced, because suffixes such as mov name no picture format Qt could
    // write.
    for (const char* name : {"clip.mov", "clip.MOV", "doc.pdf", "doc.PDF", "PHOTO.PNG"})
        QVERIFY(
            appendListEntry(&list, writePicture(name, QSize(300, 200), "PNG"), name, ThumbnailList::Image));
    QVERIFY(picturesDecoded(&list));
    // Rows 0 to 3 are the video and PDF names. Their content is a plain red PNG, so red in the
    // centre would mean the content was read despite the extension.
    for (int row = 0; row < 4; ++row)
        QVERIFY2(decoration(list.item(row)).pixel(110, 75) != kRed, qPrintable(list.item(row)->text()));
    // Row 4 is PHOTO.PNG, proof that the extension is compared without regard to case.
    QCOMPARE(decoration(list.item(4)).pixel(110, 75), kRed);
}

// Rows are given as the user's actions: untick first, then tick, then select. The order matters,
// since a page counts as ticked by the user only when it is ticked again after having been
// unticked.
void TestLists::deleteActsOnUserTicksElseSelection_data()
{
    QTest::addColumn<bool>("pdfList");
    QTest::addColumn<QList<int>>("unticked"); // by the user, before ticked
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("byTicks");

    using Rows = QList<int>;
    QTest::newRow("image list, nothing chosen") << false << Rows() << Rows() << Rows() << Rows() << false;
    QTest::newRow("image list, ticked") << false << Rows() << Rows({1, 3}) << Rows() << Rows({1, 3}) << true;
    QTest::newRow("image list, selected") << false << Rows() << Rows() << Rows({2}) << Rows({2}) << false;
    QTest::newRow("image list, ticks before selection")
        << false << Rows() << Rows({1}) << Rows({2}) << Rows({1}) << true;
    // Pages come ticked: those ticks choose nothing.
    QTest::newRow("pdf list, one selected among ticked pages")
        << true << Rows() << Rows() << Rows({1}) << Rows({1}) << false;
    QTest::newRow("pdf list, nothing chosen") << true << Rows() << Rows() << Rows() << Rows() << false;
    QTest::newRow("pdf list, a page left out of the export")
        << true << Rows({0}) << Rows() << Rows({2}) << Rows({2}) << false;
    // Unticking all five pages clears the ticks they came with, so the new ticks on 0 and 4 are
    // the user's own and win over the selected row 2.
    QTest::newRow("pdf list, all unticked, two ticked again")
        << true << Rows({0, 1, 2, 3, 4}) << Rows({0, 4}) << Rows({2}) << Rows({0, 4}) << true;
}

void TestLists::deleteActsOnUserTicksElseSelection()
{
    QFETCH(bool, pdfList);
    QFETCH(QList<int>, unticked);
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, rows);
    QFETCH(bool, byTicks);

    QListWidget list;
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tracking is already on while the entries are added, so the ticks that pages come with are
    // present from the start and must still not count.
    trackUserTicks(&list);
    fillFive(list, pdfList ? ThumbnailList::Pdf : ThumbnailList::Image);
    QVERIFY(picturesDecoded(&list)); // a picture arriving is not a tick
    // Unticking before ticking is what lets one row be changed twice, as in the last data row.
    for (int row : unticked)
        list.item(row)->setCheckState(Qt::Unchecked);
    for (int row : ticked)
        list.item(row)->setCheckState(Qt::Checked);
    for (int row : selected)
        list.item(row)->setSelected(true);
    // The choice carries the rows and how they were chosen; the second part decides whether the
    // question says "ticked" or "selected".
    const DeleteChoice choice = entriesToDelete(&list);
    QCOMPARE(choice.rows, rows);
    QCOMPARE(choice.ticked, byTicks);
}

void TestLists::deleteQuestionNamesTheFiles_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("question");

    QTest::newRow("one selected") << QStringList({"0.jpg"}) << false << "Delete the selected file 0.jpg?";
    QTest::newRow("one ticked") << QStringList({"0.jpg"}) << true << "Delete the ticked file 0.jpg?";
    // Three names are still written out in full; with five, the first three are followed by an
    // ellipsis while the number keeps the true total.
    QTest::newRow("three selected") << QStringList({"0.jpg", "1.jpg", "2.jpg"}) << false
                                    << "Delete 3 selected files (0.jpg, 1.jpg, 2.jpg)?";
    QTest::newRow("five ticked") << QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) << true
                                 << "Delete 5 ticked files (a.jpg, b.jpg, c.jpg, …)?";
}

void TestLists::deleteQuestionNamesTheFiles()
{
    QFETCH(QStringList, names);
    QFETCH(bool, ticked);
    QFETCH(QString, question);
    QCOMPARE(deleteQuestion(names, ticked), question);
}

// The answer is arranged before confirmDelete is called, because that call does not return until
// the question has been answered. Checking seen as well rules out a result given without asking.
void TestLists::deleteAsksFirst()
{
    for (const QMessageBox::StandardButton answer : {QMessageBox::Yes, QMessageBox::No}) {
        bool seen = false;
        answerDeleteQuestion(answer, &seen, "Delete the ticked file a.jpg?");
        QCOMPARE(confirmDelete(nullptr, "Delete the ticked file a.jpg?"), answer == QMessageBox::Yes);
        QVERIFY(seen);
    }
}

namespace {

// Holds the content under "files" and the record of origin under "info", as the freedesktop trash
// layout has it. Tests remove this folder whole, so XDG_DATA_HOME must point to a directory of the
// tests' own.
QString trashFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + "/Trash";
}

// A file that cannot be read gives an empty array, the same result as an empty file.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestLists::deleteMovesToTrashAndUndoPutsBack()
{
    // Leftovers of another test with the same names would upset the exact folder listings below.
    QDir(trashFolder()).removeRecursively();
    QListWidget list;
    fillFive(list);
    const QStringList before = paths(list);
    // Read before the deletion, so the copy in the trash and the restored file can both be
    // compared with the original bytes.
    const QByteArray b = contentOf(before[1]);

    // The constructor does the work: it moves the files and takes out the entries, and the object
    // then holds what undo needs. Rows 1 and 3 are b.jpg and d.jpg.
    ListDeletion deletion(&list, {1, 3}, nullptr);
    QCOMPARE(deletion.trashedNames(), QStringList({"b.jpg", "d.jpg"}));
    QVERIFY(deletion.refusedNames().isEmpty());
    QCOMPARE(texts(&list), QStringList({"a.jpg", "c.jpg", "e.jpg"}));
    QVERIFY(!QFileInfo::exists(before[1]) && !QFileInfo::exists(before[3]));
    // In the desktop trash, with the record of where they came from.
    QCOMPARE(QDir(trashFolder() + "/files").entryList(QDir::Files), QStringList({"b.jpg", "d.jpg"}));
    QCOMPARE(contentOf(trashFolder() + "/files/b.jpg"), b);
    // The record writes paths percent-encoded, so comparing with the plain path relies on a folder
    // name without characters that need encoding.
    QVERIFY(contentOf(trashFolder() + "/info/b.jpg.trashinfo").contains("Path=" + before[1].toUtf8()));

    const ListDeletion::Undone undone = deletion.undo();
    QCOMPARE(undone.restored, QStringList({"b.jpg", "d.jpg"}));
    QVERIFY(undone.taken.isEmpty() && undone.failed.isEmpty());
    // Equal lists mean that both entries are back in their old rows, not merely somewhere in the
    // list.
    QCOMPARE(paths(list), before);
    QCOMPARE(contentOf(before[1]), b);
    QVERIFY(QDir(trashFolder() + "/files").isEmpty());
    QVERIFY(QDir(trashFolder() + "/info").isEmpty());
    // Once only.
    QVERIFY(deletion.undo().restored.isEmpty());
    // A second undo must not insert the entries again.
    QCOMPARE(list.count(), 5);
}

// Deleted before its picture came, and brought back after: the entry
// still gets its picture.
void TestLists::undoneEntryGetsItsPicture()
{
    QListWidget list;
    fillFive(list); // their pictures are decoded in the background, shown by the event loop
    // Row 5 of a five-entry list is the end. This entry comes from insertPageEntry, whose picture
    // is not framed like the others, so both kinds of entry go through delete and undo.
    insertPageEntry(&list, 5, writePicture("page.jpg"), "page.jpg");
    // No events have been processed yet, so both entries leave the list before their pictures
    // could be shown.
    ListDeletion deletion(&list, {1, 5}, nullptr);
    // This wait passes while the two entries are out of the list; the one after undo is what has
    // to fill them.
    QVERIFY(picturesDecoded(&list));
    QVERIFY(deletion.undo().failed.isEmpty());
    QCOMPARE(texts(&list), QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "page.jpg"}));
    QVERIFY(picturesDecoded(&list));
    QCOMPARE(decoration(list.item(1)).pixel(110, 75), kRed);
    QCOMPARE(decoration(list.item(5)).pixel(50, 50), kRed);
}

// When something new has taken the old path, undo reports the name as taken, leaves the new file
// untouched, keeps the old one in the trash and does not bring the entry back.
void TestLists::undoNeverReplacesANewFile()
{
    QDir(trashFolder()).removeRecursively();
    QListWidget list;
    fillFive(list);
    const QString path = entryPath(list.item(1));
    ListDeletion deletion(&list, {1}, nullptr);
    writeFile(path, "a new b.jpg");

    const ListDeletion::Undone undone = deletion.undo();
    QVERIFY(undone.restored.isEmpty());
    QCOMPARE(undone.taken, QStringList({"b.jpg"}));
    QCOMPARE(contentOf(path), QByteArray("a new b.jpg"));
    QCOMPARE(QDir(trashFolder() + "/files").entryList(QDir::Files), QStringList({"b.jpg"}));
    QCOMPARE(texts(&list), QStringList({"a.jpg", "c.jpg", "d.jpg", "e.jpg"}));
}

void TestLists::trashThatRefusesKeepsTheFile()
{
    // A trash folder that cannot be made: the files are not unlinked instead.
    QDir(trashFolder()).removeRecursively();
    QDir().mkpath(folderOfPath(trashFolder()));
    // A plain file under the trash folder's name keeps the folder from being created.
    writeFile(trashFolder(), "in the way");
    QListWidget list;
    fillFive(list);
    const QStringList before = paths(list);
    ListDeletion deletion(&list, {0, 2}, nullptr);
    // Taken away before the first check, because a failing QCOMPARE returns at once and would
    // leave the obstacle for the tests that follow.
    QFile::remove(trashFolder());
    QCOMPARE(deletion.refusedNames(), QStringList({"a.jpg", "c.jpg"}));
    QVERIFY(deletion.trashedNames().isEmpty());
    QCOMPARE(paths(list), before);
    for (const QString& path : before)
        QVERIFY(QFileInfo::exists(path));
    // Nor left where Qt puts a file when it cannot set up the trash.
    QVERIFY(!QFileInfo::exists("files"));
    // A relative name, so this looks in the working directory.
    QVERIFY(!QFileInfo::exists("info"));
}

// With the file already gone the entry simply disappears: it counts neither as trashed nor as
// refused, so undo has nothing to restore.
void TestLists::deleteDropsEntryWhoseFileIsGone()
{
    QListWidget list;
    fillFive(list);
    QFile::remove(entryPath(list.item(2)));
    ListDeletion deletion(&list, {2}, nullptr);
    QCOMPARE(texts(&list), QStringList({"a.jpg", "b.jpg", "d.jpg", "e.jpg"}));
    QVERIFY(deletion.trashedNames().isEmpty() && deletion.refusedNames().isEmpty());
    // Nothing to bring back.
    QVERIFY(deletion.undo().restored.isEmpty());
    QCOMPARE(list.count(), 4);
}

void TestLists::selectButtonToggles()
{
    QListWidget list;
    // The caller owns the flag; toggleAllEntries reads it to choose the direction and flips it,
    // except on an empty list.
    bool flag = false;
    toggleAllEntries(&list, flag);
    QCOMPARE(flag, false); // empty list: nothing

    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        appendListEntry(&list, writePicture(name), name, ThumbnailList::Image);
    // One entry ticked beforehand makes no difference: the flag decides, not the present ticks, so
    // the first call ticks all three.
    list.item(1)->setCheckState(Qt::Checked);
    toggleAllEntries(&list, flag);
    QCOMPARE(flag, true);
    QCOMPARE(checkedEntryPaths(&list).size(), 3);
    toggleAllEntries(&list, flag);
    QCOMPARE(flag, false);
    QVERIFY(!hasCheckedEntry(&list));

    setAllEntriesChecked(&list, true);
    QCOMPARE(checkedEntryPaths(&list).size(), 3);
}

void TestLists::checkedPathsInListOrder()
{
    QListWidget list;
    fillFive(list, ThumbnailList::Pdf);
    list.item(1)->setCheckState(Qt::Unchecked);
    QStringList expected;
    for (const char* name : {"a.jpg", "c.jpg", "d.jpg", "e.jpg"})
        expected << folder() + "/" + name;
    QCOMPARE(checkedEntryPaths(&list), expected);
}

void TestLists::shift_data()
{
    // A step of -1 moves up and 1 moves down. At either end, or with no current entry, the order
    // has to stay as it was.
    QTest::addColumn<int>("current"); // -1: none
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("order");

    const QStringList same{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    QTest::newRow("up from the first") << 0 << -1 << same;
    QTest::newRow("down from the last") << 4 << 1 << same;
    QTest::newRow("no current entry") << -1 << 1 << same;
    QTest::newRow("up") << 2 << -1 << QStringList({"a.jpg", "c.jpg", "b.jpg", "d.jpg", "e.jpg"});
    QTest::newRow("down") << 2 << 1 << QStringList({"a.jpg", "b.jpg", "d.jpg", "c.jpg", "e.jpg"});
    QTest::newRow("down from the first")
        << 0 << 1 << QStringList({"b.jpg", "a.jpg", "c.jpg", "d.jpg", "e.jpg"});
}

void TestLists::shift()
{
    QFETCH(int, current);
    QFETCH(int, step);
    QFETCH(QStringList, order);

    QListWidget list;
    fillFive(list, ThumbnailList::Pdf);
    list.setCurrentRow(current);
    // Pages come ticked, so an unticked one shows whether the state travels with the entry or is
    // set afresh.
    if (current >= 0)
        list.item(current)->setCheckState(Qt::Unchecked);
    const QString movedPath = current >= 0 ? entryPath(list.item(current)) : QString();

    const bool moved = shiftCurrentEntry(&list, step);
    // The return value must agree with what happened: true exactly when the order differs from the
    // original.
    QCOMPARE(moved, texts(&list) != QStringList({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    QCOMPARE(texts(&list), order);
    for (int i = 0; i < list.count(); ++i)
        QCOMPARE(fileNameOfPath(entryPath(list.item(i))), order[i]); // the path travels with the entry
    if (current >= 0) {
        // The moved entry keeps its data and stays current.
        QCOMPARE(entryPath(list.currentItem()), movedPath);
        QCOMPARE(list.currentItem()->checkState(), Qt::Unchecked);
        QVERIFY(!list.currentItem()->icon().isNull());
        QCOMPARE(list.currentItem()->sizeHint(), QSize(260, 150));
    }
}

void TestLists::insertPhoto_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("current"); // -1: none
    QTest::addColumn<int>("row");

    QTest::newRow("before the current third") << 5 << 2 << 2;
    // Without a current entry the photo goes before the last page, so five entries give row 4; an
    // empty list gives row 0.
    QTest::newRow("no current: before the last") << 5 << -1 << 4;
    QTest::newRow("before the first") << 5 << 0 << 0;
    QTest::newRow("empty list") << 0 << -1 << 0;
}

void TestLists::insertPhoto()
{
    QFETCH(int, entries);
    QFETCH(int, current);
    QFETCH(int, row);

    QListWidget list;
    const QStringList names{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    for (int i = 0; i < entries; ++i)
        appendListEntry(&list, writePicture(names[i]), names[i], ThumbnailList::Pdf);
    list.setCurrentRow(current);
    // Asked once for the check and again for the insertion; the answer depends only on the list,
    // which does not change in between.
    QCOMPARE(insertPhotoRow(&list), row);

    const QString photo = writePicture("photo.jpg");
    insertPageEntry(&list, insertPhotoRow(&list), photo, "photo.jpg");
    QStringList expected = names.mid(0, entries);
    expected.insert(row, "photo.jpg");
    QCOMPARE(texts(&list), expected);
    QListWidgetItem* item = list.item(row);
    QCOMPARE(entryPath(item), photo);
    QCOMPARE(item->checkState(), Qt::Checked);
    QVERIFY(picturesDecoded(&list));
    // The picture itself, no larger than a page tile.
    const QImage shown = decoration(item);
    // 300x200 scaled by 0.75 to the height of 150 is 225 wide. A framed page tile would be 260
    // wide.
    QCOMPARE(shown.size(), QSize(225, 150));
    QCOMPARE(shown.pixel(112, 75), kRed);
}

void TestLists::openingGoesToTheDesktop()
{
    QListWidget list;
    // Never created, so opening it can only be refused; later it shows that the save folder is not
    // consulted once an entry is current.
    const QString missingFolder = folder() + "/not-there";
    QVERIFY(!openCurrentEntry(&list));
    QVERIFY(!openCurrentEntryFolder(&list, missingFolder)); // empty list, no save folder: nothing
    QVERIFY(openCurrentEntryFolder(&list, folder()));       // empty list: the save folder
    QCOMPARE(opened, QStringList({folder()}));

    fillFive(list);
    opened.clear();
    // The save folder serves only an empty list. With entries but none current, both calls refuse
    // and nothing reaches the handler.
    QVERIFY(!openCurrentEntry(&list)); // entries, but none current
    QVERIFY(!openCurrentEntryFolder(&list, folder()));
    QVERIFY(opened.isEmpty());

    list.setCurrentRow(3);
    QVERIFY(openCurrentEntry(&list));
    QVERIFY(openCurrentEntryFolder(&list, missingFolder)); // the entry's folder, not the save folder
    QCOMPARE(opened, QStringList({folder() + "/d.jpg", folder()}));
}

void TestLists::exportFailedBoxClosesItself()
{
    QString text;
    // Starts as true so that a box that never appeared fails the check below, just as the empty
    // text does.
    bool hasParent = true;
    // Armed before the call because the box blocks; the timer then fires inside the box's own
    // event loop.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            hasParent = box->parentWidget() != nullptr;
        }
    });
    // Returns without anyone touching the box.
    showExportPdfFailedBox(200);
    QCOMPARE(text, QString("Export PDF failed!"));
    QVERIFY(!hasParent);
    QVERIFY(!QApplication::activeModalWidget());
}

// Widgets need a QApplication. As the class with Q_OBJECT is defined in a .cpp file, its moc
// output is included after it.
CALMERIX_TEST_MAIN(TestLists, QApplication)
#include "tst_lists.moc"
