// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

// Stems and folders of output files, by name type (a NameType, fNameType).

// "yyyyMMddHHmmsszzz": 17 digits, local time.
QString dateTimeStem(const QDateTime& when);

// The longest stem a cleaned name keeps, in UTF-8 bytes. A file name may
// have 255; the extension, a free name's " (n)" and a piece's "_k" (twice
// when a piece takes a free name too) need the rest.
constexpr int kMaxStemBytes = 200;

// The stem for name type type, cleaned (cleanNameText). For NameType::Number
// the number field shows the number this capture gets: a value other than
// numIndex was typed by the user and becomes numIndex; customText is the
// prefix. A custom text that cleans to nothing gives the date-and-time stem.
QString fileNameStem(int type, const QString& customText, const QString& numberField, int& numIndex,
                     const QDateTime& now);

// The highest running number the field accepts.
constexpr int kMaxRunningNumber = 100000;

// The number the next numbered capture into folder gets: one after the
// highest number that a file or folder there takes ("<prefix><n>", its free
// names " (k)" and pieces "_k", any extension), 0 when none does. Date and
// time stems lie beyond kMaxRunningNumber and take none.
int nextRunningNumber(const QString& folder, const QString& customText);

// The folder of "Name as folder": saveFolder/<cleaned customText>, created
// (one level) when missing; saveFolder itself when nothing usable remains.
QString nameByFolderPath(const QString& saveFolder, const QString& customText);

// A decoded code or a typed text as one file or folder name inside the save
// folder, one that FAT and NTFS take too: "/", "\\" and : * ? < > | ",
// control characters (C0, DEL, C1), line and paragraph separators and the
// byte-order mark become "_", as do bytes that are not UTF-8; leading dots and blanks go (no hidden names),
// trailing dots and blanks go, and the name is cut to kMaxStemBytes at a character's end. Empty when nothing
// usable remains.
std::string cleanCodeText(const std::string& code);
QString cleanNameText(const QString& text);

// path with its file name replaced by the cleaned code and the path's own
// extension (its last four characters); empty when the code is not usable.
std::string codeNamedPath(const std::string& path, const std::string& code);

// The path of piece k >= 1 of a multi-graph crop whose first piece is path:
// "<folder>/<stem>_<k><ext>".
std::string pieceName(const std::string& path, int k);
