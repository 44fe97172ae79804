// SPDX-License-Identifier: GPL-3.0-or-later
// "Searchable PDF" in the window: one option behind two boxes, stored in the
// settings; a Multi-pdf export with it shows its progress, can be stopped,
// and otherwise writes every page's text.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "app/paths.h"
#include "app/settings.h"
#include "support/pdf_probe.h"
#include "support/test_main.h"
#include "text_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QProgressDialog>
#include <QSettings>

namespace {

// Draws a single line of text on a page and saves it as a JPEG straight into SaveFolderPath, a
// folder that initTestCase() has made by then.
QString writePage(const QString& name, const QString& line)
{
    const TextPage page = drawTextPage({1632, 1224}, {line}, "Liberation Sans");
    const QString path = SaveFolderPath + "/" + name;
    page.picture.save(path, "JPG", 90);
    return path;
}

// Bare file names in QDir's default name order, so two listings of an unchanged folder compare
// equal.
QStringList pdfsIn(const QString& folder)
{
    return QDir(folder).entryList({"*.pdf"}, QDir::Files);
}

} // namespace

// One MainWindow serves all the tests, and init() empties the page list and unticks the option
// before each, so no test inherits pages or ticks from the one before. The tests work through the
// window's named child widgets. An export takes two steps: exportCheckedEntriesToPdf() starts it,
// and waitForExport() gives the path written, empty after a cancel.
class TestSearchableWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(useStillCamera());
        window = new MainWindow();
        window->show();
        QDir().mkpath(SaveFolderPath);
        // The list is a descendant of the window and is deleted with it, so cleanupTestCase()
        // deletes only the window.
        pages = window->findChild<QListWidget*>("pdflistWidget");
        QVERIFY(pages);
    }
    void cleanupTestCase() { delete window; }
    void init()
    {
        pages->clear();
        setSearchable(false);
    }

    void twoBoxesOneStoredOption()
    {
        auto* document = window->findChild<QCheckBox*>("searchableCheckBox");
        auto* multipdf = window->findChild<QCheckBox*>("searchableCheckBox2");
        QVERIFY(document && multipdf);
        // click() acts as the user's click does, so the window's own handlers have to carry the
        // change to isSearchablePdf and to the other box.
        document->click();
        QVERIFY(isSearchablePdf && multipdf->isChecked());
        const QString ini = documentsFolder() + "/scanner.ini";
        QVERIFY(writecfgini(ini));
        // Read back with a separate QSettings, which pins the key name and the stored number 1 as
        // well as the option.
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value("Set/SearchablePdf").toInt(), 1);
        multipdf->click();
        QVERIFY(!isSearchablePdf && !document->isChecked());

        auto* language = window->findChild<QComboBox*>("languageComBox");
        language->setCurrentIndex(1);
        QCOMPARE(document->text(), QString::fromUtf8("可搜索PDF"));
        QCOMPARE(multipdf->text(), QString::fromUtf8("可搜索PDF"));
        // Going back to index 0 matters beyond this test: cancelledExportWritesNothing() looks for
        // the English progress label and notice.
        language->setCurrentIndex(0);
        QCOMPARE(document->text(), QString("Searchable PDF"));
    }

    void exportCarriesEveryPagesText()
    {
        setSearchable(true);
        window->addToPdfImageList(writePage("one.jpg", "the first page"), "one.jpg");
        window->addToPdfImageList(writePage("two.jpg", "the second page"), "two.jpg");
        // Nothing ticks the entries after they are added, so the test counts on new entries being
        // checked already.
        QVERIFY(window->exportCheckedEntriesToPdf(pages, "text.pdf"));
        const QString written = window->waitForExport();
        QVERIFY(!written.isEmpty());
        QCOMPARE(pdfPageCount(written), 2);
        const QString text = QString::fromUtf8(runTool("pdftotext", {written, "-"}));
        QVERIFY2(text.contains("the first page") && text.contains("the second page"), qPrintable(text));
    }

    // The progress bar counts the pages; stopping it writes nothing.
    void cancelledExportWritesNothing()
    {
        setSearchable(true);
        for (int i = 0; i < 12; ++i) {
            const QString name = QString("page%1.jpg").arg(i);
            window->addToPdfImageList(writePage(name, "a page that will never be exported"), name);
        }
        // Earlier tests may have left PDFs here, so the listing is compared with itself later and
        // not expected to be empty.
        const QStringList before = pdfsIn(SaveFolderPath);
        QString label;
        QTimer stopper;
        // The timer fires only while events are processed. The lambda holds the locals by
        // reference; stopper is declared after label and so destroyed first, which ends the
        // connection while label still exists.
        connect(&stopper, &QTimer::timeout, [&] {
            auto* bar = window->findChild<QProgressDialog*>("exportProgress");
            // The dialog is looked up again at each tick because it may not exist yet, and it is
            // cancelled only once its label shows that text is being read.
            if (bar && bar->isVisible() && bar->labelText().startsWith("Reading the text of page ") &&
                bar->labelText().contains("of 12")) {
                label = bar->labelText();
                bar->cancel();
                stopper.stop();
            }
        });
        stopper.start(5);
        QVERIFY(window->exportCheckedEntriesToPdf(pages, "stopped.pdf"));
        QVERIFY(window->waitForExport().isEmpty());
        // An empty path could also come from an export that failed by itself; a filled label
        // proves the cancel came during reading.
        QVERIFY2(!label.isEmpty(), "the text of the pages was never being read");
        QCOMPARE(pdfsIn(SaveFolderPath), before);
        QCOMPARE(window->currentNotice(), QString("Export cancelled: nothing was written"));
        // These names start with a dot, so QDir lists them only with the Hidden flag.
        QVERIFY(QDir(SaveFolderPath).entryList({".calmerix-*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

private:
    void setSearchable(bool on)
    {
        auto* box = window->findChild<QCheckBox*>("searchableCheckBox");
        // A click toggles, so it is made only when the box differs from the wanted state.
        if (box->isChecked() != on) {
            box->click();
        }
    }

    MainWindow* window = nullptr;
    QListWidget* pages = nullptr;
};

CALMERIX_TEST_MAIN(TestSearchableWindow, QApplication)
#include "tst_searchable_window.moc"
