// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/thumbnail_list.h"

#include "modes/list_deletion.h"
#include "modes/picture_decoder.h"
#include "modes/picture_file.h"
#include "modes/tile_icon.h"
#include "window/message_text.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QListWidget>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Set on an entry whose picture is still being decoded, and how it is made.
constexpr int kPicturePendingRole = Qt::UserRole + 1;
constexpr int kPictureKindRole = Qt::UserRole + 4;

// A framed tile of either list, or (a page inserted into the PDF list) the
// picture itself, no larger than a page tile.
enum class EntryPicture { ImageTile, PdfTile, Page };

std::function<QImage()> pictureWork(const QString& path, EntryPicture how)
{
    if (how == EntryPicture::Page) {
        const QSize box = thumbnailTileSize(ThumbnailList::Pdf);
        return [path, box] { return decodePictureToFit(path, box); };
    }
    const ThumbnailList kind = how == EntryPicture::ImageTile ? ThumbnailList::Image : ThumbnailList::Pdf;
    const QString source = kind == ThumbnailList::Image ? thumbnailSourceFor(path) : path;
    return [source, kind] { return makeFileThumbnailTile(source, kind); };
}

// The entry shows its empty framed tile until the picture is decoded; then
// every entry of that path still waiting gets it (looked up now, not
// remembered: entries may have moved or gone meanwhile).
void decodeLater(QListWidget* list, QListWidgetItem* item, EntryPicture how)
{
    const QString path = entryPath(item);
    item->setData(kPicturePendingRole, true);
    item->setData(kPictureKindRole, int(how));
    // The picture is compressed where it was decoded, off the interface
    // thread; the icon is handed over with the decode's end.
    auto icon = std::make_shared<QIcon>();
    auto decodeAndCompress = [work = pictureWork(path, how), icon] {
        *icon = compressedPictureIcon(work());
        return QImage();
    };
    decodeInBackground(list, decodeAndCompress, [list, path, icon](const QImage&) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* entry = list->item(row);
            if (entry->data(kPicturePendingRole).toBool() && entryPath(entry) == path) {
                entry->setIcon(*icon);
                entry->setData(kPicturePendingRole, QVariant());
            }
        }
    });
}

// One empty framed tile per list, shared by the entries that wait.
QIcon emptyTileIcon(ThumbnailList kind)
{
    static const QIcon image = compressedPictureIcon(makeThumbnailTile(QImage(), ThumbnailList::Image));
    static const QIcon pdf = compressedPictureIcon(makeThumbnailTile(QImage(), ThumbnailList::Pdf));
    return kind == ThumbnailList::Image ? image : pdf;
}

// A tile is as wide as the list, so a shown scroll bar covers its right edge.
// The name is elided (in the middle, keeping the number at its end) to the
// width that can be seen, not to the tile's.
class VisibleWidthDelegate : public QStyledItemDelegate
{
public:
    explicit VisibleWidthDelegate(QListWidget* list) : QStyledItemDelegate(list), list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem visible = option;
        // The viewport is grown by one tile height above and below, so the intersection cuts the
        // width only. With a viewport 180 wide, a tile 192 wide and 150 high at y = -100 keeps its
        // y and height and becomes 180 wide; cutting its height too would move the icon and name
        // of a half-scrolled tile.
        visible.rect = option.rect.intersected(
            list->viewport()->rect().adjusted(0, -option.rect.height(), 0, option.rect.height()));
        QStyledItemDelegate::paint(painter, visible, index);
    }

private:
    QListWidget* list;
};

// The list's grey background would also paint its scroll bar, leaving the
// handle grey on grey.
const char* const kListScrollBar =
    "QScrollBar:vertical { background: rgb(210, 210, 210); width: 12px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgb(110, 110, 110); min-height: 30px; border-radius: 4px;"
    " margin: 2px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }";

} // namespace

void setUpThumbnailList(QListWidget* list)
{
    list->setTextElideMode(Qt::ElideMiddle);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->verticalScrollBar()->setStyleSheet(kListScrollBar);
    list->setItemDelegate(new VisibleWidthDelegate(list));
    trackUserTicks(list);
}

QString entryPath(const QListWidgetItem* item)
{
    // A null item gives an empty path instead of a crash.
    return item ? item->data(Qt::ToolTipRole).toString() : QString();
}

bool appendListEntry(QListWidget* list, const QString& path, const QString& text, ThumbnailList kind)
{
    if (!QFileInfo::exists(path))
        return false;
    if (kind == ThumbnailList::Pdf && !isListFile(path, kind))
        return false;

    auto* item = new QListWidgetItem();
    item->setSizeHint(thumbnailTileSize(kind));
    // The empty framed tile until the picture is decoded.
    item->setIcon(emptyTileIcon(kind));
    item->setText(text);
    item->setCheckState(kind == ThumbnailList::Pdf ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::ToolTipRole, path);
    list->addItem(item);
    decodeLater(list, item, kind == ThumbnailList::Image ? EntryPicture::ImageTile : EntryPicture::PdfTile);
    list->scrollToBottom();
    return true;
}

