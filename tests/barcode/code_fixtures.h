// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <string>

// Barcodes and QR codes drawn into pictures at test time (zint, libqrencode),
// for the recognition tests, the capture tests and the demo scene.
namespace codefixtures {

enum class Symbology { Code128, Ean13, Qr };

struct CodeStyle
{
    int module = 3;        // pixels per module
    int barHeight = 90;    // pixels; linear codes only
    int quietModules = -1; // light margin in modules; -1: 10 for linear codes, 4 for QR
    cv::Scalar ink{0, 0, 0};
    cv::Scalar paper{255, 255, 255};
    bool fillPaper = true; // false leaves the picture's own background under the spaces
};

// Size of the drawn symbol, quiet zone included.
cv::Size codeSize(Symbology symbology, const std::string& data, const CodeStyle& style = {});

// Draws the symbol with the top-left corner of its quiet zone at topLeft into an
// 8-bit picture of 1 or 3 channels (colours in the picture's channel order);
// parts outside the picture are clipped. Returns the rectangle it covers.
// EAN-13 takes 12 digits or 13 with a valid check digit. Throws
// std::invalid_argument when the data cannot be encoded.
cv::Rect drawCode(cv::Mat& page, Symbology symbology, const std::string& data, cv::Point topLeft,
                  const CodeStyle& style = {});

} // namespace codefixtures
