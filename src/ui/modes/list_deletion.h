// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Deleting entries of the two thumbnail lists: which entries a delete acts
// on, the question that names them, and the files moved to the desktop
// trash, kept so that the last delete can be undone.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class QListWidget;
class QListWidgetItem;

// Remembers, per entry, whether the user set its tick: pages of the PDF list
// are ticked when added, and those default ticks choose nothing. Call once
// per list, before entries are added.
void trackUserTicks(QListWidget* list);

// The entries a delete acts on: those the user ticked, when there are any,
// else the selected ones. Rows in list order.
struct DeleteChoice
{
    QList<int> rows;
    bool ticked = false; // chosen by their ticks, not by the selection
};
DeleteChoice entriesToDelete(const QListWidget* list);

// The question, in the interface language: how many files, the first names,
// and whether they are the ticked or the selected ones.
QString deleteQuestion(const QStringList& names, bool ticked);

// The names, the first few of them only, for a question or a notice.
QString someNames(const QStringList& names);

// The question asked before deleting: true when the user answered Yes.
bool confirmDelete(QWidget* parent, const QString& question);

// One delete: the files of the chosen entries go to the desktop trash and
// their entries leave the list. A file the trash refuses stays where it is,
// with its entry; an entry whose file is already gone just leaves the list.
class ListDeletion : public QObject
{
public:
    ListDeletion(QListWidget* list, const QList<int>& rows, QObject* parent);
    ~ListDeletion() override;

    QStringList trashedNames() const;
    QStringList refusedNames() const { return refused; }

    // What an undo did, by file name.
    struct Undone
    {
        QStringList restored;
        QStringList taken;  // a file of that name appeared meanwhile: left in the trash
        QStringList failed; // no longer in the trash, or its folder refused it
    };
    // Puts the files back from the trash and their entries at their rows, in
    // the list as it is now. A file is never put over one that took its name
    // meanwhile. Can be done once; later calls do nothing.
    Undone undo();

private:
    struct Trashed
    {
        int row;
        QListWidgetItem* item; // taken out of the list, owned here
        QString path;
        QString inTrash;
    };
    QPointer<QListWidget> list;
    std::vector<Trashed> trashed;
    QStringList refused;
};
