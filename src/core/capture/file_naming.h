#pragma once

#include <QDateTime>
#include <QString>

#include <string>

// Stems and folders of output files, by name type (a NameType, fNameType).

// "yyyyMMddHHmmsszzz": 17 digits, local time.
QString dateTimeStem(const QDateTime& when);

// The stem for name type type. For NameType::Number a number field that differs from
// numIndex - 1 is a start number typed by the user and becomes numIndex.
QString fileNameStem(int type, const QString& customText, const QString& numberField, int& numIndex,
                     const QDateTime& now);

// The folder of "Name as folder": saveFolder/customText, created (one level)
// when missing; saveFolder itself when the custom text is empty.
QString nameByFolderPath(const QString& saveFolder, const QString& customText);

// A decoded code as file name: "/" and control characters become "_". Empty
// when nothing usable remains (a text of dots only names no file).
std::string cleanCodeText(const std::string& code);

// Typed text (custom name, "Name as folder") cleaned like a code: it can
// then name one file or folder inside the save folder, never a path; empty
// when nothing usable remains.
QString cleanNameText(const QString& text);

// path with its file name replaced by the cleaned code and the path's own
// extension (its last four characters); empty when the code is not usable.
std::string codeNamedPath(const std::string& path, const std::string& code);

// The path of piece k >= 1 of a multi-graph crop whose first piece is path:
// "<folder>/<stem>_<k><ext>".
std::string pieceName(const std::string& path, int k);
