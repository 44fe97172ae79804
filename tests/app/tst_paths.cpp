// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/demo_camera.h"
#include "app/paths.h"
#include "support/test_main.h"

#include <QDir>
#include <QTemporaryDir>

// Checks which path is chosen for a helper tool, the translations and the demo cameras, given the
// folder of the executable. Where existence matters, lay first builds a small tree below the
// temporary root, and both the argument and the expected result get that root as prefix. Each such
// row lays its tree anew, so rows are independent of each other. The remaining tests use the build
// folder, the log or plain values.
class TestPaths : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir root;

    // Lays out files ("f:") and folders ("d:") below the temporary root.
    void lay(const QStringList& entries)
    {
        // This deletes the root folder itself as well, so it is created again before anything is
        // laid out.
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
        for (const QString& entry : entries) {
            // Cuts off the two-character mark: "d:/b/bin" becomes the root path followed by
            // "/b/bin".
            const QString path = root.path() + entry.mid(2);
            if (entry.startsWith("d:")) {
                QVERIFY(QDir().mkpath(path));
            } else {
                QVERIFY(QDir().mkpath(QFileInfo(path).path()));
                QFile file(path);
                // Opening for writing is enough to create the empty file; only its existence
                // counts.
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
    }

private slots:
    void toolPath_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("expected");
        const QString bundle = "/Applications/Tamblo.app/Contents/MacOS";
        // The tool exists in both places, so this row fixes the order: the copy next to the .app
        // folder wins over the one inside it.
        QTest::newRow("tool beside the bundle")
            << bundle << QStringList{"d:" + bundle, "f:/Applications/ffmpeg", "f:" + bundle + "/ffmpeg"}
            << "/Applications/ffmpeg";
        QTest::newRow("tool inside the bundle")
            << bundle << QStringList{"f:" + bundle + "/ffmpeg"} << bundle + "/ffmpeg";
        // The last candidate is returned without having been found, so a caller gets a path even
        // when there is no tool.
        QTest::newRow("nothing anywhere: third candidate")
            << bundle << QStringList{"d:" + bundle} << bundle + "/Tamblo.app/Contents/MacOS/ffmpeg";
        QTest::newRow("outside a bundle: tool folder")
            << "/opt/scan" << QStringList{"f:/opt/scan/ffmpeg/ffmpeg"} << "/opt/scan/ffmpeg/ffmpeg";
        // The second candidate is the application folder plus the tool's name. Here that is a
        // folder, and existing is all that is asked of it.
        QTest::newRow("outside a bundle: an empty folder counts")
            << "/opt/scan" << QStringList{"d:/opt/scan/ffmpeg"} << "/opt/scan/ffmpeg";
        QTest::newRow("outside a bundle: nothing")
            << "/opt/scan" << QStringList{"d:/opt/scan"} << "/opt/scan/Tamblo.app/Contents/MacOS/ffmpeg";
    }

    void toolPath()
    {
        QFETCH(QString, appDir);
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        lay(entries);
        QCOMPARE(toolPathFor(root.path() + appDir, "ffmpeg"), root.path() + expected);
    }

    void toolPathIsLogged()
    {
        lay({"d:/opt/scan/ffmpeg"});
        // Records of earlier calls would satisfy the checks below, so the old log goes first.
        QFile::remove(documentsFolder() + "/scanerlog");
        toolPathFor(root.path() + "/opt/scan", "ffmpeg");
        QFile log(documentsFolder() + "/scanerlog");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        for (const char* line :
             {"appPath:", "ffmpeg path 01:", "ffmpeg path 02:", "fpath 02 is exist", "last ffmpeg path:"}) {
            // The blank in front and the blank, CR and LF behind are those of a log record, so
            // each label has to end its own record, with no path after it.
            QVERIFY2(text.contains(QByteArray(" ") + line + " \r\n"), line);
        }
        // Only the second candidate exists here, so the first must not be reported as found. The
        // label "ffmpeg path 01:" does not match, as it has a blank before "path".
        QVERIFY(!text.contains("fpath 01"));
    }

    void languagePath_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bundle") << "/Applications/Tamblo.app/Contents/MacOS"
                                << "/Applications/Tamblo.app/Contents/Resources";
        QTest::newRow("plain folder") << "/opt/scan"
                                      << "/opt/scan/Resources";
        QTest::newRow("installed") << "/usr/lib/calmerix"
                                   << "/usr/lib/calmerix/Resources";
    }

    void languagePath()
    {
        QFETCH(QString, appDir);
        QFETCH(QString, expected);
        // These folders are neither laid out nor put below the temporary root: in a bundle
        // Resources replaces MacOS, elsewhere it is added to the application folder.
        QCOMPARE(languagePathFor(appDir), expected);
    }

    // The build tree keeps its translations beside the executable; an
    // installed tree under <prefix>/share/calmerix.
    void languagePathInTree_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("expected");
        // Both folders exist, so this row fixes the order: the one beside the executable comes
        // first.
        QTest::newRow("build tree") << "/b/bin"
                                    << QStringList{"d:/b/bin/Resources", "d:/b/share/calmerix/translations"}
                                    << "/b/bin/Resources";
        QTest::newRow("installed tree")
            << "/usr/bin" << QStringList{"d:/usr/bin", "d:/usr/share/calmerix/translations"}
            << "/usr/share/calmerix/translations";
        // share/calmerix alone is not enough; without its translations folder the answer falls
        // back to Resources, which does not exist here either.
        QTest::newRow("neither: the folder beside")
            << "/usr/bin" << QStringList{"d:/usr/bin", "d:/usr/share/calmerix"} << "/usr/bin/Resources";
        // The share folder lies one level above the executable, just where the installed tree has
        // it, and is still passed over for a bundle.
        QTest::newRow("bundle: never outside it")
            << "/A/Tamblo.app/Contents/MacOS"
            << QStringList{"d:/A/Tamblo.app/Contents/share/calmerix/translations"}
            << "/A/Tamblo.app/Contents/Resources";
    }

    void languagePathInTree()
    {
        QFETCH(QString, appDir);
        QFETCH(QStringList, entries);
        QFETCH(QString, expected);
        lay(entries);
        QCOMPARE(languagePathFor(root.path() + appDir), root.path() + expected);
    }

    // Which demo camera stands in; "" for none.
    void demoCameras_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("userNamed");
        QTest::addColumn<bool>("supportedAttached");
        QTest::addColumn<QString>("expected");
        const QString built = "/b/bin/demo/cameras.ini";
        const QString installed = "/b/share/calmerix/demo/cameras.ini";
        QTest::newRow("build tree") << QStringList{"f:" + built} << false << false << built;
        QTest::newRow("installed tree")
            << QStringList{"d:/b/bin", "f:" + installed} << false << false << installed;
        QTest::newRow("build tree before installed")
            << QStringList{"f:" + built, "f:" + installed} << false << false << built;
        // The tree is that of the installed row, which does offer the demo; only the flag differs,
        // so the flag alone must suppress it. The next row does the same for an attached camera.
        QTest::newRow("user named cameras")
            << QStringList{"f:" + installed, "d:/b/bin"} << true << false << "";
        QTest::newRow("supported camera attached")
            << QStringList{"f:" + installed, "d:/b/bin"} << false << true << "";
        QTest::newRow("no demo installed")
            << QStringList{"d:/b/bin", "d:/b/share/calmerix"} << false << false << "";
        // Unlike the tool search, a folder does not count here: the name must belong to a file.
        QTest::newRow("a folder of that name")
            << QStringList{"d:/b/bin", "d:/b/share/calmerix/demo/cameras.ini"} << false << false << "";
    }

    void demoCameras()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, userNamed);
        QFETCH(bool, supportedAttached);
        QFETCH(QString, expected);
        lay(entries);
        // An expected "" must not get the root as prefix, or it would stand for the root folder
        // instead of no demo.
        QCOMPARE(demoCamerasToOffer(root.path() + "/b/bin", userNamed, supportedAttached),
                 expected.isEmpty() ? QString() : root.path() + expected);
    }

    void builtToolIsFoundBesideTheExecutable()
    {
        // The companion tool is built beside the application.
        const QString bin = builtBinDir();
        // This needs the companion tool to be built already. The expected path is the second
        // candidate, the one directly in the folder; if the tool were absent, the last candidate
        // would come back and the comparison would fail.
        QCOMPARE(toolPathFor(bin, "calmerix-avtool"), bin + "/calmerix-avtool");
    }

    void supplyZero_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        // Two digits are the least, not a fixed width: 9 gets a zero, 10 is the first number
        // without one, and 125 is not cut.
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("7") << 7 << "07";
        QTest::newRow("9") << 9 << "09";
        QTest::newRow("10") << 10 << "10";
        QTest::newRow("125") << 125 << "125";
    }

    void supplyZero()
    {
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(SupplyZero(n), text);
    }
};

CALMERIX_TEST_MAIN(TestPaths, QCoreApplication)
#include "tst_paths.moc"
