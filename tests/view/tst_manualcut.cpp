// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse events go through the window system: the press grabs the mouse for the
// overlay and moves carry the held buttons, as with a real mouse.
#define QTEST_QPA_MOUSE_HANDLING
#include "support/test_main.h"

#include "view/manualcutctl.h"

#include <QApplication>

#include <memory>

Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

const QRect startGeometry(300, 200, 200, 150);

// The overlay over an 800 x 600 preview area, shown the way the window shows it.
struct CropArea
{
    CropArea()
    {
        parent.resize(800, 600);
        overlay = new ManualCutCtl(&parent);
        overlay->setStyleSheet("background-color: rgba(255, 255, 255,0);");
        overlay->setGeometry(startGeometry);
    }

    bool show()
    {
        parent.show();
        return QTest::qWaitForWindowExposed(&parent);
    }

    // Pointer positions are given in the preview area's coordinates, where the
    // user's hand is, whatever the overlay has done meanwhile.
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&parent, button, {}, at);
    }
    void moveTo(QPoint at) { QTest::mouseMove(&parent, at); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(&parent, button, {}, at);
    }

    QWidget parent;
    ManualCutCtl* overlay = nullptr;
};

} // namespace

class TestManualCut : public QObject
{
    Q_OBJECT

private slots:
    void manualRect_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("manual");

