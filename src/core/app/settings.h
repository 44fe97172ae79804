// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The user options of the "Set" section of scanner.ini: the eight of every
// version, and SearchablePdf (absent from older files, where it means off).

// Reads the options into the process-wide variables. A key that is missing,
// not a number or out of range gets the value of a first start, and a log
// line names it; the returned list holds those lines. An empty save folder
// becomes the first start's one (usableSaveFolder checks the rest).
QStringList readcfgini(QString path);

// Writes the options, each out-of-range value as its first-start value.
// False when the file could not be written.
bool writecfgini(QString path);

// The save folder of a first start: *Documents*/Image.
QString defaultSaveFolder();

// folder when it is an absolute path of a folder that exists, or can be made
// one level deep, and takes new files; otherwise defaultSaveFolder(), made
// with its parents, and a log line says why. Created folders get rwxr-xr-x.
QString usableSaveFolder(const QString& folder);

// The options as a value, to restore them after the option lists were filled
// (filling them stores their first entries).
struct StoredOptions
{
    int colorMode = 0;
    int cutMode = 0;
    int nameType = 0;
    int imgFormat = 0;
    QString recFormat;
    int imgQuality = 0;
    QString saveFolder;
    int language = 0;
    bool searchablePdf = false;
};
StoredOptions currentOptions();
void applyOptions(const StoredOptions& options);
