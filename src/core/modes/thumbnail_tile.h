// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Thumbnail tiles of the two file lists and the path rules the lists apply.
// Pure functions on QImage and QString, so that they can be used and tested
// without any widget.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

// The image list (listWidget1) and the Multi-pdf page list (pdflistWidget)
// draw their tiles with different sizes and thresholds.
enum class ThumbnailList { Image, Pdf };

// Size of the whole tile (and the entry's size hint): 220x150 or 260x150.
QSize thumbnailTileSize(ThumbnailList list);

// Size the source picture is scaled to inside the tile. Pictures at least as
// wide as the tile's aspect threshold (1.44 resp. 260/150) fill the width,
// the others the height of 150. An empty source gives an empty size.
QSize thumbnailPictureSize(QSize source, ThumbnailList list);

// Top-left corner at which a picture of the given scaled size is drawn.
QPoint thumbnailPicturePosition(QSize scaled, ThumbnailList list);

// The framed tile: filled with (230, 230, 230), a one-pixel (128, 128, 128)
// outline, the source scaled smoothly and centred. A null source gives the
// empty framed tile, so that an unreadable file still gets an entry.
QImage makeThumbnailTile(const QImage& source, ThumbnailList list);

// The framed tile of a picture file, decoded no larger than the tile; the
// empty framed tile for a file that cannot be shown or is over the pixel cap.
QImage makeFileThumbnailTile(const QString& path, ThumbnailList list);

// What an image-list tile shows for a path: the video or PDF icon chosen by
// the extension (in any case), otherwise the path itself.
QString thumbnailSourceFor(const QString& path);
extern const char* const kVideoIcon;
extern const char* const kPdfIcon;

// The extensions (lower-case) of the files a list takes: pictures, PDF
// documents and movies in the image list, JPEG pictures in the Multi-pdf list.
QStringList listExtensions(ThumbnailList list);
// The movies among them, shown with the video icon.
QStringList movieExtensions();
// Whether the path's extension is one of them, in any case ("PHOTO.JPG").
bool isListFile(const QString& path, ThumbnailList list);

// The part after the last "/" (the whole path when it has none).
QString fileNameOfPath(const QString& path);

// The part before the last "/" (empty when there is none).
QString folderOfPath(const QString& path);
