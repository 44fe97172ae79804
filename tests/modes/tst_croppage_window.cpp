// SPDX-License-Identifier: GPL-3.0-or-later
// "Crop page..." on an image-list entry, through the real window: the page's
// corners found on the written picture, moved by keys and mouse, the page
// written flat beside the picture, which stays byte for byte as it was.

#include "../imaging/page_scenes.h"
#include "app/globals.h"
#include "app/mainwindow.h"
#include "list_helpers.h"
#include "modes/crop_page_dialog.h"
#include "support/test_main.h"
#include "write_file.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

enum class Hand { Accept, NudgeAndDragBack, Cancel };

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

cv::Mat decoded(const QByteArray& bytes)
{
    const cv::Mat raw(1, int(bytes.size()), CV_8UC1, const_cast<char*>(bytes.constData()));
    return cv::imdecode(raw, cv::IMREAD_COLOR);
}

} // namespace

Q_DECLARE_METATYPE(Hand)

class TestCropPageWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(useStillCamera());
        window = new MainWindow();
        window->show();
    }
    void cleanupTestCase() { delete window; }
    // A failed row leaves its dialog open: the next row opens its own.
    void cleanup() { qDeleteAll(window->findChildren<CropPageDialog*>()); }

    void cropAgain_data();
    void cropAgain();

private:
    MainWindow* window = nullptr;
};

void TestCropPageWindow::cropAgain_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withPage"); // else the desk alone
    QTest::addColumn<Hand>("hand");
    QTest::addColumn<QString>("written"); // empty when nothing is
    QTest::newRow("found page, jpeg, a copy's name taken")
        << "desk.jpg" << true << Hand::Accept << "desk (3).jpg";
    QTest::newRow("corners moved by keys and dragged back")
        << "moved.png" << true << Hand::NudgeAndDragBack << "moved (2).png";
    QTest::newRow("no page: the whole picture") << "empty.png" << false << Hand::Accept << "empty (2).png";
    QTest::newRow("cancelled") << "kept.png" << true << Hand::Cancel << QString();
}

void TestCropPageWindow::cropAgain()
{
    QFETCH(QString, name);
    QFETCH(bool, withPage);
    QFETCH(Hand, hand);
    QFETCH(QString, written);
    QDir(SaveFolderPath).removeRecursively();
    QDir().mkpath(SaveFolderPath);
    auto* list = window->findChild<QListWidget*>("listWidget1");
    list->clear();

    // A letter laid at an angle on a wooden desk, or the desk alone.
    cv::RNG rng(11);
    const cv::Mat flat = drawPage(Print::Letter, 900, rng);
    const cv::Size frame(1400, 1050);
    const PageQuad truth = posePage(frame, flat.size(), {18, -10, 7, {0.5f, 0.5f}, 0.8f});
    cv::Mat scene = drawDesk(Desk::DarkWood, frame, rng);
    if (withPage) {
        layPage(scene, flat, truth);
    }
    std::vector<unsigned char> encoded;
    QVERIFY(cv::imencode(("." + QFileInfo(name).suffix()).toStdString(), scene, encoded,
                         {cv::IMWRITE_JPEG_QUALITY, 95}));
    const QString source = SaveFolderPath + "/" + name;
    const QByteArray original(reinterpret_cast<const char*>(encoded.data()), int(encoded.size()));
    writeFile(source, original);
    if (name == "desk.jpg") {
        writeFile(SaveFolderPath + "/desk (2).jpg", "someone else's"); // never replaced
    }
    QVERIFY(window->addToImageList(source, name));
    list->setCurrentRow(0);

    window->listMenuAction(MainWindow::ImageCropPage)->trigger();
    auto* dialog = window->findChild<CropPageDialog*>("cropPageDialog");
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Crop page"));
    CornerCanvas* canvas = dialog->canvas();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The found corners, or the whole picture when no page is found.
    const float right = scene.cols - 0.5f, bottom = scene.rows - 0.5f;
    const PageQuad start = withPage ? truth
                                    : PageQuad{cv::Point2f(-0.5f, -0.5f), cv::Point2f(right, -0.5f),
                                               cv::Point2f(right, bottom), cv::Point2f(-0.5f, bottom)};
    const double diagonal = std::hypot(frame.width, frame.height);
    for (int i = 0; i < 4; ++i) {
        const QPointF c = canvas->corners()[i];
        QVERIFY2(std::hypot(c.x() - start[i].x, c.y() - start[i].y) < 0.01 * diagonal,
                 qPrintable(QString("corner %1 at %2, %3").arg(i).arg(c.x()).arg(c.y())));
    }

    if (hand == Hand::NudgeAndDragBack) {
        // Tab picks the next corner; an arrow moves it a pixel, ten with Shift.
        QTest::keyClick(canvas, Qt::Key_Tab);
        QTest::keyClick(canvas, Qt::Key_Tab);
        QCOMPARE(canvas->selectedCorner(), 2);
        const QPointF before = canvas->corners()[2];
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(canvas, Qt::Key_Up);
        QCOMPARE(canvas->corners()[2], before + QPointF(-20, -1));
        // Every corner dragged off its place, then onto the page's own
        // corner, with the picture shown at about its own size.
        dialog->resize(1500, 1250);
        QTRY_VERIFY(canvas->width() > 1400);
        for (int i = 0; i < 4; ++i) {
            const QPoint from = canvas->shownCorner(i).toPoint();
            const QPoint off = from + QPoint(30, 25);
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
            QMouseEvent move(QEvent::MouseMove, off, canvas->mapToGlobal(off), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, off);
            QCOMPARE(canvas->selectedCorner(), i);
            QVERIFY(std::hypot(canvas->corners()[i].x() - truth[i].x, canvas->corners()[i].y() - truth[i].y) >
                    10);
            const QPoint onto = canvas->shownPoint(QPointF(truth[i].x, truth[i].y)).toPoint();
            QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, onto);
            QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, onto);
        }
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    buttons->button(hand == Hand::Cancel ? QDialogButtonBox::Cancel : QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(!window->findChild<CropPageDialog*>());

    QCOMPARE(bytesOf(source), original);
    if (written.isEmpty()) {
        QCOMPARE(QDir(SaveFolderPath).entryList(QDir::Files), QStringList{name});
        QCOMPARE(texts(list), QStringList{name});
        return;
    }
    if (name == "desk.jpg") {
        QCOMPARE(bytesOf(SaveFolderPath + "/desk (2).jpg"), QByteArray("someone else's"));
    }
    QCOMPARE(texts(list), QStringList({name, written}));
    const cv::Mat page = decoded(bytesOf(SaveFolderPath + "/" + written));
    QVERIFY(!page.empty());
    if (!withPage) {
        // Nothing to straighten: the picture's own pixels.
        QCOMPARE(cv::norm(page, scene, cv::NORM_INF), 0.0);
        return;
    }
    // The flat page: its proportions and its print.
    const double aspect = double(page.cols) / page.rows, flatAspect = double(flat.cols) / flat.rows;
    QVERIFY2(std::abs(aspect / flatAspect - 1) < 0.01, qPrintable(QString("aspect %1").arg(aspect)));
    cv::Mat sized;
    cv::resize(page, sized, flat.size(), 0, 0, cv::INTER_AREA);
    const double similarity = ssim(sized, flat);
    QVERIFY2(similarity >= 0.9, qPrintable(QString("SSIM %1").arg(similarity)));
}

CALMERIX_TEST_MAIN(TestCropPageWindow, QApplication)
#include "tst_croppage_window.moc"