        QTest::newRow("default 200 x 150") << QRect(0, 0, 200, 150) << QRect(4, 4, 192, 142);
        QTest::newRow("placed") << startGeometry << QRect(304, 204, 192, 142);
        QTest::newRow("minimum") << QRect(10, 20, 40, 40) << QRect(14, 24, 32, 32);
    }

    void manualRect()
    {
        QFETCH(QRect, geometry);
        QFETCH(QRect, manual);
        CropArea area;
        area.overlay->setGeometry(geometry);
        QCOMPARE(area.overlay->GetManualRect(), manual);
    }

    // Each handle carries its own edges; the inside moves the whole overlay;
    // the border band between handles and other buttons start nothing.
    void drag_data()
    {
        QTest::addColumn<QPoint>("pressLocal"); // in the overlay
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QRect>("geometry");

        // Every drag below moves the pointer by (10, 7).
        // Handle squares of a 200 x 150 overlay: x 0, 94, 188; y 0, 69, 138; side 12.
        QTest::newRow("top left") << QPoint(6, 6) << Qt::LeftButton << QRect(310, 207, 190, 143);
        QTest::newRow("top centre") << QPoint(100, 6) << Qt::LeftButton << QRect(300, 207, 200, 143);
        QTest::newRow("top right") << QPoint(194, 6) << Qt::LeftButton << QRect(300, 207, 210, 143);
        QTest::newRow("left centre") << QPoint(6, 75) << Qt::LeftButton << QRect(310, 200, 190, 150);
        QTest::newRow("right centre") << QPoint(194, 75) << Qt::LeftButton << QRect(300, 200, 210, 150);
        QTest::newRow("bottom left") << QPoint(6, 144) << Qt::LeftButton << QRect(310, 200, 190, 157);
        QTest::newRow("bottom centre") << QPoint(100, 144) << Qt::LeftButton << QRect(300, 200, 200, 157);
        QTest::newRow("bottom right") << QPoint(194, 144) << Qt::LeftButton << QRect(300, 200, 210, 157);
        QTest::newRow("handle edge counts") << QPoint(12, 12) << Qt::LeftButton << QRect(310, 207, 190, 143);
        QTest::newRow("bottom right corner pixel")
            << QPoint(199, 149) << Qt::LeftButton << QRect(300, 200, 210, 157);
        QTest::newRow("inside") << QPoint(100, 75) << Qt::LeftButton << QRect(310, 207, 200, 150);
        QTest::newRow("inside, near the band")
            << QPoint(13, 13) << Qt::LeftButton << QRect(310, 207, 200, 150);
        QTest::newRow("top band between handles") << QPoint(50, 3) << Qt::LeftButton << startGeometry;
        QTest::newRow("left band between handles") << QPoint(3, 40) << Qt::LeftButton << startGeometry;
        QTest::newRow("band just inside the handle row") << QPoint(50, 12) << Qt::LeftButton << startGeometry;
        QTest::newRow("right button inside") << QPoint(100, 75) << Qt::RightButton << startGeometry;
        QTest::newRow("right button on a handle") << QPoint(194, 144) << Qt::RightButton << startGeometry;
    }

    void drag()
    {
        QFETCH(QPoint, pressLocal);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QRect, geometry);

        CropArea area;
        QVERIFY(area.show());
        const QPoint start = startGeometry.topLeft() + pressLocal;
        area.press(start, button);
        area.moveTo(start + QPoint(4, 3));
        area.moveTo(start + QPoint(10, 7)); // measured from the press, not the last step
        QCOMPARE(area.overlay->geometry(), geometry);
        area.release(start + QPoint(10, 7), button);
        QCOMPARE(area.overlay->geometry(), geometry);
        QCOMPARE(area.overlay->GetManualRect(), geometry.adjusted(4, 4, -4, -4));

        // After the release the pointer moves freely.
        area.moveTo(start + QPoint(60, 40));
        QCOMPARE(area.overlay->geometry(), geometry);
    }

    void minimumSize_data()
    {
        QTest::addColumn<QPoint>("pressLocal");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("geometry");

        QTest::newRow("bottom right past the top left")
            << QPoint(194, 144) << QPoint(-290, -240) << QRect(300, 200, 40, 40);
        QTest::newRow("bottom right to 39 x 39")
            << QPoint(194, 144) << QPoint(-161, -111) << QRect(300, 200, 40, 40);
        QTest::newRow("bottom right to 41 x 41")
            << QPoint(194, 144) << QPoint(-159, -109) << QRect(300, 200, 41, 41);
        // The minimum always moves the right or bottom edge: a left or top
        // edge dragged past it pushes a 40-pixel side along.
        QTest::newRow("left centre far right") << QPoint(6, 75) << QPoint(250, 0) << QRect(550, 200, 40, 150);
        QTest::newRow("top centre far down") << QPoint(100, 6) << QPoint(0, 200) << QRect(300, 400, 200, 40);
        QTest::newRow("top left far down right")
            << QPoint(6, 6) << QPoint(230, 180) << QRect(530, 380, 40, 40);
    }

    void minimumSize()
    {
        QFETCH(QPoint, pressLocal);
        QFETCH(QPoint, delta);
        QFETCH(QRect, geometry);

        CropArea area;
        QVERIFY(area.show());
        const QPoint start = startGeometry.topLeft() + pressLocal;
        area.press(start);
        area.moveTo(start + delta);
        QCOMPARE(area.overlay->geometry(), geometry);
        area.release(start + delta);
        QCOMPARE(area.overlay->geometry(), geometry);
        QVERIFY(area.overlay->GetManualRect().width() >= 32);
    }

    // During a drag the overlay may leave the preview area; the release pushes
    // it back, keeping its size.
    void keptInsideOnRelease_data()
    {
        QTest::addColumn<QPoint>("pressLocal");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<QRect>("during");
        QTest::addColumn<QRect>("after");

        const QPoint inside(100, 75);
        QTest::newRow("left edge at -30")
            << inside << QPoint(-330, 0) << QRect(-30, 200, 200, 150) << QRect(0, 200, 200, 150);
        QTest::newRow("past the top")
            << inside << QPoint(0, -220) << QRect(300, -20, 200, 150) << QRect(300, 0, 200, 150);
        QTest::newRow("past the right")
            << inside << QPoint(350, 0) << QRect(650, 200, 200, 150) << QRect(600, 200, 200, 150);
        QTest::newRow("past the bottom")
            << inside << QPoint(0, 300) << QRect(300, 500, 200, 150) << QRect(300, 450, 200, 150);
        QTest::newRow("top left corner")
            << inside << QPoint(-330, -220) << QRect(-30, -20, 200, 150) << QRect(0, 0, 200, 150);
        QTest::newRow("bottom left corner")
            << inside << QPoint(-330, 300) << QRect(-30, 500, 200, 150) << QRect(0, 450, 200, 150);
        QTest::newRow("top right corner")
            << inside << QPoint(350, -220) << QRect(650, -20, 200, 150) << QRect(600, 0, 200, 150);
        QTest::newRow("bottom right corner")
            << inside << QPoint(350, 300) << QRect(650, 500, 200, 150) << QRect(600, 450, 200, 150);
        QTest::newRow("flush with the right edge stays")
            << inside << QPoint(300, 250) << QRect(600, 450, 200, 150) << QRect(600, 450, 200, 150);
        QTest::newRow("resized past the right")
            << QPoint(194, 75) << QPoint(303, 0) << QRect(300, 200, 503, 150) << QRect(297, 200, 503, 150);
        QTest::newRow("resized past the top")
            << QPoint(100, 6) << QPoint(0, -205) << QRect(300, -5, 200, 355) << QRect(300, 0, 200, 355);
    }

    void keptInsideOnRelease()
    {
        QFETCH(QPoint, pressLocal);
        QFETCH(QPoint, delta);
        QFETCH(QRect, during);
        QFETCH(QRect, after);

        CropArea area;
        QVERIFY(area.show());
        const QPoint start = startGeometry.topLeft() + pressLocal;
        area.press(start);
        area.moveTo(start + delta / 2);
        // The last step starts with the overlay already outside.
        area.moveTo(start + delta - QPoint(2, 2));
        area.moveTo(start + delta);
        QCOMPARE(area.overlay->geometry(), during);
        area.release(start + delta);
        QCOMPARE(area.overlay->geometry(), after);
        QCOMPARE(area.overlay->GetManualRect(), after.adjusted(4, 4, -4, -4));
    }

    void checkIsCrossBorder_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("result");
        QTest::addColumn<QRect>("after");

        QTest::newRow("inside") << QRect(10, 10, 200, 150) << 0 << QRect(10, 10, 200, 150);
        QTest::newRow("flush with every edge") << QRect(0, 0, 800, 600) << 0 << QRect(0, 0, 800, 600);
        QTest::newRow("one pixel past the right")
            << QRect(601, 10, 200, 150) << 1 << QRect(600, 10, 200, 150);
        QTest::newRow("one pixel past the bottom")
            << QRect(10, 451, 200, 150) << 1 << QRect(10, 450, 200, 150);
        QTest::newRow("left and bottom") << QRect(-5, 500, 200, 150) << 1 << QRect(0, 450, 200, 150);
        QTest::newRow("top and right") << QRect(700, -5, 200, 150) << 1 << QRect(600, 0, 200, 150);
        // Wider than the area: the left edge stays at 0, the right side is cut off.
        QTest::newRow("wider, at 0") << QRect(0, 10, 900, 150) << 0 << QRect(0, 10, 900, 150);
        QTest::newRow("wider, left of 0") << QRect(-50, 10, 900, 150) << 1 << QRect(0, 10, 900, 150);
        QTest::newRow("wider, right of 0") << QRect(100, 10, 900, 150) << 1 << QRect(0, 10, 900, 150);
        QTest::newRow("taller, below 0") << QRect(10, 40, 200, 700) << 1 << QRect(10, 0, 200, 700);
    }

    void checkIsCrossBorder()
    {
        QFETCH(QRect, geometry);
        QFETCH(int, result);
        QFETCH(QRect, after);

        CropArea area;
        area.overlay->setGeometry(geometry);
        QCOMPARE(area.overlay->CheckIsCrossBorder(), result);
        QCOMPARE(area.overlay->geometry(), after);
        // Once inside, it stays put.
        QCOMPARE(area.overlay->CheckIsCrossBorder(), 0);
        QCOMPARE(area.overlay->geometry(), after);
    }

    // A later drag starts from where the last one left the overlay, with the
    // handles placed for its new size.
    void secondDragUsesNewGeometry()
    {
        CropArea area;
        QVERIFY(area.show());
        // Grow by the bottom right handle to 300 x 250.
        QPoint start = startGeometry.topLeft() + QPoint(194, 144);
        area.press(start);
        area.moveTo(start + QPoint(100, 100));
        area.release(start + QPoint(100, 100));
        QCOMPARE(area.overlay->geometry(), QRect(300, 200, 300, 250));

        // The bottom centre handle is now at (144, 238) in the overlay.
        start = QPoint(300, 200) + QPoint(150, 244);
        area.press(start);
        area.moveTo(start + QPoint(0, -50));
        area.release(start + QPoint(0, -50));
        QCOMPARE(area.overlay->geometry(), QRect(300, 200, 300, 200));
        QCOMPARE(area.overlay->GetManualRect(), QRect(304, 204, 292, 192));
    }

    // Outline and handles are opaque green; the inside shows what lies beneath.
    void paintsOutlineAndHandles()
    {
        CropArea area;
        area.parent.setAutoFillBackground(true);
        QPalette pal = area.parent.palette();
        pal.setColor(QPalette::Window, Qt::black);
        area.parent.setPalette(pal);
        QVERIFY(area.show());

        const QImage shot = area.parent.grab().toImage();
        const QColor green(0, 255, 0);
        const QPoint o = startGeometry.topLeft();
        for (const QRectF& r : area.overlay->handleRects())
            QCOMPARE(shot.pixelColor(o + r.center().toPoint()), green);
        QCOMPARE(shot.pixelColor(o + QPoint(50, 4)), green);               // top outline between handles
        QCOMPARE(shot.pixelColor(o + QPoint(4, 40)), green);               // left outline
        QCOMPARE(shot.pixelColor(o + QPoint(100, 75)), QColor(Qt::black)); // transparent inside
        QCOMPARE(shot.pixelColor(o + QPoint(50, 1)), QColor(Qt::black));   // band outside the outline
    }
};

CALMERIX_TEST_MAIN(TestManualCut, QApplication)
#include "tst_manualcut.moc"
