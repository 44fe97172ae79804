/*
 * Checks how a rectangle drawn on the shown camera picture becomes a crop in camera pixels. Each
 * row gives the drawn and the shown rectangle, the rotation, the opened size and the expected
 * crop. The slot reads the four returned ints as x, y, width and height and compares them as one
 * QRect.
 */
#include "support/test_main.h"

#include "capture/manual_rect.h"

// The picture of a 1920x1440 camera is shown at a third of a third
// (0.3125 shown pixels per camera pixel) at (100, 50).
class TestManualRect : public QObject
{
    Q_OBJECT

private slots:
    void toCameraPixels_data()
    {
        QTest::addColumn<QRect>("drawn");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QSize>("opened");
        QTest::addColumn<QRect>("camera");
        const QSize cam(1920, 1440);
        const QRect shown(100, 50, 600, 450);
        // (250 - 100) / 0.3125 = 480 and (100 - 50) / 0.3125 = 160; the sides scale alike, 300 to
        // 960 and 200 to 640.
        QTest::newRow("inside the picture")
            << QRect(250, 100, 300, 200) << shown << 0 << cam << QRect(480, 160, 960, 640);
        // The visible part counts: it ends at 50 + 300 = 350, so (350 - 100) / 0.3125 = 800 wide
        // from x 0.
        QTest::newRow("partly left of the picture")
            << QRect(50, 100, 300, 200) << shown << 0 << cam << QRect(0, 160, 800, 640);
        QTest::newRow("partly above the picture")
            << QRect(250, 0, 300, 200) << shown << 0 << cam << QRect(480, 0, 960, 480);
        QTest::newRow("wholly left: width 64")
            << QRect(0, 100, 60, 200) << shown << 0 << cam << QRect(0, 160, 64, 640);
        QTest::newRow("beyond the right edge: x 0")
            << QRect(800, 100, 40, 40) << shown << 0 << cam << QRect(0, 160, 128, 128);
        QTest::newRow("turned 90: axes swap") << QRect(250, 100, 300, 200) << QRect(100, 50, 450, 600) << 90
                                              << cam << QRect(480, 160, 960, 640);
        // 550 / 0.3125 = 1760 lies within 1920 but past the turned width 1440, so x falls back to
        // 0.
        QTest::newRow("turned 270, x past the turned width")
            << QRect(550, 100, 40, 40) << QRect(0, 50, 450, 600) << 270 << cam << QRect(0, 160, 128, 128);
        // Without a camera size or a shown picture there is no scale; the result is 64 by 64 at
        // the origin.
        QTest::newRow("camera not opened")
            << QRect(250, 100, 300, 200) << shown << 0 << QSize(0, 0) << QRect(0, 0, 64, 64);
        QTest::newRow("picture not shown yet")
            << QRect(250, 100, 300, 200) << QRect() << 0 << cam << QRect(0, 0, 64, 64);
    }
    void toCameraPixels()
    {
        QFETCH(QRect, drawn);
        QFETCH(QRect, shown);
        QFETCH(int, rotation);
        QFETCH(QSize, opened);
        QFETCH(QRect, camera);
        const std::array<int, 4> r =
            manualRectInCamera(drawn, shown, rotation, opened.width(), opened.height());
        QCOMPARE(QRect(r[0], r[1], r[2], r[3]), camera);
    }
};

CALMERIX_TEST_MAIN(TestManualRect, QCoreApplication)
#include "tst_manual_rect.moc"
