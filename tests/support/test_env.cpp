// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_env.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Points the process environment at one temporary folder and prepares test fixtures inside it. The
// folder is a function-local static, created on first use and removed at normal process exit, so
// the functions that call home() share the same root.
QTemporaryDir& home()
{
    static QTemporaryDir dir(QDir::tempPath() + "/calmerix-test-XXXXXX");
    return dir;
}

void setEnv(const char* name, const QString& value)
{
    qputenv(name, value.toUtf8());
}

} // namespace

void enterPrivateHome()
{
    const QString root = home().path();
    setEnv("HOME", root);
    setEnv("XDG_CONFIG_HOME", root + "/.config");
    setEnv("XDG_DATA_HOME", root + "/.local/share");
    setEnv("XDG_CACHE_HOME", root + "/.cache");
    setEnv("XDG_RUNTIME_DIR", root + "/.runtime");
    setEnv("XDG_DOCUMENTS_DIR", root + "/Documents");
    QDir().mkpath(root + "/.runtime");
    // The XDG specification wants the runtime folder open to its owner alone.
    QFile::setPermissions(root + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString privateDocuments()
{
    const QString path = home().path() + "/Documents";
    QDir().mkpath(path);
    return path;
}

QString builtBinDir()
{
    return qEnvironmentVariable("CALMERIX_BIN_DIR");
}

QString sourceDir()
{
    return qEnvironmentVariable("CALMERIX_SOURCE_DIR");
}

qint64 endedProcessId()
{
    QProcess child;
    // No outer shell expands $$ here, so sh fills in its own id, which names an ended process once
    // the wait is over.
    child.start("sh", {"-c", "echo $$"});
    child.waitForFinished();
    return child.readAllStandardOutput().trimmed().toLongLong();
}

bool useStillCamera()
{
    const QString folder = home().path() + "/camera";
    QDir().mkpath(folder);
    QImage page(640, 360, QImage::Format_RGB888);
    page.fill(Qt::white);
    QFile ini(folder + "/cameras.ini");
    if (!page.save(folder + "/page.png") || !ini.open(QIODevice::WriteOnly)) {
        return false;
    }
    ini.write("[still]\nname=Still test camera\nvid=CA1E\npid=0119\nsource=page.png\nmodes=1280x720@5\n");
    // The ini text is flushed at the latest when ini closes on return, before the caller can look
    // for cameras.
    setEnv("CALMERIX_VIRTUAL_CAMERAS", ini.fileName());
    return true;
}
