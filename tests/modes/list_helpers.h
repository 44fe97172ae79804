// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "modes/thumbnail_list.h"

// Helpers of the list tests that drive real list widgets and message boxes.

// The entries' texts, in list order.
inline QStringList texts(const QListWidget* list)
{
    QStringList t;
    for (int i = 0; i < list->count(); ++i)
        t << list->item(i)->text();
    return t;
}

// Waits until every entry of the list shows its decoded picture.
inline bool picturesDecoded(const QListWidget* list)
{
    return QTest::qWaitFor([list] { return !hasPendingPictures(list); }, 20000);
}

// Clicks the given button of the next modal message box; *seen tells
// whether that box was the delete question, with its title, its text
// (question) and buttons.
inline void answerDeleteQuestion(QMessageBox::StandardButton answer, bool* seen, const QString& question)
{
    *seen = false;
    QTimer::singleShot(0, [answer, seen, question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        *seen = box->windowTitle() == "Warning" && box->text() == question &&
                box->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
        if (!*seen)
            qWarning("unexpected question: %s", qPrintable(box->text()));
        box->button(answer)->click();
    });
}
