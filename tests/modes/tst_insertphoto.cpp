// SPDX-License-Identifier: GPL-3.0-or-later
// "Insert photo" of the PDF list with a real capture: a virtual camera plays
// a picture through FFmpeg, the still pipeline writes the page, the page goes
// in before the current entry and is exported in that place.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "list_helpers.h"
#include "modes/thumbnail_list.h"
#include "pdf_pages.h"
#include "platform/camera_list.h"
#include "support/test_main.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImageReader>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QToolButton>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// The camera's picture size. The same numbers stand as text in the ini's modes, in the openCamera
// call and in the expected page sizes, so they have to change together.
constexpr int kWidth = 1280;
constexpr int kHeight = 960;

QString writePage(const QString& name, int width, int height)
{
    const QString path = SaveFolderPath + "/" + name;
    cv::Mat page(height, width, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::putText(page, name.toStdString(), cv::Point(10, height / 2), cv::FONT_HERSHEY_SIMPLEX, 1.0,
                cv::Scalar(0, 0, 0), 2);
    if (!cv::imwrite(path.toStdString(), page))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Closes the self-closing information boxes of the camera side ("No camera!")
// at once, so that the test does not sit through them.
void closeInformationBoxes()
{
    // The timer belongs to the application and runs through all the tests. A message box's own
    // event loop still fires it, which is how a box that blocks the code under test gets closed.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            if (!box->text().startsWith("Delete "))
                box->accept();
    });
    timer->start(20);
}

} // namespace

// One window serves all the tests, and Qt Test runs the slots in the order declared. The camera is
// opened by the first test that needs it and stays open for the later ones, while init() empties
// the page list before each.
class TestInsertPhoto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void nothingWithoutCamera();
    void insertsBeforeCurrent_data();
    void insertsBeforeCurrent();
    void exportKeepsTheInsertedPlace();
    void capturesInMultiPdfMode();

private:
    QListWidget* pages() { return window->findChild<QListWidget*>("pdflistWidget"); }
    void fill(int count);
    bool openVirtualCamera();

    MainWindow* window = nullptr;
    // Set only when the test had to make the camera thread itself; otherwise it stays null and
    // cleanup leaves the global videoThread alone.
    IVideoTread* ownThread = nullptr;
};

void TestInsertPhoto::initTestCase()
{
    // The virtual camera plays a picture of a page.
    const QString camFolder = privateDocuments() + "/camera";
    QDir().mkpath(camFolder);
    cv::Mat scene(kHeight, kWidth, CV_8UC3, cv::Scalar(40, 40, 40));
    // A light page centred on a dark ground: 1280 - 880 leaves 200 pixels at each side, 960 - 720
    // leaves 120 above and below.
    cv::rectangle(scene, cv::Rect(200, 120, 880, 720), cv::Scalar(245, 245, 245), -1);
    QVERIFY(cv::imwrite((camFolder + "/scene.png").toStdString(), scene));
    QFile ini(camFolder + "/cameras.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[page]\nname=Test page camera\nvid=CA1E\npid=0119\nsource=scene.png\nmodes=1280x960@10\n");
    ini.close();

    // Present from the start, so that the window's camera poll never sees the
    // count change under the test.
    qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.fileName().toUtf8());
    // Started before the window is made, so that a box opened during its start-up is closed as
    // well.
    closeInformationBoxes();
    window = new MainWindow();
    QDir().mkpath(SaveFolderPath);
}

void TestInsertPhoto::cleanupTestCase()
{
    // The window goes first, while the camera thread it may be using still exists. The global
    // pointer is then cleared before the thread is deleted, so it is not left dangling.
    delete window;
    if (ownThread) {
        ownThread->closeCamera();
        videoThread = nullptr;
        delete ownThread;
    }
}

void TestInsertPhoto::init()
{
    pages()->clear();
    cutMode = 0;
}

// Makes sure of an open camera with a frame in hand, trying the cheapest way first: wait for an
// opening already begun, then take a camera that is open, and only then open the virtual one.
// False means no virtual camera was listed or a wait ran out.
bool TestInsertPhoto::openVirtualCamera()
{
    // Open, and a frame held that a still can be taken from.
    const auto frameHeld = [] { return videoThread && !videoThread->holdLatestFrame().empty(); };
    // The window's own start-up may be opening it already.
    if (videoThread && QTest::qWaitFor([] { return bool(isOpenCamera); }, 8000))
        return QTest::qWaitFor(frameHeld, 8000);
    if (isOpenCamera)
        return QTest::qWaitFor(frameHeld, 8000);
    const QList<PlatformCamera> cameras = platformCameras();
    int index = -1;
    for (int i = 0; i < cameras.size(); ++i) {
        // The index is the camera's place in the platform's list, real cameras included, and is
        // what openCamera gets as text. The last virtual camera wins; the ini defines one.
        if (cameras[i].isVirtual)
            index = i;
    }
    if (index < 0)
        return false;
    // A thread that is there but did not open its camera within the 8 seconds above is used again,
    // not replaced.
    if (!videoThread) {
        ownThread = new IVideoTread();
        videoThread = ownThread;
    }
    videoThread->openCamera(std::to_string(index), "1280x960", "10");
    return QTest::qWaitFor([] { return bool(isOpenCamera); }, 20000) && QTest::qWaitFor(frameHeld, 8000);
}

