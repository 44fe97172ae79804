// SPDX-License-Identifier: GPL-3.0-or-later
// A PDF export from the real window under X: the window keeps answering and
// previewing while the export runs, its progress dialog counts the pages and
// cancels with nothing written, list edits meanwhile leave the export's pages
// as they were at the press, and quitting during an export leaves no file.
// The documents are read back with poppler's tools.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "app/option_tables.h"
#include "camera/ivideotread.h"
#include "list_helpers.h"
#include "modes/thumbnail_list.h"
#include "pdf_pages.h"
#include "support/test_main.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

namespace {

// The commands an export disables while it runs.
const MainWindow::ListAction exportEdits[] = {MainWindow::ImageExportPdf, MainWindow::ImageDelete,
                                              MainWindow::PdfDelete};

constexpr int kPages = 12;

// Noise compresses badly, so the export's check of every page takes a while;
// each page's width tells it apart in the document.
QString writePage(const QString& folder, int index)
{
    cv::Mat picture(2000, 3000 + index, CV_8UC3);
    cv::randu(picture, 0, 256);
    const QString path = folder + QString("/page%1.jpg").arg(index, 2, 10, QChar('0'));
    if (!cv::imwrite(path.toStdString(), picture, {cv::IMWRITE_JPEG_QUALITY, 90}))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString pageSize(int index)
{
    return QString("%1x2000").arg(3000 + index);
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestExportWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QString camFolder = privateDocuments() + "/camera";
        QDir().mkpath(camFolder);
        cv::Mat scene(720, 1280, CV_8UC3, cv::Scalar(60, 50, 40));
        QVERIFY(cv::imwrite((camFolder + "/scene.png").toStdString(), scene));
        QFile ini(camFolder + "/cameras.ini");
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(
            "[scene]\nname=Export test camera\nvid=CA1E\npid=011A\nsource=scene.png\nmodes=1280x720@30\n");
        ini.close();
        qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.fileName().toUtf8());

        window = new MainWindow();
        window->show();
        if (!videoThread)
            window->getAndOpenCamera();
        QVERIFY(QTest::qWaitFor(
            [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
        QDir().mkpath(SaveFolderPath);
        pageFolder = privateDocuments() + "/pages";
        QDir().mkpath(pageFolder);
        for (int i = 0; i < kPages; ++i)
            pagePaths << writePage(pageFolder, i);
    }
    void cleanupTestCase()
    {
        if (window) {
            window->releaseCameras();
            delete window;
        }
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }
    void init()
    {
        images()->clear();
        pages()->clear();
        for (const QString& path : pagePaths)
            QVERIFY(window->addToPdfImageList(path, fileNameOfPath(path)));
        QVERIFY(picturesDecoded(pages()));
        window->findChild<QComboBox*>("nameComBox")->setCurrentIndex(2);
        window->findChild<QLineEdit*>("customTextEdit")->setText("Export");
    }
    void cleanup()
    {
        if (!window)
            return;
        window->waitForExport(); // a failed test's export must not run into the next
        window->findChild<QComboBox*>("languageComBox")->setCurrentIndex(0);
    }

    // While the pages are checked and written, timers fire, a click is
    // handled and the preview shows new frames; the document then holds
    // every page in list order.
    void windowAnswersDuringTheExport()
    {
        int ticks = 0;
        int frames = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, [&] { ticks += window->isExporting(); });
        ticker.start(5);
        connect(videoThread, &IVideoTread::sgImage, &ticker, [&] { frames += window->isExporting(); });
        bool clicked = false;
        auto* document = window->findChild<QToolButton*>("bt_document");
        QTimer::singleShot(0, [&] {
            document->click();
            clicked = window->isExporting() && currentFunMode == FunctionMode::Document;
        });
        window->findChild<QToolButton*>("bt_multipdf")->click();
        QCOMPARE(currentFunMode, int(FunctionMode::Multipdf));

        button("bt_exportpdf")->click();
        QVERIFY(window->isExporting());
        QPointer<QProgressDialog> bar = window->findChild<QProgressDialog*>("exportProgress");
        QVERIFY(bar && bar->isVisible());
        QVERIFY(!bar->isModal());
        QVERIFY2(QRegularExpression("^Checking page \\d+ of 12$").match(bar->labelText()).hasMatch(),
                 qPrintable(bar->labelText()));
        const QString written = window->waitForExport();
        QVERIFY(clicked);
        QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
        QVERIFY2(frames >= 1, qPrintable(QString::number(frames)));

        QCOMPARE(written, SaveFolderPath + "/Export.pdf");
        QStringList expected;
        for (int i = 0; i < kPages; ++i)
            expected << pageSize(i);
        QCOMPARE(pageSizes(written), expected);
        QCOMPARE(texts(images()), QStringList({"Export.pdf"}));
        QVERIFY(!bar); // closed once done
        QVERIFY(button("bt_exportpdf")->isEnabled());
        QFile::remove(written);
    }

    // Cancel in the dialog, part way through: no document, the user's file
    // of that name untouched, no temporary left, and a notice that says so.
    void cancelWritesNothing_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("notice");
        QTest::newRow("English") << 0 << "^(Checking|Writing) page \\d+ of 12$"
                                 << "Export cancelled: nothing was written";
        QTest::newRow("Chinese") << 1 << QString::fromUtf8("^正在(检查|写入)第 \\d+ 页，共 12 页$")
                                 << QString::fromUtf8("导出已取消：未写入任何文件");
    }
    void cancelWritesNothing()
    {
        QFETCH(int, language);
        QFETCH(QString, label);
        QFETCH(QString, notice);
        window->findChild<QComboBox*>("languageComBox")->setCurrentIndex(language);
        const QString taken = SaveFolderPath + "/Export.pdf";
        QFile own(taken);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("the user's own file");
        own.close();
        const QStringList before = filesIn(SaveFolderPath);

        QString shown;
        QTimer stopper;
        connect(&stopper, &QTimer::timeout, [&] {
            auto* bar = window->findChild<QProgressDialog*>("exportProgress");
            if (bar && bar->isVisible() && bar->value() >= 3) {
                shown = bar->labelText();
                bar->findChild<QPushButton*>()->click();
                stopper.stop();
            }
        });
        stopper.start(2);
        QVERIFY(window->exportCheckedEntriesToPdf(pages(), "Export.pdf"));
        QVERIFY(window->waitForExport().isEmpty());
        QVERIFY2(QRegularExpression(label).match(shown).hasMatch(), qPrintable(shown));
        QCOMPARE(window->currentNotice(), notice);
        QCOMPARE(filesIn(SaveFolderPath), before);
        QCOMPARE(bytesOf(taken), QByteArray("the user's own file"));
        QCOMPARE(images()->count(), 0);
        QVERIFY(button("bt_exportpdf")->isEnabled());
        QFile::remove(taken);
    }

    // The pages are those checked at the press: unchecking, moving, adding
    // and a second export change nothing, and nothing can delete them.
    void listEditsLeaveTheExportsPages()
    {
        QVERIFY(window->exportCheckedEntriesToPdf(pages(), "Export.pdf"));
        for (const char* name : {"bt_exportpdf", "bt_delete", "bt_delete2"})
            QVERIFY2(!button(name)->isEnabled(), name);
        for (MainWindow::ListAction which : exportEdits)
            QVERIFY2(!window->listMenuAction(which)->isEnabled(),
                     qPrintable(window->listMenuAction(which)->text()));
        QVERIFY(!window->exportCheckedEntriesToPdf(pages(), "Second.pdf"));

        pages()->item(0)->setCheckState(Qt::Unchecked);
        pages()->setCurrentRow(kPages - 1);
        window->listMenuAction(MainWindow::PdfShiftUp)->trigger();
        QVERIFY(window->addToPdfImageList(pagePaths[5], "again.jpg"));
        setAllEntriesChecked(pages(), true);
        button("bt_delete2")->click(); // disabled: no question, nothing removed
        QCOMPARE(pages()->count(), kPages + 1);
        QVERIFY(window->isExporting());

        const QString written = window->waitForExport();
        QStringList expected;
        for (int i = 0; i < kPages; ++i)
            expected << pageSize(i);
        QCOMPARE(pageSizes(written), expected);
        for (const QString& path : pagePaths)
            QVERIFY(QFile::exists(path));
        for (const char* name : {"bt_exportpdf", "bt_delete", "bt_delete2"})
            QVERIFY2(button(name)->isEnabled(), name);
        for (MainWindow::ListAction which : exportEdits)
            QVERIFY2(window->listMenuAction(which)->isEnabled(),
                     qPrintable(window->listMenuAction(which)->text()));
        QFile::remove(written);
    }

    // Quitting during an export stops it and waits: no document, no
    // temporary, and the log says so. (Runs last: it closes the window.)
    void quittingCancelsTheExport()
    {
        const QStringList before = filesIn(SaveFolderPath);
        QVERIFY(window->exportCheckedEntriesToPdf(pages(), "Export.pdf"));
        QVERIFY(QTest::qWaitFor(
            [this] {
                auto* bar = window->findChild<QProgressDialog*>("exportProgress");
                return bar && bar->value() >= 2;
            },
            20000));
        window->releaseCameras();
        delete window;
        window = nullptr;
        QCOMPARE(filesIn(SaveFolderPath), before);
        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("export: cancelled by quitting, nothing was written"));
    }

private:
    QToolButton* button(const char* name) { return window->findChild<QToolButton*>(name); }
    QListWidget* pages() { return window->findChild<QListWidget*>("pdflistWidget"); }
    QListWidget* images() { return window->findChild<QListWidget*>("listWidget1"); }

    MainWindow* window = nullptr;
    QString pageFolder;
    QStringList pagePaths;
};

CALMERIX_TEST_MAIN(TestExportWindow, QApplication)
#include "tst_exportwindow.moc"
