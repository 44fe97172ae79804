// SPDX-License-Identifier: GPL-3.0-or-later
// The export's thread and its progress dialog, without the window: the
// result handed back on the interface thread, and an export stopped by the
// dialog's Cancel or by its owner going away, which writes nothing. Runs
// under ThreadSanitizer too.

#include "modes/pdf_export_job.h"
#include "pdf_pages.h"
#include "support/test_main.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <memory>
#include <optional>

namespace {

// Noise compresses badly: each page's check takes a moment.
QStringList writePages(const QString& folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        // The width grows by one pixel a page, so a page can be told by its size in the document:
        // page 0 is 1600 wide and page 11, the last of 12, is 1611.
        cv::Mat picture(1200, 1600 + i, CV_8UC3);
        cv::randu(picture, 0, 256);
        paths << folder + QString("/page%1.jpg").arg(i);
        if (!cv::imwrite(paths.last().toStdString(), picture))
            qFatal("cannot write %s", qPrintable(paths.last()));
    }
    return paths;
}

} // namespace

class TestExportJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        folder = privateDocuments() + "/export";
        QDir().mkpath(folder);
        // Written once and shared by the tests below, which only read these files; the stopped
        // exports compare the whole folder's file names before and after.
        pages = writePages(folder, 12);
    }

    void doneGetsTheDocument()
    {
        QWidget owner;
        std::optional<PdfExportResult> result;
        // The handler fills a local variable by reference and is called from the event loop that
        // qWaitFor turns below, so the result can be read only after that wait.
        new PdfExportJob(&owner, folder + "/all.pdf", pages, std::string(),
                         [&](const PdfExportResult& r) { result = r; });
        QVERIFY(owner.findChild<QProgressDialog*>("exportProgress"));
        QVERIFY(QTest::qWaitFor([&] { return result.has_value(); }, 60000));
        QVERIFY(result->written);
        QCOMPARE(pageSizes(result->path).size(), pages.size());
        QCOMPARE(pageSizes(result->path).last(), QString("1611x1200"));
        QVERIFY(!owner.findChild<QProgressDialog*>("exportProgress"));
        // Leaves just the pages in the folder for the rows that follow.
        QFile::remove(result->path);
    }

    void stoppedExportWritesNothing_data()
    {
        QTest::addColumn<bool>("byDialog");
        QTest::newRow("Cancel in the dialog") << true;
        QTest::newRow("owner destroyed") << false;
    }
    void stoppedExportWritesNothing()
    {
        QFETCH(bool, byDialog);
        // Hidden files count too, so a temporary left under a dotted name would show up in the
        // comparison at the end.
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        auto owner = std::make_unique<QWidget>();
        // Kept apart from the result, so that the destroyed-owner row can check that the handler
        // was not called at all.
        bool called = false;
        std::optional<PdfExportResult> result;
        new PdfExportJob(owner.get(), folder + "/stopped.pdf", pages, std::string(),
                         [&](const PdfExportResult& r) {
                             called = true;
                             result = r;
                         });
        auto* bar = owner->findChild<QProgressDialog*>("exportProgress");
        // Waiting for the bar to reach 2 makes sure that the export is under way when it is
        // stopped, rather than not yet begun.
        QVERIFY(QTest::qWaitFor([&] { return bar->value() >= 2; }, 60000));
        if (byDialog) {
            bar->findChild<QPushButton*>()->click();
            // A cancel by the dialog still ends in a call of the handler, with cancelled set and
            // written unset, so this row has to wait for it.
            QVERIFY(QTest::qWaitFor([&] { return called; }, 60000));
            QVERIFY(result->cancelled);
            QVERIFY(!result->written);
        } else {
            owner.reset(); // waits for the export's thread
            QVERIFY(!called);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
    }

private:
    QString folder;
    QStringList pages;
};

CALMERIX_TEST_MAIN(TestExportJob, QApplication)
#include "tst_export_job.moc"
