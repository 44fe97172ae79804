// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/desktop_trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The freedesktop trash keeps a file's origin in info/<name>.trashinfo
// beside files/<name>.
QString infoOf(const QString& inTrash)
{
    const QFileInfo file(inTrash);
    return QDir::cleanPath(file.dir().absoluteFilePath("../info/" + file.fileName() + ".trashinfo"));
}

// files/<name> inside a folder named Trash or .Trash*.
bool inATrashFolder(const QString& inTrash)
{
    const QFileInfo file(inTrash);
    const QDir files = file.dir();
    QDir top = files;
    return file.isAbsolute() && files.dirName() == "files" && top.cdUp() &&
           (top.dirName() == "Trash" || top.dirName().startsWith(".Trash"));
}

} // namespace

bool moveToDesktopTrash(const QString& path, QString* inTrash)
{
    // A new account may have no data folder yet. Qt (5.15) does not make it,
    // and when it cannot set up the trash it moves the file into files/
    // under the working folder and reports success.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash";
    QDir().mkpath(home + "/files");
    QDir().mkpath(home + "/info");
    QString moved;
    if (!QFile::moveToTrash(path, &moved))
        return false;
    if (!inATrashFolder(moved)) {
        const QString stray = QFileInfo(moved).absoluteFilePath();
        if (!QFile::rename(stray, path))
            return false; // stays where Qt put it; still not unlinked
        QFile::remove(infoOf(stray));
        QDir().rmdir(QFileInfo(stray).absolutePath());
        QDir().rmdir(QFileInfo(infoOf(stray)).absolutePath());
        return false;
    }
    *inTrash = moved;
    return true;
}

bool restoreFromDesktopTrash(const QString& inTrash, const QString& path)
{
    // rename never replaces a file that took the name meanwhile.
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink() || !QFile::rename(inTrash, path))
        return false;
    QFile::remove(infoOf(inTrash));
    return true;
}
