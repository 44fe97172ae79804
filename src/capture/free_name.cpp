#include "capture/free_name.h"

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

bool PendingFile::prepare()
{
    const QFileInfo info(target);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.calmerix-XXXXXX.part"));
    file.setAutoRemove(false);
    if (!file.open()) {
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
    if (temp.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const bool ok = file.write(static_cast<const char*>(data), size) == size && file.flush();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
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
    return {};
}

QString writeNewFile(const QString& path, const void* data, qint64 size)
{
    PendingFile file(path);
    if (!file.prepare() || !file.write(data, size)) {
        return {};
    }
    return file.publish();
}