// Adds p1.jpg, p2.jpg and so on, with widths of 300, 310, 320 and a height of 200, so that an
// export's page sizes show the order. A failed QVERIFY returns from this helper alone; the calling
// test goes on.
void TestInsertPhoto::fill(int count)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QString("p%1.jpg").arg(i + 1);
        QVERIFY(window->addToPdfImageList(writePage(name, 300 + 10 * i, 200), name));
    }
}

void TestInsertPhoto::nothingWithoutCamera()
{
    // Whether or not a camera is running, with the flag down nothing is taken.
    const bool wasOpen = isOpenCamera;
    isOpenCamera = false;
    fill(2);
    const QStringList before = QDir(SaveFolderPath).entryList(QDir::Files);
    window->listMenuAction(MainWindow::PdfInsertPhoto)->trigger();
    // Put back before the comparisons, since a failing one returns at once and would leave the
    // flag down for the later tests.
    isOpenCamera = wasOpen;
    QCOMPARE(texts(pages()), QStringList({"p1.jpg", "p2.jpg"}));
    QCOMPARE(QDir(SaveFolderPath).entryList(QDir::Files), before);
}

void TestInsertPhoto::insertsBeforeCurrent_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("row");

    // With row 2 current the photo takes row 2 and the old third entry moves to row 3: p1, p2,
    // photo, p3, p4, p5.
    QTest::newRow("third of five current") << 5 << 2 << 2;
    QTest::newRow("no current entry") << 5 << -1 << 4;
    QTest::newRow("empty list") << 0 << -1 << 0;
}

void TestInsertPhoto::insertsBeforeCurrent()
{
    QFETCH(int, entries);
    QFETCH(int, current);
    QFETCH(int, row);

    QVERIFY(openVirtualCamera());
    fill(entries);
    const QStringList before = texts(pages());
    pages()->setCurrentRow(current);

    window->listMenuAction(MainWindow::PdfInsertPhoto)->trigger();
    window->waitForCaptures();
    QCOMPARE(pages()->count(), entries + 1);
    QStringList expected = before;
    // The photo's name comes from the time of capture and cannot be known beforehand, so it is
    // read from the expected row. Putting it into the old list at that row then checks that the
    // other entries kept their order.
    const QString name = pages()->item(row)->text();
    expected.insert(row, name);
    QCOMPARE(texts(pages()), expected);

    // A date-and-time named JPEG of the camera's picture, checked.
    const QString path = entryPath(pages()->item(row));
    QCOMPARE(fileNameOfPath(path), name);
    QCOMPARE(folderOfPath(path), SaveFolderPath);
    QVERIFY(QRegularExpression("^\\d{17}.*\\.jpg$").match(name).hasMatch());
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(kWidth, kHeight));
    QCOMPARE(pages()->item(row)->checkState(), Qt::Checked);
}

void TestInsertPhoto::exportKeepsTheInsertedPlace()
{
    QVERIFY(openVirtualCamera());
    fill(3);
    // Row 1 is p2.jpg, 310 wide, so the photo has to come out as the second page, between the
    // widths 300 and 310.
    pages()->setCurrentRow(1);
    window->listMenuAction(MainWindow::PdfInsertPhoto)->trigger();
    window->waitForCaptures();
    QCOMPARE(pages()->count(), 4);

    QVERIFY(window->exportCheckedEntriesToPdf(pages(), "inserted.pdf"));
    const QString pdf = window->waitForExport();
    QCOMPARE(pageSizes(pdf), QStringList({"300x200", "1280x960", "310x200", "320x200"}));
}

void TestInsertPhoto::capturesInMultiPdfMode()
{
    QVERIFY(openVirtualCamera());
    window->findChild<QToolButton*>("bt_multipdf")->click();
    QCOMPARE(currentFunMode, int(FunctionMode::Multipdf));
    // The three clicks follow each other without a wait, so captures may still be pending when the
    // next is asked for; waitForCaptures() comes after the last.
    for (int i = 0; i < 3; ++i)
        window->findChild<QToolButton*>("bt_captrue")->click();
    window->waitForCaptures();
    QCOMPARE(pages()->count(), 3);
    const QStringList names = texts(pages());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(pages()->item(i)->checkState(), Qt::Checked);
    // A set drops duplicates, so a size of 3 means that no two quick captures were given the same
    // name.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), 3);

    auto* images = window->findChild<QListWidget*>("listWidget1");
    // Emptied so that the exported document is the only entry, found at row 0 without knowing its
    // name.
    images->clear();
    window->findChild<QComboBox*>("nameComBox")->setCurrentIndex(1);
    window->findChild<QToolButton*>("bt_exportpdf")->click();
    window->waitForExport();
    QCOMPARE(images->count(), 1);
    QVERIFY(images->item(0)->text().endsWith(".pdf"));
    QCOMPARE(pageSizes(entryPath(images->item(0))), QStringList({"1280x960", "1280x960", "1280x960"}));
    // The mode is global state, so the window is switched out of the multi-page mode again.
    window->findChild<QToolButton*>("bt_document")->click();
}

CALMERIX_TEST_MAIN(TestInsertPhoto, QApplication)
#include "tst_insertphoto.moc"
