// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_main.h"

#include "capture/free_name.h"
#include "capture/image_writer.h"
#include "capture/pdf_writer.h"
#include "capture/stale_temporaries.h"
#include "imaging/color_modes.h"
#include "imaging/trimming.h"
#include "still_folder.h"
#include "support/pdf_probe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// A sheet with print on a dark desk: gradients and edges, so that JPEG
// quality shows in the file size.
cv::Mat drawnPage(int w, int h)
{
    // The picture depends on width and height alone, so a test can draw it again and get identical
    // pixels to compare with. Sizes are integers throughout: at 400 by 300 the sheet starts at
    // (50, 37) and measures 300 by 225.
    cv::Mat img(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.at<cv::Vec3b>(y, x) = cv::Vec3b(30 + x * 40 / w, 25 + y * 30 / h, 35);
        }
    }
    cv::rectangle(img, {w / 8, h / 8, w * 3 / 4, h * 3 / 4}, cv::Scalar(235, 240, 245), cv::FILLED);
    // The lower bound of 6 keeps the step from reaching zero on low pictures: a height below 30
    // would give h / 30 = 0 and the loop would never end. At height 300 the step is 10. The right
    // end of each line moves in by 0 to 30 pixels, which gives a ragged margin.
    for (int y = h / 5; y < h * 4 / 5; y += std::max(6, h / 30)) {
        cv::line(img, {w / 5, y}, {w * 4 / 5 - (y % 7) * 5, y}, cv::Scalar(40, 40, 40), 2);
    }
    // Channels are in BGR order, so this disc is red. It gives the picture a strong colour that
    // gray mode or binarisation must visibly change.
    cv::circle(img, {w * 2 / 3, h / 3}, std::max(4, h / 10), cv::Scalar(30, 30, 200), cv::FILLED);
    return img;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // A file that can't be opened reads as empty, so comparing with known non-empty bytes also
    // fails when the file is gone.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // In a helper, QVERIFY marks the test as failed but returns only from the helper; the calling
    // test goes on. The file is closed when f goes out of scope, so the bytes are on disk before
    // the caller's next step.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

std::string u8(const QString& s)
{
    // The result is UTF-8 and is returned by value. Where a test passes u8(...).c_str(), the
    // pointer is valid only until the end of that full expression, so it must not be stored.
    return s.toStdString();
}

} // namespace

