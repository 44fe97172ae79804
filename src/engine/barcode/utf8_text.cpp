// SPDX-License-Identifier: GPL-3.0-or-later
#include "barcode/utf8_text.h"

// Decodes one sequence at a time: the lead byte fixes the length, its own payload bits and the
// least value that length may carry, and isUtf8 walks a text by the lengths returned. at must not
// exceed text.size(); at the end itself the terminator is read and the length check gives 0.
size_t utf8SequenceAt(const std::string& text, size_t at, char32_t* value)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    char32_t decoded = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        length = 1;
        decoded = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        decoded = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        decoded = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        decoded = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (size_t k = at + 1; k < at + length; ++k) {
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
        decoded = (decoded << 6) | (byte(k) & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 that two bytes need; ED A0 80 decodes to the surrogate
    // 0xD800.
    if (decoded < least || decoded > 0x10FFFF || (decoded >= 0xD800 && decoded <= 0xDFFF))
        return 0;
    if (value)
        *value = decoded;
    return length;
}

bool isUtf8(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t length = utf8SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}
