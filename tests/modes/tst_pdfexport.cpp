// Writing picture files into one PDF: pages in list order, files the writer
// cannot place left out, existing files never replaced. The documents are
// read back with poppler's pdfinfo and pdfimages.

#include "modes/pdf_export.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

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
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(240, 240, 240));
    cv::rectangle(picture, cv::Rect(width / 4, height / 4, width / 2, height / 2), cv::Scalar(30, 60, 200),
                  -1);
    if (!cv::imwrite(path.toStdString(), picture))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString writeBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = folder() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString truncatedCopy(const QString& source, const QString& name)
{
    QFile file(source);
    file.open(QIODevice::ReadOnly);
    return writeBytes(name, file.readAll().left(int(file.size() / 2)));
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression("^Pages:\\s+(\\d+)", QRegularExpression::MultilineOption)
            .match(run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "WxH" of every page, from the page sizes pdfinfo reports (points).
QStringList pageSizes(const QString& pdf)
{
    QStringList sizes;
    const QString out = run("pdfinfo", {"-f", "1", "-l", "1000", pdf});
    auto it = QRegularExpression("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts",
                                 QRegularExpression::MultilineOption)
                  .globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        sizes << QString("%1x%2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()));
    }
    return sizes;
}

// "page:WxH:encoding" of every embedded image, from pdfimages -list.
QStringList embeddedImages(const QString& pdf)
{
    QStringList images;
    const QStringList lines = run("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts);
    for (int i = 2; i < lines.size(); ++i) { // two header lines
        const QStringList f = lines[i].simplified().split(' ');
        if (f.size() > 8)
            images << QString("%1:%2x%3:%4").arg(f[0], f[3], f[4], f[8]);
    }
    return images;
}

} // namespace

class TestPdfExport : public QObject
{
    Q_OBJECT

private slots:
    void pagesInListOrder();
    void canPlace_data();
    void canPlace();
    void unplaceableEntriesAreSkipped();
    void noPageNoDocument();
    void takenNameIsNeverReplaced();
};

void TestPdfExport::pagesInListOrder()
{
    const QStringList pages{writePicture("order1.jpg", 320, 200), writePicture("order2.jpg", 200, 320),
                            writePicture("order3.jpg", 400, 100)};
    const QString target = folder() + "/order.pdf";
    const PdfExportResult r = writePagesToPdf(target, pages);
    QVERIFY(r.started);
    QVERIFY(r.written);
    QCOMPARE(r.pages, 3);
    QCOMPARE(r.path, target);
    QCOMPARE(pageCount(target), 3);
    QCOMPARE(pageSizes(target), QStringList({"320x200", "200x320", "400x100"}));
    // The JPEG files are embedded as they are.
    QCOMPARE(embeddedImages(target), QStringList({"1:320x200:jpeg", "2:200x320:jpeg", "3:400x100:jpeg"}));
}

void TestPdfExport::canPlace_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("placeable");

    const QString png = writePicture("good.png", 120, 80);
    QTest::newRow("jpeg") << writePicture("good.jpg", 120, 80) << true;
    QTest::newRow("png") << png << true;
    QTest::newRow("bmp") << writePicture("good.bmp", 120, 80) << false;
    QTest::newRow("tif") << writePicture("good.tif", 120, 80) << false;
    QTest::newRow("upper-case JPG") << writePicture("upper.JPG", 120, 80) << false;
    QTest::newRow("text named jpg") << writeBytes("text.jpg", "not a picture at all") << false;
    QTest::newRow("empty jpg") << writeBytes("empty.jpg", QByteArray()) << false;
    QTest::newRow("truncated png") << truncatedCopy(png, "truncated.png") << false;
    QTest::newRow("png wider than a page can be") << writePicture("wide.png", 15000, 4) << false;
    QTest::newRow("missing") << folder() + "/missing.jpg" << false;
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
    const QString png = writePicture("mixed2.png", 150, 90);
    const QStringList pages{writePicture("mixed1.jpg", 160, 100),
                            writeBytes("broken.jpg", "\xff\xd8 garbage that is no JPEG"),
                            writePicture("mixed.bmp", 90, 90),
                            folder() + "/gone.jpg",
                            png,
                            truncatedCopy(png, "half.png"),
                            writePicture("mixed3.jpg", 110, 170)};
    const QString target = folder() + "/mixed.pdf";
    const PdfExportResult r = writePagesToPdf(target, pages);
    QVERIFY(r.written);
    QCOMPARE(r.pages, 3);
    QCOMPARE(pageCount(target), 3);
    QCOMPARE(pageSizes(target), QStringList({"160x100", "150x90", "110x170"}));
}

void TestPdfExport::noPageNoDocument()
{
    // A PDF without pages is invalid; none is written, and that is no failure
    // to start.
    const QString target = folder() + "/nopage.pdf";
    for (const QStringList& pages :
         {QStringList(), QStringList({folder() + "/gone.jpg", writePicture("only.bmp", 50, 50),
                                      writeBytes("bad.jpg", "no JPEG")})}) {
        const PdfExportResult r = writePagesToPdf(target, pages);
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
    QVERIFY(r.path != target);
    QCOMPARE(QFileInfo(r.path).absolutePath(), folder());
    QCOMPARE(pageCount(r.path), 1);
    QFile kept(target);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("the user's own file"));
}

CALMERIX_TEST_MAIN(TestPdfExport, QGuiApplication)
#include "tst_pdfexport.moc"
