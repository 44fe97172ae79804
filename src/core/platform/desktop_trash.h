// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's trash (on Linux the freedesktop trash, ~/.local/share/Trash
// or a volume's .Trash-<uid>): files moved there can be put back.

#include <QString>

// Moves the file at path into the trash; true and *inTrash (the file's path
// there) when it is there. The file is never unlinked instead: on false it
// is where it was.
bool moveToDesktopTrash(const QString& path, QString* inTrash);

// Puts a file moved by moveToDesktopTrash back at path, together with its
// record in the trash. Never replaces a file at path: false then, and the
// file stays in the trash.
bool restoreFromDesktopTrash(const QString& inTrash, const QString& path);
