// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The focus where the user left it, given back after a dialog: one that
// closes returns it to the window only where a window manager does.

#include <QApplication>
#include <QPointer>
#include <QWidget>

inline void giveFocusBack(const QPointer<QWidget>& widget)
{
    if (!widget || !widget->isVisible())
        return;
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
}

// The focus of now, given back when the object goes.
class KeptFocus
{
public:
    KeptFocus() : widget(QApplication::focusWidget()) {}
    ~KeptFocus() { giveFocusBack(widget); }
    KeptFocus(const KeptFocus&) = delete;
    KeptFocus& operator=(const KeptFocus&) = delete;

private:
    QPointer<QWidget> widget;
};
