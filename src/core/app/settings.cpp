/*
 * Moves the user options between an INI file and the process-wide variables, with a StoredOptions
 * value as the step in between. Reading checks each stored text, replaces what it cannot use, and
 * only then applies the whole value; writing takes a snapshot of the variables, corrects it and
 * stores it. Both directions share one table of numeric ranges, so a number rejected by one is
 * also rejected by the other. The save folder is tested on disk separately, by a function that
 * returns the folder to use and leaves the variable alone.
 */
#include "app/settings.h"

#include "app/globals.h"
#include "app/log.h"
#include "app/option_tables.h"
#include "app/paths.h"
#include "capture/free_name.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// The numeric options with the range their lists (or the quality slider)
// offer and the value of a first start.
struct NumberKey
{
    const char* key;
    // Lets one loop reach a different int field for each row, as options.*k.member.
    int StoredOptions::*member;
    int lowest;
    int highest;
    int firstStart;
};

// The cast comes before the subtraction, so an empty list gives -1 instead of a wrapped size_t;
// the range 0..-1 then accepts nothing and the first-start value is used.
int lastEntry(size_t entries)
{
    return int(entries) - 1;
}

// The list sizes are taken once, when the table is initialised; a list that grew later would not
// widen its range. Each key must match the literal that writecfgini stores.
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

// The stored text of a key as the file has it; a value with commas reads as
// a list, which no option is.
QString storedText(const QVariant& value)
{
    // QVariant::toString() gives an empty text for a list of several entries, so they are joined
    // to keep the log line telling: 1,2 shows as "1, 2" and then fails as a number.
    return value.type() == QVariant::StringList ? value.toStringList().join(", ") : value.toString();
}

QString replacedLine(const char* key, const QVariant& stored, const QString& why, const QString& used)
{
    // An ImgQuality of 150 gives: settings: ImgQuality="150" is outside 1..100, using 80. For an
    // absent key, why is ignored.
    const QString what = stored.isValid() ? QString("%1=\"%2\" %3").arg(key, storedText(stored), why)
                                          : QString("%1 is missing").arg(key);
    return QString("settings: %1, using %2").arg(what, used);
}

// mkdir fails when the parent is absent or the folder exists, while mkpath succeeds on an existing
// one, so callers test isDir() first and leave an existing folder's permissions alone. With
// parents, only the last folder gets the permissions below.
bool makeFolder(const QString& folder, bool withParents)
{
    const bool made = withParents ? QDir().mkpath(folder) : QDir().mkdir(folder);
    if (made) {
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
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup("Set");
    StoredOptions options;
    QStringList replaced;
    for (const NumberKey& k : kNumberKeys) {
        const QVariant stored = settings.value(k.key);
        bool isNumber = false;
        // toInt also fails on overflow, so 99999999999 is reported as not a number, not as out of
        // range.
        const int value = storedText(stored).trimmed().toInt(&isNumber);
        options.*k.member = k.firstStart;
        if (!stored.isValid() || !isNumber) {
            replaced << replacedLine(k.key, stored, "is not a number", QString::number(k.firstStart));
        } else if (!inRange(k, value)) {
            replaced << replacedLine(k.key, stored, QString("is outside %1..%2").arg(k.lowest).arg(k.highest),
                                     QString::number(k.firstStart));
        } else {
            options.*k.member = value;
        }
    }
    const QVariant format = settings.value("Recformat");
    options.recFormat = storedText(format);
    if (!isRecordFormat(options.recFormat)) {
        replaced << replacedLine("Recformat", format, "is not mov, avi or mp4", kFirstStartRecordFormat);
        options.recFormat = kFirstStartRecordFormat;
    }
    // Files of older versions have no such key: off, and nothing to report.
    const QVariant searchable = settings.value("SearchablePdf");
    const QString searchableText = storedText(searchable).trimmed();
    // Only "1" switches it on; a text such as "true" means off and is reported below.
    options.searchablePdf = searchableText == "1";
    if (searchable.isValid() && searchableText != "0" && searchableText != "1") {
        replaced << replacedLine("SearchablePdf", searchable, "is not 0 or 1", "0");
    }
    const QVariant folder = settings.value("SaveFolderPath");
    options.saveFolder = storedText(folder);
    if (options.saveFolder.isEmpty()) {
        replaced << replacedLine("SaveFolderPath", folder, "is empty", defaultSaveFolder());
        options.saveFolder = defaultSaveFolder();
    }
    settings.endGroup();
    for (const QString& line : replaced) {
        logText(line);
    }
    applyOptions(options);
    qDebug() << "SaveFolderPath" << SaveFolderPath;
    qDebug() << "fImgformat" << fImgformat;
    qDebug() << "cutMode" << cutMode.load();
    qDebug() << "colorMode" << colorMode;
    return replaced;
}

bool writecfgini(QString path)
{
    // Corrections go into this copy, so the running program keeps its own values; unlike reading,
    // nothing is logged.
    StoredOptions options = currentOptions();
    for (const NumberKey& k : kNumberKeys) {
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
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup("Set");
    settings.setValue("colorMode", options.colorMode);
    settings.setValue("cutMode", options.cutMode);
    settings.setValue("NameType", options.nameType);
    settings.setValue("Imgformat", options.imgFormat);
    settings.setValue("Recformat", options.recFormat);
    settings.setValue("ImgQuality", options.imgQuality);
    settings.setValue("SaveFolderPath", options.saveFolder);
    settings.setValue("Language", options.language);
    // Stored as a number because QSettings would write a bool as true or false, which readcfgini
    // does not accept.
    settings.setValue("SearchablePdf", options.searchablePdf ? 1 : 0);
    settings.endGroup();
    // Forces the write now; otherwise it could happen after status() was asked, and a failure
    // would go unnoticed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString usableSaveFolder(const QString& folder)
{
    QString problem;
    // The order matters: a relative path is refused before it can create anything, and the folder
    // must exist before it is tried for new files.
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

// Counterpart of currentOptions, without checks of its own. A new option needs a line in both, or
// restoring a snapshot would lose it.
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
