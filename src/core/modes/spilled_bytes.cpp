// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/spilled_bytes.h"

#include <QTemporaryFile>

#include <memory>
#include <mutex>

namespace {

std::mutex spillMutex;

// Opened at the first store; null when the temporary folder takes no file.
QTemporaryFile* spillFile()
{
    static std::unique_ptr<QTemporaryFile> file = [] {
        auto opened = std::make_unique<QTemporaryFile>();
        if (!opened->open()) {
            return std::unique_ptr<QTemporaryFile>();
        }
        // Open, without a name (Qt may have made it so already): nothing is
        // left behind even by a killed run.
        QFile::remove(opened->fileName());
        return opened;
    }();
    return file.get();
}

} // namespace

SpilledBytes spillBytes(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> hold(spillMutex);
    QTemporaryFile* file = spillFile();
    if (!file || bytes.isEmpty()) {
        return {};
    }
    const qint64 end = file->size();
    // A full disk leaves a piece that is not whole: the caller keeps the bytes.
    if (!file->seek(end) || file->write(bytes) != bytes.size() || !file->flush()) {
        file->resize(end);
        return {};
    }
    return {end, bytes.size()};
}

QByteArray readSpilledBytes(const SpilledBytes& spilled)
{
    std::lock_guard<std::mutex> hold(spillMutex);
    QTemporaryFile* file = spillFile();
    if (!file || spilled.offset < 0 || !file->seek(spilled.offset)) {
        return QByteArray();
    }
    const QByteArray bytes = file->read(spilled.size);
    return bytes.size() == spilled.size ? bytes : QByteArray();
}
