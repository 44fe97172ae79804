// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/pixel_view.h"

struct AVFrame;

// The luma samples of a decoded picture, for readers that need only the gray
// level: when the picture's format holds one 8-bit luma sample per pixel in
// its first plane (planar YUV, NV12, YUYV and the like). Full-range as the
// converter to RGB takes it (the YUVJ formats), video range otherwise. No
// data for any other format.
PixelView decodedLuma(const AVFrame* picture);
