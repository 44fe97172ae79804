// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/globals.h"
#include "app/log.h"
#include "app/paths.h"
#include "app/settings.h"
#include "capture/still_folder.h"
#include "stored_options.h"
#include "support/test_main.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <tuple>

class TestSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    // A file of its own for every test and row: QSettings caches what it read
    // per path and trusts the cache while size and modification time agree,
    // so two raw writes of the same size within a millisecond would read back
    // the older one.
    int fileNumber = 0;
    // The name depends on the counter, so all calls within one test or row mean the same file.
    QString iniPath() const { return dir.filePath(QString("scanner-%1.ini").arg(fileNumber)); }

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
        isSearchablePdf = false;
    }

private slots:
    // QtTest calls this before every test function and every data row, which gives each its own
    // file name.
    void init() { ++fileNumber; }

    void roundTripKeepsEveryOption()
    {
        // The folder holds a non-ASCII letter, a comma and an equals sign, which have to be
        // escaped or quoted in an INI file to come back unchanged.
        setOptions(3, 2, 4, 1, "avi", 55, "/srv/scans/ümlaut, with = signs", 1);
        writecfgini(iniPath());
        // Overwrites the globals between writing and reading; otherwise the comparison would pass
        // even if nothing was read.
        setOptions(0, 0, 0, 0, "", 0, "", 0);
        readcfgini(iniPath());
        compareStoredOptions(3, 2, 4, 1, "avi", 55);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(SaveFolderPath, QString("/srv/scans/ümlaut, with = signs"));
        QCOMPARE(sLanguage, 1);
    }

    void writesEveryKeyWithItsType()
    {
        setOptions(1, 1, 1, 1, "mov", 80, "/x", 0);
        writecfgini(iniPath());
        QSettings ini(iniPath(), QSettings::IniFormat);
        QStringList expected{"colorMode",  "cutMode",        "NameType", "Imgformat",    "Recformat",
                             "ImgQuality", "SaveFolderPath", "Language", "SearchablePdf"};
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

    // One key at a time is missing, out of range or no number at all: that
    // key takes its first-start value and is named in a log line; every other
    // key keeps what the file said. Written back, the file holds no bad value.
    void damagedKeysFallBackToTheFirstStart_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // "<missing>" leaves the key out
        QTest::addColumn<bool>("replaced");
        // Serialized objects stay texts here: a list that claims four thousand
        // million entries, and a folder that reads back through QSettings as
        // the same text.
        const char* const hugeList = "@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)";
        const QList<std::tuple<const char*, const char*, bool>> rows{
            {"colorMode", "-5", true},
            {"colorMode", "4", true},
            {"colorMode", "3", false},
            {"cutMode", "99", true},
            {"cutMode", "<missing>", true},
            {"NameType", "7", true},
            {"NameType", "4", false},
            {"Imgformat", "banana", true},
            {"Imgformat", "1.5", true},
            {"Recformat", "mkv", true},
            {"Recformat", "", true},
            {"Recformat", "<missing>", true},
            {"ImgQuality", "500", true},
            {"ImgQuality", "0", true},
            {"ImgQuality", "1", false},
            {"ImgQuality", "100", false},
            {"ImgQuality", "<missing>", true},
            {"ImgQuality", "1, 2", true},
            {"Language", "3", true},
            {"Language", "-1", true},
            {"SaveFolderPath", "", true},
            {"SaveFolderPath", "<missing>", true},
            {"SearchablePdf", "2", true},
            {"SearchablePdf", "yes", true},
            {"SearchablePdf", "0", false},
            {"Recformat", hugeList, true},
            {"SaveFolderPath", "@Variant(abc)", false},
        };
        for (const auto& [key, stored, replaced] : rows) {
            QTest::addRow("%s=%s", key, stored) << key << stored << replaced;
        }
    }
    void damagedKeysFallBackToTheFirstStart()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(bool, replaced);
        QMap<QString, QString> file = kStored;
        file.remove(key);
        if (stored != "<missing>") {
            file[key] = stored;
        }
        writeRawIni(file);
        const qint64 logBefore = logSize();
        setOptions(9, 9, 9, 9, "before", 99, "/before", 9);

        const QStringList lines = readcfgini(iniPath());

        QMap<QString, QString> expected = kStored;
        if (replaced) {
            expected[key] = firstStart()[key];
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith("settings: " + key), qPrintable(lines[0]));
            QVERIFY(logSince(logBefore).contains(lines[0].toUtf8()));
        } else {
            expected[key] = stored;
            QCOMPARE(lines, QStringList());
        }
        QCOMPARE(currentValues(), expected);

        QVERIFY(writecfgini(iniPath()));
        QCOMPARE(readRawIni(), expected);
    }

    // An empty group, an empty file or bytes that are no INI file: a first start.
    void nothingUsableIsAFirstStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty group") << QByteArray("[Set]\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 not an ini [[[\n==\n");
        QTest::newRow("other group") << QByteArray("[Other]\ncutMode=2\nImgQuality=50\n");
    }
    void nothingUsableIsAFirstStart()
    {
        QFETCH(QByteArray, content);
        QFile raw(iniPath());
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write(content);
        raw.close();
        setOptions(9, 9, 9, 9, "before", 99, "/before", 9);
        const QStringList lines = readcfgini(iniPath());
        QCOMPARE(currentValues(), firstStart());
        QCOMPARE(lines.size(), 8); // one per key of every version
        for (const QString& key : firstStart().keys()) {
            // Files of older versions have no SearchablePdf: nothing to report.
            QCOMPARE(lines.filter("settings: " + key + " ").size(), key == "SearchablePdf" ? 0 : 1);
        }
    }

    // Values that no list offers are never stored, whoever set them.
    void outOfRangeValuesAreNotWritten()
    {
        // Each argument lies outside what is accepted, such as -1 for the colour, 500 for the
        // quality and an empty folder, so the file must equal a first start.
        setOptions(-1, 7, 5, 5, "wmv", 500, "", 2);
        QVERIFY(writecfgini(iniPath()));
        QCOMPARE(readRawIni(), firstStart());
    }

    // A disk that fills while the file is written leaves the old file whole.
    void aFailedWriteLeavesTheOldFile()
    {
        setOptions(1, 1, 1, 1, "avi", 50, "/srv/scans", 1);
        QVERIFY(writecfgini(iniPath()));
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        setOptions(2, 2, 2, 2, "mp4", 60, "/srv/a/much/longer/folder/than/before", 0);
        {
            FileSizeLimit full(16);
            QVERIFY(!writecfgini(iniPath()));
        }
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".ini.").size(), 0);
    }

    void unwritableFileIsReported()
    {
        QVERIFY(QDir().mkpath(iniPath())); // a folder where the file should be
        setOptions(1, 1, 1, 1, "avi", 50, "/x", 1);
        QVERIFY(!writecfgini(iniPath()));
        // Removing the folder works only while it is empty, so the failed write left nothing in
        // it.
        QVERIFY(QDir().rmdir(iniPath()));
    }

