// SPDX-License-Identifier: GPL-3.0-or-later
// The assist camera in the real window: the demo scene plays the main camera
// and the demo assist card the second one, both decoded through FFmpeg. Open
// shows the card in the overlay; captures inset it where the overlay sits (or
// at the chosen corner) or write a second file; unplugging and a missing
// second camera are handled. Checked by reading the written files back.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "capture/capture_queue.h"
#include "support/message_boxes.h"
#include "support/pdf_probe.h"
#include "support/test_main.h"
#include "support/window_child.h"
#include "view/camtwo_view.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <future>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// The main camera: the demo scene through a model without interpolated
// resolutions, so that stills keep the frame's size.
void writeCameras(bool assist)
{
    const QByteArray demo = QFile::encodeName(builtBinDir() + "/demo");
    QByteArray text =
        "[main]\nname=Demo main\nvid=CA1E\npid=0119\nsource=\"" + demo + "/scene.mkv\"\nmodes=1600x1200@10\n";
    if (assist) {
        text += "[assist]\nname=Demo assist\nvid=DE00\npid=0002\nsource=\"" + demo +
                "/assist.mkv\"\nmodes=640x480@30\n";
    }
    QFile file(privateDocuments() + "/cameras.ini");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList tooltips(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i) {
        all << list->item(i)->toolTip();
    }
    return all;
}

// The demo assist card's blue-green, which the main scene never shows.
cv::Mat cardMask(const cv::Mat& bgr)
{
    cv::Mat mask;
    cv::inRange(bgr, cv::Scalar(120, 90, 0), cv::Scalar(200, 170, 70), mask);
    return mask;
}

cv::Rect cardBox(const cv::Mat& bgr)
{
    const cv::Mat mask = cardMask(bgr);
    return cv::countNonZero(mask) ? cv::boundingRect(mask) : cv::Rect();
}

bool near(const cv::Rect& a, const cv::Rect& b, int tolerance)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.br().x - b.br().x) <= tolerance && std::abs(a.br().y - b.br().y) <= tolerance;
}

QString describe(const cv::Rect& r)
{
    return QString("(%1, %2, %3x%4)").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
}

