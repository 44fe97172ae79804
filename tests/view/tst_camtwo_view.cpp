// SPDX-License-Identifier: GPL-3.0-or-later
// The assist overlay under the mouse: a left-button drag moves it and keeps
// it over the drawn picture (left and top first, then right and bottom), other
// buttons do nothing, and releasing any button ends the drag.

#include "app/globals.h"
#include "support/test_main.h"
#include "view/camtwo_view.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Press at a point of the overlay, move by offset, release.
void drag(QWidget* w, QPoint offset, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint grip(20, 20);
    send(w, QEvent::MouseButtonPress, grip, button, button);
    send(w, QEvent::MouseMove, grip + offset, Qt::NoButton, button);
    send(w, QEvent::MouseButtonRelease, grip + offset, button, Qt::NoButton);
}

} // namespace

class TestCamTwoView : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        parent.resize(900, 600);
        overlay = new CamTwo_View(&parent);
        overlay->setAllowedArea([this] { return allowed; });
        parent.show();
    }
    void cleanup() { delete overlay; }

    // A picture drawn in 640x480 at (80, 0) and the overlay at size 1.0: it
    // can go from x 80 to 520 and y 0 to 330.
    void dragIsClamped_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QPoint>("expected");
        const QRect area(80, 0, 640, 480);
        const QRect start(80, 0, 200, 150);
        QTest::newRow("inside") << area << start << QPoint(100, 50) << QPoint(180, 50);
        QTest::newRow("to the right edge") << area << start << QPoint(440, 0) << QPoint(520, 0);
        QTest::newRow("beyond the right edge") << area << start << QPoint(600, 20) << QPoint(520, 20);
        QTest::newRow("beyond the bottom") << area << start << QPoint(10, 400) << QPoint(90, 330);
        QTest::newRow("beyond the left and top")
            << area << QRect(200, 100, 200, 150) << QPoint(-300, -300) << QPoint(80, 0);
        // Right and bottom come last: an overlay larger than the picture sits
        // flush with its right and bottom edges and reaches out left and above.
        QTest::newRow("larger than the picture")
            << QRect(0, 0, 400, 300) << QRect(0, 0, 500, 375) << QPoint(-10, -10) << QPoint(-100, -75);
        QTest::newRow("no picture drawn")
            << QRect() << QRect(10, 10, 200, 150) << QPoint(30, 40) << QPoint(40, 50);
    }
    void dragIsClamped()
    {
        QFETCH(QRect, area);
        QFETCH(QRect, start);
        QFETCH(QPoint, offset);
        QFETCH(QPoint, expected);
        allowed = area;
        overlay->setGeometry(start);
        drag(overlay, offset);
        QCOMPARE(overlay->pos(), expected);
        QCOMPARE(overlay->size(), start.size());
        QVERIFY(!isdown);
    }

    void otherButtonsDoNotDrag_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void otherButtonsDoNotDrag()
    {
        QFETCH(int, button);
        allowed = QRect(80, 0, 640, 480);
        overlay->setGeometry(200, 100, 200, 150);
        drag(overlay, QPoint(60, 40), Qt::MouseButton(button));
        QCOMPARE(overlay->pos(), QPoint(200, 100));
        QVERIFY(!isdown);
    }

    void releasingAnyButtonEndsTheDrag()
    {
        allowed = QRect(80, 0, 640, 480);
        overlay->setGeometry(200, 100, 200, 150);
        const QPoint grip(20, 20);
        send(overlay, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        QVERIFY(isdown);
        send(overlay, QEvent::MouseMove, grip + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(overlay->pos(), QPoint(230, 100));
        send(overlay, QEvent::MouseButtonRelease, grip, Qt::RightButton, Qt::LeftButton);
        QVERIFY(!isdown);
        // The left button is still held, but the drag is over.
        send(overlay, QEvent::MouseMove, grip + QPoint(60, 30), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(overlay->pos(), QPoint(230, 100));
    }

    // Step by step, the overlay follows the mouse from where it stopped at
    // an edge, not from where the mouse has got to beyond it.
    void dragFollowsFromTheEdge()
    {
        allowed = QRect(80, 0, 640, 480);
        overlay->setGeometry(80, 0, 200, 150);
        const QPoint grip(20, 20);
        send(overlay, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        send(overlay, QEvent::MouseMove, grip + QPoint(-50, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(overlay->pos(), QPoint(80, 0));
        send(overlay, QEvent::MouseMove, grip + QPoint(-50 + 40, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(overlay->pos(), QPoint(120, 0));
        send(overlay, QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    }

private:
    QWidget parent;
    CamTwo_View* overlay = nullptr;
    QRect allowed;
};

CALMERIX_TEST_MAIN(TestCamTwoView, QApplication)
#include "tst_camtwo_view.moc"
