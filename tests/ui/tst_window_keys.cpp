// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard in the real window with a virtual camera: the capture keys on
// the preview and anywhere, one Tab from the preview to Captrue, Escape for
// the countdown of automatic capture, and the countdown itself (its text
// through a language switch, its digits readable on any page).

#include "support/message_boxes.h"
#include "support/test_main.h"
#include "support/window_child.h"

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "window/message_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Counts regular files only, and a missing folder counts as 0. The tests compare a count taken
// before a key with one taken after it, so files left by earlier tests do not matter.
int filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files).size();
}

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb c)
{
    // Turns an sRGB channel of 0 to 255 into linear light: a straight line near black, a power
    // curve above it. For 128, s is about 0.502 and the result about 0.216, far less than half.
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The order of the two colours does not matter, as the lighter one is put on top. Equal colours
// give 1, and black with white gives 1.05 / 0.05 = 21.
double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// One window serves all the tests, so focus, naming mode and capture state carry over from one to
// the next. init() resets only the activation and the language; a test that depends on anything
// else sets it or reads a baseline first.
class TestWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void keysCapture_data();
    void keysCapture();
    void heldKeyCapturesOnce();
    void tabFromThePreviewReachesCaptrue();
    void escapeStopsTheCountdown();
    void escapeWithoutCountdownDoesNothing();
    void languageSwitchDuringAutomaticCapture_data();
    void languageSwitchDuringAutomaticCapture();
    void countdownReadableOnAnyPage_data();
    void countdownReadableOnAnyPage();

private:
    // Without a type argument this yields a plain QWidget pointer, the type
    // QApplication::focusWidget() returns, so QCOMPARE can take both.
    template <typename T = QWidget> T* w(const char* name) { return windowChild<T>(window, name); }
    // The key as the keyboard gives it: to the widget that has the focus.
    void press(Qt::Key key, bool autoRepeat = false)
    {
        // The focus widget is null when no window of the application is active. A failed check
        // here leaves only press(); the calling test runs on with the failure recorded.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        if (autoRepeat) {
            // Built by hand because keyClick sends a fresh press and a release. The last argument
            // marks this press as an auto-repeat, and no release follows.
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(target, &repeat);
        } else {
            QTest::keyClick(target, key);
        }
    }
    void switchAutomaticCapture(bool on)
    {
        // The button toggles, so it is clicked only when the state differs; a click in the wanted
        // state would reverse it.
        if (isWiseCaptrue != on) {
            w<QAbstractButton>("bt_wiseCaptrue")->click();
        }
        QCOMPARE(bool(isWiseCaptrue), on);
    }

    MainWindow* window = nullptr;
};