cv::Mat assistFrame()
{
    const FrameSnapshot s = videoTwoThread ? videoTwoThread->takeSnapshot() : FrameSnapshot();
    if (s.empty()) {
        return {};
    }
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(s.height, s.width, CV_8UC3, const_cast<unsigned char*>(s.rgb.data())), bgr,
                 cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

class TestAssistCamWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void openShowsTheCardAtThePicturesCorner();
    void mergedCaptureInsetsTheCard_data();
    void mergedCaptureInsetsTheCard();
    void insetReachingOutIsCut();
    void codeNamesTheInsetStill();
    void sizeChoiceKeepsTheOverlayOnThePicture();
    void separateFiles_data();
    void separateFiles();
    void queuedPressesListEachPairInPressOrder();
    void secondFileNeverReplacesAFile();
    void unplugWhileOnAndOpenAgain();
    void oneCameraOnly();

private:
    template <typename T> T* child(const char* name) { return windowChild<T>(window, name); }
    CamTwo_View* overlay() { return child<CamTwo_View>("camTwoLabel"); }
    QRect shown() { return child<Gr_View>("graphicsView")->camItem()->getShowGeometry(); }
    bool overlayShowsTheCard()
    {
        const QPixmap p = overlay()->pixmap(Qt::ReturnByValue);
        return !p.isNull() && p.size() == QSize(640, 480) &&
               cv::countNonZero(cardMask(assistFrame())) > 640 * 480 / 2;
    }
    bool mainDelivers() { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }
    void switchOn()
    {
        child<QToolButton>("bt_cam2_on")->click();
        QVERIFY(QTest::qWaitFor([this] { return overlayShowsTheCard(); }, 30000));
    }
    // One press of the capture button; the files it added to the save folder.
    QStringList capture()
    {
        const QStringList before = filesIn(SaveFolderPath);
        child<QToolButton>("bt_captrue")->click();
        window->waitForCaptures();
        QStringList added;
        for (const QString& f : filesIn(SaveFolderPath)) {
            if (!before.contains(f)) {
                added << f;
            }
        }
        return added;
    }
    // Drags the overlay with the left button by offset.
    void drag(QPoint offset)
    {
        CamTwo_View* w = overlay();
        const QPoint grip(30, 30);
        for (auto [type, at, button, held] :
             {std::tuple{QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseMove, grip + offset, Qt::NoButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, grip + offset, Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent event(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(w, &event);
        }
    }

    MainWindow* window = nullptr;
};

void TestAssistCamWindow::initTestCase()
{
    QVERIFY(QFile::exists(builtBinDir() + "/demo/assist.mkv"));
    writeCameras(true);
    qputenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(privateDocuments() + "/cameras.ini"));
    closeInformationBoxes();
    window = new MainWindow();
    if (!videoThread) {
        window->getAndOpenCamera();
    }
    window->resize(1200, 800);
    window->show();
    QVERIFY(QTest::qWaitFor([this] { return mainDelivers(); }, 30000));
    QCOMPARE(QSize(op_width, op_height), QSize(kWidth, kHeight));
    QCOMPARE(allCameraCount, 2);
    QDir().mkpath(SaveFolderPath);
}

void TestAssistCamWindow::cleanupTestCase()
{
    window->releaseCameras();
    delete window;
}

void TestAssistCamWindow::init()
{
    currentFunMode = FunctionMode::Document;
    fImgformat = 0;
    fNameType = 1;
    cutMode = 0;
    colorMode = 0;
    child<QLineEdit>("customTextEdit")->clear();
    child<QListWidget>("listWidget1")->clear();
    child<QListWidget>("pdflistWidget")->clear();
}

void TestAssistCamWindow::openShowsTheCardAtThePicturesCorner()
{
    auto* on = child<QToolButton>("bt_cam2_on");
    auto* off = child<QToolButton>("bt_cam2_off");
    QVERIFY(!overlay()->isVisible());
    QVERIFY(!off->isEnabled());
    switchOn();
    QVERIFY(isOpenAssistCam);
    QVERIFY(!on->isEnabled());
    QVERIFY(off->isEnabled());
    QVERIFY(overlay()->isVisible());
    QCOMPARE(overlay()->geometry(), QRect(shown().topLeft(), QSize(200, 150)));

    // Pressing Open again changes nothing; the rotate buttons do nothing
    // while the overlay places the inset.
    IVideoTwoThread* thread = videoTwoThread;
    window->on_bt_cam2_on_clicked();
    QCOMPARE(videoTwoThread, thread);
    child<QToolButton>("Bt_RightRotate")->click();
    QCOMPARE(videoThread->getRotateAngle(), 0);
    QCOMPARE(videoTwoThread->takeSnapshot().width, 640);

    // A resized window draws the picture elsewhere: the overlay goes back to
    // its corner.
    drag(QPoint(120, 80));
    window->resize(1000, 700);
    QCOMPARE(overlay()->pos(), shown().topLeft());
    window->resize(1200, 800);
    QCOMPARE(overlay()->pos(), shown().topLeft());
}

void TestAssistCamWindow::mergedCaptureInsetsTheCard_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("format");
    QTest::addColumn<QPoint>("dragBy");
    QTest::newRow("free, dragged, jpg") << 0 << 0 << QPoint(150, 90);
    QTest::newRow("upper right, png") << 2 << 2 << QPoint();
    QTest::newRow("middle, bmp") << 3 << 1 << QPoint();
    QTest::newRow("bottom left, tif") << 4 << 3 << QPoint(40, 40);
    QTest::newRow("bottom right, pdf") << 5 << 4 << QPoint();
}

// One file, the card inset where expected; the rest is the main scene.
void TestAssistCamWindow::mergedCaptureInsetsTheCard()
{
    QFETCH(int, position);
    QFETCH(int, format);
    QFETCH(QPoint, dragBy);
    QVERIFY(isOpenAssistCam);
    if (!child<QCheckBox>("checkBox")->isChecked()) {
        child<QCheckBox>("checkBox")->click();
    }
    QVERIFY(isCamCombine);
    child<QComboBox>("positionComBox")->setCurrentIndex(position);
    QCOMPARE(camCombinePos, position);
    const QRect g = shown();
    overlay()->move(g.topLeft());
    drag(dragBy);
    const QRect l = overlay()->geometry();
    QCOMPARE(l.topLeft(), g.topLeft() + dragBy);
    fImgformat = format;

    const QStringList added = capture();
    QCOMPARE(added.size(), 1);
    const QString path = SaveFolderPath + "/" + added[0];
    QCOMPARE(tooltips(child<QListWidget>("listWidget1")), QStringList{path});
    cv::Mat file;
    if (format == 4) {
        QTemporaryDir out;
        const QStringList pages = extractJpegs(path, out.path());
        QCOMPARE(pages.size(), 1);
        file = cv::imread(pages[0].toStdString());
    } else {
        file = cv::imread(path.toStdString());
    }
    QCOMPARE(QSize(file.cols, file.rows), QSize(kWidth, kHeight));

    // Where the overlay's size lands in frame pixels at the chosen place.
    const double sx = double(kWidth) / g.width(), sy = double(kHeight) / g.height();
    const QPoint free = l.topLeft() - g.topLeft();
    const QPoint room(g.width() - l.width(), g.height() - l.height());
    const QPoint at[] = {free, {0, 0}, {room.x(), 0}, {room.x() / 2, room.y() / 2}, {0, room.y()}, room};
    const cv::Rect expected(int(at[position].x() * sx), int(at[position].y() * sy), int(l.width() * sx),
                            int(l.height() * sy));
    const cv::Rect found = cardBox(file);
    QVERIFY2(near(found, expected, 3), qPrintable(describe(found) + " expected " + describe(expected)));
    // At the right or bottom the truncations may leave a pixel of the frame.
    if (position == 2 || position == 5) {
        QVERIFY(found.br().x >= kWidth - 2);
    }
    if (position == 4 || position == 5) {
        QVERIFY(found.br().y >= kHeight - 2);
    }
    // Inside, the assist camera's picture; around it, nothing of the card.
    cv::Mat source;
    cv::resize(assistFrame(), source, expected.size(), 0, 0, cv::INTER_AREA);
    const cv::Mat inset = file(expected & cv::Rect(0, 0, kWidth, kHeight));
    const double difference = cv::norm(inset, source(cv::Rect(0, 0, inset.cols, inset.rows)), cv::NORM_L1) /
                              double(inset.total() * 3);
    QVERIFY2(difference < 12, qPrintable(QString::number(difference)));
    const cv::Mat outside = cardMask(file);
    const cv::Rect margin(expected.x - 3, expected.y - 3, expected.width + 6, expected.height + 6);
    outside(margin & cv::Rect(0, 0, kWidth, kHeight)).setTo(0);
    QVERIFY(cv::countNonZero(outside) < 50);
}

// An overlay pushed past the picture's right edge: the inset is cut at the
// frame's edge and the file is written all the same.
void TestAssistCamWindow::insetReachingOutIsCut()
{
    child<QComboBox>("positionComBox")->setCurrentIndex(0);
    QVERIFY(isCamCombine);
    const QRect g = shown();
    overlay()->move(g.right() + 1 - 100, g.top() - 60);
    const QStringList added = capture();
    QCOMPARE(added.size(), 1);
    const cv::Mat file = cv::imread((SaveFolderPath + "/" + added[0]).toStdString());
    const cv::Rect found = cardBox(file);
    const double sx = double(kWidth) / g.width();
    QVERIFY2(std::abs(found.x - int((g.width() - 100) * sx)) <= 3, qPrintable(describe(found)));
    QCOMPARE(found.y, 0);
    QCOMPARE(found.br().x, kWidth);
}

// Name type "Barcode number": the inset still is named after the page's code
// (the inset in the upper left corner hides none of it), the running number
// stays. A press during a page turn finds no code: it is pressed again.
void TestAssistCamWindow::codeNamesTheInsetStill()
{
    child<QComboBox>("positionComBox")->setCurrentIndex(1);
    QVERIFY(isCamCombine);
    fNameType = 4;
    BarQrCodeType = 0;
    fNumIndex = 5;
    QStringList added;
    for (int attempt = 0; attempt < 4; ++attempt) {
        added = capture();
        QCOMPARE(added.size(), 1);
        if (added[0].startsWith("CALMERIX-")) {
            break;
        }
        QTest::qWait(1500);
    }
    QVERIFY2(QRegularExpression("^CALMERIX-000[123]\\.jpg$").match(added[0]).hasMatch(),
             qPrintable(added[0]));
    QCOMPARE(fNumIndex, 5);
    QCOMPARE(child<QListWidget>("listWidget1")->item(child<QListWidget>("listWidget1")->count() - 1)->text(),
             added[0]);
    const cv::Mat file = cv::imread((SaveFolderPath + "/" + added[0]).toStdString());
    const cv::Rect found = cardBox(file);
    QVERIFY2(found.x <= 2 && found.y <= 2, qPrintable(describe(found)));
}

void TestAssistCamWindow::sizeChoiceKeepsTheOverlayOnThePicture()
{
    const QRect g = shown();
    overlay()->move(g.topLeft());
    drag(QPoint(g.width(), 10)); // against the right edge
    QCOMPARE(overlay()->geometry().right(), g.right());
    auto* size = child<QComboBox>("sizeComBox");
    size->setCurrentIndex(6); // 2.5
    QCOMPARE(overlay()->geometry(), QRect(g.right() + 1 - 500, g.top() + 10, 500, 375));
    size->setCurrentIndex(0); // 0.8 stays where it is
    QCOMPARE(overlay()->geometry(), QRect(g.right() + 1 - 500, g.top() + 10, 160, 120));
    size->setCurrentIndex(1);
    // "Bottom right" does not move it on screen.
    child<QComboBox>("positionComBox")->setCurrentIndex(5);
    QCOMPARE(overlay()->geometry().topLeft(), QPoint(g.right() + 1 - 500, g.top() + 10));
}

void TestAssistCamWindow::separateFiles_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("channels"); // of the assist file; 0: not read as a picture
    QTest::addColumn<bool>("blackAndWhite");
    QTest::newRow("jpg") << int(FunctionMode::Document) << 0 << 0 << ".jpg" << 3 << false;
    QTest::newRow("png gray") << int(FunctionMode::Document) << 2 << 1 << ".png" << 1 << false;
    QTest::newRow("bmp binarised") << int(FunctionMode::Document) << 1 << 2 << ".bmp" << 1 << true;
    QTest::newRow("tif") << int(FunctionMode::Record) << 3 << 0 << ".tif" << 3 << false;
    QTest::newRow("pdf") << int(FunctionMode::Document) << 4 << 0 << ".pdf" << 0 << false;
}

