// SPDX-License-Identifier: GPL-3.0-or-later
// The demo camera with the default settings: automatic capture takes exactly
// one still of each page the demo scene turns, in Document, Multi-pdf and
// Merge image.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "barcode/barqrdecode.h"
#include "camera/ivideotread.h"
#include "platform/usable_cpus.h"
#include "support/message_boxes.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <opencv2/imgcodecs.hpp>

namespace {

// The stills in the save folder, oldest first.
QStringList stills()
{
    QStringList paths;
    const QFileInfoList infos =
        QDir(SaveFolderPath).entryInfoList({"*.jpg"}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : infos) {
        paths.append(info.filePath());
    }
    return paths;
}

} // namespace

class TestAutocaptureDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(builtBinDir() + "/demo/cameras.ini"));
        closeInformationBoxes();
        window = new MainWindow();
        window->show();
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 60000));
        QCOMPARE(QSize(op_width, op_height), QSize(3264, 2448));
    }
    void cleanupTestCase()
    {
        delete window;
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }

    void onePerPage_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("list");
        QTest::newRow("Document") << int(FunctionMode::Document) << "listWidget1";
        QTest::newRow("Multi-pdf") << int(FunctionMode::Multipdf) << "pdflistWidget";
    }
    void onePerPage()
    {
        QFETCH(int, mode);
        QFETCH(QString, list);
        QDir(SaveFolderPath).removeRecursively();
        QDir().mkpath(SaveFolderPath);
        if (mode == FunctionMode::Multipdf) {
            window->on_bt_multipdf_clicked();
        } else {
            window->on_bt_document_clicked();
        }
        QCOMPARE(currentFunMode, mode);
        restartScene();

        auto* button = window->findChild<QToolButton*>("bt_wiseCaptrue");
        auto* label = window->findChild<QLabel*>("wiseTimeLabel");
        button->click();
        QVERIFY(isWiseCaptrue);
        // Three pages of 7.6 s each; the fourth would be the first again.
        QVERIFY2(QTest::qWaitFor([] { return stills().size() == 3; }, 30000),
                 qPrintable(stills().join(", ")));
        QVERIFY(QTest::qWaitFor([&] { return label->text() == "Wait for the next page..."; }, 2000));
        button->click();
        QVERIFY(!isWiseCaptrue);

        QStringList codes;
        for (const QString& path : stills()) {
            codes.append(
                QString::fromStdString(BarQrDecodePro(cv::imread(path.toStdString()), 0, usableCpuCount())));
        }
        QCOMPARE(codes, QStringList({"CALMERIX-0001", "CALMERIX-0002", "CALMERIX-0003"}));
        window->waitForCaptures();
        QCOMPARE(window->findChild<QListWidget*>(list)->count(), 3);
    }

    // Merge image: each turned page becomes the next page of the set, and
    // the two pages of the default set are merged into one picture.
    void mergeImageSet()
    {
        QDir(SaveFolderPath).removeRecursively();
        QDir().mkpath(SaveFolderPath);
        window->on_bt_merge_clicked();
        QCOMPARE(currentFunMode, int(FunctionMode::MergeImage));
        QCOMPARE(mergePages, 2);
        restartScene();

        auto* list = window->findChild<QListWidget*>("listWidget1");
        list->clear();
        window->findChild<QToolButton*>("bt_wiseCaptrue")->click();
        QVERIFY(QTest::qWaitFor([&] { return list->count() == 1; }, 25000));
        window->findChild<QToolButton*>("bt_wiseCaptrue")->click();

        // The two pages one above the other, the first page on top.
        const cv::Mat merged = cv::imread(list->item(0)->toolTip().toStdString());
        QVERIFY2(merged.rows > 2 * 2000, qPrintable(QString::number(merged.rows)));
        const cv::Mat top = merged.rowRange(0, merged.rows / 2);
        const cv::Mat bottom = merged.rowRange(merged.rows / 2, merged.rows);
        QCOMPARE(QString::fromStdString(BarQrDecodePro(top.clone(), 0, usableCpuCount())),
                 QString("CALMERIX-0001"));
        QCOMPARE(QString::fromStdString(BarQrDecodePro(bottom.clone(), 0, usableCpuCount())),
                 QString("CALMERIX-0002"));
    }

private:
    // From the first page on.
    void restartScene()
    {
        videoThread->closeCamera();
        videoThread->openCamera(std::to_string(camid), "3264x2448", "15");
        QVERIFY(QTest::qWaitFor([] { return isOpenCamera && !videoThread->takeSnapshot().empty(); }, 15000));
    }

    MainWindow* window = nullptr;
};

CALMERIX_TEST_MAIN(TestAutocaptureDemo, QApplication)
#include "tst_autocapture_demo.moc"
