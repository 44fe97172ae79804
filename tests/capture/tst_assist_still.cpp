// SPDX-License-Identifier: GPL-3.0-or-later
// The assist camera's own still, written and read back: each format, the grey
// and black-and-white colour modes, and a taken name that must stay intact.

#include "capture/assist_capture.h"
#include "support/pdf_probe.h"
#include "support/test_main.h"

#include <QDir>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// A blue-green card with a dark mark, 320x240.
cv::Mat card()
{
    // Scalars are in BGR order: blue 160, green 130, red 20. The mark below covers columns 100 to
    // 159 and rows 80 to 119, which is why the tests sample inside and outside that box.
    cv::Mat picture(240, 320, CV_8UC3, cv::Scalar(160, 130, 20));
    picture(cv::Rect(100, 80, 60, 40)).setTo(cv::Scalar(30, 30, 30));
    return picture;
}

QByteArray contentOf(const QString& path)
{
    // A file that cannot be opened gives the same empty array as an empty one, so compare the
    // result only with content that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestAssistStill : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function and each data row, so a colorMode set by one row does not
    // reach the next. The folder is not emptied, so each test has to use file names of its own.
    void init()
    {
        QVERIFY(folder.isValid());
        options = StillOptions{};
    }

    void formatsAndColourModes_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channels");
        // The -1 in the colour rows is a placeholder: those rows return before the grey level is
        // compared.
        QTest::addColumn<int>("paper");          // grey level of the card
        QTest::addColumn<bool>("blackAndWhite"); // nothing but 0 and 255
        // BT.601 grey of the card (R 20, G 130, B 160) is 100.
        QTest::newRow("jpg original") << "jpg" << 0 << 3 << -1 << false;
        QTest::newRow("png gray") << "png" << 1 << 1 << 100 << false;
        QTest::newRow("png binarised") << "png" << 2 << 1 << 255 << true;
        QTest::newRow("bmp optimised stays colour") << "bmp" << 3 << 3 << -1 << false;
        QTest::newRow("tif gray") << "tif" << 1 << 1 << 100 << false;
        QTest::newRow("jpg binarised") << "jpg" << 2 << 1 << 255 << false; // JPEG blurs the edges
    }
    void formatsAndColourModes()
    {
        QFETCH(QString, ext);
        QFETCH(int, mode);
        QFETCH(int, channels);
        QFETCH(int, paper);
        QFETCH(bool, blackAndWhite);
        options.colorMode = mode;
        // Mode and extension both go into the name, for example assist-1-png.png. Two rows sharing
        // a name would make the later one get a free name and fail the comparison of written with
        // path.
        const QString path = folder.filePath(QString("assist-%1-%2.%3").arg(mode).arg(ext, ext));
        std::string written;
        QCOMPARE(SaveCamTwoImage(path.toStdString(), card(), options, &written), 0);
        QCOMPARE(QString::fromStdString(written), path);

        // IMREAD_UNCHANGED keeps the stored channel count; the default flag would expand a grey
        // file to three channels and hide what was written.
        const cv::Mat back = cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(back.cols, 320);
        QCOMPARE(back.rows, 240);
        QCOMPARE(back.channels(), channels);
        if (channels == 3) {
            // Inside this branch paper is the pixel read back, in BGR order, and hides the fetched
            // grey level: index 0 is blue, near 160, and index 2 is red, near 20.
            const cv::Vec3b paper = back.at<cv::Vec3b>(20, 20);
            QVERIFY2(paper[0] > 140 && paper[2] < 40, "the card keeps its colour");
            return;
        }
        // Mat::at takes row, then column: this is x 130, y 100, the middle of the mark, while (20,
        // 20) lies on the plain card.
        QVERIFY2(back.at<uchar>(100, 130) < 60, "the mark is dark");
        // The margin of 2 absorbs rounding and JPEG loss: 0.299 * 20 + 0.587 * 130 + 0.114 * 160
        // is about 100.5.
        QVERIFY(qAbs(int(back.at<uchar>(20, 20)) - paper) <= 2);
        if (blackAndWhite) {
            // Each comparison gives a 0 or 255 mask, so their conjunction marks the pixels that
            // are neither black nor white.
            QCOMPARE(cv::countNonZero((back != 0) & (back != 255)), 0);
        }
    }

    void pdfHoldsOnePageOfTheFrame()
    {
        const QString path = folder.filePath("assist.pdf");
        std::string written;
        QCOMPARE(SaveCamTwoImage(path.toStdString(), card(), options, &written), 0);
        QCOMPARE(pdfPageCount(path), 1);
        const QVector<PdfImageInfo> images = pdfImages(path);
        QCOMPARE(images.size(), 1);
        QCOMPARE(QSize(images[0].width, images[0].height), QSize(320, 240));
    }

    void takenNameGetsAFreeName()
    {
        const QString path = folder.filePath("Shot8.png");
        QFile taken(path);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.write("the user's file");
        taken.close();
        // The call must succeed under another name and report it through written; callers cannot
        // assume that the path they asked for is the one used.
        std::string written;
        QCOMPARE(SaveCamTwoImage(path.toStdString(), card(), options, &written), 0);
        QCOMPARE(QString::fromStdString(written), folder.filePath("Shot8 (2).png"));
        QCOMPARE(contentOf(path), QByteArray("the user's file"));
        QCOMPARE(cv::imread(written).cols, 320);
    }

    void nothingToWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("emptyPicture");
        QTest::addColumn<int>("why");
        QTest::newRow("no picture") << "none.jpg" << true << int(CaptureFailure::Encoder);
        QTest::newRow("no format of that name") << "none.xyz" << false << int(CaptureFailure::Encoder);
        QTest::newRow("missing folder") << "missing/none.jpg" << false << int(CaptureFailure::Folder);
        QTest::newRow("missing folder, pdf") << "missing/none.pdf" << false << int(CaptureFailure::Folder);
    }
    void nothingToWrite()
    {
        QFETCH(QString, name);
        QFETCH(bool, emptyPicture);
        QFETCH(int, why);
        const QString path = folder.filePath(name);
        // Starts filled so that the check below proves a failed save clears the name instead of
        // leaving an old one.
        std::string written = "stale";
        FailureReport failure;
        QCOMPARE(SaveCamTwoImage(path.toStdString(), emptyPicture ? cv::Mat() : card(), options, &written,
                                 &failure),
                 -1);
        QVERIFY(written.empty());
        QCOMPARE(int(failure.kind), why);
        QVERIFY(!QFile::exists(path));
        // Hidden files are listed too, so a leftover temporary with "none" in its name would show.
        // The filter skips what other tests left in the shared folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).filter("none"), QStringList());
    }

private:
    QTemporaryDir folder;
    StillOptions options;
};

CALMERIX_TEST_MAIN(TestAssistStill, QCoreApplication)
#include "tst_assist_still.moc"
