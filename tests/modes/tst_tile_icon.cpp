// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/spilled_bytes.h"
#include "modes/thumbnail_tile.h"
#include "modes/tile_icon.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include <thread>
#include <vector>

Q_DECLARE_METATYPE(QIcon::Mode)

namespace {

// A picture with detail in every channel, so that a lossy or shifted copy shows.
QImage gradient(QSize size, QImage::Format format)
{
    QImage picture(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x * y) % 256, x < 20 ? 0 : 255));
    }
    return picture;
}

QImage picture(const QString& which)
{
    if (which == "image tile")
        return makeThumbnailTile(gradient(QSize(3000, 2000), QImage::Format_RGB32), ThumbnailList::Image);
    if (which == "page tile")
        return makeThumbnailTile(gradient(QSize(2000, 3000), QImage::Format_RGB32), ThumbnailList::Pdf);
    // An inserted photo with transparency, no larger than a page tile.
    return gradient(QSize(225, 150), QImage::Format_ARGB32);
}

QImage painted(const QIcon& icon, QSize box, QIcon::Mode mode)
{
    QImage canvas(box, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(QPoint(0, 0), box), Qt::AlignCenter, mode);
    painter.end();
    return canvas;
}

} // namespace

// The lists keep their entries' pictures compressed; what they show and
// hand out must not differ from the plain icon of the same picture.
class TestTileIcon : public QObject
{
    Q_OBJECT

private slots:
    // The pictures' spill file lives in a temporary folder of this test's own.
    void initTestCase()
    {
        QVERIFY(spillFolder.isValid());
        qputenv("TMPDIR", QFile::encodeName(spillFolder.path()));
    }

    void drawsAsThePlainIcon_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QIcon::Mode>("mode");
        for (const char* which : {"image tile", "page tile", "photo with transparency"}) {
            // The lists' icon box, the picture's own size, a larger box.
            for (QSize box : {QSize(150, 150), picture(which).size(), QSize(400, 300)}) {
                for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Disabled}) {
                    QTest::addRow("%s in %dx%d, mode %d", which, box.width(), box.height(), int(mode))
                        << which << box << mode;
                }
            }
        }
    }

    void drawsAsThePlainIcon()
    {
        QFETCH(QString, which);
        QFETCH(QSize, box);
        QFETCH(QIcon::Mode, mode);
        const QImage source = picture(which);
        const QIcon plain(QPixmap::fromImage(source));
        const QIcon compressed = compressedPictureIcon(source);

        QCOMPARE(compressed.availableSizes(), QList<QSize>{source.size()});
        QCOMPARE(compressed.actualSize(box, mode), plain.actualSize(box, mode));
        // Asked twice: the second comes from the pixmap cache.
        for (int ask = 0; ask < 2; ++ask) {
            QCOMPARE(compressed.pixmap(box, mode).toImage(), plain.pixmap(box, mode).toImage());
            QCOMPARE(painted(compressed, box, mode), painted(plain, box, mode));
        }
    }

    void twoPicturesNeverShareACachedPixmap()
    {
        const QImage first = picture("image tile");
        const QImage second = first.mirrored(true, false);
        const QIcon a = compressedPictureIcon(first);
        const QIcon b = compressedPictureIcon(second);
        QCOMPARE(a.pixmap(QSize(150, 150)).toImage(),
                 QIcon(QPixmap::fromImage(first)).pixmap(150, 150).toImage());
        QCOMPARE(b.pixmap(QSize(150, 150)).toImage(),
                 QIcon(QPixmap::fromImage(second)).pixmap(150, 150).toImage());
    }

    // The decode threads spill while the interface thread reads back.
    void spilledBytesReadBackWholeFromAnyThread()
    {
        const int threads = 8;
        const int each = 100;
        std::vector<std::vector<SpilledBytes>> stored(threads);
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            writers.emplace_back([t, &stored] {
                for (int i = 0; i < each; ++i) {
                    stored[t].push_back(spillBytes(QByteArray(1 + (t * each + i) % 5000, char('a' + t))));
                    readSpilledBytes(stored[t].front());
                }
            });
        }
        for (auto& w : writers) {
            w.join();
        }
        for (int t = 0; t < threads; ++t) {
            for (int i = 0; i < each; ++i) {
                QVERIFY(stored[t][i].offset >= 0);
                QCOMPARE(readSpilledBytes(stored[t][i]),
                         QByteArray(1 + (t * each + i) % 5000, char('a' + t)));
            }
        }
        QVERIFY(readSpilledBytes(SpilledBytes{}).isEmpty());
        // Nothing by name in the temporary folder, so a killed run leaves nothing there.
        QVERIFY(QDir(spillFolder.path()).isEmpty());
        QVERIFY(readSpilledBytes(SpilledBytes{stored[0][0].offset, 1 << 30}).isEmpty());
    }

    void nullPictureGivesNullIcon() { QVERIFY(compressedPictureIcon(QImage()).isNull()); }

private:
    QTemporaryDir spillFolder;
};

CALMERIX_TEST_MAIN(TestTileIcon, QApplication)
#include "tst_tile_icon.moc"
