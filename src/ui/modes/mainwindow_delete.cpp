// SPDX-License-Identifier: GPL-3.0-or-later
// The Delete of both lists (buttons, menu entries, the Delete key), which
// moves files to the desktop trash, and its undo (Ctrl+Z, the notice's Undo).

#include "app/mainwindow.h"
#include "modes/kept_focus.h"
#include "modes/list_deletion.h"
#include "modes/thumbnail_list.h"

#include <QListWidget>

void MainWindow::deleteListEntries(QListWidget* list, bool& selectFlag, bool emptyFlag)
{
    if (list->count() == 0)
        return;
    const DeleteChoice choice = entriesToDelete(list);
    if (choice.rows.isEmpty()) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Nothing to delete: select or tick the entries first"));
        return;
    }
    QStringList names;
    for (int row : choice.rows)
        names << fileNameOfPath(entryPath(list->item(row)));
    const KeptFocus focus;
    if (!confirmDelete(this, deleteQuestion(names, choice.ticked)))
        return;

    delete lastDeletion; // only the last delete can be undone; its files stay in the trash
    lastDeletion = new ListDeletion(list, choice.rows, this);
    if (list->count() == 0)
        selectFlag = emptyFlag;
    const QStringList trashed = lastDeletion->trashedNames();
    if (!trashed.isEmpty()) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Moved to the trash (Ctrl+Z brings them back): %1"),
                   someNames(trashed), QT_TRANSLATE_NOOP("MainWindow", "Undo"), [this] { undoLastDelete(); });
    }
    // Shown last: what stayed matters more than what went.
    if (!lastDeletion->refusedNames().isEmpty()) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Not deleted, the trash does not take the file: %1"),
                   lastDeletion->refusedNames().join(", "));
    }
}

bool MainWindow::undoLastDelete()
{
    if (!lastDeletion)
        return false;
    const ListDeletion::Undone undone = lastDeletion->undo();
    delete lastDeletion;
    lastDeletion = nullptr;
    if (!undone.restored.isEmpty())
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Back from the trash: %1"), someNames(undone.restored));
    if (!undone.failed.isEmpty())
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Could not be brought back from the trash: %1"),
                   undone.failed.join(", "));
    if (!undone.taken.isEmpty())
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "Left in the trash, a new file has taken its name: %1"),
                   undone.taken.join(", "));
    return true;
}
