// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/paths.h"

#include "app/log.h"
#include "platform/external_tool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Derives the program's file locations from the executable's folder, and the documents folder from
// the system. The functions ending in "For" take that folder as an argument; getFFmpegPath() and
// getLanguagePath() supply the running program's own.
const QString kBundle = QStringLiteral("Tamblo.app");

void logPath(const char* label, const QString& path)
{
    logText(label);
    logText(path);
}

} // namespace

QString documentsFolder()
{
    // Nothing here may log: WriteLog() calls this function for its path, so logging would recurse
    // without end.
    const QStringList locations = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
    // The platform always names one; the home folder serves should it not.
    return locations.isEmpty() ? QDir::homePath() : locations.first();
}

QString toolPathFor(const QString& appDir, const QString& toolName)
{
    logPath("appPath:", appDir);

    QString candidate;
    const int bundleAt = appDir.lastIndexOf(kBundle);
    if (bundleAt >= 0) {
        // Looks beside the bundle, dropping the slash before its name:
        // "/opt/Tamblo.app/Contents/MacOS" with tool "ffmpeg" gives "/opt/ffmpeg".
        candidate = appDir.left(bundleAt > 0 ? bundleAt - 1 : 0) + "/" + toolName;
    } else {
        candidate = appDir + "/" + toolName + "/" + toolName;
    }
    logPath("ffmpeg path 01:", candidate);
    if (QFileInfo::exists(candidate)) {
        logText("fpath 01 file exists");
    } else {
        candidate = appDir + "/" + toolName;
        logPath("ffmpeg path 02:", candidate);
        if (QFileInfo::exists(candidate)) {
            logText("fpath 02 is exist");
        } else {
            // The last candidate is returned even if it does not exist, so a result is no proof of
            // a file.
            candidate = appDir + "/" + kBundle + "/Contents/MacOS/" + toolName;
            if (QFileInfo::exists(candidate)) {
                logText("fpath 03 is exist");
            }
        }
    }
    logPath("last ffmpeg path:", candidate);
    return candidate;
}

QString getFFmpegPath()
{
    return toolPathFor(QCoreApplication::applicationDirPath(), externalToolName());
}

QString installedDataFolderFor(const QString& appDir)
{
    // cleanPath() resolves the ".." in the text alone: "/usr/bin" gives "/usr/share/calmerix".
    return QDir::cleanPath(appDir + QStringLiteral("/../share/calmerix"));
}

QString languagePathFor(const QString& appDir)
{
    const int macosAt = appDir.lastIndexOf("MacOS");
    // Cuts "MacOS" and the slash before it, so ".../Contents/MacOS" leads to
    // ".../Contents/Resources".
    const QString base = macosAt >= 0 ? appDir.left(qMax(0, macosAt - 1)) : appDir;
    QString result = base + "/Resources";
    const QString installed = installedDataFolderFor(appDir) + QStringLiteral("/translations");
    // The installed folder is used only outside a bundle and when Resources is missing; if neither
    // exists, the Resources path stays.
    if (macosAt < 0 && !QFileInfo::exists(result) && QFileInfo::exists(installed)) {
        result = installed;
    }
    logPath("getLanguagePath:", result);
    return result;
}

QString getLanguagePath()
{
    return languagePathFor(QCoreApplication::applicationDirPath());
}

QString SupplyZero(int n)
{
    const QString text = QString::number(n);
    // Pads one digit to two: 7 gives "07", 12 stays "12".
    return n <= 9 ? "0" + text : text;
}