void TestWindowKeys::initTestCase()
{
    QVERIFY(useStillCamera());
    closeInformationBoxes();
    window = new MainWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Polls for up to 30 seconds until a frame has arrived, not merely until the camera is open.
    // videoThread is tested before it is used, since it may still be null while polling.
    QVERIFY(QTest::qWaitFor(
        [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
    QDir().mkpath(SaveFolderPath);
}

void TestWindowKeys::cleanupTestCase()
{
    switchAutomaticCapture(false);
    window->releaseCameras();
    delete window;
}

// Qt Test runs this before each test and each data row. press() needs an active window to find a
// focus widget, and the Escape test compares a label with a fixed text, so a language chosen by an
// earlier row must not remain.
void TestWindowKeys::init()
{
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    w<QComboBox>("languageComBox")->setCurrentIndex(0);
}

void TestWindowKeys::keysCapture_data()
{
    // Where the focus is, the key, and whether it captures.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("captures");
    QTest::newRow("Space on the preview") << "graphicsView" << int(Qt::Key_Space) << true;
    QTest::newRow("Return on the preview") << "graphicsView" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter on the preview") << "graphicsView" << int(Qt::Key_Enter) << true;
    QTest::newRow("F5 on the preview") << "graphicsView" << int(Qt::Key_F5) << true;
    QTest::newRow("F5 on the format list") << "formatComBox" << int(Qt::Key_F5) << true;
    QTest::newRow("F5 in the custom name") << "customTextEdit" << int(Qt::Key_F5) << true;
    // Here the key belongs to the text field, so the file and list counts must stay as they were.
    QTest::newRow("Space in the custom name types") << "customTextEdit" << int(Qt::Key_Space) << false;
    QTest::newRow("another key on the preview") << "graphicsView" << int(Qt::Key_A) << false;
}

void TestWindowKeys::keysCapture()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, captures);
    w<QComboBox>("nameComBox")->setCurrentIndex(NameType::DateTime);
    QWidget* target = w(focus.toLatin1().constData());
    // A disabled widget cannot take the focus, so the target is enabled after the naming mode has
    // been chosen.
    target->setEnabled(true);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    const int files = filesIn(SaveFolderPath);
    const int listed = w<QListWidget>("listWidget1")->count();

    press(Qt::Key(key));
    // The counts are read only after pending captures finish; otherwise a file still being written
    // could be missed, or an unwanted one go unnoticed.
    window->waitForCaptures();
    QCOMPARE(filesIn(SaveFolderPath), files + (captures ? 1 : 0));
    QCOMPARE(w<QListWidget>("listWidget1")->count(), listed + (captures ? 1 : 0));
    // The key leaves the focus where it was.
    QCOMPARE(QApplication::focusWidget(), target);
}

void TestWindowKeys::heldKeyCapturesOnce()
{
    w<QWidget>("graphicsView")->setFocus(Qt::TabFocusReason);
    const int files = filesIn(SaveFolderPath);
    press(Qt::Key_Space);
    // Six presses reach the preview, one real and five repeats, and the count must rise by 1, not
    // 6.
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Space, true);
    }
    window->waitForCaptures();
    QCOMPARE(filesIn(SaveFolderPath), files + 1);
}

void TestWindowKeys::tabFromThePreviewReachesCaptrue()
{
    w<QWidget>("graphicsView")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w("bt_captrue"));
    const int files = filesIn(SaveFolderPath);
    press(Qt::Key_Space); // the focused button's own key
    window->waitForCaptures();
    QTRY_COMPARE(filesIn(SaveFolderPath), files + 1);
    // Backtab is the key Qt reports for Shift+Tab. Going back to the preview shows that the two
    // widgets are neighbours in both directions.
    press(Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), w("graphicsView"));
}

void TestWindowKeys::escapeStopsTheCountdown()
{
    // On, without the page-turn worker: the still camera's white page would
    // start countdowns of its own.
    isWiseCaptrue = true;
    auto* countdown = w<QLabel>("wiseTimeLabel");
    // Called directly to start a countdown. The flag and the digit 3 are checked at once, before
    // any waiting could let the countdown advance.
    window->wiseCaptrueEvent(true);
    QVERIFY(isTimerDoing);
    QCOMPARE(countdown->text(), QString("3"));
    const int files = filesIn(SaveFolderPath);
    // The focus is put on a list rather than the preview, so Escape has to work from elsewhere in
    // the window.
    w<QWidget>("formatComBox")->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    QVERIFY(!isTimerDoing);
    QCOMPARE(countdown->text(), QString("Wait for the next page..."));
    // Long past the end of the countdown: nothing was captured, and
    // automatic capture waits for the next page.
    QTest::qWait(2000);
    window->waitForCaptures();
    QCOMPARE(filesIn(SaveFolderPath), files);
    QVERIFY(isWiseCaptrue);
    // The flag was set without the button, so it is cleared the same way. Left on, it would make
    // the next switchAutomaticCapture(false) click the button.
    isWiseCaptrue = false;
}

