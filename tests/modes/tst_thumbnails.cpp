// SPDX-License-Identifier: GPL-3.0-or-later
// Tile geometry, the path rules of the two thumbnail lists and the checks on
// the declared size of a picture file.

#include "app/option_tables.h"
#include "bad_pictures.h"
#include "modes/picture_file.h"
#include "modes/thumbnail_tile.h"
#include "support/test_main.h"
#include "write_file.h"

#include <QGuiApplication>

// Checks how list tiles are sized, placed and painted, which paths each list takes, and when a
// picture is refused for its declared size. Each pair of slots is a table and its check: the _data
// slot adds columns and rows, and the test runs once per row, fetching the columns by name.
// Expected values are literals, except that the pixel check takes the picture's rectangle from the
// geometry functions, which pictureGeometry pins down first. This declaration lets ThumbnailList
// travel in a table column, so it has to precede the first addColumn that uses it.
Q_DECLARE_METATYPE(ThumbnailList)

namespace {

const QRgb kBackground = qRgb(230, 230, 230);
const QRgb kFrame = qRgb(128, 128, 128);
const QRgb kPicture = qRgb(200, 20, 40);

} // namespace

class TestThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void pictureGeometry_data();
    void pictureGeometry();
    void tilePixels_data();
    void tilePixels();
    void unreadableSourceGivesEmptyFrame();
    void tileSource_data();
    void tileSource();
    void addableExtension_data();
    void addableExtension();
    void pathParts();
    void pixelCap_data();
    void pixelCap();
    void decodedNoLargerThanNeeded_data();
    void decodedNoLargerThanNeeded();
};

void TestThumbnails::pictureGeometry_data()
{
    QTest::addColumn<ThumbnailList>("list");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QPoint>("position");

    const auto image = ThumbnailList::Image;
    const auto pdf = ThumbnailList::Pdf;
    // The image list fits a picture into 216x150, drops fractions and centres it: 3000x2000 gives
    // 216x144, and (150 - 144) / 2 puts it 3 rows down. Columns start at 1, just inside the
    // outline.
    QTest::newRow("image 3:2") << image << QSize(3000, 2000) << QSize(216, 144) << QPoint(1, 3);
    // 2000 * 150 / 3000 = 100 columns; half of the 116 free ones is 58, and the starting column 1
    // makes 59.
    QTest::newRow("image 2:3") << image << QSize(2000, 3000) << QSize(100, 150) << QPoint(59, 0);
    // 216 / 150 is 1.44, where width and height limit the size at once. Just under it height alone
    // does, and 1439 * 150 / 1000 = 215.85 is cut to 215.
    QTest::newRow("image ratio exactly 1.44")
        << image << QSize(1440, 1000) << QSize(216, 150) << QPoint(1, 0);
    QTest::newRow("image just under 1.44") << image << QSize(1439, 1000) << QSize(215, 150) << QPoint(1, 0);
    QTest::newRow("image panorama") << image << QSize(4000, 1000) << QSize(216, 54) << QPoint(1, 48);
    // The page list uses the whole 260x150, so height limits a 3:2 picture here, while width does
    // in the image list. The 35 free columns put it at 35 / 2 = 17.
    QTest::newRow("pdf 3:2 is tall here") << pdf << QSize(3000, 2000) << QSize(225, 150) << QPoint(17, 0);
    QTest::newRow("pdf ratio exactly 260/150") << pdf << QSize(2600, 1500) << QSize(260, 150) << QPoint(0, 0);
    QTest::newRow("pdf panorama") << pdf << QSize(4000, 1000) << QSize(260, 65) << QPoint(0, 42);
    QTest::newRow("pdf portrait") << pdf << QSize(2448, 3264) << QSize(112, 150) << QPoint(74, 0);
    // With nothing to scale the result is the invalid QSize(), not 0x0, and the position is not
    // compared.
    QTest::newRow("empty source") << image << QSize(0, 0) << QSize() << QPoint();
}

void TestThumbnails::pictureGeometry()
{
    QFETCH(ThumbnailList, list);
    QFETCH(QSize, source);
    QFETCH(QSize, scaled);
    QFETCH(QPoint, position);

    QCOMPARE(thumbnailPictureSize(source, list), scaled);
    if (!scaled.isEmpty())
        QCOMPARE(thumbnailPicturePosition(scaled, list), position);
}

