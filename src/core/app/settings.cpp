// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/settings.h"

#include "app/globals.h"
#include "app/ini_text.h"
#include "app/log.h"
#include "app/option_tables.h"
#include "app/paths.h"
#include "capture/free_name.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

// The numeric options with the range their lists (or the quality slider)
// offer and the value of a first start.
struct NumberKey
{
    const char* key;
    // Pointing at the member lets readcfgini and writecfgini handle every numeric option in one
    // loop, through options.*k.member.
    int StoredOptions::*member;
    int lowest;
    int highest;
    int firstStart;
};

// The options are stored as list indexes, so the highest valid value is one below the size: a list
// of three entries gives 2.
int lastEntry(size_t entries)
{
    return int(entries) - 1;
}

// The upper bounds come from the lists themselves, so an entry added to a list is accepted here
// without touching the table. ImgQuality is a plain value and starts at 1, not 0.
const NumberKey kNumberKeys[] = {
    {"colorMode", &StoredOptions::colorMode, 0, lastEntry(colorModeItems().size()), ColorMode::Original},
    {"cutMode", &StoredOptions::cutMode, 0, lastEntry(cropModeItems().size()), CropMode::None},
    {"NameType", &StoredOptions::nameType, 0, lastEntry(nameTypeItems().size()), NameType::Number},
    {"Imgformat", &StoredOptions::imgFormat, 0, lastEntry(imageFormats().size()), 0},
    {"ImgQuality", &StoredOptions::imgQuality, 1, 100, 80},
    {"Language", &StoredOptions::language, 0, lastEntry(languageItems().size()), 0},
};

const QString kFirstStartRecordFormat = recordFormatAt(0);

bool inRange(const NumberKey& k, int value)
{
    return value >= k.lowest && value <= k.highest;
}

using Stored = std::optional<QString>;

// Keeps a key that is absent apart from one stored with an empty value; replacedLine words the two
// cases differently.
Stored storedValue(const QMap<QString, QString>& values, const char* key)
{
    const auto it = values.find(key);
    return it == values.end() ? Stored() : Stored(*it);
}

// Control characters as "\xNN": a stored value never cuts or breaks its log line.
QString printable(const QString& text)
{
    QString shown;
    for (const QChar c : text) {
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7f;
        // Two hexadecimal digits, padded with zero: a tab becomes \x09 and a line feed \x0a.
        shown += control ? QString("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')) : QString(c);
    }
    return shown;
}

QString replacedLine(const char* key, const Stored& stored, const QString& why, const QString& used)
{
    // The arguments go in with one arg() call, so a "%1" or "%2" inside the stored text is not
    // taken for a placeholder. A missing key has no value to show, and why is then left out.
    const QString what = stored ? QString("%1=\"%2\" %3").arg(key, printable(*stored), why)
                                : QString("%1 is missing").arg(key);
    return QString("settings: %1, using %2").arg(what, used);
}

// An unreadable file reads as an empty one.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool makeFolder(const QString& folder, bool withParents)
{
    // mkdir() makes the last level only and fails when the parent is missing, while mkpath() makes
    // the whole chain.
    const bool made = withParents ? QDir().mkpath(folder) : QDir().mkdir(folder);
    if (made) {
        // Set explicitly, because the mode a new folder gets otherwise depends on the process's
        // umask.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
    }
    return made;
}

} // namespace

QString defaultSaveFolder()
{
    return documentsFolder() + "/Image";
}

QStringList readcfgini(QString path)
{
    const QMap<QString, QString> values = readIniSection(fileText(path), "Set");
    StoredOptions options;
    QStringList replaced;
    for (const NumberKey& k : kNumberKeys) {
        const Stored stored = storedValue(values, k.key);
        bool isNumber = false;
        // toInt() clears isNumber for empty text, for letters and for a number too large for an
        // int; a missing key leaves it false from its declaration. Spaces around the number are
        // accepted.
        const int value = stored ? stored->trimmed().toInt(&isNumber) : 0;
        // The first-start value goes in before the checks, so both rejecting branches only have to
        // report. ImgQuality=0 is a number but outside 1..100, so 80 stays.
        options.*k.member = k.firstStart;
        if (!isNumber) {
            replaced << replacedLine(k.key, stored, "is not a number", QString::number(k.firstStart));
        } else if (!inRange(k, value)) {
            replaced << replacedLine(k.key, stored, QString("is outside %1..%2").arg(k.lowest).arg(k.highest),
                                     QString::number(k.firstStart));
        } else {
            options.*k.member = value;
        }
    }
    const Stored format = storedValue(values, "Recformat");
    // A missing key becomes empty text for the check, while format itself still tells replacedLine
    // that the key was missing.
    options.recFormat = format.value_or(QString());
    if (!isRecordFormat(options.recFormat)) {
        replaced << replacedLine("Recformat", format, "is not mov, avi or mp4", kFirstStartRecordFormat);
        options.recFormat = kFirstStartRecordFormat;
    }
    // Files of older versions have no such key: off, and nothing to report.
    const Stored searchable = storedValue(values, "SearchablePdf");
    const QString searchableText = searchable.value_or(QString()).trimmed();
    // Only the exact text "1" turns the option on; "true" or "01" leaves it off and is reported
    // below.
    options.searchablePdf = searchableText == "1";
    if (searchable && searchableText != "0" && searchableText != "1") {
        replaced << replacedLine("SearchablePdf", searchable, "is not 0 or 1", "0");
    }
    const Stored folder = storedValue(values, "SaveFolderPath");
    options.saveFolder = folder.value_or(QString());
    if (options.saveFolder.isEmpty()) {
        replaced << replacedLine("SaveFolderPath", folder, "is empty", defaultSaveFolder());
        options.saveFolder = defaultSaveFolder();
    }
    for (const QString& line : replaced) {
        logText(line);
    }
    // The process-wide variables change only here, after every value has been checked or replaced,
    // so a rejected value never reaches them.
    applyOptions(options);
    qDebug() << "SaveFolderPath" << SaveFolderPath;
    qDebug() << "fImgformat" << fImgformat;
    qDebug() << "cutMode" << cutMode.load();
    qDebug() << "colorMode" << colorMode;
    return replaced;
}

