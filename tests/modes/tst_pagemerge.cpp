// SPDX-License-Identifier: GPL-3.0-or-later
// The page merge on real files: pages drawn and written as PNG, merged through
// IVideoTread::combineImageFiles, the sheet read back and compared pixel for
// pixel with the expected layout; which page files remain is checked too.

#include "support/test_main.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "capture/still_folder.h"
#include "capture/still_options.h"

#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

using Sizes = QList<QSize>;
using Points = QList<QPoint>;

namespace {

// A colour of its own for every page; page 2 is stored as a gray picture and
// must come back as three equal channels.
cv::Vec3b pageColour(int i)
{
    // The index counts from 0 and is not checked, so these five colours allow at most five pages
    // in a row of test data; a longer row needs another entry here first.
    static const cv::Vec3b colours[] = {{200, 40, 40}, {90, 90, 90}, {40, 40, 200}, {30, 160, 60}, {0, 0, 0}};
    return colours[i];
}

QString writePage(const QString& folder, int i, QSize size)
{
    const QString path = QString("%1/page%2.png").arg(folder).arg(i + 1);
    const cv::Vec3b c = pageColour(i);
    // The gray picture stores c[0] alone, which loses nothing because entry 1 holds three equal
    // values. PNG is lossless, so the tests can ask for exact colours later.
    const cv::Mat page = i == 1 ? cv::Mat(size.height(), size.width(), CV_8UC1, cv::Scalar(c[0]))
                                : cv::Mat(size.height(), size.width(), CV_8UC3, cv::Scalar(c[0], c[1], c[2]));
    if (!cv::imwrite(path.toStdString(), page)) {
        // QVERIFY cannot be used in a function that returns a value, so a failed write ends the
        // whole test program instead.
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so comparing it with known content fails
    // rather than passes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Every test shares one folder and judges the merge by three things together: the return code, the
// name handed back and the files left. The code alone is not enough, since 0 is also expected when
// no sheet could be written.
class TestPageMerge : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each data row, not once per function, so the rows can
    // use page1.png and merged.png again and again.
    void init()
    {
        QVERIFY(dir.isValid());
        folder = dir.path();
        resetStillOptions(80);
    }
    void cleanup() { emptyFolder(folder); }

    // missing: the page whose file is not there (-1: none); sheet and
    // origins: the expected layout when the merge writes.
    void layoutOnTheSheet_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<Sizes>("pages");
        QTest::addColumn<int>("missing");
        QTest::addColumn<int>("result");
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<Points>("origins");

        // Along the direction the pages add up with 10 pixels before, between and after them: 10 +
        // 1400 + 10 + 1200 + 10 = 2630. Across it the largest page counts: 1000 + 2 * 10 = 1020.
        QTest::newRow("vertical, narrower second page") << 0 << Sizes{{1000, 1400}, {800, 1200}} << -1 << 0
                                                        << QSize(1020, 2630) << Points{{10, 10}, {10, 1420}};
        QTest::newRow("horizontal, shorter third page")
            << 1 << Sizes{{1000, 1400}, {1000, 1400}, {900, 1300}} << -1 << 0 << QSize(2940, 1420)
            << Points{{10, 10}, {1020, 10}, {2030, 10}};
        QTest::newRow("two equal pages side by side") << 1 << Sizes{{300, 200}, {300, 200}} << -1 << 0
                                                      << QSize(630, 220) << Points{{10, 10}, {320, 10}};
        // The widest page comes last, so a sheet sized from the first page would be too narrow:
        // 1200 + 20 = 1220. Narrower pages start at x = 10 and are not centred.
        QTest::newRow("vertical, widths 1000 800 1200")
            << 0 << Sizes{{1000, 100}, {800, 120}, {1200, 90}} << -1 << 0 << QSize(1220, 350)
            << Points{{10, 10}, {10, 120}, {10, 250}};
        QTest::newRow("four pages stacked")
            << 0 << Sizes{{100, 50}, {120, 60}, {80, 70}, {110, 40}} << -1 << 0 << QSize(140, 270)
            << Points{{10, 10}, {10, 70}, {10, 140}, {10, 220}};
        QTest::newRow("direction 7 is horizontal") << 7 << Sizes{{300, 200}, {200, 300}} << -1 << 0
                                                   << QSize(530, 320) << Points{{10, 10}, {320, 10}};
        // The fifth page must not affect the size either: the height is 40 + 20 = 60, where
        // counting the page of 60 would give 80.
        QTest::newRow("a fifth page is left out and kept")
            << 1 << Sizes{{50, 40}, {50, 40}, {50, 40}, {50, 40}, {60, 60}} << -1 << 0 << QSize(250, 60)
            << Points{{10, 10}, {70, 10}, {130, 10}, {190, 10}};
        // The failing rows leave sheet and origins empty, because the test returns before it uses
        // them.
        QTest::newRow("one path only") << 0 << Sizes{{300, 200}} << -1 << -1 << QSize() << Points{};
        QTest::newRow("second of three missing")
            << 0 << Sizes{{300, 200}, {300, 200}, {300, 200}} << 1 << -2 << QSize() << Points{};
    }
    void layoutOnTheSheet()
    {
        QFETCH(int, direction);
        QFETCH(Sizes, pages);
        QFETCH(int, missing);
        QFETCH(int, result);
        QFETCH(QSize, sheet);
        QFETCH(Points, origins);

        std::vector<QString> paths;
        for (int i = 0; i < pages.size(); ++i) {
            paths.push_back(writePage(folder, i, pages[i]));
        }
        // The file goes but its path stays in the list, so the merge meets a page it cannot read.
        if (missing >= 0) {
            QFile::remove(paths[missing]);
        }
        const QString output = folder + "/merged.png";
        QString written;
        // The 10 passed here belongs to the margins worked into the expected layouts; change both
        // together.
        QCOMPARE(
            IVideoTread::combineImageFiles(output, paths, direction, 10, currentStillOptions(), &written),
            result);

        // A refused merge must leave all pages that were there. The return below is needed too,
        // since an empty QSize is -1 by -1 and cannot size a picture.
        if (result != 0) {
            QVERIFY(written.isEmpty());
            QVERIFY(!QFile::exists(output));
            for (int i = 0; i < pages.size(); ++i) {
                QCOMPARE(QFile::exists(paths[i]), i != missing);
            }
            return;
        }
        QCOMPARE(written, output);
        cv::Mat expected(sheet.height(), sheet.width(), CV_8UC3, cv::Scalar::all(255));
        for (int i = 0; i < origins.size(); ++i) {
            expected(cv::Rect(origins[i].x(), origins[i].y(), pages[i].width(), pages[i].height()))
                .setTo(cv::Scalar(pageColour(i)[0], pageColour(i)[1], pageColour(i)[2]));
        }
        // IMREAD_UNCHANGED keeps the stored channel count; the default would turn any file into
        // three channels and make the type check below pass for nothing.
        const cv::Mat back = cv::imread(output.toStdString(), cv::IMREAD_UNCHANGED);
        QCOMPARE(QSize(back.cols, back.rows), sheet);
        QCOMPARE(back.type(), CV_8UC3);
        cv::Mat diff;
        cv::absdiff(back, expected, diff);
        // countNonZero takes one channel only, so reshape(1) lays the three channels side by side
        // and each differing value counts.
        QCOMPARE(cv::countNonZero(diff.reshape(1)), 0);
        // Only pages that were placed may be deleted. With five pages and four origins, indexes 0
        // to 3 are gone and 4 remains.
        for (int i = 0; i < pages.size(); ++i) {
            QCOMPARE(QFile::exists(paths[i]), i >= origins.size());
        }
    }

    void unreadablePageKeepsEveryPage()
    {
        std::vector<QString> paths{writePage(folder, 0, {80, 60}), folder + "/page2.png"};
        QFile broken(paths[1]);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The PNG signature and header chunk take 8 + 25 = 33 bytes, so 40 bytes still tell the
        // size but hold no pixels.
        broken.write(bytesOf(paths[0]).left(40)); // a PNG cut off after its header
        broken.close();
        QCOMPARE(IVideoTread::combineImageFiles(folder + "/merged.png", paths, 0, 10, currentStillOptions()),
                 -2);
        QVERIFY(QFile::exists(paths[0]) && QFile::exists(paths[1]));
        QVERIFY(!QFile::exists(folder + "/merged.png"));
    }

    // A merged name that is taken: the user's file keeps its bytes, the
    // sheet gets a free name, and only then the pages go.
    void takenOutputNameGetsAFreeName()
    {
        const QString output = folder + "/merged.png";
        const QByteArray mine = "the user's own file";
        QFile own(output);
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(mine);
        own.close();
        const std::vector<QString> paths{writePage(folder, 0, {80, 60}), writePage(folder, 2, {80, 60})};
        QString written;
        QCOMPARE(IVideoTread::combineImageFiles(output, paths, 1, 10, currentStillOptions(), &written), 0);
        QCOMPARE(written, folder + "/merged (2).png");
        QCOMPARE(bytesOf(output), mine);
        // Two pages of 80 side by side: 10 + 80 + 10 + 80 + 10 = 190.
        QCOMPARE(cv::imread(written.toStdString()).cols, 190);
        QVERIFY(!QFile::exists(paths[0]) && !QFile::exists(paths[1]));
    }

    void unwritableOutputKeepsThePages()
    {
        const std::vector<QString> paths{writePage(folder, 0, {80, 60}), writePage(folder, 2, {80, 60})};
        // The name starts out filled so that the check below proves the merge clears it.
        QString written = "x";
        // The folder "gone" does not exist, so the sheet cannot be saved. The result is still 0,
        // and only the empty name tells a caller that nothing was written.
        QCOMPARE(IVideoTread::combineImageFiles(folder + "/gone/merged.png", paths, 0, 10,
                                                currentStillOptions(), &written),
                 0);
        QVERIFY(written.isEmpty());
        QVERIFY(QFile::exists(paths[0]) && QFile::exists(paths[1]));
        // Index 2 gives page3.png. The exact list also catches a leftover partial file beside the
        // pages.
        QCOMPARE(entries(folder), QStringList({"page1.png", "page3.png"}));
    }

private:
    QTemporaryDir dir;
    QString folder;
};

CALMERIX_TEST_MAIN(TestPageMerge, QCoreApplication)
#include "tst_pagemerge.moc"
