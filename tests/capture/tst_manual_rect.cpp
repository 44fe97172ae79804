// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_main.h"

#include "capture/manual_rect.h"

#include <QRect>

// A 1920x1440 camera whose picture is shown at 0.3125 shown pixels per camera
// pixel at (100, 50), and the rectangle the user draws over it.
class TestManualRect : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs toFramePixels() once per row built here, pairing the two by the _data suffix. A
    // column's name and type must match its QFETCH, or the test aborts.
    void toFramePixels_data()
    {
        QTest::addColumn<QRectF>("drawn");
        QTest::addColumn<QRectF>("shown");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSize>("frame");
        // Unclipped, in the unturned frame's axes, so it may be negative or overhang; "cut" is
        // clipped and in the turned picture's axes.
        QTest::addColumn<QRectF>("inFrame");
        QTest::addColumn<QRect>("cut");
        const QSize cam(1920, 1440);
        const QRectF shown(100, 50, 600, 450);
        // A quarter turn swaps the sides: 1440x1920 at 0.3125 is 450x600.
        const QRectF turned(100, 50, 450, 600);
        // x is (250 - 100) / 0.3125 = 480, y is (100 - 50) / 0.3125 = 160, and the size 300x200
        // becomes 960x640.
        QTest::newRow("inside the picture") << QRectF(250, 100, 300, 200) << shown << 0 << cam
                                            << QRectF(480, 160, 960, 640) << QRect(480, 160, 960, 640);
        // The rectangle spans x from -160 to 800, so the cut starts at 0 and is 800 wide, not 960.
        QTest::newRow("partly left of the picture: cut at its edge")
            << QRectF(50, 100, 300, 200) << shown << 0 << cam << QRectF(-160, 160, 960, 640)
            << QRect(0, 160, 800, 640);
        QTest::newRow("partly below the picture: cut at its edge")
            << QRectF(250, 400, 300, 200) << shown << 0 << cam << QRectF(480, 1120, 960, 640)
            << QRect(480, 1120, 960, 320);
        // The right edge is -320 + 192 = -128, short of the frame, so the cut is all zeros while
        // inFrame keeps the real position.
        QTest::newRow("wholly left of the picture: nothing to cut")
            << QRectF(0, 100, 60, 200) << shown << 0 << cam << QRectF(-320, 160, 192, 640)
            << QRect(0, 0, 0, 0);
        // On the turned picture this is (480, 160, 960, 640). Undoing the clockwise turn gives x =
        // 160 and y = 1440 - 480 - 960 = 0, with width and height swapped.
        QTest::newRow("turned 90: kept in the frame's own axes")
            << QRectF(250, 100, 300, 200) << turned << 90 << cam << QRectF(160, 0, 640, 960)
            << QRect(480, 160, 960, 640);
        QTest::newRow("turned 180") << QRectF(100, 50, 300, 200) << shown << 180 << cam
                                    << QRectF(960, 800, 960, 640) << QRect(0, 0, 960, 640);
        // The turned rectangle is (0, 0, 480, 960), so in the frame x = 1920 - 0 - 960 = 960 and y
        // = 0.
        QTest::newRow("turned 270") << QRectF(100, 50, 150, 300) << turned << 270 << cam
                                    << QRectF(960, 0, 960, 480) << QRect(0, 0, 480, 960);
    }
    void toFramePixels()
    {
        QFETCH(QRectF, drawn);
        QFETCH(QRectF, shown);
        QFETCH(int, rotation);
        QFETCH(QSize, frame);
        QFETCH(QRectF, inFrame);
        QFETCH(QRect, cut);
        ManualCropRect rect;
        rect.setFromShown(drawn, shown, rotation, frame);
        // Holds even for the row wholly outside the picture: being set doesn't mean there is
        // something to cut.
        QVERIFY(rect.isSet());
        QCOMPARE(rect.inFrame(frame), inFrame);
        // The four values are x, y, width and height, in that order.
        const std::array<int, 4> r = rect.inTurnedFrame(rotation, frame);
        QCOMPARE(QRect(r[0], r[1], r[2], r[3]), cut);
        // Drawn again where it was taken from.
        QCOMPARE(rect.shownRect(shown, rotation, frame), drawn);
    }

    // Nothing is taken before the camera is open or its picture has a size.
    void nothingToTakeFrom_data()
    {
        QTest::addColumn<QRectF>("shown");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("camera not opened") << QRectF(100, 50, 600, 450) << QSize(0, 0);
        QTest::newRow("picture not shown yet") << QRectF() << QSize(1920, 1440);
    }
    void nothingToTakeFrom()
    {
        QFETCH(QRectF, shown);
        QFETCH(QSize, frame);
        ManualCropRect rect;
        rect.setFromShown(QRectF(250, 100, 300, 200), shown, 0, frame);
        QVERIFY(!rect.isSet());
        // A valid frame is passed here, so the zeros can only come from the rectangle being unset.
        const std::array<int, 4> r = rect.inTurnedFrame(0, QSize(1920, 1440));
        QCOMPARE(QRect(r[0], r[1], r[2], r[3]), QRect(0, 0, 0, 0));
        QVERIFY(rect.shownRect(QRectF(100, 50, 600, 450), 0, QSize(1920, 1440)).isNull());
    }

    // Drawn once, the rectangle stays on the same part of the picture however
    // the picture is shown afterwards.
    void followsThePicture_data()
    {
        QTest::addColumn<QRectF>("shownNow");
        QTest::addColumn<int>("rotationNow");
        QTest::addColumn<QSize>("frameNow");
        QTest::addColumn<QRectF>("drawnNow");
        QTest::addColumn<QRect>("cutNow");
        const QSize cam(1920, 1440);
        QTest::newRow("larger window")
            << QRectF(0, 0, 1200, 900) << 0 << cam << QRectF(300, 100, 600, 400) << QRect(480, 160, 960, 640);
        // The scale is now 2400 / 1920 = 1.25, so x = -500 + 480 * 1.25 = 100 and y = -300 + 160 *
        // 1.25 = -100. The cut doesn't change, since zooming only affects the view.
        QTest::newRow("zoomed in and panned") << QRectF(-500, -300, 2400, 1800) << 0 << cam
                                              << QRectF(100, -100, 1200, 800) << QRect(480, 160, 960, 640);
        // After the turn x is 1440 - 160 - 640 = 640 and y is 480, shown at 100 + 640 * 0.3125 =
        // 300 and 50 + 480 * 0.3125 = 200.
        QTest::newRow("turned right") << QRectF(100, 50, 450, 600) << 90 << cam << QRectF(300, 200, 200, 300)
                                      << QRect(640, 480, 640, 960);
        // The cut halves with the frame while the shown place stays, so the rectangle follows the
        // share of the picture it covers, not fixed camera pixels.
        QTest::newRow("camera at half the size") << QRectF(100, 50, 600, 450) << 0 << QSize(960, 720)
                                                 << QRectF(250, 100, 300, 200) << QRect(240, 80, 480, 320);
    }
    void followsThePicture()
    {
        QFETCH(QRectF, shownNow);
        QFETCH(int, rotationNow);
        QFETCH(QSize, frameNow);
        QFETCH(QRectF, drawnNow);
        QFETCH(QRect, cutNow);
        ManualCropRect rect;
        // Set just once, as (480, 160, 960, 640) in the frame; both checks below must derive from
        // that.
        rect.setFromShown(QRectF(250, 100, 300, 200), QRectF(100, 50, 600, 450), 0, QSize(1920, 1440));
        QCOMPARE(rect.shownRect(shownNow, rotationNow, frameNow), drawnNow);
        const std::array<int, 4> r = rect.inTurnedFrame(rotationNow, frameNow);
        QCOMPARE(QRect(r[0], r[1], r[2], r[3]), cutNow);
    }
};

CALMERIX_TEST_MAIN(TestManualRect, QCoreApplication)
#include "tst_manual_rect.moc"
