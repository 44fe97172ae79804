/*
 * Checks the code that enlarges a picture file in place, from parsing a "WxH" text to rewriting
 * the file on disk. Pictures are painted in two flat colours, written to a temporary directory,
 * passed to the function under test and read back from the same path. Return codes are checked
 * together with what is left on disk: 0 for an enlarged file, 1 for one kept at its size, -1 for
 * unusable input and -2 for a failed write. Each test makes its own directory, so none depends on
 * another's files.
 */
#include "imaging/enlarge.h"
#include "support/test_main.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A still with a left half of one colour and a right half of another, so
// that a stretched copy can be told from a garbled one.
cv::Mat still(int width, int height)
{
    cv::Mat image(height, width, CV_8UC3, cv::Scalar(40, 90, 200));
    // colRange excludes its end, so at width 400 columns 200 to 399 get the second colour.
    image.colRange(width / 2, width).setTo(cv::Scalar(220, 180, 30));
    return image;
}

// A file that cannot be opened reads as empty bytes, which lets the "no file" row compare equal to
// its empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test calls a slot once per row of the slot with the same name plus "_data"; a renamed pair
// loses its rows.
class TestEnlarge : public QObject
{
    Q_OBJECT

private slots:
    void resolutionText_data();
    void resolutionText();
    void enlargesFile_data();
    void enlargesFile();
    void unreadableFileIsLeftAlone_data();
    void unreadableFileIsLeftAlone();
    void failedWriteKeepsFirstVersion();
};

void TestEnlarge::resolutionText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");

    QTest::newRow("4208x3120") << "4208x3120" << true << 4208 << 3120;
    QTest::newRow("640x480") << "640x480" << true << 640 << 480;
    QTest::newRow("empty") << "" << false << 0 << 0;
    QTest::newRow("no x") << "4208" << false << 0 << 0;
    QTest::newRow("x only") << "x" << false << 0 << 0;
    QTest::newRow("empty height") << "4208x" << false << 0 << 0;
    QTest::newRow("three parts") << "1x2x3" << false << 0 << 0;
    QTest::newRow("words") << "widexhigh" << false << 0 << 0;
    QTest::newRow("zero width") << "0x480" << false << 0 << 0;
    QTest::newRow("negative") << "-640x480" << false << 0 << 0;
    // 99999999999 exceeds the 32-bit int maximum of 2147483647, so it must be rejected, not
    // wrapped.
    QTest::newRow("too large") << "99999999999x480" << false << 0 << 0;
    QTest::newRow("upper-case X") << "640X480" << false << 0 << 0;
}

void TestEnlarge::resolutionText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, width);
    QFETCH(int, height);

    // No valid row expects -1, so a value still at -1 proves the parser did not write to it.
    int w = -1, h = -1;
    QCOMPARE(parseResolutionText(text.toStdString(), w, h), valid);
    if (valid) {
        QCOMPARE(w, width);
        QCOMPARE(h, height);
    } else {
        QCOMPARE(w, -1); // untouched
        QCOMPARE(h, -1);
    }
}

void TestEnlarge::enlargesFile_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QSize>("written");

    QTest::newRow("jpg") << "jpg"
                         << "4208x3120" << 0 << QSize(4208, 3120);
    // A quarter turn swaps the target's sides: 4208x3120 at 90 gives a file 3120 wide and 4208
    // high.
    QTest::newRow("jpg turned 90") << "jpg"
                                   << "4208x3120" << 90 << QSize(3120, 4208);
    QTest::newRow("png turned 270") << "png"
                                    << "3264x2448" << 270 << QSize(2448, 3264);
    QTest::newRow("bmp turned 180") << "bmp"
                                    << "3264x2448" << 180 << QSize(3264, 2448);
    QTest::newRow("tif") << "tif"
                         << "1600x1200" << 0 << QSize(1600, 1200);
    // "Auto" is no WxH text, so the file keeps its 400x300 and the call returns 1.
    QTest::newRow("no size named") << "png"
                                   << "Auto" << 0 << QSize(400, 300);
}

void TestEnlarge::enlargesFile()
{
    QFETCH(QString, extension);
    QFETCH(QString, resolution);
    QFETCH(int, rotation);
    QFETCH(QSize, written);

    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8("Seite-ä.") + extension);
    QVERIFY(cv::imwrite(path.toStdString(), still(400, 300)));

    const int result = enlargeToResolution(path.toStdString(), resolution.toStdString(), rotation);
    QCOMPARE(result, written == QSize(400, 300) ? 1 : 0);

    const cv::Mat back = cv::imread(path.toStdString(), cv::IMREAD_COLOR);
    QCOMPARE(QSize(back.cols, back.rows), written);
    // Stretched, not garbled: the halves keep their colours.
    const cv::Vec3b left = back.at<cv::Vec3b>(back.rows / 2, back.cols / 4);
    // At width 4208 the samples lie at columns 1052 and 3156, far from the seam at 2104. The
    // turned rows expect the same sides, as rotation changes the target size but not the pixels.
    const cv::Vec3b right = back.at<cv::Vec3b>(back.rows / 2, back.cols * 3 / 4);
    // Converted to double first because Vec3b subtraction saturates at 0 and would hide negative
    // differences; the tolerance leaves room for JPEG loss.
    QVERIFY(cv::norm(cv::Vec3d(left[0], left[1], left[2]) - cv::Vec3d(40, 90, 200)) < 12);
    QVERIFY(cv::norm(cv::Vec3d(right[0], right[1], right[2]) - cv::Vec3d(220, 180, 30)) < 12);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // nothing left beside it
}

void TestEnlarge::unreadableFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<int>("width");
    QTest::newRow("no file") << QByteArray() << 800;
    QTest::newRow("not a picture") << QByteArray("this is no JPEG") << 800;
    // Width 0 makes the test write a valid picture despite the empty content, so only the size can
    // cause the refusal.
    QTest::newRow("zero size asked") << QByteArray() << 0;
}

void TestEnlarge::unreadableFileIsLeftAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(int, width);

    QTemporaryDir dir;
    const QString path = dir.filePath("capture.jpg");
    if (!content.isEmpty()) {
        // The block's end closes the file, flushing the bytes before the resize reads them.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    } else if (width == 0) {
        QVERIFY(cv::imwrite(path.toStdString(), still(40, 30)));
        // Replaces the row's empty content with the encoded bytes, so the checks below expect one
        // unchanged file.
        content = readAll(path);
    }

    QCOMPARE(ImageResizeEx(path.toUtf8().constData(), width, 600), -1);
    QCOMPARE(readAll(path), content);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), content.isEmpty() ? 0 : 1);
}

void TestEnlarge::failedWriteKeepsFirstVersion()
{
    // A PNG under a name no encoder writes: it decodes by content, but the
    // enlarged copy cannot be encoded, and the first version must survive.
    QTemporaryDir dir;
    const QString png = dir.filePath("first.png");
    QVERIFY(cv::imwrite(png.toStdString(), still(64, 48)));
    const QString path = dir.filePath("first.unknown");
    // imwrite picks its encoder by extension, so the picture is saved as .png first and renamed
    // afterwards.
    QVERIFY(QFile::rename(png, path));
    const QByteArray before = readAll(path);

    QCOMPARE(ImageResizeEx(path.toUtf8().constData(), 640, 480), -2);
    QCOMPARE(readAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"first.unknown"});
}

CALMERIX_TEST_MAIN(TestEnlarge, QCoreApplication)
#include "tst_enlarge.moc"
