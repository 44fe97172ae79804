// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// *Documents*: the user's documents folder, home of the settings, the log and
// the default save folder.
QString documentsFolder();

// Where to start the external tool: the platform's tool (platform/external_tool.h)
// looked up around the folder of the running executable.
QString getFFmpegPath();

// The folder holding lan_en.qm and lan_cn.qm.
QString getLanguagePath();

// The architecture-independent data of an installed tree (translations, the
// demo camera): <prefix>/share/calmerix for an executable in <prefix>/bin.
QString installedDataFolderFor(const QString& appDir);

// n in decimal, with a leading "0" below 10 (the recording clock's fields).
QString SupplyZero(int n);

// The lookup rules behind the two path functions, for any executable folder
// and tool name. Every candidate tried is logged. The translations are looked
// for in <appDir>/Resources (a build tree, a macOS bundle), then in the
// installed data folder; when neither exists, the first is named.
QString toolPathFor(const QString& appDir, const QString& toolName);
QString languagePathFor(const QString& appDir);
