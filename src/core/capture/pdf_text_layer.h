// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ocr/text_recognizer.h"

#include <vector>

// Searchable PDFs: the recognised words of a page as invisible text over its
// picture, line by line: each line at one size and baseline covering its
// words' boxes, each word stretched to its box's width, spaces between words
// (none between Chinese characters), so that a reader finds, selects and
// copies it in reading order. Words carry Unicode through the font's map,
// Chinese as well as Latin.

// Adds the words over the last page of the document being written (see
// pdf_writer.h; pages show their picture at one point per pixel). 0 when
// the layer was added; non-zero when there was no page, no usable font or a
// libharu error (the document is then abandoned like any failed page).
int pdf_addTextLayer(const std::vector<RecognizedWord>& words);
