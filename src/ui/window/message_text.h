// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The text of a message box in the interface language. Messages appear long
// after the language update has removed its translator, so each one looks its
// text up in lan_cn.qm itself; English, or a missing translation, gives the
// source text. Mark the source with QT_TRANSLATE_NOOP("MainWindow", ...).
QString messageText(const char* source);
