// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A TrueType font holding Latin and Simplified Chinese glyphs, for the
// invisible text of searchable PDFs; empty when none is installed.
QString textLayerFontPath();
