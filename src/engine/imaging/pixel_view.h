// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// A frame's pixels as a reader sees them, without owning them: packed RGB
// (the bytes R, G, B per pixel), or the luma samples of a video decoder's
// picture, which carry the gray level itself. Video luma spans 16..235 from
// black to white, full-range luma (JPEG's) 0..255.
struct PixelView
{
    enum class Kind { Rgb, VideoLuma, FullLuma };

    const unsigned char* data = nullptr; // the first pixel's first byte
    std::ptrdiff_t stride = 0;           // bytes from one row to the next
    int step = 3;                        // bytes from one pixel to the next: 3 for RGB, 1 or 2 for luma
    int width = 0;
    int height = 0;
    Kind kind = Kind::Rgb;

    static PixelView rgb(const unsigned char* packed, int width, int height)
    {
        return PixelView{packed, std::ptrdiff_t(width) * 3, 3, width, height, Kind::Rgb};
    }
    bool isLuma() const { return kind != Kind::Rgb; }
};
