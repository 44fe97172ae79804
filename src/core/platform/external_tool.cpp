// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/external_tool.h"

// The platform is chosen at compile time; nothing checks that the tool is installed.
QString externalToolName()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("ffmpeg");
#else
    return QStringLiteral("calmerix-avtool");
#endif
}
