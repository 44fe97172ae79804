// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse events go through the window system, so buttons held during a move
// are seen by the view as they would be from a real mouse.
#define QTEST_QPA_MOUSE_HANDLING
#include "support/test_main.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "view/gr_camitem.h"
#include "view/gr_shapeitem.h"
#include "view/gr_view.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QWheelEvent>

#include <memory>

// Drives the preview by calls and by mouse and wheel events, then compares where the picture lies
// with numbers worked out by hand. Input goes to the view, which keeps angle, zoom and centre; the
// picture item is read back for the rectangle it draws into. View size, picture size, crop mode
// and overlay flag are program-wide globals, so init() resets them and a test sets them before the
// call that depends on them. Zoom is counted from the fit, so toSuitable() precedes the zoom steps
// under test. The metatype lets a mouse button be a data column.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// A preview the way the window builds it: a scene exactly as large as the
// view, the picture item and the shape item above it.
struct Preview
{
    // The size goes into the globals as well as into the scene and the view, and the three must
    // agree. The scene owns both items once they are added, and the shape item lies on top because
    // it is added second at the same depth.
    Preview(int w, int h)
    {
        SceneShowWidth = w;
        SceneShowHeight = h;
        scene.setSceneRect(0, 0, w, h);
        item = new Gr_CamItem;
        shape = new Gr_ShapeItem;
        scene.addItem(item);
        scene.addItem(shape);
        item->setPos(0, 0);
        shape->setPos(0, 0);
        view.setScene(&scene);
        view.resize(w, h);
    }

    // Needed where mouse events or painting are tested. Tests that only call the view's methods
    // work on a preview that was never shown.
    bool show()
    {
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }

    QRectF showRect() const { return item->showRectF(); }

    QGraphicsScene scene;
    Gr_View view;
    // Owned by the scene, like the shape item, so neither is deleted here.
    Gr_CamItem* item = nullptr;
    Gr_ShapeItem* shape = nullptr;
};

// Picture pixels per view pixel along the picture's own width, whatever its turn.
double magnification(const Preview& p)
{
    // op_width is the width of the unturned picture, and after a quarter turn that side runs down
    // the view. Fitted in 800 x 600, a 1920-wide picture gives 800 / 1920 upright and 600 / 1920
    // turned.
    const int angle = p.view.getRotateAngle();
    const QRectF r = p.showRect();
    return (angle == 90 || angle == 270) ? r.height() / op_width : r.width() / op_width;
}

void rotateRightTimes(Gr_View& view, int times)
{
    for (int i = 0; i < times; ++i)
        view.rotateRight();
}