void TestWindowKeys::escapeWithoutCountdownDoesNothing()
{
    auto* list = w<QComboBox>("formatComBox");
    list->setFocus(Qt::TabFocusReason);
    const int index = list->currentIndex();
    press(Qt::Key_Escape);
    QCOMPARE(list->currentIndex(), index);
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(!isTimerDoing);
}

void TestWindowKeys::languageSwitchDuringAutomaticCapture_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("to Chinese") << int(Language::Chinese);
    QTest::newRow("to English") << int(Language::English);
}

void TestWindowKeys::languageSwitchDuringAutomaticCapture()
{
    QFETCH(int, language);
    auto* languages = w<QComboBox>("languageComBox");
    // Starts from the other language, because setting a combo box to its current index signals no
    // change. The row "to Chinese" thus begins in English.
    languages->setCurrentIndex(language == Language::Chinese ? Language::English : Language::Chinese);
    switchAutomaticCapture(true);
    window->wiseCaptrueEvent(true);
    languages->setCurrentIndex(language);
    QCOMPARE(sLanguage, language);
    // The button still offers to stop, the countdown keeps its digit.
    QCOMPARE(w<QAbstractButton>("bt_wiseCaptrue")->text(), messageText("Stop captrue"));
    QCOMPARE(w<QLabel>("wiseTimeLabel")->text(), QString("3"));
    // Guards the text comparison above: with no translation both sides would be the same English
    // words, and it would pass without proving anything.
    if (language == Language::Chinese) {
        QVERIFY(messageText("Stop captrue") != QString("Stop captrue"));
    }
    switchAutomaticCapture(false);
    QCOMPARE(w<QAbstractButton>("bt_wiseCaptrue")->text(), messageText("Start captrue"));
}

void TestWindowKeys::countdownReadableOnAnyPage_data()
{
    QTest::addColumn<QColor>("page");
    QTest::newRow("white page") << QColor(Qt::white);
    QTest::newRow("black desk") << QColor(Qt::black);
    QTest::newRow("cyan card") << QColor(66, 247, 255);
    // Mid grey is the tight case: against it white reaches only about 3.95 and black about 5.3, so
    // plain white digits would miss the 4.5 asked for below.
    QTest::newRow("grey page") << QColor(128, 128, 128);
}

// The digit drawn over the page as the preview shows it: its colour against
// the colour right around it.
void TestWindowKeys::countdownReadableOnAnyPage()
{
    QFETCH(QColor, page);
    auto* countdown = w<QLabel>("wiseTimeLabel");
    countdown->setText("3");
    QImage shown(countdown->size(), QImage::Format_RGB32);
    shown.fill(page);
    // DrawChildren without DrawWindowBackground keeps the window's background from being painted
    // over the page colour filled in above.
    countdown->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);

    // The digit's inked pixels are those farthest from the box's centre-left
    // colour, which is background only.
    const QRgb around = shown.pixel(countdown->width() / 4, countdown->height() / 2);
    // Ink starts as the background itself, with the lowest possible contrast of 1, so a digit that
    // is not drawn at all fails the final check.
    QRgb ink = around;
    double best = 1;
    for (int y = 0; y < shown.height(); ++y) {
        // Only the middle third is searched, where the digit is expected. In a label 90 wide that
        // is x from 30 to 59, while the background sample is taken at x = 22.
        for (int x = shown.width() / 3; x < shown.width() * 2 / 3; ++x) {
            const double c = contrast(shown.pixel(x, y), around);
            if (c > best) {
                best = c;
                ink = shown.pixel(x, y);
            }
        }
    }
    // 4.5 is the WCAG AA minimum for normal text. The strongest pixel is judged, since the
    // smoothed edges of a digit blend into the page.
    QVERIFY2(contrast(ink, around) >= 4.5, qPrintable(QString("contrast %1 of %2 on %3")
                                                          .arg(contrast(ink, around))
                                                          .arg(QColor(ink).name(), QColor(around).name())));
}

CALMERIX_TEST_MAIN(TestWindowKeys, QApplication)
#include "tst_window_keys.moc"