void TestThumbnails::tilePixels_data()
{
    QTest::addColumn<ThumbnailList>("list");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("tile");
    QTest::addColumn<QPoint>("frameCorner"); // bottom-right corner of the outline

    // The outline stops short of the tile's edge: in 220x150 it spans columns 0 to 217 and rows 0
    // to 148, which leaves two columns and one row of background. A page tile has one column and
    // one row left.
    QTest::newRow("image wide") << ThumbnailList::Image << QSize(300, 100) << QSize(220, 150)
                                << QPoint(217, 148);
    QTest::newRow("image tall") << ThumbnailList::Image << QSize(100, 300) << QSize(220, 150)
                                << QPoint(217, 148);
    QTest::newRow("pdf wide") << ThumbnailList::Pdf << QSize(300, 100) << QSize(260, 150) << QPoint(258, 148);
    QTest::newRow("pdf tall") << ThumbnailList::Pdf << QSize(100, 300) << QSize(260, 150) << QPoint(258, 148);
}

void TestThumbnails::tilePixels()
{
    QFETCH(ThumbnailList, list);
    QFETCH(QSize, source);
    QFETCH(QSize, tile);
    QFETCH(QPoint, frameCorner);

    QImage picture(source, QImage::Format_RGB32);
    picture.fill(kPicture);
    const QImage t = makeThumbnailTile(picture, list);
    QCOMPARE(t.size(), tile);
    QCOMPARE(t.format(), QImage::Format_RGB32);
    QCOMPARE(thumbnailTileSize(list), tile);

    const QSize scaled = thumbnailPictureSize(source, list);
    const QRect area(thumbnailPicturePosition(scaled, list), scaled);
    // The picture fills exactly its rectangle.
    for (const QPoint& p :
         {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(), area.center()})
        QCOMPARE(t.pixel(p), kPicture);
    // Walks the whole tile, so one stray pixel outside the picture fails. The picture is painted
    // over the outline, hence its rectangle is left out before the outline is tested.
    for (int x = 0; x < t.width(); ++x) {
        for (int y = 0; y < t.height(); ++y) {
            const QPoint p(x, y);
            if (area.contains(p))
                continue;
            // The vertical sides end at the corner's row and the horizontal ones at its column, so
            // a line running on to the tile's edge counts as wrong.
            const bool onFrame = ((x == 0 || x == frameCorner.x()) && y <= frameCorner.y()) ||
                                 ((y == 0 || y == frameCorner.y()) && x <= frameCorner.x());
            QCOMPARE(t.pixel(p), onFrame ? kFrame : kBackground);
        }
    }
}

void TestThumbnails::unreadableSourceGivesEmptyFrame()
{
    // A null picture still gives a full-size tile. The last two points are the empty middle and
    // the tile's own corner, which lies outside the outline.
    const QImage t = makeThumbnailTile(QImage(), ThumbnailList::Image);
    QCOMPARE(t.size(), QSize(220, 150));
    QCOMPARE(t.pixel(0, 0), kFrame);
    QCOMPARE(t.pixel(217, 148), kFrame);
    QCOMPARE(t.pixel(110, 75), kBackground);
    QCOMPARE(t.pixel(219, 149), kBackground);
}

void TestThumbnails::tileSource_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");

    const QString video = kVideoIcon;
    const QString pdf = kPdfIcon;
    QTest::newRow("mov") << "/d/clip.mov" << video;
    QTest::newRow("avi") << "/d/clip.avi" << video;
    QTest::newRow("mp4") << "/d/clip.mp4" << video;
    QTest::newRow("wmv") << "/d/clip.wmv" << video;
    QTest::newRow("upper-case MOV") << "/d/clip.MOV" << video;
    QTest::newRow("pdf") << "/d/doc.pdf" << pdf;
    QTest::newRow("upper-case PDF") << "/d/doc.PDF" << pdf;
    QTest::newRow("jpg") << "/d/page.jpg"
                         << "/d/page.jpg";
}

void TestThumbnails::tileSource()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    QCOMPARE(thumbnailSourceFor(path), source);
}

void TestThumbnails::addableExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("addable");
    QTest::addColumn<bool>("pdfPage");

    // The page list takes JPEG only, under both spellings and whatever the letter case, while the
    // image list takes every row down to the movies.
    QTest::newRow("jpg") << "/d/a.jpg" << true << true;
    QTest::newRow("bmp") << "/d/a.bmp" << true << false;
    QTest::newRow("png") << "/d/a.png" << true << false;
    QTest::newRow("tif") << "/d/a.tif" << true << false;
    QTest::newRow("pdf") << "/d/a.pdf" << true << false;
    QTest::newRow("jpeg") << "/d/a.jpeg" << true << true;
    QTest::newRow("tiff") << "/d/a.tiff" << true << false;
    QTest::newRow("upper-case JPG") << "/d/PHONE_0001.JPG" << true << true;
    QTest::newRow("mixed-case Jpeg") << "/d/a.Jpeg" << true << true;
    QTest::newRow("upper-case TIFF") << "/d/a.TIFF" << true << false;
    QTest::newRow("recording") << "/d/a.mp4" << true << false;
    QTest::newRow("other movie") << "/d/a.WMV" << true << false;
    QTest::newRow("gif") << "/d/a.gif" << false << false;
    // The last three rows hold the right letters in the wrong place: a name without a dot, a dot
    // in the folder's name, and an extension that is not the last one.
    QTest::newRow("no extension") << "/d/jpg" << false << false;
    QTest::newRow("dot in the folder only") << "/d.jpg/a" << false << false;
    QTest::newRow("extension and more") << "/d/a.jpg.txt" << false << false;
}

