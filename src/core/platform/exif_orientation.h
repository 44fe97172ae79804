// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The EXIF orientation of a JPEG file (1 to 8, as the tag 0x0112 of the
// first image directory says), or 1 when the file is no JPEG, carries no
// such tag, or the tag is out of range. Only the markers before the picture
// data are read.
int exifOrientation(const QString& path);

// The lavfi filters that show a picture of that orientation upright, each
// after a comma (",transpose=clock", ...); empty for 1.
QByteArray uprightFilters(int orientation);
