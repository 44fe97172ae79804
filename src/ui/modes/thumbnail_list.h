// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Operations on the two thumbnail lists (listWidget1, pdflistWidget). An
// entry's display text is its name, its decoration a framed tile, its
// tool tip the file's full path and its check state whether it is selected.
// The window's slots and menu actions are thin wrappers around these.

#include "modes/thumbnail_tile.h"

#include <QString>
#include <QStringList>

class QListWidget;
class QListWidgetItem;

// Sets up a list's view once: names elided in the middle to the width that
// can be seen (the tool tip keeps the full path), a scroll bar that shows,
// the user's ticks told from the ticks entries are given.
void setUpThumbnailList(QListWidget* list);

// The file an entry refers to (its tool tip).
QString entryPath(const QListWidgetItem* item);

// Appends an entry for the file at path, shown with text, and scrolls to it.
// The image list takes any existing file (unchecked); the PDF list only
// existing JPEG files (checked, see isListFile). False, with the list unchanged, otherwise.
// The entry shows the empty framed tile at once and its picture when it has
// been decoded in the background.
bool appendListEntry(QListWidget* list, const QString& path, const QString& text, ThumbnailList kind);

void setAllEntriesChecked(QListWidget* list, bool checked);
bool hasCheckedEntry(const QListWidget* list);

// The select button: flag false checks all and sets it, flag true unchecks all
// and clears it. An empty list leaves everything as it is.
void toggleAllEntries(QListWidget* list, bool& flag);

// Paths of the checked entries, in list order.
QStringList checkedEntryPaths(const QListWidget* list);

// Moves the current entry one row up (step -1) or down (step +1), with all its
// data; it stays current. False when there is no current entry or it is
// already at that end.
bool shiftCurrentEntry(QListWidget* list, int step);

// Where "Insert photo" puts a new page: the current row, else the last row,
// else 0.
int insertPhotoRow(const QListWidget* list);

// Inserts a checked page entry at row, its decoration the picture itself
// (decoded in the background, no larger than a page tile).
void insertPageEntry(QListWidget* list, int row, const QString& path, const QString& text);

// Whether an entry of the list still waits for its picture.
bool hasPendingPictures(const QListWidget* list);

// An entry put back into list that was out of it when its picture came
// (deleted, then undone) is decoded again.
void decodeAgainIfPending(QListWidget* list, QListWidgetItem* item);

// The desktop's default application for a file, the file browser for a folder.
void openOnDesktop(const QString& path);

// "Open": the current entry's file. False when there is nothing to open.
bool openCurrentEntry(const QListWidget* list);

// "Open a folder": the save folder (when it exists) for an empty list, else
// the folder of the current entry's file.
bool openCurrentEntryFolder(const QListWidget* list, const QString& saveFolder);

// The self-closing "Export PDF failed!" box: modal, no parent, closes itself
// after closeAfterMs.
void showExportPdfFailedBox(int closeAfterMs = 3000);

// Name filters of a list's add-file dialog, in order: every file the image
// list takes, then each kind; the JPEG pictures of the PDF list.
QStringList addFileNameFilters(ThumbnailList list);
