// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/tile_icon.h"

#include "modes/spilled_bytes.h"

#include <QApplication>
#include <QBuffer>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <atomic>

namespace {

class CompressedPictureEngine : public QIconEngine
{
public:
    CompressedPictureEngine(QByteArray png, QImage kept, QSize size)
        : png(std::move(png)), kept(std::move(kept)), size(size), id(++lastId)
    {
        // Out of memory for the day: read again only when it is drawn anew.
        if (!this->png.isEmpty()) {
            spilled = spillBytes(this->png);
            if (spilled.offset >= 0) {
                this->png.clear();
            }
        }
    }

    QSize actualSize(const QSize& box, QIcon::Mode, QIcon::State) override
    {
        // As Qt's own icons: never enlarged, reduced to fit the box.
        QSize actual = size;
        if (actual.width() > box.width() || actual.height() > box.height())
            actual.scale(box, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& box, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize actual = actualSize(box, mode, state);
        const QString key = QStringLiteral("calmerixPicture_%1_%2x%3_%4")
                                .arg(id)
                                .arg(actual.width())
                                .arg(actual.height())
                                .arg(int(mode));
        QPixmap shown;
        if (QPixmapCache::find(key, &shown))
            return shown;
        shown = QPixmap::fromImage(picture());
        if (shown.size() != actual)
            shown = shown.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            // The selected or disabled look the style gives any icon.
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, shown, &option);
            if (!styled.isNull())
                shown = styled;
        }
        QPixmapCache::insert(key, shown);
        return shown;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size() * painter->device()->devicePixelRatioF(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override { return {size}; }
    QIconEngine* clone() const override { return new CompressedPictureEngine(*this); }
    QString key() const override { return QStringLiteral("calmerixCompressedPicture"); }

private:
    QImage picture() const
    {
        if (spilled.offset >= 0) {
            return QImage::fromData(readSpilledBytes(spilled), "PNG");
        }
        return png.isEmpty() ? kept : QImage::fromData(png, "PNG");
    }

    static std::atomic<quint64> lastId;
    SpilledBytes spilled; // where png went, when it could
    QByteArray png;
    QImage kept; // the picture itself when it could not be compressed
    QSize size;
    quint64 id; // names the picture in the pixmap cache; a clone shows the same
};

std::atomic<quint64> CompressedPictureEngine::lastId{0};

} // namespace

QIcon compressedPictureIcon(const QImage& picture)
{
    if (picture.isNull())
        return QIcon();
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    // Made on any thread: no pixmap until it is drawn.
    if (!picture.save(&out, "PNG"))
        return QIcon(new CompressedPictureEngine(QByteArray(), picture, picture.size()));
    // The buffer grew by doubling while the encoder wrote: kept for the
    // entry's life, it holds the picture's bytes only.
    out.close();
    png.squeeze();
    return QIcon(new CompressedPictureEngine(png, QImage(), picture.size()));
}
