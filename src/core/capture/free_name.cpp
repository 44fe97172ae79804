// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/free_name.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// Folder (with its trailing "/"), stem and extension (with its dot) of a path.
void splitPath(const QString& path, QString& folder, QString& stem, QString& ext)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        stem = name.left(dot);
        ext = name.mid(dot);
    } else {
        stem = name;
        ext.clear();
    }
}

bool taken(const QString& path)
{
    // A dangling symbolic link is taken too: writing through it would create
    // a file somewhere else.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

QString freeFileName(const QString& path)
{
    if (!taken(path)) {
        return path;
    }
    QString folder, stem, ext;
    splitPath(path, folder, stem, ext);
    for (int n = 2;; ++n) {
        const QString candidate = folder + stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!taken(candidate)) {
            return candidate;
        }
    }
}

std::string freeFileName(const std::string& utf8Path)
{
    return freeFileName(QString::fromStdString(utf8Path)).toStdString();
}

PendingFile::PendingFile(const QString& target) : target(target) {}

PendingFile::~PendingFile()
{
    if (!temp.isEmpty()) {
        QFile::remove(temp);
    }
}

void PendingFile::fail(CaptureFailure kind, const QString& detail)
{
    problem.kind = kind;
    problem.detail = detail.toStdString();
}

bool PendingFile::prepare()
{
    const QFileInfo info(target);
    QTemporaryFile file(info.absolutePath() +
                        QStringLiteral("/.calmerix-%1-XXXXXX.part").arg(QCoreApplication::applicationPid()));
    file.setAutoRemove(false);
    if (!file.open()) {
        fail(CaptureFailure::Folder, info.absolutePath() + ": " + file.errorString());
        return false;
    }
    temp = file.fileName();
    // Temporary files start private; the published file gets the usual rights.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    return true;
}

bool PendingFile::write(const void* data, qint64 size)
{
    QFile file(temp);
    if (temp.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        fail(CaptureFailure::Folder, temp + ": " + file.errorString());
        return false;
    }
    // A short write is retried, so that the call which fails reports the
    // system's reason (a full disk) instead of a bare short count.
    const char* next = static_cast<const char*>(data);
    qint64 left = size;
    for (qint64 done = 0; left > 0 && (done = file.write(next, left)) > 0; left -= done) {
        next += done;
    }
    const bool ok = left == 0 && file.flush();
    const QString why = file.errorString(); // closing forgets it
    file.close();
    if (!ok || file.error() != QFileDevice::NoError) {
        fail(CaptureFailure::Write, target + ": " + why);
        return false;
    }
    return true;
}

QString PendingFile::publish()
{
    if (temp.isEmpty()) {
        return {};
    }
    // QFile::rename never replaces an existing file; a name taken between the
    // choice and the move sends us on to the next free one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = freeFileName(target);
        if (QFile::rename(temp, name)) {
            temp.clear();
            return name;
        }
        if (!taken(name)) {
            break; // not a name clash: the folder refuses the move
        }
    }
    fail(CaptureFailure::Write, target + ": the finished file could not be moved into place");
    return {};
}

QString writeNewFile(const QString& path, const void* data, qint64 size, FailureReport* failure)
{
    PendingFile file(path);
    const QString written = file.prepare() && file.write(data, size) ? file.publish() : QString();
    if (failure) {
        *failure = file.failure();
    }
    return written;
}

bool folderAcceptsNewFiles(const QString& folder)
{
    PendingFile probe(folder + QStringLiteral("/probe"));
    return QFileInfo(folder).isDir() && probe.prepare();
}
