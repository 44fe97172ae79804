// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/thumbnail_tile.h"

#include "app/option_tables.h"
#include "modes/picture_file.h"

#include <QPainter>

// Draws the framed tiles that stand for files in a list, and tells by extension which files a list
// takes. For a file tile, the size in the header gives the drawn size, the picture is decoded to
// that size, and the result is centred on a grey ground. The measures for each list come from
// metrics(), so size, position and frame agree. Callers swap movies and PDFs for an icon with
// thumbnailSourceFor() first, because makeFileThumbnailTile() decodes whatever path it is given.
const char* const kVideoIcon = ":/icon/icon/video.png";
const char* const kPdfIcon = ":/icon/icon/PdfLogo.png";

namespace {

struct TileMetrics
{
    int width;   // tile width
    int wideNum; // aspect threshold wideNum / wideDen
    int wideDen;
    int wideWidth; // scaled width in the wide branch
    int frameRight;
    int centreWidth; // width the picture is centred in
};

// The values go by position, in the order of the fields. At each threshold the wide branch gives
// just the tile height (144 x 100 becomes 216 x 150), so a wide picture never grows taller than
// the tile. Keep that when changing a number.
TileMetrics metrics(ThumbnailList list)
{
    if (list == ThumbnailList::Pdf)
        return {260, 260, 150, 260, 258, 260};
    return {220, 144, 100, 216, 217, 218};
}

constexpr int kTileHeight = 150;
constexpr int kFrameBottom = 148;

} // namespace

QSize thumbnailTileSize(ThumbnailList list)
{
    return QSize(metrics(list).width, kTileHeight);
}

QSize thumbnailPictureSize(QSize source, ThumbnailList list)
{
    // 64 bits, so that the products below cannot overflow.
    const qint64 w = source.width();
    const qint64 h = source.height();
    if (w <= 0 || h <= 0)
        return QSize();
    const TileMetrics m = metrics(list);
    // w / h >= num / den, compared exactly so that a ratio of exactly 1.44
    // takes the wide branch.
    if (w * m.wideDen >= h * m.wideNum)
        return QSize(m.wideWidth, int(h * m.wideWidth / w));
    // Outside the Pdf list 4000 x 3000 lands here and becomes 200 x 150, while 1920 x 1080 is wide
    // and becomes 216 x 121. An extremely long picture can round to a side of 0, which counts as
    // empty.
    return QSize(int(w * kTileHeight / h), kTileHeight);
}

QPoint thumbnailPicturePosition(QSize scaled, ThumbnailList list)
{
    return QPoint((metrics(list).centreWidth - scaled.width()) / 2, (kTileHeight - scaled.height()) / 2);
}

QImage makeThumbnailTile(const QImage& source, ThumbnailList list)
{
    const TileMetrics m = metrics(list);
    QImage tile(m.width, kTileHeight, QImage::Format_RGB32);
    tile.fill(QColor(230, 230, 230));

    QPainter painter(&tile);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.drawLine(0, 0, m.frameRight, 0);
    painter.drawLine(m.frameRight, 0, m.frameRight, kFrameBottom);
    painter.drawLine(m.frameRight, kFrameBottom, 0, kFrameBottom);
    painter.drawLine(0, kFrameBottom, 0, 0);

    const QSize size = thumbnailPictureSize(source.size(), list);
    // A null source has no size, so an unreadable file still gets a framed, empty tile.
    if (!size.isEmpty()) {
        const QImage scaled = source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Drawn after the frame, so a picture of full height covers the frame lines it crosses.
        painter.drawImage(QRect(thumbnailPicturePosition(size, list), size), scaled);
    }
    painter.end();
    return tile;
}

QImage makeFileThumbnailTile(const QString& path, ThumbnailList list)
{
    // Decoded at the size the tile draws it, so that it is not scaled twice.
    return makeThumbnailTile(decodePictureToFit(path, thumbnailPictureSize(declaredPictureSize(path), list)),
                             list);
}

namespace {

QString extensionOf(const QString& path)
{
    // The folder is cut off first, so a dot in a folder's name is not taken for an extension.
    const QString name = fileNameOfPath(path);
    const int dot = name.lastIndexOf('.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

} // namespace

QString thumbnailSourceFor(const QString& path)
{
    const QString ext = extensionOf(path);
    if (movieExtensions().contains(ext))
        return QString::fromLatin1(kVideoIcon);
    if (ext == "pdf")
        return QString::fromLatin1(kPdfIcon);
    return path;
}

QStringList listExtensions(ThumbnailList list)
{
    if (list == ThumbnailList::Pdf)
        return {"jpg", "jpeg"};
    return QStringList{"jpg", "jpeg", "png", "bmp", "tif", "tiff", "pdf"} + movieExtensions();
}

QStringList movieExtensions()
{
    QStringList extensions;
    for (const RecordFormat& format : recordFormats())
        extensions << QString::fromLatin1(format.container);
    // Besides the recordings, other movies a user may add.
    return extensions << "wmv";
}

bool isListFile(const QString& path, ThumbnailList list)
{
    return listExtensions(list).contains(extensionOf(path));
}

QString fileNameOfPath(const QString& path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf('/') + 1);
}

QString folderOfPath(const QString& path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash);
}
