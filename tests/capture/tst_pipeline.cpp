// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_main.h"

#include "app/globals.h"
#include "barcode/code_fixtures.h"
#include "camera/ivideotread.h"
#include "capture/file_naming.h"
#include "capture/still_pipeline.h"
#include "desk_scenes.h"
#include "still_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

using codefixtures::Symbology;

namespace {

// Runs drawn desks through captureStill and checks the files on disk and the reported result: crop
// sizes, pixel values, file names, codes that name files, and the reasons for failure. Each test
// builds a request with the request helper, takes a snapshot of a drawn desk and reads back what
// was written. All tests share one temporary folder, which cleanup empties after each of them, so
// a test can compare the whole listing. The crop modes used are 0 for none, 1 for automatic, 2 for
// manual and 3 for one file per card.
QStringList names(const std::vector<std::string>& paths)
{
    QStringList list;
    for (const std::string& p : paths) {
        list << QFileInfo(QString::fromStdString(p)).fileName();
    }
    return list;
}

// Mean brightness of the part (u0..u1, v0..v1) of a picture, in [0, 1] units.
double meanOf(const cv::Mat& img, double u0, double v0, double u1, double v1)
{
    // The fractions make the spot independent of a piece being a few pixels off. In a piece of
    // 800x600, the part from 0.08 to 0.14 is 48x36 pixels at (64, 48).
    const cv::Rect r(int(u0 * img.cols), int(v0 * img.rows), int((u1 - u0) * img.cols),
                     int((v1 - v0) * img.rows));
    // The sum covers three channels, so the picture must have been read in colour.
    const cv::Scalar m = cv::mean(img(r));
    return (m[0] + m[1] + m[2]) / 3;
}

// A white card with a code in its middle, for code naming.
void drawCodeOn(cv::Mat& desk, const Sheet& s, Symbology type, const std::string& data)
{
    // Half the code's size is taken off the card's centre to put the code in the middle. It is
    // drawn upright, so the card should not be tilted.
    const cv::Size size = codefixtures::codeSize(type, data);
    codefixtures::drawCode(desk, type, data,
                           cv::Point(int(s.centre.x) - size.width / 2, int(s.centre.y) - size.height / 2));
}

} // namespace