void TestThumbnails::addableExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, addable);
    QFETCH(bool, pdfPage);
    QCOMPARE(isListFile(path, ThumbnailList::Image), addable);
    QCOMPARE(isListFile(path, ThumbnailList::Pdf), pdfPage);
}

void TestThumbnails::pathParts()
{
    QCOMPARE(fileNameOfPath("/home/u/Image/a b.jpg"), QString("a b.jpg"));
    QCOMPARE(folderOfPath("/home/u/Image/a b.jpg"), QString("/home/u/Image"));
    QCOMPARE(fileNameOfPath("plain.jpg"), QString("plain.jpg"));
    // Without a slash the whole path is the name and the folder is empty; QCOMPARE takes a null
    // and an empty QString as equal.
    QCOMPARE(folderOfPath("plain.jpg"), QString());
}

void TestThumbnails::pixelCap_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("tooLarge");

    // 4096 * 4096 * 16 pixels = 16384 * 16384; a JPEG decodes at a reduced
    // scale up to there, a PNG only whole, within 512 MB at four bytes a
    // pixel: 11585 * 11585.
    QTest::newRow("png within the decode budget") << pngDeclaring(QSize(11585, 11585)) << false;
    // 11585 * 11585 * 4 = 536,848,900 bytes fits in 512 MB, which is 536,870,912; one more row
    // makes 536,895,240.
    QTest::newRow("png one row over the decode budget") << pngDeclaring(QSize(11585, 11586)) << true;
    QTest::newRow("whole black png of 16000x16000") << blackGreyPng(QSize(16000, 16000)) << true;
    QTest::newRow("png at the pixel cap") << pngDeclaring(QSize(16384, 16384)) << true;
    QTest::newRow("png 20000x20000") << pngDeclaring(QSize(20000, 20000)) << true;
    // 3,600,000,000 pixels is more than a 32-bit int holds, so a product taken in int would
    // overflow here.
    QTest::newRow("jpeg 60000x60000") << jpegDeclaring(QSize(60000, 60000)) << true;
    QTest::newRow("jpeg 16384x16384") << jpegDeclaring(QSize(16384, 16384)) << false;
    QTest::newRow("no picture") << QByteArray("text") << false;
}

void TestThumbnails::pixelCap()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, tooLarge);
    // The name has no extension, yet 16384x16384 is refused as PNG and accepted as JPEG, so the
    // kind has to come from the bytes.
    const QString path = writeFile(privateDocuments() + "/declared", bytes);
    QCOMPARE(pictureTooLarge(path), tooLarge);
    if (tooLarge) // never decoded
        QVERIFY(decodePictureToFit(path, QSize(220, 150)).isNull());
}

void TestThumbnails::decodedNoLargerThanNeeded_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("decoded");

    // The scale is the smaller of 220 / 4000 = 0.055 and 150 / 3000 = 0.05, which gives 200x150.
    QTest::newRow("large jpeg") << "large.jpg" << QSize(4000, 3000) << QSize(200, 150);
    QTest::newRow("large png") << "large.png" << QSize(3000, 4000) << QSize(112, 150);
    QTest::newRow("small picture is not enlarged") << "small.png" << QSize(80, 40) << QSize(80, 40);
}

void TestThumbnails::decodedNoLargerThanNeeded()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, decoded);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(kPicture);
    const QString path = privateDocuments() + "/" + name;
    QVERIFY(picture.save(path));
    QCOMPARE(declaredPictureSize(path), size);
    const QImage shown = decodePictureToFit(path, QSize(220, 150));
    // Compared before a pixel is read: a failed decode has another size and ends the test here.
    QCOMPARE(shown.size(), decoded);
    const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
    // JPEG shifts colours a little, so red and green only have to come within 7 of 200 and 20.
    QVERIFY(qAbs(qRed(centre) - qRed(kPicture)) < 8 && qAbs(qGreen(centre) - qGreen(kPicture)) < 8);
}

CALMERIX_TEST_MAIN(TestThumbnails, QGuiApplication)
#include "tst_thumbnails.moc"
