// SPDX-License-Identifier: GPL-3.0-or-later
// Writing picture files into one PDF: pages in list order, files the writer
// cannot place left out, existing files never replaced. The documents are
// read back with poppler's pdfinfo and pdfimages.

#include "bad_pictures.h"
#include "capture/pdf_writer.h"
#include "modes/pdf_export.h"
#include "pdf_pages.h"
#include "support/test_main.h"
#include "write_file.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <future>

namespace {

// The folder is made on demand and nothing in this class empties it, so files of earlier tests
// stay. A new test needs names that do not clash, and must not create gone.jpg or missing.jpg,
// which others expect to be absent.
QString folder()
{
    const QString path = privateDocuments() + "/Image";
    QDir().mkpath(path);
    return path;
}

// A page picture with a size that tells it apart from the others.
QString writePicture(const QString& name, int width, int height)
{
    const QString path = folder() + "/" + name;
    // cv::Mat takes rows before columns, hence height first. imwrite picks the format from the
    // extension in name, so the same helper makes JPEG, PNG, BMP and TIFF files.
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(240, 240, 240));
    cv::rectangle(picture, cv::Rect(width / 4, height / 4, width / 2, height / 2), cv::Scalar(30, 60, 200),
                  -1);
    if (!cv::imwrite(path.toStdString(), picture))
        qFatal("cannot write %s", qPrintable(path));
    // The path is returned so that a test can put it straight into its page list.
    return path;
}

QString writeBytes(const QString& name, const QByteArray& bytes)
{
    return writeFile(folder() + "/" + name, bytes);
}

// The first keep bytes of source (half of it when keep is negative).
QString truncatedCopy(const QString& source, const QString& name, int keep = -1)
{
    QFile file(source);
    file.open(QIODevice::ReadOnly);
    // With the default keep, a file of 5000 bytes is cut to 2500. A keep of 0 gives an empty file,
    // and one beyond the size gives a full copy.
    return writeBytes(name, file.readAll().left(keep < 0 ? int(file.size() / 2) : keep));
}

// "page:WxH:encoding" of every embedded image, from pdfimages -list.
QStringList embeddedImages(const QString& pdf)
{
    // Joining page, size and encoding into one string lets a single list comparison check the
    // order, the number and the kind of images.
    QStringList images;
    for (const PdfImageInfo& i : pdfImages(pdf))
        images << QString("%1:%2x%3:%4").arg(i.page).arg(i.width).arg(i.height).arg(i.encoding);
    return images;
}

} // namespace

// The tests make their own input files, run the export or the placing check, and then look at the
// finished document through outside tools rather than trust the result fields alone. pdfinfo and
// pdfimages must therefore be installed. Qt Test pairs canPlace with canPlace_data by name, so
// rename them together.
class TestPdfExport : public QObject
{
    Q_OBJECT

private slots:
    void pagesInListOrder();
    void pngPageIsCompressedAndExact();
    void canPlace_data();
    void canPlace();
    void unplaceableEntriesAreSkipped();
    void noPageNoDocument();
    void takenNameIsNeverReplaced();
    void exportBesideAStillInPdfFormat();
    void progressEndsFullWithPagesLeftOut();
    void cancelledExportWritesNothing();
};

void TestPdfExport::pagesInListOrder()
{
    // Three different sizes make any swap of pages visible in the size lists below.
    const QStringList pages{writePicture("order1.jpg", 320, 200), writePicture("order2.jpg", 200, 320),
                            writePicture("order3.jpg", 400, 100)};
    const QString target = folder() + "/order.pdf";
    const PdfExportResult r = writePagesToPdf(target, pages);
    QVERIFY(r.started);
    QVERIFY(r.written);
    QCOMPARE(r.pages, 3);
    QCOMPARE(r.path, target);
    QCOMPARE(pdfPageCount(target), 3);
    QCOMPARE(pageSizes(target), QStringList({"320x200", "200x320", "400x100"}));
    // The JPEG files are embedded as they are.
    QCOMPARE(embeddedImages(target), QStringList({"1:320x200:jpeg", "2:200x320:jpeg", "3:400x100:jpeg"}));
    // Byte for byte: compression leaves JPEG data alone.
    const QStringList extracted = extractJpegs(target, folder() + "/order-extracted");
    // The count is checked first because the loop indexes extracted by page number.
    QCOMPARE(extracted.size(), pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        QFile original(pages[i]);
        QFile embedded(extracted[i]);
        QVERIFY(original.open(QIODevice::ReadOnly) && embedded.open(QIODevice::ReadOnly));
        // QVERIFY2 names the page that differs, where QCOMPARE would print parts of two binary
        // files.
        QVERIFY2(original.readAll() == embedded.readAll(), qPrintable(pages[i]));
    }
}