class TestPipeline : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. The temporary folder itself
    // lasts as long as the test object.
    void init()
    {
        QVERIFY(dir.isValid());
        folder = dir.path();
    }
    // Runs after a failed test as well, so its leftovers cannot upset the listings of the next
    // one.
    void cleanup() { emptyFolder(folder); }

    void noCropWritesTheFrameInItsColours()
    {
        cv::Mat desk = drawDesk({640, 480}, {{{320, 240}, {400, 300}, 0}});
        // A strong red shows swapped channels: in BGR it is (0, 0, 255), and read as RGB it would
        // turn blue. Grey and white would look the same either way.
        cv::circle(desk, {100, 100}, 30, cv::Scalar(0, 0, 255), cv::FILLED); // red in BGR
        StillRequest req = request("still.png");
        const StillResult r = captureStill(snapshotOf(desk), req);
        QCOMPARE(QString::fromStdString(r.savePath), folder + "/still.png");
        QCOMPARE(r.written.size(), size_t(1));
        const cv::Mat back = cv::imread(r.savePath, cv::IMREAD_COLOR);
        QCOMPARE(back.size(), desk.size());
        // The largest difference in any channel of any pixel must be 0, which is possible because
        // PNG loses nothing.
        QCOMPARE(cv::norm(back, desk, cv::NORM_INF), 0.0);
        // The whole listing is compared, so a temporary or a second file would fail the test.
        QCOMPARE(entries(folder), QStringList{"still.png"});
    }

    void manualCropFitsTheRectangle_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QRect>("fitted"); // empty: nothing written
        // Sides are rounded down to multiples of 4: 1003 becomes 1000 and 501 becomes 500. The
        // origin stays where it is.
        QTest::newRow("inside, sides to multiples of 4")
            << QRect(10, 10, 1003, 501) << QRect(10, 10, 1000, 500);
        // From 1800 only 120 of the 400 columns lie inside a frame 1920 wide, and 120 is already a
        // multiple of 4.
        QTest::newRow("cut at the right edge") << QRect(1800, 0, 400, 300) << QRect(1800, 0, 120, 300);
        // The origin is moved to 0 and the size is kept. Cutting off the outside part instead
        // would leave a width of 93.
        QTest::newRow("origin left of and above the frame") << QRect(-7, -3, 100, 64) << QRect(0, 0, 100, 64);
        QTest::newRow("cut at the bottom") << QRect(0, 1000, 64, 200) << QRect(0, 1000, 64, 80);
        // The last column is 1919, so a rectangle that starts at 1920 contains no pixel.
        QTest::newRow("starts at the right edge") << QRect(1920, 0, 64, 64) << QRect();
        QTest::newRow("starts below the frame") << QRect(0, 1200, 64, 64) << QRect();
        // Three columns are left, from 1917 to 1919, and rounding down to a multiple of 4 makes
        // that 0.
        QTest::newRow("narrower than 4") << QRect(1917, 0, 64, 64) << QRect();
    }
    void manualCropFitsTheRectangle()
    {
        QFETCH(QRect, rect);
        QFETCH(QRect, fitted);
        const cv::Mat desk = drawDesk({1920, 1080}, {{{900, 500}, {1100, 800}, 8}});
        StillRequest req = request("manual.png", 2);
        req.manualCutRect = {rect.x(), rect.y(), rect.width(), rect.height()};
        const StillResult r = captureStill(snapshotOf(desk), req);
        // An empty expectation stands for a refusal: no path, the reason OutsideFrame and no file.
        if (fitted.isEmpty()) {
            QVERIFY(r.savePath.empty());
            QCOMPARE(int(r.failure.kind), int(CaptureFailure::OutsideFrame));
            QCOMPARE(entries(folder), QStringList());
            return;
        }
        QCOMPARE(int(r.failure.kind), int(CaptureFailure::None));
        // The result reports the rectangle really used, so a caller can show the fitted one
        // instead of the one drawn by the user.
        QCOMPARE(r.fittedManualRect,
                 (std::array<int, 4>{fitted.x(), fitted.y(), fitted.width(), fitted.height()}));
        const cv::Mat back = cv::imread(r.savePath, cv::IMREAD_COLOR);
        QCOMPARE(back.cols, fitted.width());
        QCOMPARE(back.rows, fitted.height());
        const cv::Mat expected = desk(cv::Rect(fitted.x(), fitted.y(), fitted.width(), fitted.height()));
        // An exact match also fixes the position: a crop shifted by one pixel would have the right
        // size but fail at the sheet's edges or marker.
        QCOMPARE(cv::norm(back, expected, cv::NORM_INF), 0.0);
    }

    void automaticCropStraightensASkewedSheet_data()
    {
        QTest::addColumn<float>("angle");
        QTest::newRow("turned 12 degrees") << 12.f;
        QTest::newRow("turned -9 degrees") << -9.f;
        QTest::newRow("square to the camera") << 0.f;
    }
    void automaticCropStraightensASkewedSheet()
    {
        QFETCH(float, angle);
        // The sheet is 800x600 in the frame whatever its angle, so one expected size serves all
        // rows.
        const cv::Mat desk = drawDesk({1920, 1080}, {{{960, 540}, {800, 600}, angle}});
        StillRequest req = request("auto.png", 1);
        const FrameSnapshot snap = snapshotOf(desk, 1);
        // Separates a failed detection from a failed crop: without an area the capture would have
        // nothing to cut.
        QCOMPARE(snap.areaCount, 1);
        const StillResult r = captureStill(snap, req);
        QCOMPARE(QString::fromStdString(r.savePath), folder + "/auto.png");
        const cv::Mat piece = cv::imread(r.savePath, cv::IMREAD_COLOR);
        // A crop along the sheet's bounding box would fail here: at 12 degrees that box measures
        // about 907x753.
        QVERIFY2(std::abs(piece.cols - 800) <= 8 && std::abs(piece.rows - 600) <= 8,
                 qPrintable(QString("%1x%2").arg(piece.cols).arg(piece.rows)));
        // Upright: the marker sits top-left, the sheet's other corners are paper.
        QVERIFY(meanOf(piece, 0.08, 0.08, 0.14, 0.14) < 80);
        // Paper at the top right and bottom left, with the marker at the top left, rules out a
        // piece that is turned by a quarter or half, or mirrored.
        QVERIFY(meanOf(piece, 0.86, 0.02, 0.98, 0.12) > 200);
        QVERIFY(meanOf(piece, 0.02, 0.90, 0.10, 0.98) > 200);
    }

    void automaticCropBeforeAnyDetectionWritesNothing()
    {
        // A sheet lies there, but the live detection has not reported it yet.
        const cv::Mat desk = drawDesk({1280, 720}, {{{640, 360}, {600, 400}, 5}});
        // Both modes that need a detected area must refuse, with NoPage as the reason. The capture
        // does not fall back to saving the whole frame.
        for (int mode : {1, 3}) {
            StillRequest req = request("none.jpg", mode);
            const StillResult r = captureStill(snapshotOf(desk), req);
            QVERIFY(r.savePath.empty());
            QCOMPARE(r.areaCount, 0);
            QCOMPARE(int(r.failure.kind), int(CaptureFailure::NoPage));
        }
        QCOMPARE(entries(folder), QStringList());
    }

    void automaticCropTakesTheLargestAreaOnly()
    {
        const cv::Mat desk = drawDesk({1920, 1080}, threeCards());
        // The request asks for one page while the snapshot below is made with mode 3, as happens
        // when the mode changes between detection and capture. The request decides.
        StillRequest req = request("A.jpg", 1);
        // Areas left from a multi-graph detection.
        const StillResult r = captureStill(snapshotOf(desk, 3), req);
        QCOMPARE(names(r.written), QStringList{"A.jpg"});
        // The result counts the areas used, not the three that the snapshot holds.
        QCOMPARE(r.areaCount, 1);
        const cv::Mat piece = cv::imread(r.savePath);
        // 600x400 is the largest of the three cards, so the size alone tells which one was taken.
        QVERIFY(std::abs(piece.cols - 600) <= 8 && std::abs(piece.rows - 400) <= 8);
    }

    void multiGraphCropWritesOnePiecePerCard_data()
    {
        QTest::addColumn<QStringList>("before"); // files already in the folder
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("free folder") << QStringList() << QStringList{"X.png", "X_1.png", "X_2.png"};
        // The first piece moves to "X (2)", and the others are named after that new stem, so the
        // set stays together.
        QTest::newRow("first name taken")
            << QStringList{"X.png"} << QStringList{"X (2).png", "X (2)_1.png", "X (2)_2.png"};
        // Only the piece whose name is taken moves aside. X.png and X_2.png keep their names.
        QTest::newRow("a piece name taken")
            << QStringList{"X_1.png"} << QStringList{"X.png", "X_1 (2).png", "X_2.png"};
    }
    void multiGraphCropWritesOnePiecePerCard()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, pieces);
        for (const QString& f : before) {
            QFile file(folder + "/" + f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The content marks the file, so that the check at the end can tell an old file from
            // one that was replaced under the same name.
            file.write("kept");
        }
        const cv::Mat desk = drawDesk({1920, 1080}, threeCards());
        StillRequest req = request("X.png", 3);
        const FrameSnapshot snap = snapshotOf(desk, 3);
        QCOMPARE(snap.areaCount, 3);
        const StillResult r = captureStill(snap, req);
        QCOMPARE(r.areaCount, 3);
        QCOMPARE(names(r.written), pieces);
        // The path reported for the capture is that of the first piece.
        QCOMPARE(QString::fromStdString(r.savePath), folder + "/" + pieces[0]);
        const QList<QSize> cardSizes{{600, 400}, {500, 360}, {400, 300}}; // largest first
        for (int i = 0; i < 3; ++i) {
            const cv::Mat piece = cv::imread(r.written[i]);
            // Comparing sizes by index shows that the pieces come in the expected order, not only
            // that three files exist.
            QVERIFY2(std::abs(piece.cols - cardSizes[i].width()) <= 8 &&
                         std::abs(piece.rows - cardSizes[i].height()) <= 8,
                     qPrintable(QString("%1: %2x%3").arg(i).arg(piece.cols).arg(piece.rows)));
        }
        for (const QString& f : before) {
            QFile file(folder + "/" + f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("kept"));
        }
        // Three more than before: nothing was replaced and no temporary was left.
        QCOMPARE(entries(folder).size(), before.size() + 3);
    }

    // The decoded text names the file in the planned folder; "/" and control
    // characters never leave it, it never names a hidden file, a text of dots
    // names nothing and a long one is cut.
    void codeNaming_data()
    {
        // Kind 0 looks for a barcode and kind 1 for a QR code. The last column is the name
        // expected in the planned folder.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("file");
        QTest::newRow("barcode digits") << 0 << QByteArray("4711") << "4711.jpg";
        // The text becomes ".._up_and away" and then loses its leading dots, so it stays a name in
        // the planned folder.
        QTest::newRow("QR with slashes") << 1 << QByteArray("../up/and away") << "_up_and away.jpg";
        QTest::newRow("QR naming a hidden file")
            << 1 << QByteArray(".x.enlarging-999999-1") << "x.enlarging-999999-1.jpg";
        QTest::newRow("QR with control characters") << 1 << QByteArray("A\tB\nC") << "A_B_C.jpg";
        // Dots clean to nothing, and an empty name cannot be used, so the planned one stays.
        QTest::newRow("QR of dots only") << 1 << QByteArray("..") << "planned.jpg";
        // Empty data makes the test draw a Code 128 while a QR code is asked for. A code of the
        // other kind must not name the file.
        QTest::newRow("QR wanted, barcode shown") << 1 << QByteArray("") << "planned.jpg";
        // No file system takes a name of 300 bytes; the capture keeps its own.
        // Cut to what a file name takes, with room for " (2)" and "_1".
        QTest::newRow("QR too long for a file name")
            << 1 << QByteArray(300, 'L') << QString(kMaxStemBytes, 'L') + ".jpg";
    }
    void codeNaming()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, data);
        QFETCH(QString, file);
        // The planned file lies one level down, so a text that climbed out would show up in the
        // folder above, which is checked at the end.
        QDir().mkpath(folder + "/sub");
        cv::Mat desk = drawDesk({1280, 960}, {});
        // Paints over the drawn desk, leaving an even light ground around the code.
        desk.setTo(cv::Scalar(245, 245, 245));
        if (data.isEmpty()) {
            codefixtures::drawCode(desk, Symbology::Code128, "123", {200, 200});
        } else {
            codefixtures::drawCode(desk, kind == 0 ? Symbology::Code128 : Symbology::Qr, data.toStdString(),
                                   {200, 200});
        }
        StillRequest req = request("sub/planned.jpg");
        req.recog = true;
        req.recogCodeType = kind;
        const StillResult r = captureStill(snapshotOf(desk), req);
        // The code replaces the stem only; the planned folder and the extension stay.
        QCOMPARE(QString::fromStdString(r.savePath), folder + "/sub/" + file);
        QCOMPARE(entries(folder + "/sub"), QStringList{file});
        QCOMPARE(entries(folder), QStringList());
    }

    void sameCodeTwiceKeepsBothFiles()
    {
        cv::Mat desk(720, 960, CV_8UC3, cv::Scalar(245, 245, 245));
        codefixtures::drawCode(desk, Symbology::Code128, "4711", {100, 100});
        StillRequest req = request("planned.jpg");
        req.recog = true;
        const StillResult first = captureStill(snapshotOf(desk), req);
        // The same snapshot content and request again: the code gives the same name, and the
        // second file must move aside instead of replacing the first.
        const StillResult second = captureStill(snapshotOf(desk), req);
        QCOMPARE(names(first.written), QStringList{"4711.jpg"});
        QCOMPARE(names(second.written), QStringList{"4711 (2).jpg"});
    }

    // A code on a later card names that card and the ones after it; the
    // capture reports a file that exists and lists every piece written.
    void multiGraphWithCodeNaming_data()
    {
        QTest::addColumn<int>("codeCard");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("code on the largest card")
            << 0 << 0 << QByteArray("C7") << QStringList{"C7.jpg", "C7_1.jpg", "C7_2.jpg"};
        // The first card has no code and keeps the planned X. From the second card on the code's
        // stem is used, but the numbers go on by position, so the name is C7_1 and not C7.
        QTest::newRow("code on the second card")
            << 1 << 0 << QByteArray("C7") << QStringList{"X.jpg", "C7_1.jpg", "C7_2.jpg"};
        QTest::newRow("code on the last card")
            << 2 << 0 << QByteArray("C7") << QStringList{"X.jpg", "X_1.jpg", "C7_2.jpg"};
        // The stem is cut to its limit before the piece number is added. If the whole name were
        // cut, the numbers would be lost and the pieces would collide.
        const QString cut(kMaxStemBytes, 'L');
        QTest::newRow("code too long for a name on the largest card")
            << 0 << 1 << QByteArray(300, 'L') << QStringList{cut + ".jpg", cut + "_1.jpg", cut + "_2.jpg"};
        QTest::newRow("code too long for a name on the second card")
            << 1 << 1 << QByteArray(300, 'L') << QStringList{"X.jpg", cut + "_1.jpg", cut + "_2.jpg"};
    }
    void multiGraphWithCodeNaming()
    {
        QFETCH(int, codeCard);
        QFETCH(int, kind);
        QFETCH(QByteArray, code);
        QFETCH(QStringList, pieces);
        // Cards without tilt, because the code is drawn upright at the card's centre.
        const std::vector<Sheet> cards = threeCards(0);
        cv::Mat desk = drawDesk({1920, 1080}, cards);
        drawCodeOn(desk, cards[codeCard], kind == 0 ? Symbology::Code128 : Symbology::Qr, code.toStdString());
        StillRequest req = request("X.jpg", 3);
        req.recog = true;
        req.recogCodeType = kind;
        const StillResult r = captureStill(snapshotOf(desk, 3), req);
        QCOMPARE(names(r.written), pieces);
        QCOMPARE(QString::fromStdString(r.savePath), folder + "/" + pieces[0]);
        // When the code changes the name along the way, the reported path must still be that of a
        // file on disk and not of the name planned at first.
        QVERIFY(QFileInfo::exists(QString::fromStdString(r.savePath)));
        QCOMPARE(entries(folder).size(), 3);
    }

    void emptySnapshotWritesNothing()
    {
        StillRequest req = request("none.jpg");
        // A snapshot without any frame data gives an empty path.
        QVERIFY(captureStill(FrameSnapshot{}, req).savePath.empty());
        FrameSnapshot shortBuffer;
        shortBuffer.width = 640;
        shortBuffer.height = 480;
        // A frame of 640x480 with three bytes per pixel needs 921600 bytes, and only 100 are
        // there. The capture has to compare the buffer with the size before reading any pixels.
        shortBuffer.rgb.resize(100);
        const StillResult r = captureStill(shortBuffer, req);
        QVERIFY(r.savePath.empty());
        QCOMPARE(int(r.failure.kind), int(CaptureFailure::NoFrame));
        QCOMPARE(entries(folder), QStringList());
    }

    // A frame that reaches the writer but no file: the result says why.
    void writerFailuresAreNamed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("failure");
        // JPEG holds at most 65500 pixels a side.
        QTest::newRow("too wide for JPEG") << "wide.jpg" << 70000 << int(CaptureFailure::Encoder);
        // The capture does not create a missing folder, and it reports this apart from an encoder
        // failure, so that the user can be told what to change.
        QTest::newRow("folder missing") << "gone/still.jpg" << 64 << int(CaptureFailure::Folder);
        QTest::newRow("PDF into a missing folder") << "gone/still.pdf" << 64 << int(CaptureFailure::Folder);
    }
    void writerFailuresAreNamed()
    {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(int, failure);
        // Only 4 rows high, so even the row with a width of 70000 needs less than a megabyte.
        const cv::Mat strip(4, width, CV_8UC3, cv::Scalar(200, 120, 40));
        const StillResult r = captureStill(snapshotOf(strip), request(name));
        QVERIFY(r.savePath.empty());
        QCOMPARE(int(r.failure.kind), failure);
        // The kind is there for the program to act on; the detail must carry some text as well.
        QVERIFY(!r.failure.detail.empty());
        QCOMPARE(entries(folder), QStringList());
    }

    void threadThatDoesNotRunWritesNothing()
    {
        // The thread is created but never started, so it has no frame. Both values of the second
        // argument must lead to an empty path.
        IVideoTread thread;
        // CaptureImage is given a pointer into this array, so the array has to stay alive and
        // unchanged during both calls.
        QByteArray path = (folder + "/none.jpg").toUtf8();
        QCOMPARE(thread.CaptureImage(path.data(), false), std::string());
        QCOMPARE(thread.CaptureImage(path.data(), true), std::string());
        QCOMPARE(entries(folder), QStringList());
    }

private:
    // Three cards of distinct sizes, largest first by area.
    static std::vector<Sheet> threeCards(float tilt = 4.f)
    {
        // The areas are 240000, 180000 and 120000. The list is also the reading order, with two
        // cards above from left to right and one below, so the same names fit both orders.
        return {
            {{400, 300}, {600, 400}, tilt}, {{1350, 330}, {500, 360}, -tilt}, {{900, 800}, {400, 300}, 0}};
    }

    // A request for the file name in the test's folder.
    StillRequest request(const QString& name, int cutMode = 0) const
    {
        // Starts from the defaults, so a test sets only what it is about. The quality matters for
        // JPEG names alone.
        StillRequest req;
        req.path = (folder + "/" + name).toStdString();
        req.cutMode = cutMode;
        req.options.jpegQuality = 90;
        return req;
    }

    // Removes the folder and what is left in it when the test object is destroyed.
    QTemporaryDir dir;
    QString folder;
};

CALMERIX_TEST_MAIN(TestPipeline, QCoreApplication)
#include "tst_pipeline.moc"
