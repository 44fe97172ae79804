// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/globals.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <csignal>

#include <sys/resource.h>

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

// No file of this process grows beyond bytes while it lives: writes past it
// fail as on a full disk (EFBIG instead of SIGXFSZ, which is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before{};
};
