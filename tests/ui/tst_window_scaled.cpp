// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a screen scaled by two (this test runs with QT_SCALE_FACTOR=2
// on the suite's 1600x1000 X server, 800x500 logical pixels): it lies within
// the screen's available area, and the bottom bar with Captrue is in view
// and works.

#include "support/message_boxes.h"
#include "support/test_main.h"

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QWindow>

// Shows the real main window on a doubled display and checks in logical pixels that it fits, once
// as it starts and once after a request too big for the screen. initTestCase() guards this:
// without a display it skips the whole class, and a scale other than 2 fails it. Each data row
// builds its own window, measures it and its buttons, then clicks Captrue on that same window. The
// click comes last because it needs frames, which are awaited through the globals isOpenCamera and
// videoThread.
class TestWindowScaled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs the X server that scripts/test provides");
        }
        QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
        QVERIFY(useStillCamera());
        closeInformationBoxes();
    }

    void fitsTheScreenWithCaptrueInView_data()
    {
        QTest::addColumn<QSize>("asked");
        // A default QSize is -1 x -1 and so not valid, which makes the test leave the window at
        // its own size.
        QTest::newRow("as it starts") << QSize();
        QTest::newRow("asked larger than the screen") << QSize(1400, 900);
    }
    void fitsTheScreenWithCaptrueInView()
    {
        QFETCH(QSize, asked);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->devicePixelRatio(), 2.0);
        if (asked.isValid()) {
            window.resize(asked);
            window.fitIntoScreen();
        }
        const QRect area = window.screen()->availableGeometry();
        // The limits are logical pixels, 1600 / 2 and 1000 / 2. The area may be smaller, for
        // instance when a panel takes space.
        QVERIFY2(area.size().width() <= 800 && area.size().height() <= 500,
                 qPrintable(QString("%1x%2").arg(area.width()).arg(area.height())));
        // Retried, because the window system may apply a move or resize later; the frame counts
        // too, not only the contents.
        QTRY_VERIFY2(area.contains(window.frameGeometry()),
                     qPrintable(QString("(%1,%2 %3x%4) outside (%5,%6 %7x%8)")
                                    .arg(window.frameGeometry().x())
                                    .arg(window.frameGeometry().y())
                                    .arg(window.frameGeometry().width())
                                    .arg(window.frameGeometry().height())
                                    .arg(area.x())
                                    .arg(area.y())
                                    .arg(area.width())
                                    .arg(area.height())));

        // Captrue whole inside the window and on the screen.
        auto* captrue = window.findChild<QAbstractButton*>("bt_captrue");
        QVERIFY(captrue->isVisible());
        const QRect onScreen(captrue->mapToGlobal(QPoint(0, 0)), captrue->size());
        QVERIFY(window.geometry().contains(onScreen));
        QVERIFY(area.contains(onScreen));
        // Parents that clip and siblings that cover both shrink the visible region, so equality
        // means that nothing hides any part of the button.
        QCOMPARE(captrue->visibleRegion().boundingRect(), captrue->rect());

        // Every mode button is in view too.
        for (const char* name : {"bt_document", "bt_multipdf", "bt_merge", "bt_record", "bt_assistcam",
                                 "bt_set", "bt_wiseCaptrue"}) {
            auto* button = window.findChild<QWidget*>(name);
            QVERIFY2(!button->visibleRegion().isEmpty(), name);
            QVERIFY2(window.rect().contains(QRect(button->mapTo(&window, QPoint(0, 0)), button->size())),
                     name);
        }

        // A click on it captures.
        QVERIFY(QTest::qWaitFor(
            [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
        // Counting before the click keeps files left by an earlier row out of the result.
        QDir().mkpath(SaveFolderPath);
        const int files = QDir(SaveFolderPath).entryList(QDir::Files).size();
        QTest::mouseClick(captrue, Qt::LeftButton, Qt::NoModifier, captrue->rect().center());
        window.waitForCaptures();
        QCOMPARE(QDir(SaveFolderPath).entryList(QDir::Files).size(), files + 1);
        window.releaseCameras();
    }
};

CALMERIX_TEST_MAIN(TestWindowScaled, QApplication)
#include "tst_window_scaled.moc"
