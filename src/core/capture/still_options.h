// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What a still is written with, taken from the settings at the press: a
// press queued behind others keeps the options of its own moment, and the
// worker that writes it never reads the settings.
struct StillOptions
{
    int colorMode = 0; // 0 original, 1 gray, 2 binarised, 3 document optimisation
    bool trimBlackEdge = false;
    int jpegQuality = 80;
    // Recognition languages for a PDF still's text layer; empty for no layer.
    std::string textLanguages;
};

// The options as the settings stand now; on the thread that owns them.
StillOptions currentStillOptions();
