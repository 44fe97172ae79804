// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

// Picture-in-picture: where the assist camera's picture goes in a main frame,
// the composition itself, and the treatment of the assist camera's own stills.

// Where the inset goes (the position list of the Assist cam page).
enum CombinePosition { Free = 0, UpperLeft = 1, UpperRight = 2, Middle = 3, BottomLeft = 4, BottomRight = 5 };

// The inset rectangle in main-frame pixels for an overlay of screen geometry
// overlay over a picture drawn at shown (both in the same widget's pixels),
// for a camera opened at openWidth x openHeight and a preview turned by
// rotation degrees (90 and 270 turn the frame, so width and height swap).
// The overlay's size is scaled to frame pixels; "Free" (and any unknown
// position) keeps where it sits, the others put it at a corner or the
// centre. Each product is truncated toward zero; the centre's halving is an
// integer division before the scaling. An empty shown rectangle or open size
// gives an empty rectangle. The result may reach outside the frame.
cv::Rect combinePlacement(int position, const cv::Rect& overlay, const cv::Rect& shown, int openWidth,
                          int openHeight, int rotation);

// Lays assist, scaled bilinearly to placement's size, onto frame at
// placement's origin. Both pictures are 8-bit with three channels. The part
// of the inset outside frame is cut away (its scale stays); an inset wholly
// outside, or of no size, leaves frame as it was.
void insetPicture(cv::Mat& frame, const cv::Mat& assist, const cv::Rect& placement);

// The assist camera's still for colour mode colorMode (a ColorMode): for Gray
// the picture's grey levels as one channel, for Binarization those grey
// levels thresholded against their local mean (179x179 block, 19 below it
// is black), otherwise the picture itself. bgr is 8-bit three-channel.
cv::Mat assistStillPicture(const cv::Mat& bgr, int colorMode);