void setAllEntriesChecked(QListWidget* list, bool checked)
{
    for (int row = 0; row < list->count(); ++row)
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool hasCheckedEntry(const QListWidget* list)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void toggleAllEntries(QListWidget* list, bool& flag)
{
    if (list->count() == 0)
        return;
    // The flag decides, not the boxes: if it is false and the user has ticked two of three entries
    // by hand, the next call sets it and checks all three.
    flag = !flag;
    setAllEntriesChecked(list, flag);
}

QStringList checkedEntryPaths(const QListWidget* list)
{
    QStringList paths;
    for (int row = 0; row < list->count(); ++row) {
        const QListWidgetItem* item = list->item(row);
        if (item->checkState() == Qt::Checked)
            paths << entryPath(item);
    }
    return paths;
}

bool shiftCurrentEntry(QListWidget* list, int step)
{
    QListWidgetItem* current = list->currentItem();
    if (list->count() == 0 || !current)
        return false;
    const int row = list->row(current);
    // The target is a row of the list as it is now, and is still right after the removal. In A, B,
    // C with B current and step 1 it is 2; without B the list is A, C, and inserting at 2 gives A,
    // C, B.
    const int target = row + step;
    if (target < 0 || target >= list->count())
        return false;
    // The clone carries the path, check state and pending mark along, so an entry moved while its
    // picture is being decoded still receives it.
    QListWidgetItem* moved = current->clone();
    delete current;
    list->insertItem(target, moved);
    // Deleting the old item made another one current, so the moved entry is chosen again.
    list->setCurrentItem(moved);
    return true;
}

int insertPhotoRow(const QListWidget* list)
{
    if (list->count() == 0)
        return 0;
    const QListWidgetItem* current = list->currentItem();
    // An insertion at this row pushes the entry there down: with three entries and none current
    // the result is 2, and the new page lands before the last one.
    return current ? list->row(current) : list->count() - 1;
}

void insertPageEntry(QListWidget* list, int row, const QString& path, const QString& text)
{
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::ToolTipRole, path);
    item->setCheckState(Qt::Checked);
    list->insertItem(row, item);
    decodeLater(list, item, EntryPicture::Page);
}

void decodeAgainIfPending(QListWidget* list, QListWidgetItem* item)
{
    if (item->data(kPicturePendingRole).toBool())
        decodeLater(list, item, EntryPicture(item->data(kPictureKindRole).toInt()));
}

bool hasPendingPictures(const QListWidget* list)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(kPicturePendingRole).toBool())
            return true;
    }
    return false;
}

void openOnDesktop(const QString& path)
{
    // fromLocalFile keeps a # or % in a file name as part of the path; parsed as a URL string they
    // would have a meaning of their own.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool openCurrentEntry(const QListWidget* list)
{
    const QListWidgetItem* current = list->currentItem();
    if (list->count() == 0 || !current)
        return false;
    // True reports that there was an entry to open, not that the desktop managed to open it.
    openOnDesktop(entryPath(current));
    return true;
}

bool openCurrentEntryFolder(const QListWidget* list, const QString& saveFolder)
{
    if (list->count() == 0) {
        if (saveFolder.isEmpty() || !QDir(saveFolder).exists())
            return false;
        openOnDesktop(saveFolder);
        return true;
    }
    const QListWidgetItem* current = list->currentItem();
    // A filled list without a current entry opens nothing; the save folder stands in only for an
    // empty list.
    if (!current)
        return false;
    openOnDesktop(folderOfPath(entryPath(current)));
    return true;
}

void showExportPdfFailedBox(int closeAfterMs)
{
    QMessageBox box(QMessageBox::Information, QString(),
                    messageText(QT_TRANSLATE_NOOP("MainWindow", "Export PDF failed!")), QMessageBox::NoButton,
                    nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The box is the timer's context object, so if the user closes it early, its destruction
    // cancels the pending call. The timer fires inside the event loop that exec runs.
    QTimer::singleShot(closeAfterMs, &box, &QMessageBox::accept);
    box.exec();
}

QStringList addFileNameFilters(ThumbnailList list)
{
    const auto patterns = [](const QStringList& extensions) {
        QStringList globs;
        for (const QString& ext : extensions)
            globs << "*." + ext;
        return globs.join(' ');
    };
    if (list == ThumbnailList::Pdf)
        return {"JPG(" + patterns(listExtensions(list)) + ")"};
    QStringList filters{"Files(" + patterns(listExtensions(list)) + ")", "JPG(*.jpg *.jpeg)"};
    filters << "PNG(*.png)"
            << "BMP(*.bmp)"
            << "TIFF(*.tif *.tiff)"
            << "PDF(*.pdf)";
    return filters << "Videos(" + patterns(movieExtensions()) + ")";
}
