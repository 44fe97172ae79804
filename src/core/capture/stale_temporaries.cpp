// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/stale_temporaries.h"

#include "platform/process_alive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The writer's process id from a temporary's name, or 0 for any other name.
qint64 writerOf(const QString& name)
{
    // Six letters or digits close the name: ".calmerix-4321-aB3xY9.part" gives 4321, while a name
    // with anything before or after the pattern gives 0.
    static const QRegularExpression part(QStringLiteral("^\\.calmerix-(\\d+)-[A-Za-z0-9]{6}\\.part$"));
    const QRegularExpressionMatch match = part.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

void removeIn(const QString& folder, QStringList& removed)
{
    const QFileInfoList hidden =
        QDir(folder).entryInfoList({".*"}, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo& file : hidden) {
        const qint64 pid = writerOf(file.fileName());
        // A pid of 0 covers names that don't match and digits too large for a qint64. A file
        // bearing this process's own id comes from an earlier process that had the same number.
        if (pid <= 0 || (pid != QCoreApplication::applicationPid() && processIsRunning(pid))) {
            continue;
        }
        if (QFile::remove(file.filePath())) {
            removed << file.filePath();
        }
    }
}

} // namespace

QStringList removeStaleTemporaries(const QString& folder)
{
    QStringList removed;
    removeIn(folder, removed);
    // Without QDir::Hidden in the filter, hidden subfolders are not entered.
    for (const QFileInfo& sub :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        removeIn(sub.filePath(), removed);
    }
    return removed;
}
