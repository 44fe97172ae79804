// SPDX-License-Identifier: GPL-3.0-or-later
// Merge image mode in the real window: a virtual camera plays a picture
// through FFmpeg, the window finds, probes and opens it, and each set of
// pages is checked by the merged file read back, the image list, the page
// thumbnails and what is left in the save folder.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "capture/file_naming.h"
#include "imaging/treatment_modes.h"
#include "list_helpers.h"
#include "modes/thumbnail_list.h"
#include "pdf_pages.h"
#include "support/message_boxes.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;

QSet<QString> filesIn(const QString& folder)
{
    const QStringList list = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    return QSet<QString>(list.begin(), list.end());
}

QSize pictureSize(const QString& path)
{
    const cv::Mat picture = cv::imread(path.toStdString(), cv::IMREAD_COLOR);
    return QSize(picture.cols, picture.rows);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Mean difference of two pictures of one size, over every channel (0..255).
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* p = a.constScanLine(y);
        const uchar* q = b.constScanLine(y);
        for (int x = 0; x < a.width() * 3; ++x) {
            sum += std::abs(int(p[x]) - int(q[x]));
        }
    }
    return sum / (double(a.width()) * a.height() * 3);
}

} // namespace

class TestMergeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString camFolder = privateDocuments() + "/camera";
        QDir().mkpath(camFolder);
        // Two cards on a dark desk: a page with print and a smaller note,
        // so that the sheet's white bands stand apart from the pages and a
        // multi-graph crop finds two documents.
        cv::Mat scene(kHeight, kWidth, CV_8UC3, cv::Scalar(60, 50, 40));
        cv::rectangle(scene, cv::Rect(100, 120, 720, 600), cv::Scalar(230, 235, 240), cv::FILLED);
        cv::putText(scene, "Calmerix", {180, 440}, cv::FONT_HERSHEY_SIMPLEX, 3.0, cv::Scalar(20, 20, 20), 4);
        cv::rectangle(scene, cv::Rect(920, 300, 280, 360), cv::Scalar(200, 230, 240), cv::FILLED);
        QVERIFY(cv::imwrite((camFolder + "/page.png").toStdString(), scene));
        QFile ini(camFolder + "/cameras.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[page]\nname=Merge test camera\nvid=CA1E\npid=011A\nsource=page.png\nmodes=1280x960@10\n");
        ini.close();
        qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.fileName().toUtf8());

        closeInformationBoxes();
        window = new MainWindow();
        window->show();
        if (!videoThread) {
            window->getAndOpenCamera();
        }
        QVERIFY(QTest::qWaitFor(
            [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
        QCOMPARE(QSize(op_width, op_height), QSize(kWidth, kHeight));
        QDir().mkpath(SaveFolderPath);
        button("bt_merge")->click();
        QCOMPARE(currentFunMode, int(FunctionMode::MergeImage));
    }
    void cleanupTestCase()
    {
        window->releaseCameras();
        delete window;
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }
    void init()
    {
        combo("formatComBox")->setCurrentIndex(0);
        combo("nameComBox")->setCurrentIndex(1);
        combo("cropComBox")->setCurrentIndex(0);
        combo("colorComBox")->setCurrentIndex(ColorMode::Original);
        line("customTextEdit")->clear();
        radio("twoPageRadioBt")->click();
        radio("verticalRadioBt")->click();
        images()->clear();
        QCOMPARE(mergeCount, 0);
        before = filesIn(SaveFolderPath);
    }
    void cleanup()
    {
        // Nothing of a test may be left pending for the next one.
        QTest::qWait(60);
        QDir save(SaveFolderPath);
        for (const QString& name : filesIn(SaveFolderPath) - before) {
            save.remove(name);
        }
    }

    // A set of pages, every format: one merged file of the expected size is
    // listed, the thumbnails are emptied, no page file is left.
    void setsMergeIntoOneListedFile_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QSize>("sheet");
        QTest::newRow("2 vertical jpg") << 2 << false << 0 << ".jpg" << QSize(1300, 1950);
        QTest::newRow("3 horizontal pdf") << 3 << true << 4 << ".pdf" << QSize(3880, 980);
        QTest::newRow("4 vertical png") << 4 << false << 2 << ".png" << QSize(1300, 3890);
        QTest::newRow("2 horizontal bmp") << 2 << true << 1 << ".bmp" << QSize(2590, 980);
        QTest::newRow("4 horizontal tif") << 4 << true << 3 << ".tif" << QSize(5170, 980);
        QTest::newRow("3 vertical jpg") << 3 << false << 0 << ".jpg" << QSize(1300, 2920);
    }
    void setsMergeIntoOneListedFile()
    {
        QFETCH(int, pages);
        QFETCH(bool, horizontal);
        QFETCH(int, format);
        QFETCH(QString, ext);
        QFETCH(QSize, sheet);
        radio(pages == 2 ? "twoPageRadioBt" : pages == 3 ? "threePageRadioBt" : "fourPageRadioBt")->click();
        radio(horizontal ? "horizontalRadioBt" : "verticalRadioBt")->click();
        combo("formatComBox")->setCurrentIndex(format);

        for (int page = 1; page <= pages; ++page) {
            button("bt_captrue")->click();
            window->waitForCaptures();
            if (page < pages) {
                // The page's thumbnail keeps the page's shape inside the label.
                // (The last page's shows only until the set is merged.)
                QCOMPARE(shownThumbnail(page).size(), QSize(152, 114));
                QCOMPARE(newFiles().size(), page); // pages wait, unlisted
                QCOMPARE(images()->count(), 0);
            }
        }
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        const QString path = entryPath(images()->item(0));
        QCOMPARE(newFiles(), QSet<QString>({fileNameOfPath(path)}));
        QVERIFY2(QRegularExpression("^\\d{17}\\" + ext + "$").match(images()->item(0)->text()).hasMatch(),
                 qPrintable(images()->item(0)->text()));
        if (ext == ".pdf") {
            QCOMPARE(pageSizes(path), QStringList({QString("%1x%2").arg(sheet.width()).arg(sheet.height())}));
            QVERIFY(picturesDecoded(images()));
            const QIcon icon = images()->item(0)->icon();
            QCOMPARE(
                icon.pixmap(icon.availableSizes().value(0)).toImage().convertToFormat(QImage::Format_RGB32),
                makeFileThumbnailTile(kPdfIcon, ThumbnailList::Image));
        } else {
            QCOMPARE(pictureSize(path), sheet);
        }
        for (int page = 1; page <= 4; ++page) {
            QVERIFY(thumbnail(page).isNull());
        }
    }

    // Each label shows its page's picture, decoded at label size in the
    // background: the same as the whole page decoded and scaled down.
    void labelsShowThePagesPictures()
    {
        radio("fourPageRadioBt")->click();
        for (int page = 1; page <= 3; ++page) {
            button("bt_captrue")->click();
            window->waitForCaptures();
            const QImage shown = shownThumbnail(page).convertToFormat(QImage::Format_RGB888);
            const QImage whole = QImage(combinePathList.value(page - 1))
                                     .scaled(QSize(158, 114), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_RGB888);
            QCOMPARE(shown.size(), whole.size());
            const double difference = meanDifference(shown, whole);
            QVERIFY2(difference < 3.0, qPrintable(QString::number(difference)));
            // On screen as it is, centred inside the frame: not stretched to the label's shape.
            auto* label = w<QLabel>(qPrintable(QString("labelPage%1").arg(page)));
            const QImage drawn = label->grab().toImage().convertToFormat(QImage::Format_RGB888);
            const QRect centred(
                QPoint((label->width() - shown.width()) / 2, (label->height() - shown.height()) / 2),
                shown.size());
            const double onScreen = meanDifference(drawn.copy(centred), shown);
            QVERIFY2(onScreen < 1.0, qPrintable(QString::number(onScreen)));
        }
        radio("twoPageRadioBt")->click(); // merges the three pages taken
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
    }

    // The running number: the pages take none, the merged file the next one.
    void numberedNameTakesTheNextNumber()
    {
        combo("nameComBox")->setCurrentIndex(0);
        line("customTextEdit")->clear();
        fNumIndex = 12;
        line("numTextEdit")->setText("12");
        button("bt_captrue")->click();
        window->waitForCaptures();
        QCOMPARE(fNumIndex, 12);
        button("bt_captrue")->click();
        window->waitForCaptures();
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        QCOMPARE(images()->item(0)->text(), QString("12.jpg"));
        QCOMPARE(line("numTextEdit")->text(), QString("13"));
        QCOMPARE(fNumIndex, 13);
    }

    // A user's files under the merged name and under every page name the next
    // seconds can give: none is overwritten or removed, the set's own pages
    // are, and the merged file takes a free name.
    void takenNamesAreNeverOverwritten()
    {
        combo("nameComBox")->setCurrentIndex(2);
        line("customTextEdit")->setText("Merged");
        const QByteArray mine = "a file of the user";
        QStringList own{"Merged.jpg"};
        const QDateTime now = QDateTime::currentDateTime();
        for (int ms = 0; ms < 10000; ++ms) {
            own << dateTimeStem(now.addMSecs(ms)) + ".jpg";
        }
        for (const QString& name : own) {
            QFile f(SaveFolderPath + "/" + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(mine);
        }
        button("bt_captrue")->click();
        window->waitForCaptures();
        QVERIFY2(combinePathList.value(0).endsWith(" (2).jpg"), qPrintable(combinePathList.value(0)));
        button("bt_captrue")->click();
        window->waitForCaptures();
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        QCOMPARE(images()->item(0)->text(), QString("Merged (2).jpg"));
        QCOMPARE(pictureSize(SaveFolderPath + "/Merged (2).jpg"), QSize(1300, 1950));
        const QSet<QString> expected = QSet<QString>(own.begin(), own.end()) << "Merged (2).jpg";
        QCOMPARE(newFiles(), expected);
        for (const QString& name : own) {
            QCOMPARE(bytesOf(SaveFolderPath + "/" + name), mine);
        }
    }

    // Lowering the page count under the pages taken merges those at once; a
    // set with fewer pages stays open for the next capture.
    void loweredPageCount_data()
    {
        QTest::addColumn<int>("taken");
        QTest::addColumn<QString>("lowerTo");
        QTest::addColumn<int>("mergedPages");
        QTest::newRow("3 of 4, then 2") << 3 << "twoPageRadioBt" << 3;
        QTest::newRow("3 of 4, then 3") << 3 << "threePageRadioBt" << 3;
        QTest::newRow("1 of 4, then 2") << 1 << "twoPageRadioBt" << 2;
    }
    void loweredPageCount()
    {
        QFETCH(int, taken);
        QFETCH(QString, lowerTo);
        QFETCH(int, mergedPages);
        radio("fourPageRadioBt")->click();
        radio("horizontalRadioBt")->click();
        for (int i = 0; i < taken; ++i) {
            button("bt_captrue")->click();
            window->waitForCaptures();
        }
        radio(qPrintable(lowerTo))->click();
        if (taken < mergedPages) {
            QTest::qWait(100);
            QCOMPARE(images()->count(), 0);
            QCOMPARE(mergeCount, taken);
            button("bt_captrue")->click();
            window->waitForCaptures();
        }
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        QCOMPARE(pictureSize(entryPath(images()->item(0))), QSize(mergedPages * 1290 + 10, 980));
        QCOMPARE(newFiles().size(), 1);
        QCOMPARE(mergeCount, 0);
    }

    // The set lives on across a mode switch, a Document capture in between
    // is its own file, and the orientation chosen before the last page holds.
    void setSurvivesModeSwitchAndTakesTheLastOrientation()
    {
        button("bt_captrue")->click();
        window->waitForCaptures();
        const QImage first = shownThumbnail(1);
        button("bt_document")->click();
        button("bt_captrue")->click();
        window->waitForCaptures();
        QCOMPARE(images()->count(), 1);
        const QString still = entryPath(images()->item(0));
        button("bt_merge")->click();
        QCOMPARE(thumbnail(1), first);
        radio("horizontalRadioBt")->click();
        button("bt_captrue")->click();
        window->waitForCaptures();
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 2; }, 5000));
        QCOMPARE(pictureSize(entryPath(images()->item(1))), QSize(2590, 980));
        QCOMPARE(newFiles(), QSet<QString>({fileNameOfPath(still), images()->item(1)->text()}));
    }

    // Captures faster than the merge step: each set merges its own pages and
    // the next set's first thumbnail stays.
    void nextSetBeginsBeforeTheMergeRuns()
    {
        for (int i = 0; i < 3; ++i) {
            window->on_bt_captrue_clicked();
            window->waitForCaptures();
        }
        QCOMPARE(mergeCount, 1);
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        QCOMPARE(pictureSize(entryPath(images()->item(0))), QSize(1300, 1950));
        QVERIFY(!shownThumbnail(1).isNull());
        QCOMPARE(combinePathList.size(), 1);
        QVERIFY(QFile::exists(combinePathList[0]));
        button("bt_captrue")->click();
        window->waitForCaptures();
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 2; }, 5000));
        QCOMPARE(newFiles().size(), 2);
    }

    // The merged picture is written with the options of the press that
    // completed the set: a colour mode chosen right after it belongs to later
    // captures.
    void mergeKeepsTheOptionsOfItsPresses()
    {
        combo("colorComBox")->setCurrentIndex(ColorMode::Gray);
        button("bt_captrue")->click();
        window->waitForCaptures();
        button("bt_captrue")->click();
        combo("colorComBox")->setCurrentIndex(ColorMode::Original);
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        const cv::Mat merged = cv::imread(entryPath(images()->item(0)).toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(merged.channels(), 1);
    }

    // A multi-graph crop takes the largest document as the page; the other
    // documents it finds are no page and leave no file behind.
    void multiGraphCropLeavesOnlyTheMergedFile()
    {
        combo("cropComBox")->setCurrentIndex(3);
        QVERIFY(QTest::qWaitFor([] { return videoThread->takeSnapshot().areaCount == 2; }, 5000));
        button("bt_captrue")->click();
        window->waitForCaptures();
        button("bt_captrue")->click();
        window->waitForCaptures();
        QVERIFY(QTest::qWaitFor([this] { return images()->count() == 1; }, 5000));
        const QString path = entryPath(images()->item(0));
        QCOMPARE(newFiles(), QSet<QString>({fileNameOfPath(path)}));
        const QSize merged = pictureSize(path);
        QVERIFY2(merged.width() > 600 && merged.width() < 800, qPrintable(QString::number(merged.width())));
    }

    // A page that could not be written: the set merges nothing, says so in
    // the interface language, and keeps the page it has; the number advances
    // as after any merge.
    void missingPageMergesNothingAndSaysWhy_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("pageNotice");
        QTest::addColumn<QString>("mergeNotice");
        QTest::newRow("English") << 0 << "The page was not captured, so this set cannot be merged."
                                 << "A page of the set is missing or unreadable: nothing was merged. "
                                    "The pages stay in the save folder.";
        QTest::newRow("Chinese") << 1 << QString::fromUtf8("页面未能拍摄，本组无法合并。")
                                 << QString::fromUtf8("本组有页面缺失或无法读取：未合并任何内容。"
                                                      "页面保留在保存文件夹中。");
    }
    void missingPageMergesNothingAndSaysWhy()
    {
        QFETCH(int, language);
        QFETCH(QString, pageNotice);
        QFETCH(QString, mergeNotice);
        combo("languageComBox")->setCurrentIndex(language);
        combo("nameComBox")->setCurrentIndex(0);
        fNumIndex = 5;
        line("numTextEdit")->setText("5");
        button("bt_captrue")->click();
        window->waitForCaptures();
        const QString kept = SaveFolderPath;
        SaveFolderPath += "/gone";
        button("bt_captrue")->click();
        // The set's merge follows the page's notice once the page is listed.
        QVERIFY(QTest::qWaitFor([&] { return window->currentNotice() == pageNotice; }, 5000));
        SaveFolderPath = kept;
        QVERIFY(thumbnail(2).isNull());
        QVERIFY(QTest::qWaitFor([&] { return window->currentNotice() == mergeNotice; }, 5000));
        QCOMPARE(fNumIndex, 6);
        QCOMPARE(images()->count(), 0);
        combo("languageComBox")->setCurrentIndex(0);
        QCOMPARE(newFiles().size(), 1); // the first page
        QVERIFY(!QFileInfo::exists(kept + "/gone"));
    }

private:
    template <typename T = QWidget> T* w(const char* name) { return window->findChild<T*>(name); }
    QToolButton* button(const char* name) { return w<QToolButton>(name); }
    QRadioButton* radio(const char* name) { return w<QRadioButton>(name); }
    QComboBox* combo(const char* name) { return w<QComboBox>(name); }
    QLineEdit* line(const char* name) { return w<QLineEdit>(name); }
    QListWidget* images() { return w<QListWidget>("listWidget1"); }
    QImage thumbnail(int page)
    {
        return w<QLabel>(qPrintable(QString("labelPage%1").arg(page)))->pixmap(Qt::ReturnByValue).toImage();
    }
    // The label's picture once its background decode has shown it.
    QImage shownThumbnail(int page)
    {
        if (!QTest::qWaitFor([&] { return !thumbnail(page).isNull(); }, 5000)) {
            qWarning("label %d shows no picture", page);
        }
        return thumbnail(page);
    }
    QSet<QString> newFiles() { return filesIn(SaveFolderPath) - before; }

    MainWindow* window = nullptr;
    QSet<QString> before;
};

CALMERIX_TEST_MAIN(TestMergeWindow, QApplication)
#include "tst_mergewindow.moc"
