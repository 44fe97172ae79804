// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// ITU-R BT.601 luma, the one gray level of the program whatever order the
// channels are stored in, truncated towards zero. Integer arithmetic keeps
// neutral grays exact: the double sum of the three weights lands just below
// many integers (128 would become 127).
inline std::uint8_t grayLevelOf(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint8_t>((299u * red + 587u * green + 114u * blue) / 1000u);
}
