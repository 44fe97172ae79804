// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>

// An entry's picture as an icon that keeps it PNG-compressed in the
// process's spill file (in memory when no file takes it), a few kilobytes of
// disk instead of the whole tile for every entry of a long list (a day of
// captures). It decodes the picture only to draw it (the entries in view,
// through Qt's pixmap cache) or when asked for a pixmap, which then equals
// picture exactly. It may be made on any thread. A null picture gives a null
// icon.
QIcon compressedPictureIcon(const QImage& picture);
