#pragma once

#include "app/globals.h"

#include <QDir>
#include <QString>
#include <QStringList>

// What the still-writing tests share: the options each test function starts
// from, and the folder it writes into, emptied again after it.

// Colours as shot, black edges kept, JPEG at the given quality.
inline void resetStillOptions(int quality)
{
    colorMode = 0;
    isDelBlackedge = false;
    ImgQuality = quality;
}

// Removes everything a test function left in folder; the folder stays.
inline void emptyFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
}

// Files in folder, hidden ones included (an abandoned temporary would be one).
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}
