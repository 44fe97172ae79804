// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/list_deletion.h"

#include "modes/thumbnail_list.h"
#include "platform/desktop_trash.h"
#include "window/message_text.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>

namespace {

// The tick an entry showed when last seen, and whether the user set it.
constexpr int kSeenTickRole = Qt::UserRole + 2;
constexpr int kUserTickRole = Qt::UserRole + 3;

// Names a question or notice spells out before "…".
constexpr int kNamesShown = 3;

bool userTicked(const QListWidgetItem* item)
{
    return item->checkState() == Qt::Checked && item->data(kUserTickRole).toBool();
}

} // namespace

void trackUserTicks(QListWidget* list)
{
    QObject::connect(list, &QListWidget::itemChanged, list, [](QListWidgetItem* item) {
        const QVariant seen = item->data(kSeenTickRole);
        if (seen.isValid() && seen.toInt() == item->checkState())
            return; // another part of the entry changed (its picture)
        item->setData(kSeenTickRole, int(item->checkState()));
        // The first look at an entry records the tick it was given.
        if (seen.isValid())
            item->setData(kUserTickRole, item->checkState() == Qt::Checked);
    });
    // Entries are given their tick before they join the list; seeing them
    // as they join makes every later change the user's.
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list,
                     [list](const QModelIndex&, int first, int last) {
                         for (int row = first; row <= last; ++row) {
                             QListWidgetItem* item = list->item(row);
                             if (!item->data(kSeenTickRole).isValid())
                                 item->setData(kSeenTickRole, int(item->checkState()));
                         }
                     });
}

DeleteChoice entriesToDelete(const QListWidget* list)
{
    DeleteChoice choice;
    for (int row = 0; row < list->count(); ++row) {
        if (userTicked(list->item(row)))
            choice.rows << row;
    }
    if (!choice.rows.isEmpty()) {
        choice.ticked = true;
        return choice;
    }
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            choice.rows << row;
    }
    return choice;
}

QString someNames(const QStringList& names)
{
    QString shown = names.mid(0, kNamesShown).join(", ");
    if (names.size() > kNamesShown)
        shown += ", …";
    return shown;
}

QString deleteQuestion(const QStringList& names, bool ticked)
{
    if (names.size() == 1) {
        return messageText(ticked ? QT_TRANSLATE_NOOP("MainWindow", "Delete the ticked file %1?")
                                  : QT_TRANSLATE_NOOP("MainWindow", "Delete the selected file %1?"))
            .arg(names.first());
    }
    return messageText(ticked ? QT_TRANSLATE_NOOP("MainWindow", "Delete %1 ticked files (%2)?")
                              : QT_TRANSLATE_NOOP("MainWindow", "Delete %1 selected files (%2)?"))
        .arg(names.size())
        .arg(someNames(names));
}

bool confirmDelete(QWidget* parent, const QString& question)
{
    const auto answer = QMessageBox::question(parent, messageText(QT_TRANSLATE_NOOP("MainWindow", "Warning")),
                                              question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}

ListDeletion::ListDeletion(QListWidget* list, const QList<int>& rows, QObject* parent)
    : QObject(parent), list(list)
{
    // From the last row up, so that the rows still to go keep their numbers;
    // kept in list order for the undo.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        QListWidgetItem* item = list->item(*row);
        const QString path = item->data(Qt::ToolTipRole).toString();
        QString inTrash;
        if (QFileInfo::exists(path) && !moveToDesktopTrash(path, &inTrash)) {
            refused.prepend(fileNameOfPath(path));
            continue; // never unlinked instead: the file and its entry stay
        }
        list->takeItem(*row);
        if (inTrash.isEmpty())
            delete item; // its file was gone already
        else
            trashed.insert(trashed.begin(), Trashed{*row, item, path, inTrash});
    }
}

ListDeletion::~ListDeletion()
{
    for (const Trashed& entry : trashed)
        delete entry.item;
}

QStringList ListDeletion::trashedNames() const
{
    QStringList names;
    for (const Trashed& entry : trashed)
        names << fileNameOfPath(entry.path);
    return names;
}

ListDeletion::Undone ListDeletion::undo()
{
    Undone done;
    for (Trashed& entry : trashed) {
        const QString name = fileNameOfPath(entry.path);
        if (QFileInfo(entry.path).exists() || QFileInfo(entry.path).isSymLink()) {
            done.taken << name;
        } else if (!restoreFromDesktopTrash(entry.inTrash, entry.path)) {
            done.failed << name;
        } else {
            if (list) {
                list->insertItem(qMin(entry.row, list->count()), entry.item);
                decodeAgainIfPending(list, entry.item);
                entry.item = nullptr;
            }
            done.restored << name;
        }
        delete entry.item;
    }
    trashed.clear();
    return done;
}