// Merging off: the main still and then the assist camera's own file,
// numbered one after the other, both listed.
void TestAssistCamWindow::separateFiles()
{
    QFETCH(int, mode);
    QFETCH(int, format);
    QFETCH(int, colour);
    QFETCH(QString, ext);
    QFETCH(int, channels);
    QFETCH(bool, blackAndWhite);
    if (child<QCheckBox>("checkBox")->isChecked()) {
        child<QCheckBox>("checkBox")->click();
    }
    QVERIFY(!isCamCombine);
    currentFunMode = mode;
    fImgformat = format;
    colorMode = colour;
    fNameType = 0;
    fNumIndex = 7;
    child<QLineEdit>("numTextEdit")->setText("7");
    const QString stem = QString("Shot-%1-").arg(QTest::currentDataTag()).replace(' ', '_');
    child<QLineEdit>("customTextEdit")->setText(stem);

    const QStringList added = capture();
    const QString main = stem + "7" + ext, second = stem + "8" + ext;
    QCOMPARE(added, (QStringList{main, second}));
    QCOMPARE(fNumIndex, 9);
    QCOMPARE(tooltips(child<QListWidget>("listWidget1")),
             (QStringList{SaveFolderPath + "/" + main, SaveFolderPath + "/" + second}));
    const QString path = SaveFolderPath + "/" + second;
    if (channels == 0) {
        QCOMPARE(pdfImages(path).size(), 1);
        QCOMPARE(QSize(pdfImages(path)[0].width, pdfImages(path)[0].height), QSize(640, 480));
        return;
    }
    const cv::Mat back = cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED);
    QCOMPARE(QSize(back.cols, back.rows), QSize(640, 480));
    QCOMPARE(back.channels(), channels);
    if (channels == 3) {
        QVERIFY(cv::countNonZero(cardMask(back)) > 640 * 480 / 2);
    }
    if (blackAndWhite) {
        QCOMPARE(cv::countNonZero((back != 0) & (back != 255)), 0);
        QVERIFY(cv::countNonZero(back == 0) > 0);
    }
}