// Sends the event straight to the viewport, at its middle. sendEvent() returns after the handler
// has run, so callers can check the zoom at once.
void sendWheel(Gr_View& view, QPoint angleDelta)
{
    const QPointF at(view.viewport()->width() / 2.0, view.viewport()->height() / 2.0);
    QWheelEvent event(at, view.viewport()->mapToGlobal(at.toPoint()), QPoint(), angleDelta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and again before each data row, so no row sees globals
    // changed by an earlier one.
    void init()
    {
        SceneShowWidth = 800;
        SceneShowHeight = 600;
        op_width = 1920;
        op_height = 1080;
        cutMode = 0;
        isOpenCameraTwo = false;
        isOpenAssistCam = false;
        isPaintMouseDown = false;
        // With no capture thread set, turning the view must still work; one test installs its own
        // thread.
        videoThread = nullptr;
    }

    void fit_data()
    {
        QTest::addColumn<int>("viewW");
        QTest::addColumn<int>("viewH");
        QTest::addColumn<int>("picW");
        QTest::addColumn<int>("picH");
        // Quarter turns clockwise. The suit column is the exact fit, and the shown column is the
        // same rectangle cut to whole pixels.
        QTest::addColumn<int>("turns");
        QTest::addColumn<QRectF>("suit");
        QTest::addColumn<QRect>("shown");

        // The width limits: 800 * 1080 / 1920 = 450 high, which leaves (600 - 450) / 2 = 75 above
        // and below.
        QTest::newRow("wide picture, angle 0")
            << 800 << 600 << 1920 << 1080 << 0 << QRectF(0, 75, 800, 450) << QRect(0, 75, 800, 450);
        // Turned, the height limits: 600 * 1080 / 1920 = 337.5 is cut to 337, and (800 - 337) / 2
        // = 231.5 stays fractional in the fit.
        QTest::newRow("wide picture, angle 90")
            << 800 << 600 << 1920 << 1080 << 1 << QRectF(231.5, 0, 337, 600) << QRect(231, 0, 337, 600);
        QTest::newRow("wide picture, angle 180")
            << 800 << 600 << 1920 << 1080 << 2 << QRectF(0, 75, 800, 450) << QRect(0, 75, 800, 450);
        QTest::newRow("wide picture, angle 270")
            << 800 << 600 << 1920 << 1080 << 3 << QRectF(231.5, 0, 337, 600) << QRect(231, 0, 337, 600);
        QTest::newRow("same aspect fills the view")
            << 800 << 600 << 1600 << 1200 << 0 << QRectF(0, 0, 800, 600) << QRect(0, 0, 800, 600);
        QTest::newRow("tall view, truncated height")
            << 600 << 800 << 1920 << 1080 << 0 << QRectF(0, 231.5, 600, 337) << QRect(0, 231, 600, 337);
        // 700 * 3264 / 2448 = 933.3 is cut to 933, and the offset is (1000 - 933) / 2 = 33.5.
        QTest::newRow("truncated width, half-pixel offset")
            << 1000 << 700 << 3264 << 2448 << 0 << QRectF(33.5, 0, 933, 700) << QRect(33, 0, 933, 700);
        QTest::newRow("4:3 picture in a 16:9 view")
            << 3840 << 2160 << 8000 << 6000 << 0 << QRectF(480, 0, 2880, 2160) << QRect(480, 0, 2880, 2160);
    }

    void fit()
    {
        QFETCH(int, viewW);
        QFETCH(int, viewH);
        QFETCH(int, picW);
        QFETCH(int, picH);
        QFETCH(int, turns);
        QFETCH(QRectF, suit);
        QFETCH(QRect, shown);

        op_width = picW;
        op_height = picH;
        Preview p(viewW, viewH);
        rotateRightTimes(p.view, turns);
        p.view.zoomIn(); // the fit must undo a zoom and a pan
        p.view.toSuitable();

        // The view's fit and the item's rectangle are held separately, so both are checked. The
        // centre keeps the half pixel, 231.5 + 337 / 2 = 400, although the whole-pixel geometry
        // starts at 231.
        QCOMPARE(p.view.getSuitRect(), suit);
        QCOMPARE(p.showRect(), suit);
        QCOMPARE(p.item->getShowGeometry(), shown);
        QCOMPARE(p.view.getShowCenter(), suit.center());
        QCOMPARE(p.view.getZoomScale(), 1.0);
    }

    // Before the camera was first opened there is no picture size: nothing that
    // needs a fit changes the picture, and the rotation is still remembered.
    void withoutPictureSizeNothingMoves()
    {
        op_width = 0;
        op_height = 0;
        Preview p(800, 600);
        // Until a first fit succeeds, the item's rectangle is the whole scene.
        const QRectF initial(0, 0, 800, 600);
        QCOMPARE(p.showRect(), initial);

        p.view.toSuitable();
        p.view.toTrueSize();
        p.view.zoomIn();
        p.view.zoomOut();
        sendWheel(p.view, QPoint(0, 120));
        QCOMPARE(p.showRect(), initial);
        QCOMPARE(p.view.getZoomScale(), 1.0);
        // The fit rectangle stays null, since no fit could be computed.
        QCOMPARE(p.view.getSuitRect(), QRectF());

        p.view.rotateRight();
        QCOMPARE(p.view.getRotateAngle(), 90);
        QCOMPARE(p.showRect(), initial);
    }

    // A view squeezed to nothing (before the first layout) must not turn the
    // magnification into a division by zero.
    void degenerateViewKeepsLastFit()
    {
        // One good fit comes first, so there is a result that the later calls have to preserve.
        Preview p(800, 600);
        p.view.toSuitable();
        SceneShowWidth = 0;
        SceneShowHeight = 0;
        p.view.toSuitable();
        p.view.toTrueSize();
        p.view.rotateRight();
        QCOMPARE(p.view.getZoomScale(), 1.0);
        // Still the fit for angle 0, even though the view has been turned since: with a 0 x 0 view
        // no new one replaces it.
        QCOMPARE(p.view.getSuitRect(), QRectF(0, 75, 800, 450));
        QVERIFY(qIsFinite(p.showRect().width()));

        SceneShowWidth = 1; // a 1-pixel-wide view fits the picture 0 pixels high
        SceneShowHeight = 600;
        // Back at angle 0, the fitted height would be 1 * 1080 / 1920, which is cut to 0. True
        // size must then leave the zoom at 1 as well.
        p.view.rotateLeft();
        p.view.toTrueSize();
        QCOMPARE(p.view.getZoomScale(), 1.0);
    }

    void zoom_data()
    {
        QTest::addColumn<int>("steps"); // positive: in, negative: out
        QTest::addColumn<double>("scale");

        QTest::newRow("one in") << 1 << 1.05;
        // Steps add 0.05 of the fitted size and do not compound: ten give 1 + 10 * 0.05 = 1.5,
        // where multiplying by 1.05 would give about 1.63.
        QTest::newRow("ten in") << 10 << 1.5;
        QTest::newRow("one out") << -1 << 0.95;
        QTest::newRow("twelve out reach the lower limit") << -12 << 0.4;
        // Unlimited, thirty steps would reach 1 - 1.5 = -0.5 and turn the picture inside out.
        QTest::newRow("thirty out stay at the lower limit") << -30 << 0.4;
        QTest::newRow("a hundred in stop at the upper limit") << 100 << 6.0;
    }

    void zoom()
    {
        QFETCH(int, steps);
        QFETCH(double, scale);

        Preview p(800, 600);
        p.view.toSuitable();
        for (int i = 0; i < std::abs(steps); ++i)
            p.view.toZoom(steps > 0 ? 1 : 0);

        // Repeated steps of 0.05 gather rounding errors, so the scale is compared within a
        // tolerance, and the limits below get a tiny margin too.
        QVERIFY2(qAbs(p.view.getZoomScale() - scale) < 1e-9,
                 qPrintable(QString::number(p.view.getZoomScale())));
        QVERIFY(p.view.getZoomScale() >= Gr_View::minZoom - 1e-12);
        QVERIFY(p.view.getZoomScale() <= Gr_View::maxZoom + 1e-12);
        // The picture grows and shrinks about its centre.
        const QRectF r = p.showRect();
        // The fit is 800 x 450 around (400, 300), so both sides grow by the scale while the centre
        // stays.
        QVERIFY(qAbs(r.width() - 800 * scale) < 1e-6);
        QVERIFY(qAbs(r.height() - 450 * scale) < 1e-6);
        QVERIFY(qAbs(r.center().x() - 400) < 1e-6);
        QVERIFY(qAbs(r.center().y() - 300) < 1e-6);
    }

    void trueSize_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QSizeF>("shownSize");

        // The scale that brings the fitted 800 pixels to the picture's 1920 is 1920 / 800 = 2.4.
        // Turned, the fitted height of 600 carries that side, which gives 1920 / 600 = 3.2.
        QTest::newRow("angle 0") << 0 << 2.4 << QSizeF(1920, 1080);
        QTest::newRow("angle 180") << 2 << 2.4 << QSizeF(1920, 1080);
        // Fitted at 337 x 600: the height carries the picture's width 1:1; the
        // width keeps the truncation of the fit.
        QTest::newRow("angle 90") << 1 << 3.2 << QSizeF(337 * 3.2, 1920);
        QTest::newRow("angle 270") << 3 << 3.2 << QSizeF(337 * 3.2, 1920);
    }

    void trueSize()
    {
        QFETCH(int, turns);
        QFETCH(double, scale);
        QFETCH(QSizeF, shownSize);

        Preview p(800, 600);
        rotateRightTimes(p.view, turns);
        p.view.toSuitable();
        p.view.toTrueSize();

        QVERIFY(qFuzzyCompare(p.view.getZoomScale(), scale));
        const QRectF r = p.showRect();
        QVERIFY(qFuzzyCompare(r.width(), shownSize.width()));
        QVERIFY(qFuzzyCompare(r.height(), shownSize.height()));
        QVERIFY(qFuzzyCompare(r.center().x(), 400.0));
        QVERIFY(qFuzzyCompare(r.center().y(), 300.0));
    }

    // 1:1 keeps a panned picture where it is.
    void trueSizeAroundPannedCentre()
    {
        Preview p(800, 600);
        QVERIFY(p.show());
        p.view.toSuitable();
        // The drag moves the picture by (-100, -50), which takes its centre from (400, 300) to
        // (300, 250).
        QTest::mousePress(p.view.viewport(), Qt::LeftButton, {}, QPoint(400, 300));
        QTest::mouseMove(p.view.viewport(), QPoint(300, 250));
        QTest::mouseRelease(p.view.viewport(), Qt::LeftButton, {}, QPoint(300, 250));
        QCOMPARE(p.view.getShowCenter(), QPointF(300, 250));

        p.view.toTrueSize();
        // Half of 1920 x 1080 lies on each side of the panned centre, so the picture starts at
        // (-660, -290).
        QCOMPARE(p.showRect(), QRectF(300 - 960, 250 - 540, 1920, 1080));
    }

    void rotationAngle_data()
    {
        QTest::addColumn<QString>("turns"); // L or R per step
        QTest::addColumn<int>("angle");

        QTest::newRow("left from 0") << "L" << 270;
        QTest::newRow("right from 0") << "R" << 90;
        QTest::newRow("right from 270") << "LR" << 0;
        QTest::newRow("left from 90") << "RL" << 0;
        QTest::newRow("two left") << "LL" << 180;
        QTest::newRow("three right") << "RRR" << 270;
        QTest::newRow("four right") << "RRRR" << 0;
        QTest::newRow("four left") << "LLLL" << 0;
        // toRotate(0) goes left to 270, and the 7, standing for any other value, goes right and
        // back to 0.
        QTest::newRow("toRotate 0 is left, other is right") << "0x" << 0;
    }

    void rotationAngle()
    {
        QFETCH(QString, turns);
        QFETCH(int, angle);

        Preview p(800, 600);
        p.view.toSuitable();
        for (QChar c : turns) {
            if (c == 'L')
                p.view.rotateLeft();
            else if (c == 'R')
                p.view.rotateRight();
            else if (c == '0')
                p.view.toRotate(0);
            else
                p.view.toRotate(7);
        }
        QCOMPARE(p.view.getRotateAngle(), angle);
    }

    // Each turn keeps the picture's magnification and its centre; four turns
    // bring back the starting zoom.
    void rotationKeepsMagnification_data()
    {
        // Positive steps zoom in and negative ones zoom out before the first turn.
        QTest::addColumn<int>("zoomSteps");
        QTest::addColumn<bool>("clockwise");

        QTest::newRow("fitted, right") << 0 << true;
        QTest::newRow("fitted, left") << 0 << false;
        QTest::newRow("zoomed in, right") << 4 << true;
        QTest::newRow("zoomed out, left") << -6 << false;
    }

    void rotationKeepsMagnification()
    {
        QFETCH(int, zoomSteps);
        QFETCH(bool, clockwise);

        Preview p(800, 600);
        p.view.toSuitable();
        for (int i = 0; i < std::abs(zoomSteps); ++i)
            p.view.toZoom(zoomSteps > 0);
        const double startScale = p.view.getZoomScale();
        const double mag = magnification(p);
        const QPointF centre = p.view.getShowCenter();

        for (int turn = 1; turn <= 4; ++turn) {
            // Each turn is compared with the rectangle just before it, while magnification and
            // centre are compared with the start, so drift over several turns would show.
            const QRectF before = p.showRect();
            if (clockwise)
                p.view.rotateRight();
            else
                p.view.rotateLeft();
            const QRectF after = p.showRect();
            QVERIFY2(qAbs(magnification(p) - mag) < 0.002 * mag, qPrintable(QString("turn %1").arg(turn)));
            // The shown sides exchange.
            QVERIFY(qAbs(after.width() - before.height()) < 0.002 * before.height());
            QVERIFY(qAbs(after.center().x() - centre.x()) < 1e-6);
            QVERIFY(qAbs(after.center().y() - centre.y()) < 1e-6);
            QCOMPARE(p.view.getShowCenter(), centre);
        }
        QCOMPARE(p.view.getRotateAngle(), 0);
        // The zoom itself changes on the way, because it is counted from a fit that differs
        // between upright and turned. Only after the full round must it equal the start.
        QVERIFY(qAbs(p.view.getZoomScale() - startScale) < 1e-9);
    }

    // The capture thread turns the pixels, so it hears of every new angle, also
    // while no picture size is known yet.
    void rotationReachesCaptureThread_data()
    {
        QTest::addColumn<int>("picW");
        QTest::addColumn<QString>("turns");
        QTest::addColumn<QList<int>>("angles");

        QTest::newRow("right round") << 1920 << "RRRR" << QList<int>{90, 180, 270, 0};
        QTest::newRow("left round") << 1920 << "LLLL" << QList<int>{270, 180, 90, 0};
        QTest::newRow("before the camera opened") << 0 << "RL" << QList<int>{90, 0};
    }

    void rotationReachesCaptureThread()
    {
        QFETCH(int, picW);
        QFETCH(QString, turns);
        QFETCH(QList<int>, angles);

        op_width = picW;
        op_height = picW ? 1080 : 0;
        // Never started; it only has to receive the angle through the global pointer.
        IVideoTread thread;
        videoThread = &thread;
        Preview p(800, 600);
        p.view.toSuitable();
        QList<int> seen;
        for (QChar c : turns) {
            p.view.toRotate(c == 'R' ? 1 : 0);
            // Recorded after every turn, because the last angle alone would not reveal a step that
            // failed to arrive.
            seen << thread.getRotateAngle();
        }
        // Cleared before the comparison: a failing QCOMPARE returns at once and would leave the
        // global pointing at a destroyed local.
        videoThread = nullptr;
        QCOMPARE(seen, angles);
    }

    void rotateRightFromFittedNumbers()
    {
        Preview p(800, 600);
        p.view.toSuitable();
        for (int i = 0; i < 4; ++i)
            p.view.zoomIn(); // 1.2: shown 960 x 540
        p.view.rotateRight();
        QCOMPARE(p.view.getSuitRect(), QRectF(231.5, 0, 337, 600));
        // The 960-pixel side now runs down the view, where the fit is 600 high, so the same
        // magnification is a zoom of 1.6.
        QVERIFY(qFuzzyCompare(p.view.getZoomScale(), 960.0 / 600.0));
        const QRectF r = p.showRect();
        // The turn carries the old height of 540 over exactly. Scaling the truncated fit would
        // give 337 * 1.6 = 539.2 instead.
        QVERIFY(qFuzzyCompare(r.width(), 540.0));
        QVERIFY(qFuzzyCompare(r.height(), 960.0));
        QVERIFY(qFuzzyCompare(r.x(), 400.0 - 270.0));
        // The top lies at -180: a turned picture may reach beyond the view, and the turn does not
        // shrink it to fit.
        QVERIFY(qFuzzyCompare(r.y(), 300.0 - 480.0));
    }

    void wheel_data()
    {
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<bool>("assistOverlay");
        QTest::addColumn<double>("scale");

        QTest::newRow("up zooms in") << QPoint(0, 120) << false << 1.05;
        // Only the sign of the vertical delta counts, not its size.
        QTest::newRow("a tiny delta is still one step") << QPoint(0, 1) << false << 1.05;
        QTest::newRow("a large delta is one step") << QPoint(0, 960) << false << 1.05;
        QTest::newRow("down zooms out") << QPoint(0, -120) << false << 0.95;
        // The vertical delta is 0 here, and anything not above 0 counts as zooming out.
        QTest::newRow("horizontal only zooms out") << QPoint(120, 0) << false << 0.95;
        QTest::newRow("ignored under the assist overlay") << QPoint(0, 120) << true << 1.0;
    }

    void wheel()
    {
        QFETCH(QPoint, delta);
        QFETCH(bool, assistOverlay);
        QFETCH(double, scale);

        Preview p(800, 600);
        p.view.toSuitable();
        isOpenCameraTwo = assistOverlay;
        sendWheel(p.view, delta);
        QVERIFY(qFuzzyCompare(p.view.getZoomScale(), scale));
        QVERIFY(qAbs(p.showRect().width() - 800 * scale) < 1e-6);
    }

    void pan_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("assistOverlay");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPointF>("centre");

        // The pointer goes from (100, 100) to (150, 130), which shifts the centre from (400, 300)
        // by (50, 30).
        QTest::newRow("no crop drags the picture") << 0 << false << Qt::LeftButton << QPointF(450, 330);
        QTest::newRow("automatic crop drags the picture")
            << 1 << false << Qt::LeftButton << QPointF(450, 330);
        QTest::newRow("manual crop leaves it to the overlay")
            << 2 << false << Qt::LeftButton << QPointF(400, 300);
        QTest::newRow("assist overlay swallows the drag") << 0 << true << Qt::LeftButton << QPointF(400, 300);
        QTest::newRow("right button does not drag") << 0 << false << Qt::RightButton << QPointF(400, 300);
    }

    void pan()
    {
        QFETCH(int, mode);
        QFETCH(bool, assistOverlay);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPointF, centre);

        Preview p(800, 600);
        // The preview must be on screen, since these mouse events pass through the window system.
        QVERIFY(p.show());
        p.view.toSuitable();
        p.view.zoomIn();
        cutMode = mode;
        isOpenCameraTwo = assistOverlay;

        QWidget* vp = p.view.viewport();
        QTest::mousePress(vp, button, {}, QPoint(100, 100));
        // The flag follows the left button even in manual crop mode, where the picture stays put;
        // only the assist overlay keeps it from being set.
        QCOMPARE(isPaintMouseDown, button == Qt::LeftButton && !assistOverlay);
        // Two steps: each continues from the last one.
        QTest::mouseMove(vp, QPoint(120, 110));
        QTest::mouseMove(vp, QPoint(150, 130));
        QCOMPARE(p.view.getShowCenter(), centre);
        const QRectF r = p.showRect();
        QCOMPARE(r.center(), centre);
        // One zoom step makes the fitted 800 pixels 840 wide, and dragging must not fall back to
        // the fit.
        QVERIFY(qFuzzyCompare(r.width(), 840.0)); // the zoom survives the drag
        QTest::mouseRelease(vp, button, {}, QPoint(150, 130));
        QCOMPARE(isPaintMouseDown, false);

        // Moving without a button after the release moves nothing.
        QTest::mouseMove(vp, QPoint(300, 300));
        QCOMPARE(p.view.getShowCenter(), centre);
    }

    // A zoom or a fit shows at once even when no frame arrives.
    void zoomRepaintsWithoutFrame()
    {
        Preview p(800, 600);
        QVERIFY(p.show());
        p.view.toSuitable();
        QImage frame(1920, 1080, QImage::Format_RGB888);
        frame.fill(Qt::red);
        p.item->SetQImage(&frame);
        // Works off the paints still pending from showing and from the new frame, before the
        // counter is installed.
        QCoreApplication::processEvents();

        int paints = 0;
        struct Counter : QObject
        {
            int* n;
            explicit Counter(int* count) : n(count) {}
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Paint)
                    ++*n;
                // Counts only; returning false lets the viewport handle the event as usual.
                return false;
            }
        } counter(&paints);
        // A graphics view paints on its viewport, so a filter on the view itself would not see
        // these paint events.
        p.view.viewport()->installEventFilter(&counter);
        p.view.zoomIn();
        QTRY_VERIFY(paints > 0);
        // Reset so that the fit has to cause a repaint of its own.
        paints = 0;
        p.view.toSuitable();
        QTRY_VERIFY(paints > 0);
        p.view.viewport()->removeEventFilter(&counter);
    }

    // The frame is stretched into the show rectangle; outside it the scene
    // stays empty, and the shape item above draws nothing.
    void paintsFrameIntoShowRect_data()
    {
        QTest::addColumn<int>("turns");
        QTest::addColumn<QPoint>("leftHalf");
        QTest::addColumn<QPoint>("rightHalf");
        QTest::addColumn<QPoint>("outside");

        // The fitted picture covers y 75 to 525, so y 300 hits it near both sides and y 40 lies
        // above it.
        QTest::newRow("fitted wide") << 0 << QPoint(10, 300) << QPoint(790, 300) << QPoint(400, 40);
        // Turned, it covers x 231.5 to 568.5: 240 and 560 are just inside, 100 is outside.
        QTest::newRow("fitted turned") << 1 << QPoint(240, 300) << QPoint(560, 300) << QPoint(100, 300);
    }

    void paintsFrameIntoShowRect()
    {
        QFETCH(int, turns);
        QFETCH(QPoint, leftHalf);
        QFETCH(QPoint, rightHalf);
        QFETCH(QPoint, outside);

        Preview p(800, 600);
        QVERIFY(p.show());
        p.scene.setBackgroundBrush(Qt::black);
        rotateRightTimes(p.view, turns);
        p.view.toSuitable();
        // Frames arrive already turned by the capture thread.
        const bool turned = p.view.getRotateAngle() % 180 != 0;
        QImage frame(turned ? 1080 : 1920, turned ? 1920 : 1080, QImage::Format_RGB888);
        {
            // The block ends the painter before the frame is handed on, as an image should not be
            // used elsewhere while it is being painted.
            QPainter painter(&frame);
            painter.fillRect(0, 0, frame.width() / 2, frame.height(), Qt::red);
            painter.fillRect(frame.width() / 2, 0, frame.width() - frame.width() / 2, frame.height(),
                             Qt::blue);
        }
        p.item->SetQImage(&frame);
        // The item holds the frame at its full size; stretching happens only when it is drawn.
        QCOMPARE(p.item->currentImage().size(), frame.size());

        const QImage shot = p.view.grab().toImage();
        QCOMPARE(shot.pixelColor(leftHalf), QColor(Qt::red));
        QCOMPARE(shot.pixelColor(rightHalf), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(outside), QColor(Qt::black));

        // A null frame clears the picture, and the background shows where it was.
        p.item->SetQImage(nullptr);
        QVERIFY(p.item->currentImage().isNull());
        QCOMPARE(p.view.grab().toImage().pixelColor(leftHalf), QColor(Qt::black));
    }

    void showGeometryTruncates_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRect>("geometry");

        QTest::newRow("halves") << QRectF(231.5, 0.5, 337.5, 599.9) << QRect(231, 0, 337, 599);
        // Cutting towards zero turns -0.7 into 0 and -120.9 into -120, where rounding down would
        // give -1 and -121.
        QTest::newRow("negative towards zero")
            << QRectF(-0.7, -120.9, 1920.2, 1080) << QRect(0, -120, 1920, 1080);
    }

    void showGeometryTruncates()
    {
        QFETCH(QRectF, rect);
        QFETCH(QRect, geometry);
        // The conversion depends on the item's rectangle alone, so it needs neither scene nor
        // view.
        Gr_CamItem item;
        item.setShowRect(rect.x(), rect.y(), rect.width(), rect.height());
        QCOMPARE(item.getShowGeometry(), geometry);
    }

    // The item always covers the whole scene, also after the view was resized.
    void boundingRectFollowsScene()
    {
        Preview p(800, 600);
        QCOMPARE(p.item->boundingRect(), QRectF(0, 0, 800, 600));
        QCOMPARE(p.shape->boundingRect(), QRectF(0, 0, 800, 600));
        // Imitates a resize: the globals and the scene rectangle change together, and the fit that
        // follows brings the items up to date.
        SceneShowWidth = 1024;
        SceneShowHeight = 700;
        p.scene.setSceneRect(0, 0, 1024, 700);
        p.view.toSuitable();
        QCOMPARE(p.item->boundingRect(), QRectF(0, 0, 1024, 700));
        // The point lies outside the old 800 x 600, so the scene's own item lookup must know the
        // new bounds too, not just boundingRect().
        QCOMPARE(p.scene.items(QPointF(1000, 690)).contains(p.item), true);
    }
};

CALMERIX_TEST_MAIN(TestPreview, QApplication)
#include "tst_preview.moc"
