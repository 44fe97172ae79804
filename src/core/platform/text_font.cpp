// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_font.h"

#include <QFileInfo>
#include <QStringList>

QString textLayerFontPath()
{
#ifdef Q_OS_MACOS
    const QStringList candidates = {QStringLiteral("/System/Library/Fonts/STHeiti Light.ttc")};
#else
    // Debian's fonts-wqy-microhei; its glyphs are TrueType outlines, which
    // the PDF library can load (CFF-based OpenType fonts it cannot).
    const QStringList candidates = {QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")};
#endif
    for (const QString& path : candidates) {
        if (QFileInfo(path).isReadable()) {
            return path;
        }
    }
    return QString();
}
