// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/still_options.h"

#include "app/globals.h"
#include "ocr/text_recognizer.h"

// Copies the settings globals into a fresh StillOptions; textLanguages stays empty, meaning no
// text layer, unless isSearchablePdf is set.
StillOptions currentStillOptions()
{
    StillOptions options;
    options.colorMode = colorMode;
    options.trimBlackEdge = isDelBlackedge;
    options.jpegQuality = ImgQuality;
    if (isSearchablePdf) {
        options.textLanguages = recognitionLanguages(sLanguage);
    }
    return options;
}
