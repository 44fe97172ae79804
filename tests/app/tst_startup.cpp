#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "app/paths.h"
#include "stored_options.h"
#include "support/test_main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QSettings>

#include <memory>

#include <sys/stat.h>

namespace {

QString iniPath()
{
    return documentsFolder() + "/scanner.ini";
}

void writeIni(const QMap<QString, QVariant>& values)
{
    QSettings ini(iniPath(), QSettings::IniFormat);
    ini.clear();
    for (auto it = values.begin(); it != values.end(); ++it) {
        ini.setValue("Set/" + it.key(), it.value());
    }
}

QByteArray readLog()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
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
            MainWindow window;
            umask(mask);
            QVERIFY(isLoadFormFinish);
            QCOMPARE(pMainWin, &window);
        }
        QSettings ini(iniPath(), QSettings::IniFormat);
        const QMap<QString, QVariant> expected{{"colorMode", 0},
                                               {"cutMode", 0},
                                               {"NameType", 0},
                                               {"Imgformat", 0},
                                               {"Recformat", "mov"},
                                               {"ImgQuality", 80},
                                               {"SaveFolderPath", documentsFolder() + "/Image"},
                                               {"Language", 0}};
        ini.beginGroup("Set");
        QCOMPARE(ini.childKeys().size(), expected.size());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QCOMPARE(ini.value(it.key()).toString(), it.value().toString());
        }
        const QFileInfo saveFolder(documentsFolder() + "/Image");
        QVERIFY(saveFolder.isDir());
        const QFile::Permissions rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                             QFile::ExeOther;
        const QFile::Permissions kinds = rwxr_xr_x | QFile::WriteGroup | QFile::WriteOther;
        QCOMPARE(saveFolder.permissions() & kinds, rwxr_xr_x);
        const QByteArray log = readLog();
        QVERIFY(log.contains(" start scanner \r\n"));
        QVERIFY(log.contains(" scanner run ... \r\n"));
        QVERIFY(log.indexOf("start scanner") < log.indexOf("scanner run ..."));
    }

    void storedOptionsSurviveTheListFilling()
    {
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
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window.findChild<QComboBox*>("colorComBox")->currentIndex(), 2);
        QCOMPARE(window.findChild<QComboBox*>("formatComBox")->currentIndex(), 4);
        QVERIFY(QFileInfo(documentsFolder() + "/scans").isDir());
    }

    void saveFolderWithMissingParentIsNotCreated()
    {
        const QString folder = documentsFolder() + "/no/such/parent";
        writeIni({{"SaveFolderPath", folder}, {"Recformat", "mov"}, {"ImgQuality", 80}});
        MainWindow window;
        QVERIFY(isLoadFormFinish);
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(documentsFolder() + "/no"));
        QCOMPARE(SaveFolderPath, folder);
    }

    void recordingFormatSelection_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("after");
        QTest::newRow("mov") << "mov" << 0 << "mov";
        QTest::newRow("avi") << "avi" << 1 << "avi";
        QTest::newRow("mp4") << "mp4" << 2 << "mp4";
        QTest::newRow("empty") << "" << 2 << "mp4";
        QTest::newRow("unknown") << "mkv" << 2 << "mp4";
    }

    void recordingFormatSelection()
    {
        QFETCH(QString, stored);
        QFETCH(int, index);
        QFETCH(QString, after);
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
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        op_width = opened;
        op_height = opened * 3 / 4;
        auto* view = window.findChild<QGraphicsView*>("graphicsView");
        auto* display = window.findChild<QWidget*>("displayWidget");
        auto* countdown = window.findChild<QWidget*>("wiseTimeLabel");
        auto* cropOverlay = window.findChild<QWidget*>("manualCutLabel");
        const QRectF sceneBefore = view->scene()->sceneRect();
        const QPoint countdownBefore = countdown->pos();
        window.resize(1300, 900);
        QTRY_COMPARE(view->size(), display->size());
        QCOMPARE(SceneShowWidth, view->width());
        QCOMPARE(SceneShowHeight, view->height());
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
