// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <opencv2/core.hpp>

#include <string>

// Code recognition for barcode-named captures. Every function takes the picture
// by value (a header sharing the caller's pixels, which are never written) and
// the code kind: CodeKind::Barcode any barcode other than a QR code, any other
// value a QR code. The result is the decoded data exactly as zbar delivers it,
// or empty. `workers` is how many threads the cascade may use (the caller
// knows the CPUs the process may run on); it uses at most 8, and at least one.

// The code kinds (BarQrCodeType), as the settings and the radio buttons number them.
namespace CodeKind {
enum : int { Barcode = 0, QrCode = 1 };
} // namespace CodeKind

// Entry point: 8-bit 3-channel picture in blue-green-red order. Converts it to
// BT.601 luma (the gray level of the colour modes) and runs the cascade.
std::string BarQrDecodePro(cv::Mat image, int type, unsigned workers);

// The binarisation cascade on an 8-bit gray picture: Otsu, adaptive, then a
// ladder of fixed thresholds from Otsu's threshold up in steps of 20. Rungs
// that make the same binarised picture share one decoding, and the distinct
// pictures are decoded side by side; the first hit in cascade order wins, and
// the output lines are those of every rung decoded in turn.
std::string GetQR(cv::Mat gray, int type, unsigned workers);

// The full cascade one rung after another, every rung decoded; same result and
// same output lines as GetQR. The reference for tests and benchmarks.
std::string GetQRSequential(cv::Mat gray, int type);

// A two-level picture: decoded unchanged, then after a 3x3 opening.
std::string GetQRInBinImg(cv::Mat binImg, int type);

// One zbar scan of an 8-bit gray picture with a scanner of its own (so calls on
// several threads do not interfere) and the choice of the symbol by kind.
std::string ZbarDecoder(cv::Mat image, int type);