void TestPdfExport::pngPageIsCompressedAndExact()
{
    // Bands and a gradient: lossless content that deflates well.
    QImage picture(900, 600, QImage::Format_RGB888);
    // Rows fall into bands of 40, 15 in all: even bands are flat, odd ones run through x % 256.
    // Row 39 is flat and row 40 starts the first gradient, so a wrong pixel or shifted row would
    // show.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, (y / 40) % 2 ? qRgb(x % 256, 40, 200) : qRgb(250, 250, 250));
    const QString png = folder() + "/lossless.png";
    QVERIFY(picture.save(png));
    const QString target = folder() + "/lossless.pdf";
    QVERIFY(writePagesToPdf(target, {png}).written);

    // Raw, the page would take 900 * 600 * 3 = 1.6 MB.
    QVERIFY2(QFileInfo(target).size() < 900 * 600 * 3 / 10,
             qPrintable(QString::number(QFileInfo(target).size())));
    // pdfimages does not create the target folder, so it has to exist before the tool runs.
    const QString out = folder() + "/lossless-extracted";
    QDir().mkpath(out);
    // The tool adds a running number to the prefix, starting at 000, which is where img-000.png
    // below comes from.
    runTool("pdfimages", {"-png", target, out + "/img"});
    const QImage embedded(out + "/img-000.png");
    // The extracted file may load in another pixel format; converting it to that of picture leaves
    // only the pixels to differ.
    QCOMPARE(embedded.convertToFormat(QImage::Format_RGB888), picture);
}

void TestPdfExport::canPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("placeable");

    // These two files are also the sources for rows further down, which cut them short or store
    // them under another name, so they are written first.
    const QString png = writePicture("good.png", 120, 80);
    const QString jpeg = writePicture("good.jpg", 120, 80);
    QTest::newRow("jpeg") << jpeg << true;
    QTest::newRow("png") << png << true;
    QTest::newRow("bmp") << writePicture("good.bmp", 120, 80) << false;
    QTest::newRow("tif") << writePicture("good.tif", 120, 80) << false;
    QTest::newRow("upper-case JPG") << writePicture("upper.JPG", 120, 80) << true;
    QTest::newRow("jpeg") << writePicture("long.jpeg", 120, 80) << true;
    QTest::newRow("upper-case PNG") << writePicture("upper.PNG", 120, 80) << true;
    // The extension alone must not be enough: this row and the empty file carry a fitting name
    // with no picture behind it.
    QTest::newRow("text named jpg") << writeBytes("text.jpg", "not a picture at all") << false;
    QTest::newRow("empty jpg") << writeBytes("empty.jpg", QByteArray()) << false;
    QTest::newRow("truncated png") << truncatedCopy(png, "truncated.png") << false;
    // Here 100 bytes are kept instead of half, so that the cut falls in the header and not in the
    // picture data.
    QTest::newRow("jpg cut inside its header") << truncatedCopy(jpeg, "truncated.jpg", 100) << false;
    // libharu reads only the header of these: they would become grey or
    // half pages, or be decoded for seconds.
    QTest::newRow("jpg cut inside its data") << writeBytes("cut.jpg", truncatedJpeg(0.6)) << false;
    // This is the counterpart of the row above: it shows that the cut, and not the picture itself,
    // causes the refusal.
    QTest::newRow("jpg whole (the same picture)") << writeBytes("uncut.jpg", truncatedJpeg(1.0)) << true;
    // The size stands only in the header. Decoded at three bytes a pixel it would take 60000 *
    // 60000 * 3 bytes, about 10.8 GB, so the answer has to come from the declared size.
    QTest::newRow("jpg declaring 60000x60000")
        << writeBytes("huge.jpg", jpegDeclaring(QSize(60000, 60000))) << false;
    QTest::newRow("png declaring 20000x20000")
        << writeBytes("huge.png", pngDeclaring(QSize(20000, 20000))) << false;
    // PNG content is placeable under its own name, so it is the mismatch with the .jpg extension
    // that gets this file refused.
    QTest::newRow("png content named jpg")
        << writeBytes("png.jpg", encodedPicture(QImage(png), "PNG")) << false;
    // At 15000 * 4 = 60000 pixels the picture is tiny, so its width alone decides.
    QTest::newRow("png wider than a page can be") << writePicture("wide.png", 15000, 4) << false;
    // The same kind of picture as in the next two rows, but with only 60000 pixels; it shows that
    // they are refused for their size and not for their format.
    QTest::newRow("black png, small") << writeBytes("black.png", blackGreyPng(QSize(300, 200))) << true;
    // 1.8 MB that would decode to a gigabyte: refused before it is decoded.
    QTest::newRow("black png of 16000x16000")
        << writeBytes("black-huge.png", blackGreyPng(QSize(16000, 16000))) << false;
    // The side of 12000 is shorter than the 15000 refused above for its width; here the 144
    // million pixels are too many.
    QTest::newRow("black png of 12000x12000, a page over the decode budget")
        << writeBytes("black-large.png", blackGreyPng(QSize(12000, 12000))) << false;
    QTest::newRow("missing") << folder() + "/missing.jpg" << false;
    // The path exists and ends in .jpg but is a folder, so a check that only asks whether the path
    // exists would let it through. The lambda creates it while the row is built.
    QTest::newRow("folder named jpg") << [] {
        QDir().mkpath(folder() + "/dir.jpg");
        return folder() + "/dir.jpg";
    }() << false;
}