// Presses queued behind a busy worker: each writes its main still and then
// the assist camera's file, in the colour mode of its own moment, and the
// list shows them pair after pair with the numbers counting on.
void TestAssistCamWindow::queuedPressesListEachPairInPressOrder()
{
    QVERIFY(!isCamCombine);
    fImgformat = 2;
    fNameType = 0;
    fNumIndex = 7;
    child<QLineEdit>("numTextEdit")->setText("7");
    child<QLineEdit>("customTextEdit")->setText("Pair");
    std::promise<void> open;
    std::shared_future<void> gate = open.get_future().share();
    window->captureQueue()->enqueue([gate] { gate.wait(); }, {});
    const QStringList before = filesIn(SaveFolderPath);
    for (int colour : {1, 0}) {
        colorMode = colour;
        window->on_bt_captrue_clicked();
        colorMode = 2; // chosen after the press: no file of it is binarised
    }
    open.set_value();
    window->waitForCaptures();
    const QStringList names{"Pair7.png", "Pair8.png", "Pair9.png", "Pair10.png"};
    QStringList expected;
    for (const QString& name : names) {
        expected << SaveFolderPath + "/" + name;
    }
    QCOMPARE(tooltips(child<QListWidget>("listWidget1")), expected);
    QCOMPARE(fNumIndex, 11);
    const int channels[] = {1, 1, 3, 3};
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!before.contains(names[i]));
        const cv::Mat back = cv::imread(expected[i].toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(back.channels(), channels[i]);
        const cv::Mat levels = back.reshape(1);
        QVERIFY2(cv::countNonZero((levels > 0) & (levels < 255)) > 0, qPrintable(names[i]));
    }
    QCOMPARE(QSize(cv::imread(expected[1].toStdString()).cols, cv::imread(expected[1].toStdString()).rows),
             QSize(640, 480));
}

