// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "app/paths.h"
#include "camera/ivideotread.h"
#include "stored_options.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <memory>

#include <sys/stat.h>

namespace {

// Runs the real MainWindow against a throwaway documents folder and checks what a start reads,
// repairs, creates and logs, and what a shutdown stores. A test usually prepares the settings file
// or the folder first, builds the window, then compares widgets, option globals and files. Where
// the stored result matters, the window lives in an inner block, because its end is what writes
// the settings; the file is read only after that block. The options are globals shared by all
// tests, so init puts them and the folder back before each one.
QString iniPath()
{
    return documentsFolder() + "/scanner.ini";
}

// Leaves exactly the given keys in the group "Set", since clear drops whatever was there.
// QSettings may hold values back until it is destroyed, so the local object going out of scope is
// what puts them on disk before a window reads them.
void writeIni(const QMap<QString, QVariant>& values)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.clear();
    for (auto it = values.begin(); it != values.end(); ++it) {
        ini.setValue("Set/" + it.key(), it.value());
    }
}

// A log that cannot be opened reads as empty, so a contains check fails on it but a count of 0
// passes.
QByteArray readLog()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A slot named with _data supplies the rows for the slot of the same name, and init runs again
// before every row, so no row sees the files or options of the one before.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A camera is there, unless a function asks for none: only a start
        // without one waits for the "No camera!" box.
        QVERIFY(useStillCamera());
        // Takes the settings file, the log and the stills with it; a test that puts a file there
        // itself has to make the folder again first.
        QDir(documentsFolder()).removeRecursively();
        // The options a first start begins from.
        colorMode = 0;
        cutMode = 0;
        fNameType = 0;
        fImgformat = 0;
        fRecformat = "mov";
        ImgQuality = 80;
        sLanguage = 0;
        op_width = op_height = 0;
    }

    void firstStartCreatesSettingsFolderAndLog()
    {
        {
            // The save folder gets its own permissions whatever the creation mask.
            const mode_t mask = umask(0);
            // With the mask at 0 a plainly created folder would be open to writing by everyone, so
            // the permission check below can only pass if the mode is set explicitly. The old mask
            // comes back right after, as it applies to the whole process.
            MainWindow window;
            umask(mask);
            QVERIFY(isLoadFormFinish);
        }
        QSettings ini(iniPath(), QSettings::IniFormat);
        const QMap<QString, QVariant> expected{{"colorMode", 0},
                                               {"cutMode", 0},
                                               {"NameType", 0},
                                               {"Imgformat", 0},
                                               {"Recformat", "mov"},
                                               {"ImgQuality", 80},
                                               {"SaveFolderPath", documentsFolder() + "/Image"},
                                               {"Language", 0},
                                               {"SearchablePdf", 0}};
        ini.beginGroup("Set");
        // The count catches a key that should not be there; the loop catches a missing one, which
        // reads as an empty string and matches no expected value. Both sides are compared as text
        // because an INI file gives numbers back as strings.
        QCOMPARE(ini.childKeys().size(), expected.size());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QCOMPARE(ini.value(it.key()).toString(), it.value().toString());
        }
        const QFileInfo saveFolder(documentsFolder() + "/Image");
        QVERIFY(saveFolder.isDir());
        const QFile::Permissions rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther;
        // Qt also reports what the current user may do, in bits of its own. This mask keeps just
        // read, write and execute for owner, group and others, with the two write bits included so
        // that a surplus one shows.
        const QFile::Permissions kinds = rwxr_xr_x | QFile::WriteGroup | QFile::WriteOther;
        QCOMPARE(saveFolder.permissions() & kinds, rwxr_xr_x);
        const QByteArray log = readLog();
        QVERIFY(log.contains(" start scanner \r\n"));
        QVERIFY(log.contains(" scanner run ... \r\n"));
        // Relies on the two checks above: a missing first line would give -1 and pass as the
        // smaller index.
        QVERIFY(log.indexOf("start scanner") < log.indexOf("scanner run ..."));
    }

    void storedOptionsSurviveTheListFilling()
    {
        // Apart from Language, these values differ from those init sets, so an option that was
        // never read, or was overwritten while the boxes were being filled, shows up.
        writeIni({{"colorMode", 2},
                  {"cutMode", 3},
                  {"NameType", 1},
                  {"Imgformat", 4},
                  {"Recformat", "avi"},
                  {"ImgQuality", 42},
                  {"SaveFolderPath", documentsFolder() + "/scans"},
                  {"Language", 0}});
        MainWindow window;
        compareStoredOptions(2, 3, 1, 4, "avi", 42);
        // A failed comparison leaves only the function it stands in, so the helper's failure has
        // to be asked for here before going on.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window.findChild<QComboBox*>("colorComBox")->currentIndex(), 2);
        QCOMPARE(window.findChild<QComboBox*>("formatComBox")->currentIndex(), 4);
        QVERIFY(QFileInfo(documentsFolder() + "/scans").isDir());
    }

    // A stored save folder that cannot serve gives way to the first start's,
    // which is made; nothing is created where the stored path pointed.
    void unusableSaveFolderGivesWayToTheDefault_data()
    {
        QTest::addColumn<QString>("folder");
        // Path below the documents folder that must still be absent after the start; empty skips
        // that check.
        QTest::addColumn<QString>("mustNotExist");
        // The topmost missing folder is checked, not the whole path, so a chain created only in
        // part is noticed too.
        QTest::newRow("missing parent") << "/no/such/parent"
                                        << "/no";
        QTest::newRow("under a file") << "/plainfile/scans"
                                      << "/plainfile/scans";
        QTest::newRow("a file") << "/plainfile"
                                << "";
        QTest::newRow("relative") << "relative/scans"
                                  << "";
    }
    void unusableSaveFolderGivesWayToTheDefault()
    {
        QFETCH(QString, folder);
        QFETCH(QString, mustNotExist);
        QDir().mkpath(documentsFolder());
        QFile plain(documentsFolder() + "/plainfile");
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A leading slash means below the documents folder: "/plainfile/scans" gets that folder in
        // front, while "relative/scans" is stored as it stands.
        const QString stored = folder.startsWith('/') ? documentsFolder() + folder : folder;
        writeIni({{"SaveFolderPath", stored}, {"Recformat", "mov"}, {"ImgQuality", 80}});
        {
            MainWindow window;
            QVERIFY(isLoadFormFinish);
            QCOMPARE(SaveFolderPath, documentsFolder() + "/Image");
            QVERIFY(QFileInfo(SaveFolderPath).isDir());
            if (!mustNotExist.isEmpty()) {
                QVERIFY(!QFileInfo::exists(documentsFolder() + mustNotExist));
            }
            // Checked for every row, though only the relative one could create a folder in the
            // working directory.
            QVERIFY(!QFileInfo::exists(QDir::current().filePath("relative")));
            QVERIFY(readLog().contains("settings: SaveFolderPath=\"" + stored.toUtf8() + "\""));
        }
        QSettings ini(iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Set/SaveFolderPath").toString(), documentsFolder() + "/Image");
    }

    // The damaged file of a real report: every box shows a first start's
    // choice, a log line names each replaced key, and shutdown stores the
    // mended values. An empty group is a first start too.
    void damagedSettingsStartLikeAFirstStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("replaced");
        // Recformat and SaveFolderPath are valid here and so are missing from the expected list;
        // the count of log lines then proves that they were left alone.
        QTest::newRow("out of range")
            << QByteArray("[Set]\nImgformat=banana\ncutMode=99\ncolorMode=-5\nNameType=7\n"
                          "Language=3\nImgQuality=500\nRecformat=mov\n"
                          "SaveFolderPath=" +
                          documentsFolder().toUtf8() + "/Image\n")
            << QStringList{"Imgformat", "cutMode", "colorMode", "NameType", "Language", "ImgQuality"};
        // SearchablePdf is not listed although it is absent from the file as well: a missing value
        // for it must not produce a log line.
        QTest::newRow("empty group") << QByteArray("[Set]\n")
                                     << QStringList{"colorMode", "cutMode",    "NameType",  "Imgformat",
                                                    "Language",  "ImgQuality", "Recformat", "SaveFolderPath"};
    }
    void damagedSettingsStartLikeAFirstStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, replaced);
        QDir().mkpath(documentsFolder());
        // Written as raw bytes because writeIni sets keys one by one and could not leave a bare
        // group header behind.
        QFile raw(iniPath());
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write(content);
        raw.close();
        {
            MainWindow window;
            compareStoredOptions(0, 0, 0, 0, "mov", 80);
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(SaveFolderPath, documentsFolder() + "/Image");
            for (const char* box : {"formatComBox", "cropComBox", "colorComBox", "nameComBox",
                                    "languageComBox", "v_formatComBox"}) {
                QCOMPARE(window.findChild<QComboBox*>(box)->currentIndex(), 0);
            }
            QCOMPARE(window.findChild<QLabel*>("jpgQualityLabel")->text(), QString("80%"));
            // Read while the window is still open, so the lines counted come from the start and
            // not from the shutdown.
            const QByteArray log = readLog();
            for (const QString& key : replaced) {
                QVERIFY2(log.contains("settings: " + key.toUtf8()), qPrintable(key));
            }
            // Together with the loop above this means one line for each replaced key and none for
            // any other.
            QCOMPARE(log.count("settings: "), replaced.size());
        }
        QSettings ini(iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Set/ImgQuality").toInt(), 80);
        QCOMPARE(ini.value("Set/cutMode").toInt(), 0);
        QCOMPARE(ini.value("Set/Imgformat").toInt(), 0);
        QCOMPARE(ini.value("Set/SaveFolderPath").toString(), documentsFolder() + "/Image");
    }

    // A settings file that cannot be written is told once, on the notice and
    // in the log, not again at shutdown; the window starts all the same.
    void unwritableSettingsAreReportedOnce()
    {
        // A folder in the file's place makes writing fail even for a user whom permission bits
        // would not stop.
        QVERIFY(QDir().mkpath(iniPath())); // a folder where the file should be
        {
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QVERIFY(isLoadFormFinish);
            QCOMPARE(window.currentNotice(),
                     QString("The settings cannot be saved: the settings file is not writable"));
        }
        // Counted after the window is gone, so a second report at shutdown would raise it to 2.
        QCOMPARE(readLog().count("the settings file is not writable"), 1);
        QCOMPARE(readLog().count("settings: cannot write"), 0);
        QVERIFY(QFileInfo(iniPath()).isDir());
    }

    // The window appears at once and says so; the log is skipped, never waited for.
    void unwritableLogIsToldOnce()
    {
        QVERIFY(QDir().mkpath(logFilePath())); // a folder where the file should be
        {
            MainWindow window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Polled, since the notice may arrive only after the window is already showing.
            QTRY_COMPARE(window.currentNotice(), QString("The log cannot be written: %1").arg(logFilePath()));
            // A later notice must stay: if the log's failure were told again within the wait, it
            // would replace this text.
            window.showNotice(QT_TRANSLATE_NOOP("MainWindow", "No page found"));
            QTest::qWait(100);
            QCOMPARE(window.currentNotice(), QString("No page found"));
        }
        QVERIFY(QFileInfo(logFilePath()).isDir());
        // rmdir removes only an empty folder, so this also shows that nothing was written inside
        // it.
        QVERIFY(QDir().rmdir(logFilePath()));
    }

    // Start-up removes what a killed capture left and nothing of the user's.
    void leftoversOfAKilledCaptureAreRemoved()
    {
        const QString folder = documentsFolder() + "/Image";
        QVERIFY(QDir().mkpath(folder));
        const QString leftover = folder + QString("/.calmerix-%1-aB3xYz.part").arg(endedProcessId());
        const QString still = folder + "/0.jpg";
        // Both files get the same content, so only the name can tell the leftover from the user's
        // still. Each is closed at the end of its pass, before the window starts.
        for (const QString& path : {leftover, still}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("partial");
        }
        MainWindow window;
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(QFileInfo::exists(still));
        QVERIFY(readLog().contains("removed the leftover of a killed capture: " + leftover.toUtf8()));
    }

    // The running number goes on after the files an earlier start wrote (and
    // any other numbered file there), never from 0 beside them.
    void numbersGoOnAcrossStarts()
    {
        const QString folder = documentsFolder() + "/Image";
        for (const int start : {0, 1}) {
            fNumIndex = 0; // as a new process has it
            MainWindow window;
            // The first picture has to be there before a press can capture anything; videoThread
            // is tested first because it may still be null.
            QVERIFY(QTest::qWaitFor(
                [] { return isOpenCamera && videoThread && !videoThread->takeSnapshot().empty(); }, 30000));
            // The first start finds no files and shows 0. It then writes 0.jpg and 1.jpg, and "5
            // (2).png" is added, so the second start goes on from the highest number, 5, and shows
            // 6.
            QCOMPARE(window.findChild<QLineEdit*>("numTextEdit")->text(), QString(start == 0 ? "0" : "6"));
            for (int press = 0; press < 2; ++press) {
                window.on_bt_captrue_clicked();
                window.waitForCaptures();
            }
            if (start == 0) {
                QFile other(folder + "/5 (2).png");
                QVERIFY(other.open(QIODevice::WriteOnly));
            }
        }
        // The exact set also shows that no still was overwritten: two presses in each start plus
        // the added file make five names.
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(QSet<QString>(files.begin(), files.end()),
                 (QSet<QString>{"0.jpg", "1.jpg", "5 (2).png", "6.jpg", "7.jpg"}));
    }

    void recordingFormatSelection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        QTest::newRow("mov") << "mov" << 0 << "mov";
        QTest::newRow("avi") << "avi" << 1 << "avi";
        QTest::newRow("mp4") << "mp4" << 2 << "mp4";
        // Nothing the list offers: the first start's choice.
        QTest::newRow("empty") << "" << 0 << "mov";
        QTest::newRow("unknown") << "mkv" << 0 << "mov";
    }

    void recordingFormatSelection()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(QString, after);
        // "avi" and "mp4" differ from the "mov" that init leaves in fRecformat, so those rows pass
        // only if the stored value is really read.
        writeIni(
            {{"Recformat", stored}, {"ImgQuality", 80}, {"SaveFolderPath", documentsFolder() + "/Image"}});
        MainWindow window;
        QCOMPARE(window.findChild<QComboBox*>("v_formatComBox")->currentIndex(), index);
        QCOMPARE(fRecformat, after);
    }

    void shutdownWritesTheCurrentOptions()
    {
        {
            MainWindow window;
            // Only the boxes are touched, never the globals, so the stored values prove the whole
            // way from box to option to file. The recording format is stored as its text "avi",
            // not as index 1.
            window.findChild<QComboBox*>("cropComBox")->setCurrentIndex(2);
            window.findChild<QComboBox*>("v_formatComBox")->setCurrentIndex(1);
        }
        QSettings ini(iniPath(), QSettings::IniFormat);
        QCOMPARE(ini.value("Set/cutMode").toInt(), 2);
        QCOMPARE(ini.value("Set/Recformat").toString(), QString("avi"));
    }

    void resizeKeepsThePreviewFilling_data()
    {
        QTest::addColumn<int>("opened"); // width of the camera's picture, 0 before any camera
        QTest::newRow("before any camera") << 0;
        QTest::newRow("camera opened") << 1280;
    }

    void resizeKeepsThePreviewFilling()
    {
        QFETCH(int, opened);
        if (opened == 0) {
            qunsetenv("CALMERIX_VIRTUAL_CAMERAS"); // no probe may report a camera meanwhile
        }
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Set by hand once the window is up, so the resize works with a known 4:3 picture: 1280
        // gives a height of 960, and 0 stands for no picture yet.
        op_width = opened;
        op_height = opened * 3 / 4;
        auto* view = window.findChild<QGraphicsView*>("graphicsView");
        auto* display = window.findChild<QWidget*>("displayWidget");
        auto* countdown = window.findChild<QWidget*>("wiseTimeLabel");
        auto* cropOverlay = window.findChild<QWidget*>("manualCutLabel");
        const QRectF sceneBefore = view->scene()->sceneRect();
        const QPoint countdownBefore = countdown->pos();
        window.resize(1300, 900);
        // The layout follows the resize through events, so the view's size is polled; the globals
        // are compared only once it has settled.
        QTRY_COMPARE(view->size(), display->size());
        QCOMPARE(SceneShowWidth, view->width());
        QCOMPARE(SceneShowHeight, view->height());
        // geometry() is in the parent's coordinates, so this holds for widgets placed directly in
        // the display. One pixel is allowed for integer halves: a widget 100 wide, centred in
        // 1301, starts at 600 and has its centre at 649, against 650.
        auto centred = [display](const QWidget* widget) {
            const QPoint offset = widget->geometry().center() - display->rect().center();
            return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
        };
        QVERIFY(centred(cropOverlay));
        if (opened == 0) {
            // Nothing to fit yet: the scene and the countdown stay where they were.
            QCOMPARE(view->scene()->sceneRect(), sceneBefore);
            QCOMPARE(countdown->pos(), countdownBefore);
        } else {
            QCOMPARE(view->scene()->sceneRect(), QRectF(0, 0, SceneShowWidth, SceneShowHeight));
            QVERIFY(centred(countdown));
        }
    }
};

CALMERIX_TEST_MAIN(TestStartup, QApplication)
#include "tst_startup.moc"