bool writecfgini(QString path)
{
    // Corrections are made on a copy: the file gets the first-start value while the running
    // program keeps its own.
    StoredOptions options = currentOptions();
    for (const NumberKey& k : kNumberKeys) {
        // The same range test as in readcfgini, so a number written here is not replaced at the
        // next reading.
        if (!inRange(k, options.*k.member)) {
            options.*k.member = k.firstStart;
        }
    }
    if (!isRecordFormat(options.recFormat)) {
        options.recFormat = kFirstStartRecordFormat;
    }
    if (options.saveFolder.isEmpty()) {
        options.saveFolder = defaultSaveFolder();
    }
    // The keys in the order QSettings gives a new file; the old file is
    // replaced whole, so a full disk leaves it as it was.
    QByteArray text = "[Set]\n";
    text += iniLine("ImgQuality", QString::number(options.imgQuality));
    text += iniLine("Imgformat", QString::number(options.imgFormat));
    text += iniLine("Language", QString::number(options.language));
    text += iniLine("NameType", QString::number(options.nameType));
    text += iniLine("Recformat", options.recFormat);
    text += iniLine("SaveFolderPath", options.saveFolder);
    text += iniLine("SearchablePdf", options.searchablePdf ? "1" : "0");
    text += iniLine("colorMode", QString::number(options.colorMode));
    text += iniLine("cutMode", QString::number(options.cutMode));
    // commit() does not see a failed flush of its buffer (a full disk) and
    // would put a cut file in place; without commit the old file stays.
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded, and a short write counts as a failure.
    // When commit() is not reached, QSaveFile discards its temporary file on destruction.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.flush() &&
           file.commit();
}

// The order of the tests matters: a relative path is refused before makeFolder could create it
// under the working directory, and a folder just made must still pass the test for new files. For
// /a/b/c with /a/b missing, mkdir fails and the problem is "cannot be made". SaveFolderPath itself
// is not changed; the caller gets the folder to use.
QString usableSaveFolder(const QString& folder)
{
    QString problem;
    if (!QDir::isAbsolutePath(folder)) {
        problem = "is not an absolute path";
    } else if (!QFileInfo(folder).isDir() && !makeFolder(folder, false)) {
        problem = "cannot be made";
    } else if (!folderAcceptsNewFiles(folder)) {
        problem = "takes no new files";
    }
    if (problem.isEmpty()) {
        return folder;
    }
    const QString fallback = defaultSaveFolder();
    if (!QFileInfo(fallback).isDir()) {
        makeFolder(fallback, true);
    }
    logText(replacedLine("SaveFolderPath", folder, problem, fallback));
    return fallback;
}

// Must copy the same members as applyOptions: a new option left out of either one would be lost
// when the options are saved or restored.
StoredOptions currentOptions()
{
    StoredOptions options;
    options.colorMode = colorMode;
    options.cutMode = cutMode;
    options.nameType = fNameType;
    options.imgFormat = fImgformat;
    options.recFormat = fRecformat;
    options.imgQuality = ImgQuality;
    options.saveFolder = SaveFolderPath;
    options.language = sLanguage;
    options.searchablePdf = isSearchablePdf;
    return options;
}

void applyOptions(const StoredOptions& options)
{
    colorMode = options.colorMode;
    cutMode = options.cutMode;
    fNameType = options.nameType;
    fImgformat = options.imgFormat;
    fRecformat = options.recFormat;
    ImgQuality = options.imgQuality;
    SaveFolderPath = options.saveFolder;
    sLanguage = options.language;
    isSearchablePdf = options.searchablePdf;
}
