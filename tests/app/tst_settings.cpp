#include "app/globals.h"
#include "app/settings.h"
#include "stored_options.h"
#include "support/test_main.h"

#include <QSettings>
#include <QTemporaryDir>

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString iniPath() const { return dir.filePath("scanner.ini"); }

    static void setOptions(int color, int cut, int name, int format, const QString& rec, int quality,
                           const QString& folder, int language)
    {
        colorMode = color;
        cutMode = cut;
        fNameType = name;
        fImgformat = format;
        fRecformat = rec;
        ImgQuality = quality;
        SaveFolderPath = folder;
        sLanguage = language;
    }

private slots:
    void init() { QFile::remove(iniPath()); }

    void roundTripKeepsEveryOption()
    {
        setOptions(3, 2, 4, 1, "avi", 55, "/srv/scans/ümlaut, with = signs", 1);
        writecfgini(iniPath());
        setOptions(0, 0, 0, 0, "", 0, "", 0);
        readcfgini(iniPath());
        compareStoredOptions(3, 2, 4, 1, "avi", 55);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(SaveFolderPath, QString("/srv/scans/ümlaut, with = signs"));
        QCOMPARE(sLanguage, 1);
    }

    void writesEightKeysWithTheirTypes()
    {
        setOptions(1, 1, 1, 1, "mov", 80, "/x", 0);
        writecfgini(iniPath());
        QSettings ini(iniPath(), QSettings::IniFormat);
        QStringList expected{"colorMode", "cutMode",    "NameType",       "Imgformat",
                             "Recformat", "ImgQuality", "SaveFolderPath", "Language"};
        ini.beginGroup("Set");
        const QStringList keys = ini.childKeys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), QSet<QString>(expected.begin(), expected.end()));
        ini.endGroup();
        // Numbers are written as plain numbers, the two texts as texts.
        QFile raw(iniPath());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray text = raw.readAll();
        QVERIFY(text.contains("[Set]"));
        QVERIFY(text.contains("ImgQuality=80"));
        QVERIFY(text.contains("Recformat=mov"));
        QVERIFY(text.contains("SaveFolderPath=/x"));
    }

    void missingOrMalformedKeys_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("recformat");
        QTest::addColumn<int>("color");
        QTest::newRow("no ImgQuality") << "[Set]\nSaveFolderPath=/a\nRecformat=avi\ncolorMode=2\n"
                                       << 0 << "/a"
                                       << "avi" << 2;
        QTest::newRow("no SaveFolderPath") << "[Set]\nImgQuality=70\nRecformat=avi\n"
                                           << 70 << ""
                                           << "avi" << 0;
        QTest::newRow("no Recformat") << "[Set]\nImgQuality=70\nSaveFolderPath=/a\n"
                                      << 70 << "/a"
                                      << "" << 0;
        QTest::newRow("not a number") << "[Set]\nImgQuality=high\ncolorMode=x1\n"
                                      << 0 << ""
                                      << "" << 0;
        QTest::newRow("empty file") << "" << 0 << ""
                                    << "" << 0;
        QTest::newRow("garbage") << "\x01\x02 not an ini [[[\n==\n"
                                 << 0 << ""
                                 << "" << 0;
    }

    void missingOrMalformedKeys()
    {
        QFETCH(QString, content);
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content.toUtf8());
        file.close();
        setOptions(9, 9, 9, 9, "mp4", 99, "/before", 1);
        readcfgini(iniPath());
        QTEST(ImgQuality, "quality");
        QTEST(SaveFolderPath, "folder");
        QTEST(fRecformat, "recformat");
        QTEST(colorMode, "color");
        QCOMPARE(sLanguage, 0);
    }
};

CALMERIX_TEST_MAIN(TestSettings, QCoreApplication)
#include "tst_settings.moc"
