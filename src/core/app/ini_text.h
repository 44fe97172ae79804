// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// scanner.ini's text in the settings library's INI format: "[section]" lines,
// "key=value" lines, ';' comments, quoted values with C-like escapes ("\x4e2d",
// "\n", "\0"), a backslash at the end of a line continuing it. Read and written
// here and not through QSettings: QSettings turns a value "@Variant(...)" into
// an object of a binary stream, and a damaged or foreign file could make it
// allocate without bound or recurse until the stack ends (or abort on a failed
// allocation). Files written by QSettings read the same here, and what is
// written here reads the same through QSettings.

// The texts of the keys of one named section ("Set") by their names; keys
// before the first section belong to none. A section may come more than once;
// of equal keys the last counts. A value with
// unquoted commas is a list, given as its items joined by ", ".
// Values are never objects: "@Variant(...)" stays that text; "@@" at the start
// stands for one "@"; "@Invalid()" is no value.
QMap<QString, QString> readIniSection(const QByteArray& text, const QString& section);

// "key=value\n" as QSettings writes a text value: quoted when it holds ';', ','
// or '=' or starts or ends with a space; controls and everything beyond ASCII
// as "\x" escapes; a leading "@" doubled. key is a plain name (letters, digits).
QByteArray iniLine(const QString& key, const QString& value);