void TestPdfExport::canPlace()
{
    QFETCH(QString, path);
    QFETCH(bool, placeable);
    QCOMPARE(pdfCanPlacePage(path), placeable);
}

void TestPdfExport::unplaceableEntriesAreSkipped()
{
    // Written ahead of the list because it serves twice, as a good page and as the source of
    // half.png.
    const QString png = writePicture("mixed2.png", 150, 90);
    // Only indexes 0, 4 and 10 can be placed, with bad entries between them, so a writer that
    // stops at the first failure would lose pages. broken.jpg begins with the JPEG start bytes ff
    // d8, which a look at the first two bytes would accept.
    const QStringList pages{writePicture("mixed1.jpg", 160, 100),
                            writeBytes("broken.jpg", "\xff\xd8 garbage that is no JPEG"),
                            writePicture("mixed.bmp", 90, 90),
                            folder() + "/gone.jpg",
                            png,
                            truncatedCopy(png, "half.png"),
                            truncatedCopy(writePicture("whole.jpg", 130, 130), "header.jpg", 100),
                            writeBytes("cut.jpg", truncatedJpeg()),
                            writeBytes("huge.jpg", jpegDeclaring(QSize(60000, 60000))),
                            writeBytes("huge-black.png", blackGreyPng(QSize(16000, 16000))),
                            writePicture("mixed3.jpg", 110, 170)};
    const QString target = folder() + "/mixed.pdf";
    const PdfExportResult r = writePagesToPdf(target, pages);
    QVERIFY(r.written);
    // Eleven entries go in: 3 become pages and the other 8 must be in skipped.
    QCOMPARE(r.pages, 3);
    // Every entry left out is named, in list order, so that the export can
    // say which.
    QCOMPARE(r.skipped,
             QStringList({pages[1], pages[2], pages[3], pages[5], pages[6], pages[7], pages[8], pages[9]}));
    QCOMPARE(pdfPageCount(target), 3);
    QCOMPARE(pageSizes(target), QStringList({"160x100", "150x90", "110x170"}));
}

void TestPdfExport::noPageNoDocument()
{
    // A PDF without pages is invalid; none is written, and that is no failure
    // to start.
    const QString target = folder() + "/nopage.pdf";
    // An empty list and a list without one usable file must end the same way.
    for (const QStringList& pages :
         {QStringList(), QStringList({folder() + "/gone.jpg", writePicture("only.bmp", 50, 50),
                                      writeBytes("bad.jpg", "no JPEG")})}) {
        const PdfExportResult r = writePagesToPdf(target, pages);
        // started tells the two outcomes apart: the export ran properly but had nothing to write.
        QVERIFY(r.started);
        QVERIFY(!r.written);
        QCOMPARE(r.pages, 0);
        QVERIFY(!QFileInfo::exists(target));
    }
}

void TestPdfExport::takenNameIsNeverReplaced()
{
    const QString target = writeBytes("taken.pdf", "the user's own file");
    const PdfExportResult r = writePagesToPdf(target, {writePicture("taken1.jpg", 100, 100)});
    QVERIFY(r.written);
    // The document goes under another name in the same folder, so a caller has to use r.path and
    // not the name it asked for.
    QVERIFY(r.path != target);
    QCOMPARE(QFileInfo(r.path).absolutePath(), folder());
    QCOMPARE(pdfPageCount(r.path), 1);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own file"));
}

