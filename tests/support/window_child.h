// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A named widget of the window under test; a missing one ends the test run,
// since every later step would only fail for that reason.
template <typename T> T* windowChild(const QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(name);
    if (!w) {
        qFatal("no widget %s", name);
    }
    return w;
}
