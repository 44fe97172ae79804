// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// UTF-8 as a code's bytes or a file name hold it.

// The length of the well-formed UTF-8 sequence at text[at] (1 to 4) and its
// value in *value; 0 when the bytes there are none (a stray or missing
// continuation byte, an overlong form, a surrogate, a value past U+10FFFF).
size_t utf8SequenceAt(const std::string& text, size_t at, char32_t* value = nullptr);

// True when the whole of text is well-formed UTF-8.
bool isUtf8(const std::string& text);