void TestPdfExport::exportBesideAStillInPdfFormat()
{
    // A list export runs on a thread of its own; a still saved as PDF on the
    // interface thread meanwhile must not mix into its document.
    QStringList pages;
    // Widths run from 200 to 211, so the first and last page sizes show whether the order held.
    for (int i = 0; i < 12; ++i)
        pages << writePicture(QString("many%1.jpg").arg(i), 200 + i, 150);
    const QString target = folder() + "/many.pdf";
    // launch::async forces a separate thread; the default policy could put the work off until
    // get(). The lambda refers to target and pages, which are declared before the future and so
    // outlive it: if a check below returns early, the future's destructor waits for the export
    // first.
    std::future<PdfExportResult> exported =
        std::async(std::launch::async, [&] { return writePagesToPdf(target, pages); });
    QStringList stills;
    for (int i = 0; i < 12; ++i) {
        std::string written;
        // Rows come first again, so still i is 60 + i wide and 90 high, a size that none of the
        // exported pages has.
        const cv::Mat still(90, 60 + i, CV_8UC3, cv::Scalar(20, 200, 20));
        // Every still asks for the same name. From the second on it is taken, so the name really
        // used has to be collected from written.
        const std::string path = folder().toStdString() + "/still.pdf";
        QCOMPARE(TempImgToPdf(path.c_str(), still, &written), 0);
        stills << QString::fromStdString(written);
    }
    // get() waits for the export to finish, so the document is complete before it is read.
    const PdfExportResult r = exported.get();
    QVERIFY(r.written);
    QCOMPARE(pdfPageCount(r.path), 12);
    QCOMPARE(pageSizes(r.path).first(), QString("200x150"));
    QCOMPARE(pageSizes(r.path).last(), QString("211x150"));
    // Comparing with a list of one size proves both that the still is right and that no page of
    // the export slipped into its document.
    for (int i = 0; i < stills.size(); ++i)
        QCOMPARE(pageSizes(stills[i]), QStringList({QString("%1x90").arg(60 + i)}));
}

void TestPdfExport::progressEndsFullWithPagesLeftOut()
{
    // Two of four pages can be placed: the write stage counts those two, and
    // the pages left out count as done, so the steps still end full.
    const QStringList pages{writePicture("count1.jpg", 120, 80), folder() + "/gone.jpg",
                            writeBytes("count-bad.jpg", "no JPEG"), writePicture("count2.jpg", 80, 120)};
    PdfExportProgress progress;
    const PdfExportResult r = writePagesToPdf(folder() + "/count.pdf", pages, std::string(), &progress);
    QVERIFY(r.written);
    QCOMPARE(pageSizes(r.path), QStringList({"120x80", "80x120"}));
    // The state is read after the call has returned, so these are final values and not a glimpse
    // of a running export.
    const PdfExportProgress::State end = progress.state();
    QCOMPARE(end.stage, PdfExportProgress::Writing);
    QCOMPARE(end.page, 2);
    QCOMPARE(end.pages, 2);
    // The steps follow the whole list, two for each of the four entries, while pages counts just
    // the two that were placed. A step missed for a page left out would end below 8.
    QCOMPARE(end.stepsTotal, 8);
    QCOMPARE(end.steps, 8);
}

void TestPdfExport::cancelledExportWritesNothing()
{
    const QString taken = writeBytes("stopped.pdf", "the user's own file");
    // Hidden files are listed too, so that a temporary file with a leading dot would be noticed.
    // The list has to be taken before stopped1.jpg is written.
    const QStringList before = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    PdfExportProgress progress;
    // Set before the call, so the outcome does not depend on how fast the export runs.
    progress.cancel = true;
    const PdfExportResult r =
        writePagesToPdf(taken, {writePicture("stopped1.jpg", 100, 100)}, std::string(), &progress);
    QVERIFY(r.cancelled);
    QVERIFY(!r.written);
    QStringList after = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
    // The page picture was made after the first listing, so it is taken out; anything else that is
    // new makes the comparison fail.
    after.removeOne("stopped1.jpg");
    QCOMPARE(after, before);
    QFile kept(taken);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The list of names would not show changed content, so the bytes of the file that held the
    // name are compared as well.
    QCOMPARE(kept.readAll(), QByteArray("the user's own file"));
}

CALMERIX_TEST_MAIN(TestPdfExport, QGuiApplication)
#include "tst_pdfexport.moc"