// The Multi-pdf list takes both pages, JPEGs named by date and time; two
// files of one second share a name, so the second gets a free one.
void TestAssistCamWindow::secondFileNeverReplacesAFile()
{
    QVERIFY(!isCamCombine);
    fNameType = 2;
    child<QLineEdit>("customTextEdit")->setText("Same");
    QFile taken(SaveFolderPath + "/Same (2).jpg");
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.write("the user's file");
    taken.close();
    QCOMPARE(capture(), (QStringList{"Same (3).jpg", "Same.jpg"}));
    QCOMPARE(tooltips(child<QListWidget>("listWidget1")),
             (QStringList{SaveFolderPath + "/Same.jpg", SaveFolderPath + "/Same (3).jpg"}));
    QVERIFY(taken.open(QIODevice::ReadOnly));
    QCOMPARE(taken.readAll(), QByteArray("the user's file"));
    taken.close();

    currentFunMode = FunctionMode::Multipdf;
    const QStringList added = capture();
    QCOMPARE(added.size(), 2);
    QCOMPARE(child<QListWidget>("pdflistWidget")->count(), 2);
    for (const QString& name : added) {
        QVERIFY2(name.endsWith(".jpg"), qPrintable(name));
    }
}

void TestAssistCamWindow::unplugWhileOnAndOpenAgain()
{
    QVERIFY(overlayShowsTheCard());
    QPointer<IVideoTwoThread> before = videoTwoThread;
    writeCameras(false);
    window->on_timer_timeout();
    QCOMPARE(allCameraCount, 1);
    QVERIFY(before->isFinished());
    QTRY_VERIFY(child<QToolButton>("bt_cam2_on")->isEnabled());
    QVERIFY(overlay()->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(window->currentNotice(), QString("The assist camera stopped. Press Open to start it again."));
    QVERIFY(QTest::qWaitFor([this] { return mainDelivers(); }, 30000));

    // Merging with no assist picture writes nothing, and says so.
    if (!child<QCheckBox>("checkBox")->isChecked()) {
        child<QCheckBox>("checkBox")->click();
    }
    QCOMPARE(capture(), QStringList());
    QCOMPARE(window->currentNotice(), QString("No picture from the assist camera: nothing was written."));

    // Open while the rebuilt main camera is still being probed: the assist
    // camera's probe waits for it, and both open.
    writeCameras(true);
    window->on_timer_timeout();
    QCOMPARE(allCameraCount, 2);
    QVERIFY(!isOpenCamera);
    switchOn();
    QVERIFY(QTest::qWaitFor([this] { return mainDelivers(); }, 30000));
    QVERIFY(videoTwoThread != before.data());
    QTRY_VERIFY_WITH_TIMEOUT(before.isNull(), 5000);
    QCOMPARE(capture().size(), 1);

    // Close: the overlay goes, the device is released.
    child<QToolButton>("bt_cam2_off")->click();
    QVERIFY(!isOpenAssistCam);
    QVERIFY(!overlay()->isVisible());
    QVERIFY(videoTwoThread->isFinished());
    QVERIFY(!isOpenCameraTwo);
    QVERIFY(child<QToolButton>("bt_cam2_on")->isEnabled());
    QVERIFY(!child<QToolButton>("bt_cam2_off")->isEnabled());
}

void TestAssistCamWindow::oneCameraOnly()
{
    writeCameras(false);
    window->on_timer_timeout();
    QVERIFY(QTest::qWaitFor([this] { return mainDelivers(); }, 30000));
    QVERIFY(isCamCombine);

    // Open with no second camera only says so: nothing else changes.
    child<QToolButton>("bt_cam2_on")->click();
    QCOMPARE(window->currentNotice(), QString("No assist camera is connected."));
    QVERIFY(!isOpenAssistCam);
    QVERIFY(child<QToolButton>("bt_cam2_on")->isEnabled());
    QVERIFY(!child<QToolButton>("bt_cam2_off")->isEnabled());
    QVERIFY(!overlay()->isVisible());
    child<QToolButton>("Bt_RightRotate")->click();
    QCOMPARE(videoThread->getRotateAngle(), 90);
    child<QToolButton>("Bt_LeftRotate")->click();
    QCOMPARE(videoThread->getRotateAngle(), 0);
    const double zoom = child<Gr_View>("graphicsView")->getZoomScale();
    child<QToolButton>("Bt_ZoomIn")->click();
    QVERIFY(child<Gr_View>("graphicsView")->getZoomScale() > zoom);
    child<QToolButton>("Bt_BestSize")->click();

    // Captures are plain stills, merging chosen or not, with no warning.
    for (bool merge : {true, false}) {
        QCOMPARE(isCamCombine, merge);
        const int listed = child<QListWidget>("listWidget1")->count();
        QCOMPARE(capture().size(), 1);
        QCOMPARE(child<QListWidget>("listWidget1")->count(), listed + 1);
        QVERIFY2(!window->currentNotice().startsWith("No picture"), qPrintable(window->currentNotice()));
        child<QCheckBox>("checkBox")->click();
    }
}

CALMERIX_TEST_MAIN(TestAssistCamWindow, QApplication)
#include "tst_assistcam_window.moc"