// Tests for SaveImage, the pdf_* export calls and the removal of stale temporaries. All of them
// work in one temporary directory; init() and cleanup() run around each data row, so that a row
// starts with default options and doesn't depend on files from the row before. Several tests
// compare the complete folder listing and rely on this.
class TestWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Supplies a process id that belongs to a running process for the rows with {live}. It has
        // to outlast the whole run, since it is started once and not per row.
        liveProcess.start("sleep", {"300"});
        // Until the process has started, processId() returns 0, which would put a wrong number
        // into the file names.
        QVERIFY(liveProcess.waitForStarted());
    }
    void cleanupTestCase()
    {
        liveProcess.kill();
        // Waiting lets the killed child be collected before the QProcess member is destroyed;
        // destroying it while the child still runs makes Qt print a warning.
        liveProcess.waitForFinished();
    }
    void init()
    {
        QVERIFY(dir.isValid());
        folder = dir.path();
        // Tests change jpegQuality, colorMode and trimBlackEdge in place; without a fresh object
        // those values would carry over into the next row.
        options = StillOptions{};
    }
    void cleanup() { emptyFolder(folder); }

    void everyFormatDecodesAtItsSize_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("jpg") << "jpg";
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("png") << "png";
        QTest::newRow("tif") << "tif";
    }
    void everyFormatDecodesAtItsSize()
    {
        QFETCH(QString, ext);
        const QString path = folder + "/still." + ext;
        std::string written;
        // The unequal sides show up swapped width and height. A row of 322 pixels takes 966 bytes,
        // which is not a multiple of 4, so the BMP case also needs row padding.
        QCOMPARE(SaveImage(u8(path), drawnPage(322, 241), false, options, &written), 0);
        QCOMPARE(QString::fromStdString(written), path);
        const cv::Mat back = cv::imread(u8(path), cv::IMREAD_UNCHANGED);
        QCOMPARE(back.cols, 322);
        QCOMPARE(back.rows, 241);
        // The listing must equal exactly this one name, so any other entry it reports beside the
        // still fails the row.
        QCOMPARE(entries(folder), QStringList{"still." + ext});
    }

    void losslessFormatsKeepEveryPixelOfASubPicture_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("bmp") << "bmp";
        QTest::newRow("png") << "png";
        QTest::newRow("tif") << "tif";
    }
    void losslessFormatsKeepEveryPixelOfASubPicture()
    {
        QFETCH(QString, ext);
        const cv::Mat frame = drawnPage(640, 480);
        // The view keeps the step of its parent: 1920 bytes from row to row, of which a row uses
        // only 900. A writer that took the rows as one block would mix in pixels from outside the
        // rectangle.
        const cv::Mat roi = frame(cv::Rect(13, 21, 300, 200)); // rows not contiguous
        // The copy is taken before saving, so a change made to the shared pixels during the save
        // could not slip into the expectation as well.
        const cv::Mat expected = roi.clone();
        const QString path = folder + "/roi." + ext;
        QCOMPARE(SaveImage(u8(path), roi, false, options), 0);
        const cv::Mat back = cv::imread(u8(path), cv::IMREAD_COLOR);
        QCOMPARE(back.size(), expected.size());
        // NORM_INF is the largest difference in any channel of any pixel, so 0 means identical
        // pictures. The size is compared first because cv::norm throws when sizes differ.
        QCOMPARE(cv::norm(back, expected, cv::NORM_INF), 0.0);
    }

    void jpegQualityShowsInSizeBmpIgnoresIt()
    {
        const cv::Mat page = drawnPage(800, 600);
        options.jpegQuality = 10;
        // Copying a cv::Mat shares its pixels; clone() makes sure that all four saves start from
        // the same picture, whatever is done to the argument.
        QCOMPARE(SaveImage(u8(folder + "/q10.jpg"), page.clone(), false, options), 0);
        QCOMPARE(SaveImage(u8(folder + "/q10.bmp"), page.clone(), false, options), 0);
        options.jpegQuality = 100;
        QCOMPARE(SaveImage(u8(folder + "/q100.jpg"), page.clone(), false, options), 0);
        QCOMPARE(SaveImage(u8(folder + "/q100.bmp"), page.clone(), false, options), 0);
        const qint64 small = QFileInfo(folder + "/q10.jpg").size();
        const qint64 large = QFileInfo(folder + "/q100.jpg").size();
        // QFileInfo reports size 0 for a missing file, and 0 * 3 < large would pass, hence the
        // separate check for small > 0.
        QVERIFY2(small > 0 && small * 3 < large, qPrintable(QString("%1 vs %2").arg(small).arg(large)));
        QCOMPARE(fileBytes(folder + "/q10.bmp"), fileBytes(folder + "/q100.bmp"));
    }

    // Which treatments run, in which order, for each combination of options:
    // the written PNG must equal the picture treated by exactly those steps.
    void colourTreatments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("trim");
        QTest::addColumn<bool>("merged");
        // The steps column lists the expected treatments in order, separated by spaces; an empty
        // text means the picture is stored as it came. The merged rows expect neither trimming nor
        // the treatment of mode 3, even when trim is set, while gray and binarisation still apply.
        QTest::addColumn<QString>("steps");
        QTest::newRow("original") << 0 << false << false << "";
        QTest::newRow("original trimmed") << 0 << true << false << "trim";
        QTest::newRow("gray trimmed") << 1 << true << false << "trim gray";
        QTest::newRow("binarised trimmed") << 2 << true << false << "trim bin";
        // Trimming is switched on here yet absent from the steps: in mode 3 the result must match
        // FN_DeleteBackcolor alone.
        QTest::newRow("optimised, trimming not run") << 3 << true << false << "opt";
        QTest::newRow("merged original trimmed") << 0 << true << true << "";
        QTest::newRow("merged gray") << 1 << true << true << "gray";
        QTest::newRow("merged binarised") << 2 << true << true << "bin";
        QTest::newRow("merged optimised") << 3 << false << true << "";
    }
    void colourTreatments()
    {
        QFETCH(int, mode);
        QFETCH(bool, trim);
        QFETCH(bool, merged);
        QFETCH(QString, steps);
        const cv::Mat page = drawnPage(400, 300);
        cv::Mat expected = page.clone();
        // SkipEmptyParts matters for the rows without steps: splitting an empty text then yields
        // nothing and expected stays the untouched page. The functions below change their argument
        // in place, so each step works on the result of the one before.
        for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step == "trim") {
                FN_DeleteBlackEdge(expected);
            } else if (step == "opt") {
                FN_DeleteBackcolor(expected);
            } else if (step == "gray") {
                applyGrayMode(expected);
            } else if (step == "bin") {
                applyBinarization(expected);
            }
        }
        options.colorMode = mode;
        options.trimBlackEdge = trim;
        const QString path = folder + "/treated.png";
        QCOMPARE(SaveImage(u8(path), page.clone(), merged, options), 0);
        const cv::Mat back = cv::imread(u8(path), cv::IMREAD_COLOR);
        // Trimming may change the dimensions, so the size is part of the result. PNG is lossless,
        // which allows the comparison to demand equal pixels.
        QCOMPARE(back.size(), expected.size());
        QCOMPARE(cv::norm(back, expected, cv::NORM_INF), 0.0);
    }

    // Gray and binarised stills are stored with one channel and must look
    // exactly like the same picture stored in colour; other stills keep three.
    // A PDF still is checked through its embedded JPEG and its rendered page.
    void channelsPerFormatAndMode_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("channels");
        // Five formats with four modes each give 20 rows. Only modes 1 and 2 expect a single
        // channel.
        for (const char* ext : {"jpg", "png", "tif", "bmp", "pdf"}) {
            QTest::addRow("%s original", ext) << ext << 0 << 3;
            QTest::addRow("%s gray", ext) << ext << 1 << 1;
            QTest::addRow("%s binarised", ext) << ext << 2 << 1;
            QTest::addRow("%s optimised", ext) << ext << 3 << 3;
        }
    }
    void channelsPerFormatAndMode()
    {
        QFETCH(QString, ext);
        QFETCH(int, mode);
        QFETCH(int, channels);
        // Odd sizes: padded BMP rows, JPEG blocks and chroma cut at the edge.
        const cv::Mat page = drawnPage(323, 241);
        cv::Mat treated = page.clone();
        if (mode == 1) {
            applyGrayMode(treated);
        } else if (mode == 2) {
            applyBinarization(treated);
        } else if (mode == 3) {
            FN_DeleteBackcolor(treated);
        }
        // A PDF can't be produced by imencode, so its reference is made as a JPEG, the form in
        // which the picture is embedded.
        const bool pdf = ext == "pdf";
        std::vector<unsigned char> colourFile;
        QVERIFY(cv::imencode(pdf ? ".jpg" : "." + u8(ext), treated, colourFile,
                             {cv::IMWRITE_JPEG_QUALITY, options.jpegQuality}));
        // The reference goes through the same format and quality as the still. For JPEG this is
        // essential: comparing with the treated picture itself would report the encoder's losses
        // as errors.
        const cv::Mat expected = cv::imdecode(colourFile, cv::IMREAD_COLOR);

        options.colorMode = mode;
        const QString path = folder + "/still." + ext;
        QCOMPARE(SaveImage(u8(path), page.clone(), false, options), 0);
        QString picture = path;
        if (pdf) {
            const QStringList jpegs = extractJpegs(path, folder + "/embedded");
            // Checked before the access below, since jpegs[0] on an empty list would be out of
            // range.
            QCOMPARE(jpegs.size(), 1);
            picture = jpegs[0];
            // The rendered page equals that of the same picture placed in colour.
            const QString colourPdf = folder + "/colour.pdf";
            QCOMPARE(TempImgToPdf(u8(colourPdf).c_str(), treated, nullptr, {}, options.jpegQuality), 0);
            // At 72 dpi one PDF point becomes one pixel, so a page sized one point per pixel
            // renders at the picture's own dimensions. With -singlefile the output is named
            // exactly shown.ppm, without a page number.
            runTool("pdftoppm", {"-r", "72", "-singlefile", path, folder + "/shown"});
            runTool("pdftoppm", {"-r", "72", "-singlefile", colourPdf, folder + "/colour"});
            const cv::Mat shown = cv::imread(u8(folder + "/shown.ppm"), cv::IMREAD_COLOR);
            const cv::Mat colourShown = cv::imread(u8(folder + "/colour.ppm"), cv::IMREAD_COLOR);
            QCOMPARE(shown.size(), expected.size());
            QCOMPARE(colourShown.size(), expected.size());
            // The two renderings are compared with each other and not with expected, because the
            // renderer may decode a JPEG with slightly different rounding than OpenCV. Both pages
            // go through the same renderer.
            QCOMPARE(cv::norm(shown, colourShown, cv::NORM_INF), 0.0);
        }
        // IMREAD_UNCHANGED keeps the stored channel count, which is what is tested here. The next
        // read uses IMREAD_COLOR, which expands one channel to three so that the pixels can be
        // compared with the colour reference.
        QCOMPARE(cv::imread(u8(picture), cv::IMREAD_UNCHANGED).channels(), channels);
        const cv::Mat back = cv::imread(u8(picture), cv::IMREAD_COLOR);
        QCOMPARE(back.size(), expected.size());
        QCOMPARE(cv::norm(back, expected, cv::NORM_INF), 0.0);

        // Qt, which shows the lists' tiles, reads the same pixels.
        QImage qt(picture);
        QVERIFY(!qt.isNull());
        // A one-channel file loads in a gray or indexed format; converting gives every row three
        // bytes per pixel. Qt's order is RGB, so the OpenCV picture is converted to match.
        qt = qt.convertToFormat(QImage::Format_RGB888);
        cv::Mat rgb;
        cv::cvtColor(back, rgb, cv::COLOR_BGR2RGB);
        // This Mat only wraps the buffer of qt, which must therefore stay alive and unchanged
        // until the comparison. The row length has to be passed because QImage aligns rows to 4
        // bytes: 323 pixels are 969 bytes, stored in 972.
        const cv::Mat qtPixels(qt.height(), qt.width(), CV_8UC3, qt.bits(), size_t(qt.bytesPerLine()));
        QCOMPARE(cv::norm(qtPixels, rgb, cv::NORM_INF), 0.0);
    }

    void takenNameGetsAFreeNameAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("jpg") << "jpg";
        QTest::newRow("pdf") << "pdf";
    }
    void takenNameGetsAFreeNameAndKeepsTheOldFile()
    {
        QFETCH(QString, ext);
        const QString path = folder + "/Invoice." + ext;
        writeBytes(path, "the user's own file");
        // With both the plain name and number 2 taken, the search has to go on to 3; stopping
        // after one attempt would hit this file.
        writeBytes(folder + "/Invoice (2)." + ext, "another one");
        std::string written;
        QCOMPARE(SaveImage(u8(path), drawnPage(200, 100), false, options, &written), 0);
        QCOMPARE(QString::fromStdString(written), folder + "/Invoice (3)." + ext);
        QCOMPARE(fileBytes(path), QByteArray("the user's own file"));
        QCOMPARE(fileBytes(folder + "/Invoice (2)." + ext), QByteArray("another one"));
        // Both existing files hold far fewer than 100 bytes, so the size tells a real picture from
        // a placeholder.
        QVERIFY(QFileInfo(QString::fromStdString(written)).size() > 100);
        QCOMPARE(entries(folder).size(), 3);
    }

    void failedWriteLeavesNothing_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("failure");
        // The where column is relative to the test folder; left empty it means the folder itself.
        // The first two rows of each format fail because of the target's folder, the third because
        // there is nothing to encode, and each must be reported as its own kind.
        for (const char* ext : {"jpg", "png", "tif", "pdf"}) {
            QTest::addRow("missing folder %s", ext)
                << "missing/sub" << ext << false << int(CaptureFailure::Folder);
            QTest::addRow("folder is a file %s", ext)
                << "plainfile" << ext << false << int(CaptureFailure::Folder);
            QTest::addRow("empty picture %s", ext) << "" << ext << true << int(CaptureFailure::Encoder);
        }
    }
    void failedWriteLeavesNothing()
    {
        QFETCH(QString, where);
        QFETCH(QString, ext);
        QFETCH(bool, empty);
        QFETCH(int, failure);
        // Written for every row, though only one kind of row uses it as a folder, so that the
        // expected listing is the same for all.
        writeBytes(folder + "/plainfile", "x");
        const QString target = (where.isEmpty() ? folder : folder + "/" + where) + "/still." + ext;
        // Filled beforehand to prove that a failed save clears the text; starting from an empty
        // string the check below would pass even if it were never touched.
        std::string written = "stale";
        FailureReport why;
        const cv::Mat picture = empty ? cv::Mat(0, 0, CV_8UC3) : drawnPage(120, 80);
        QCOMPARE(SaveImage(u8(target), picture, false, options, &written, &why), -1);
        QVERIFY(written.empty());
        QCOMPARE(int(why.kind), failure);
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(entries(folder), QStringList{"plainfile"});
        QCOMPARE(entries(privateDocuments()), QStringList());
    }

    // The disk fills up in the middle of a file: no partial file, no
    // temporary, and the system's reason in the report.
    void writeCutShortLeavesNothing()
    {
        const QString target = folder + "/big.bmp";
        FailureReport why;
        {
            // The limit is 65,536 bytes, while the pixels of this BMP alone take 640 * 480 * 3 =
            // 921,600, so the write has to stop partway. The inner block confines the limit object
            // to the save, before the checks below run.
            const FileSizeLimit limit(64 * 1024);
            QCOMPARE(SaveImage(u8(target), drawnPage(640, 480), false, options, nullptr, &why), -1);
        }
        QCOMPARE(int(why.kind), int(CaptureFailure::Write));
        QVERIFY2(QString::fromStdString(why.detail).contains("File too large"), why.detail.c_str());
        QCOMPARE(entries(folder), QStringList());
    }

    // What a killed capture leaves is removed at start; a live writer's
    // temporaries and anything that only looks similar stay.
    void staleTemporaries_data()
    {
        QTest::addColumn<QString>("name"); // {dead}, {live}, {own}: process ids
        // True means the file must be gone after removeStaleTemporaries(). The rows fix the
        // accepted form: a leading dot, a numeric process id, six random characters and nothing
        // after .part, in the folder itself or one level below.
        QTest::addColumn<bool>("removed");
        QTest::newRow("writer of a killed capture") << ".calmerix-{dead}-aB3xYz.part" << true;
        QTest::newRow("in a name-as-folder folder") << "Invoices/.calmerix-{dead}-aB3xYz.part" << true;
        // The id is that of the running test, which has written no such file. A leftover can carry
        // it because the system reuses process ids, so a match with the own id counts as stale.
        QTest::newRow("an earlier process of ours") << ".calmerix-{own}-aB3xYz.part" << true;
        QTest::newRow("writer still running") << ".calmerix-{live}-aB3xYz.part" << false;
        // Enlarged stills are encoded once, with no temporary of their own: a
        // file of that old form is the user's (a code may have named it).
        QTest::newRow("old enlargement form") << ".0.enlarging-{dead}-0.jpg" << false;
        QTest::newRow("a code's name of that form") << "x.enlarging-{dead}-1.jpg" << false;
        QTest::newRow("two folders down") << "a/b/.calmerix-{dead}-aB3xYz.part" << false;
        QTest::newRow("user's still") << "0.jpg" << false;
        QTest::newRow("not hidden") << "calmerix-{dead}-aB3xYz.part" << false;
        QTest::newRow("no process id") << ".calmerix-x-aB3xYz.part" << false;
        QTest::newRow("user's part file") << "notes.part" << false;
        QTest::newRow("longer random part") << ".calmerix-{dead}-aB3xYz9.part" << false;
        QTest::newRow("something after part") << ".calmerix-{dead}-aB3xYz.part.bak" << false;
        // The trailing slash tells the test to create a folder instead of a file. The name alone
        // would qualify, so this row shows that only files are removed.
        QTest::newRow("a folder of that name") << ".calmerix-{dead}-aB3xYz.part/" << false;
    }
    void staleTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        // Process ids are known only at run time, so the rows carry placeholders. Names without
        // one pass through unchanged.
        name.replace("{dead}", QString::number(endedProcessId()))
            .replace("{live}", QString::number(liveProcess.processId()))
            .replace("{own}", QString::number(QCoreApplication::applicationPid()));
        const QString path = folder + "/" + name;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (name.endsWith('/')) {
            QVERIFY(QDir().mkpath(path));
        } else {
            writeBytes(path, "partial");
        }
        const QString still = folder + "/kept.jpg";
        writeBytes(still, "user's");
        const QStringList gone = removeStaleTemporaries(folder);
        QCOMPARE(QFileInfo::exists(path), !removed);
        // The returned list must name exactly what was deleted, with its full path, and be empty
        // when nothing was.
        QCOMPARE(gone, removed ? QStringList{path} : QStringList());
        QCOMPARE(fileBytes(still), QByteArray("user's"));
    }

    // A link with a temporary's name is the user's: neither it nor its target goes.
    void linkNamedLikeATemporaryStays()
    {
        const QString target = folder + "/scan.jpg";
        writeBytes(target, "user's");
        // The id belongs to an ended process, so a plain file of this name would be removed, as in
        // the first row of staleTemporaries. Being a link is the only difference.
        const QString link = folder + QString("/.calmerix-%1-aB3xYz.part").arg(endedProcessId());
        QVERIFY(QFile::link(target, link));
        QCOMPARE(removeStaleTemporaries(folder), QStringList());
        // isSymLink() looks at the link itself, whereas exists() would follow it and report on the
        // target.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(fileBytes(target), QByteArray("user's"));
    }

    // The page's JPEG is the picture encoded once, at the chosen quality.
    void pdfStillIsOnePageOfThePictureSizeAtTheChosenQuality()
    {
        options.jpegQuality = 30;
        const cv::Mat page = drawnPage(3264, 2448);
        std::vector<unsigned char> q30;
        QVERIFY(cv::imencode(".jpg", page, q30, {cv::IMWRITE_JPEG_QUALITY, 30}));
        // It shares its base name with the PDF, so an intermediate scan.jpg written to this folder
        // would overwrite it and show up in the checks at the end.
        writeBytes(privateDocuments() + "/scan.jpg", "not to be touched");

        const QString path = folder + "/scan.pdf";
        std::string written;
        QCOMPARE(SaveImage(u8(path), page.clone(), false, options, &written), 0);
        QCOMPARE(QString::fromStdString(written), path);
        QCOMPARE(entries(folder), QStringList{"scan.pdf"});
        QCOMPARE(pdfPageSizes(path), QVector<QSize>{QSize(3264, 2448)});
        const QVector<PdfImageInfo> images = pdfImages(path);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].encoding, QString("jpeg"));
        QCOMPARE(QSize(images[0].width, images[0].height), QSize(3264, 2448));
        // The extracted files go beside the temporary directory, outside the folder that cleanup()
        // empties, so the test removes them itself.
        const QStringList jpegs = extractJpegs(path, dir.path() + "-x");
        QCOMPARE(jpegs.size(), 1);
        // The byte comparison proves that the picture was not decoded and encoded again on its way
        // into the PDF. The length is passed explicitly because JPEG data contains zero bytes.
        QCOMPARE(fileBytes(jpegs[0]), QByteArray(reinterpret_cast<const char*>(q30.data()), int(q30.size())));
        QDir(dir.path() + "-x").removeRecursively();
        // No intermediate file beside the user's one in the documents folder.
        QCOMPARE(entries(privateDocuments()), QStringList{"scan.jpg"});
        QCOMPARE(fileBytes(privateDocuments() + "/scan.jpg"), QByteArray("not to be touched"));
    }

    void exportedPagesKeepOrderSizeAndJpegBytes()
    {
        // Landscape, portrait and a flat strip: each page must take the size of its own picture,
        // and three different sizes also reveal a changed order.
        const QList<QSize> sizes{{640, 480}, {300, 500}, {1024, 96}};
        QStringList files;
        for (int i = 0; i < sizes.size(); ++i) {
            const QString f = QString("%1/page%2.jpg").arg(folder).arg(i);
            QVERIFY(cv::imwrite(u8(f), drawnPage(sizes[i].width(), sizes[i].height())));
            files << f;
        }
        const QString png = folder + "/page3.png";
        QVERIFY(cv::imwrite(u8(png), drawnPage(200, 150)));

        const QString out = folder + "/export.pdf";
        // The export calls take no document handle; they work on one current document, so
        // pdf_start, pdf_addPage and pdf_end must come in this order. The final name is read from
        // outPdfPath afterwards.
        QCOMPARE(pdf_start(u8(out).c_str()), 0);
        for (const QString& f : files) {
            QCOMPARE(pdf_addPage(u8(f).c_str()), 0);
        }
        QCOMPARE(pdf_addPage(u8(png).c_str()), 0);
        QCOMPARE(pdf_end(), 0);
        QCOMPARE(QString::fromStdString(outPdfPath), out);

        // The extra parentheses are needed because the preprocessor would split the macro's
        // arguments at the commas inside the braces.
        QCOMPARE(pdfPageSizes(out), (QVector<QSize>{{640, 480}, {300, 500}, {1024, 96}, {200, 150}}));
        const QVector<PdfImageInfo> images = pdfImages(out);
        QCOMPARE(images.size(), 4);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(images[i].page, i + 1);
            QCOMPARE(images[i].encoding, QString("jpeg"));
        }
        // PNG is lossless, so its picture must not end up as a JPEG in the PDF. That is also why
        // the extraction below finds three files for four pages.
        QVERIFY(images[3].encoding != "jpeg");
        const QStringList jpegs = extractJpegs(out, dir.path() + "-x");
        QCOMPARE(jpegs.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(fileBytes(jpegs[i]), fileBytes(files[i]));
        }
        QDir(dir.path() + "-x").removeRecursively();
    }

    void exportOverATakenNameWritesBesideIt()
    {
        const QString page = folder + "/p.jpg";
        QVERIFY(cv::imwrite(u8(page), drawnPage(64, 48)));
        const QString out = folder + "/doc.pdf";
        writeBytes(out, "earlier export");
        QCOMPARE(pdf_start(u8(out).c_str()), 0);
        QCOMPARE(pdf_addPage(u8(page).c_str()), 0);
        QCOMPARE(pdf_end(), 0);
        // The caller's name is only a wish: after pdf_end() outPdfPath holds the name really used,
        // and a caller has to read it there.
        QCOMPARE(QString::fromStdString(outPdfPath), folder + "/doc (2).pdf");
        QCOMPARE(fileBytes(out), QByteArray("earlier export"));
        QCOMPARE(pdfPageSizes(folder + "/doc (2).pdf"), QVector<QSize>{QSize(64, 48)});
    }

    // A libharu error abandons the whole document: no file, no temporary, and
    // the next document is written normally.
    void libharuErrorAbandonsTheDocument_data()
    {
        QTest::addColumn<QByteArray>("pageBytes");
        QTest::addColumn<QString>("target");
        QTest::newRow("garbage jpg") << QByteArray("this is not a JPEG file at all") << "out.pdf";
        // The length 10 is given because the literal contains a zero byte, at which the
        // constructor without a length would stop.
        QTest::newRow("truncated jpg") << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) << "out.pdf";
        QTest::newRow("empty jpg") << QByteArray() << "out.pdf";
        // The text "good" is a marker and not file content: the test swaps in the bytes of the
        // valid JPEG, so that the target is the only cause of failure. Its parent is a plain file.
        QTest::newRow("unwritable target") << QByteArray("good") << "plainfile/out.pdf";
    }
    void libharuErrorAbandonsTheDocument()
    {
        QFETCH(QByteArray, pageBytes);
        QFETCH(QString, target);
        writeBytes(folder + "/plainfile", "x");
        const QString good = folder + "/good.jpg";
        QVERIFY(cv::imwrite(u8(good), drawnPage(90, 60)));
        const QString bad = folder + "/bad.jpg";
        writeBytes(bad, pageBytes == "good" ? fileBytes(good) : pageBytes);

        const QString out = folder + "/" + target;
        // Starting succeeds even for the target that can't be written; that failure has to appear
        // by pdf_end().
        QCOMPARE(pdf_start(u8(out).c_str()), 0);
        // The results of these calls are left unchecked because the failing call differs from row
        // to row. The valid page after the bad one makes sure that a later success doesn't cancel
        // the error, which pdf_end() must still return.
        pdf_addPage(u8(good).c_str());
        pdf_addPage(u8(bad).c_str());
        pdf_addPage(u8(good).c_str());
        QVERIFY(pdf_end() != 0);
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(entries(folder), (QStringList{"bad.jpg", "good.jpg", "plainfile"}));

        // The document state is shared between exports, so a complete second export shows that the
        // error and the abandoned pages were cleared.
        const QString next = folder + "/next.pdf";
        QCOMPARE(pdf_start(u8(next).c_str()), 0);
        QCOMPARE(pdf_addPage(u8(good).c_str()), 0);
        QCOMPARE(pdf_end(), 0);
        QCOMPARE(pdfPageSizes(next), QVector<QSize>{QSize(90, 60)});
    }

private:
    // Created with the test object and deleted from disk by its destructor; init() checks that the
    // creation worked.
    QTemporaryDir dir;
    QString folder;
    QProcess liveProcess;
    StillOptions options;
};

// QCoreApplication is enough, with no display needed: QImage reads and converts pictures without a
// GUI application.
CALMERIX_TEST_MAIN(TestWriters, QCoreApplication)
#include "tst_writers.moc"