private:
    const QMap<QString, QString> kStored{
        {"colorMode", "2"},    {"cutMode", "3"},     {"NameType", "1"}, {"Imgformat", "4"},
        {"Recformat", "avi"},  {"ImgQuality", "42"}, {"Language", "1"}, {"SaveFolderPath", "/srv/scans"},
        {"SearchablePdf", "1"}};

    static QMap<QString, QString> firstStart()
    {
        return {{"colorMode", "0"},    {"cutMode", "0"},
                {"NameType", "0"},     {"Imgformat", "0"},
                {"Recformat", "mov"},  {"ImgQuality", "80"},
                {"Language", "0"},     {"SaveFolderPath", documentsFolder() + "/Image"},
                {"SearchablePdf", "0"}};
    }

    static QMap<QString, QString> currentValues()
    {
        return {{"colorMode", QString::number(colorMode)},
                {"cutMode", QString::number(cutMode)},
                {"NameType", QString::number(fNameType)},
                {"Imgformat", QString::number(fImgformat)},
                {"Recformat", fRecformat},
                {"ImgQuality", QString::number(ImgQuality)},
                {"Language", QString::number(sLanguage)},
                {"SaveFolderPath", SaveFolderPath},
                {"SearchablePdf", isSearchablePdf ? "1" : "0"}};
    }

    // The file as a person would write it, without the settings library.
    void writeRawIni(const QMap<QString, QString>& values)
    {
        QFile raw(iniPath());
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write("[Set]\n");
        // Values go in without quoting or escaping, which is how the comma in "1, 2" reaches the
        // reader as a separator.
        for (auto it = values.begin(); it != values.end(); ++it) {
            raw.write((it.key() + "=" + it.value() + "\n").toUtf8());
        }
    }

    QMap<QString, QString> readRawIni()
    {
        QSettings ini(iniPath(), QSettings::IniFormat);
        ini.beginGroup("Set");
        QMap<QString, QString> values;
        for (const QString& key : ini.childKeys()) {
            // toString() makes the entries comparable with the text maps, whatever type QSettings
            // reports.
            values[key] = ini.value(key).toString();
        }
        return values;
    }

    // QFileInfo gives 0 for a file that does not exist, so the offset then covers the whole log.
    static qint64 logSize() { return QFileInfo(logFilePath()).size(); }
    static QByteArray logSince(qint64 offset)
    {
        QFile log(logFilePath());
        // A log that cannot be opened or positioned gives an empty array, which makes the caller's
        // contains() check fail.
        return log.open(QIODevice::ReadOnly) && log.seek(offset) ? log.readAll() : QByteArray();
    }
};

CALMERIX_TEST_MAIN(TestSettings, QCoreApplication)
#include "tst_settings.moc"
