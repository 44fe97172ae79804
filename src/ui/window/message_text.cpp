// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/message_text.h"

#include "app/globals.h"
#include "app/paths.h"

#include <QTranslator>

// Each non-English call loads the catalogue into a local translator that is never installed; the
// returned text is a separate QString, so it outlives that translator.
QString messageText(const char* source)
{
    if (sLanguage != Language::English) {
        QTranslator chinese;
        if (chinese.load(getLanguagePath() + "/lan_cn.qm")) {
            const QString text = chinese.translate("MainWindow", source);
            if (!text.isEmpty()) {
                return text;
            }
        }
    }
    return QString::fromUtf8(source);
}
