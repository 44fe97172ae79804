// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every fuzz target shares: a Qt application object, a private
// temporary folder as home (settings, log and written files never touch the
// user's), and a check that stops the run with a message when an invariant
// of the parser breaks.

#include "fuzz_check.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The private home of this process: HOME and XDG folders point into it.
inline const QString& fuzzHome()
{
    static const QString home = [] {
        // In memory when the machine has it: the settings writer syncs every file.
        const QString base = QFileInfo("/dev/shm").isWritable() ? "/dev/shm" : QDir::tempPath();
        static QTemporaryDir dir(base + "/calmerix-fuzz-XXXXXX");
        const QByteArray path = dir.path().toUtf8();
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DOCUMENTS_DIR", path + "/Documents");
        QDir(dir.path()).mkpath("Documents");
        return dir.path();
    }();
    return home;
}

// One application object of type App for the whole run.
template <typename App> void fuzzInitialize(int* argc, char*** argv)
{
    fuzzHome();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's warnings about bad input are expected by the thousand.
    qputenv("QT_LOGGING_RULES", "*.warning=false;*.debug=false");
    static std::unique_ptr<App> app(new App(*argc, *argv));
}

inline QByteArray fuzzBytes(const unsigned char* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), int(size));
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
