// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Picture files of the user as the lists and the PDF export read them. A
// file's header tells its size before anything is decoded, so that a file
// declaring an absurd size is refused instead of being decoded for seconds
// or gigabytes.

#include <QImage>
#include <QSize>
#include <QString>

// More pixels than this is refused (the cap FFmpeg's fuzzers use): far above
// any camera, below what would exhaust memory when decoded.
constexpr qint64 kMaxPicturePixels = 4096LL * 4096 * 16;

// What decoding a whole picture may allocate. JPEG decodes at a reduced
// scale, so its tiles stay small at any size; PNG, TIFF and BMP decode whole
// first (four bytes a pixel), and a few hundred compressed kilobytes can
// declare a gigabyte of pixels.
constexpr qint64 kMaxDecodeBytes = 512LL * 1024 * 1024;

// The size the file's header declares; empty when no reader recognises it.
QSize declaredPictureSize(const QString& path);

// A readable header that declares more than kMaxPicturePixels, or a picture
// that decodes only whole and would take more than kMaxDecodeBytes.
bool pictureTooLarge(const QString& path);

// The picture decoded at the size that fits into box with its aspect ratio
// kept (JPEG decodes at a reduced scale, so a large photo costs little). Null
// for an unreadable file or one that is too large.
QImage decodePictureToFit(const QString& path, QSize box);

// Whether the whole file decodes: a JPEG whose data ends early or breaks off
// is incomplete even though its header reads fine. Files that are too large
// are not decoded and count as incomplete.
bool pictureDecodesCompletely(const QString& path);
