// SPDX-License-Identifier: GPL-3.0-or-later
// scanner.ini's own reader and writer against the settings library they
// replace: what QSettings writes reads the same here, and what is written here
// is byte for byte what QSettings writes for a new file.

#include "app/ini_text.h"
#include "support/test_main.h"

#include <QSettings>
#include <QTemporaryDir>

// Puts the same data rows to readIniSection and iniLine on one side and to QSettings on the other,
// with one expected text for both. The first test starts from a value and lets QSettings write the
// file; the second starts from raw bytes and reads them both ways. The last one runs
// readIniSection alone. Files get their paths from a counter, so no row depends on what an earlier
// one left behind.
class TestIniText : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    int fileNumber = 0;

    // A new name for every file: QSettings caches what it read per path.
    QString freshPath() { return dir.filePath(QString("ini-%1.ini").arg(++fileNumber)); }

    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void sameTextsAsTheSettingsLibrary_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain path") << "/srv/scans";
        QTest::newRow("empty") << "";
        QTest::newRow("comma, semicolon, equals") << "/a, b; c = d";
        QTest::newRow("blanks at both ends") << "  /padded  ";
        QTest::newRow("quote and backslash") << "/say \"hi\"\\there";
        QTest::newRow("controls") << QString("/tab\there\nnew line\r\a\b\f\v\x1b");
        QTest::newRow("Latin-1 and Chinese") << "/home/jürgen/扫描/文档";
        // Written as a hex escape, 中 is \x4e2d, and the a behind it would be read as one more
        // digit; so the a has to be escaped as well.
        QTest::newRow("hex digit after an escape") << "/中a1F/é0";
        QTest::newRow("outside the BMP") << QString::fromUtf8("/photos \xf0\x9f\x93\xb7");
        QTest::newRow("DEL") << QString("/x\x7fy");
        // QSettings marks typed values with a leading @, so a text that starts with one is written
        // with an extra @ in front.
        QTest::newRow("leading @") << "@home";
        QTest::newRow("leading @@") << "@@Variant(x)";
        QTest::newRow("@ inside") << "/me@work";
        QTest::newRow("question mark and apostrophe") << "/what's ?";
    }
    void sameTextsAsTheSettingsLibrary()
    {
        QFETCH(QString, value);
        const QString path = freshPath();
        {
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue("Set/SaveFolderPath", value);
        }
        // The block above has ended, and with it the QSettings object, whose destructor writes the
        // pending value to disk.
        const QByteArray written = fileBytes(path);
        QCOMPARE(readIniSection(written, "Set").value("SaveFolderPath"), value);
        // The expected file is the section line and one key line, so iniLine has to supply the
        // closing line end itself.
        QCOMPARE("[Set]\n" + iniLine("SaveFolderPath", value), written);
    }

    // Files as a person writes them, read as QSettings reads them.
    void handWrittenFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("value"); // of Set/cutMode; "<none>" when missing
        QTest::newRow("plain") << QByteArray("[Set]\ncutMode=2\n") << "2";
        QTest::newRow("blanks around") << QByteArray("  [Set]  \n\t cutMode \t=  2  \n") << "2";
        QTest::newRow("Windows line ends") << QByteArray("[Set]\r\ncutMode=2\r\n") << "2";
        QTest::newRow("comment lines") << QByteArray("; mine\n[Set]\n;cutMode=1\ncutMode=2\n") << "2";
        QTest::newRow("comment after the value") << QByteArray("[Set]\ncutMode=2 ; was 1\n") << "2";
        QTest::newRow("semicolon in quotes") << QByteArray("[Set]\ncutMode=\"2;3\"\n") << "2;3";
        QTest::newRow("continued line") << QByteArray("[Set]\ncutMode=1\\\n2\n") << "12";
        QTest::newRow("list") << QByteArray("[Set]\ncutMode=1 , 2,3\n") << "1, 2, 3";
        QTest::newRow("last of equal keys") << QByteArray("[Set]\ncutMode=1\ncutMode=3\n") << "3";
        QTest::newRow("section twice") << QByteArray("[Set]\ncutMode=1\n[X]\n[Set]\ncutMode=3\n") << "3";
        QTest::newRow("other section") << QByteArray("[Other]\ncutMode=2\n") << "<none>";
        QTest::newRow("section in other case") << QByteArray("[set]\ncutMode=2\n") << "<none>";
        QTest::newRow("key in General") << QByteArray("[General]\nSet\\cutMode=2\n") << "<none>";
        QTest::newRow("key before any section") << QByteArray("Set\\cutMode=2\n") << "<none>";
        // A percent sign and two hex digits make one character in section and key names: %65 is e,
        // %4D is M.
        QTest::newRow("escaped key and section") << QByteArray("[S%65t]\ncut%4Dode=2\n") << "2";
        QTest::newRow("no equals sign") << QByteArray("[Set]\ncutMode 2\n") << "<none>";
        // The digits are octal: 6 * 8 + 2 = 50, the code of the character 2.
        QTest::newRow("octal escape") << QByteArray("[Set]\ncutMode=\\62\n") << "2";
        QTest::newRow("unknown escape dropped") << QByteArray("[Set]\ncutMode=\\;2\n") << "2";
        QTest::newRow("UTF-8 after a mark")
            << QByteArray("\xef\xbb\xbf[Set]\ncutMode=\xe6\x89\xab\n") << "扫";
        QTest::newRow("Latin-1 without a mark") << QByteArray("[Set]\ncutMode=\xe9\n") << "é";
        // Explicit lengths keep the texts from ending at the NUL. The 6 bytes of the section line,
        // 8 of the key and 3 of the value make 17, so the final line end is left out.
        QTest::newRow("NUL") << QByteArray("[Set]\ncutMode=a\0b\n", 17) << QString::fromLatin1("a\0b", 3);
        QTest::newRow("invalid") << QByteArray("[Set]\ncutMode=1\ncutMode=@Invalid()\n") << "<none>";
        // The lone backslash vanishes, yet the blank before it stays in the value instead of being
        // trimmed like other trailing blanks.
        QTest::newRow("escape at the end") << QByteArray("[Set]\ncutMode=2 \\") << "2 ";
    }
    void handWrittenFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, value);
        const QMap<QString, QString> values = readIniSection(text, "Set");
        QCOMPARE(values.contains("cutMode") ? values["cutMode"] : "<none>", value);

        const QString path = freshPath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the buffered bytes; QSettings opens the path separately and could
        // otherwise find an incomplete file.
        file.close();
        const QVariant library = QSettings(path, QSettings::IniFormat).value("Set/cutMode");
        // An unquoted comma makes QSettings return a list, and a QVariant holding several strings
        // converts to an empty text, so the items are joined here.
        const QString libraryText =
            library.type() == QVariant::StringList ? library.toStringList().join(", ") : library.toString();
        QCOMPARE(library.isValid() ? libraryText : "<none>", value);
    }

    // Serialized objects stay texts: the first is a list that claims four
    // thousand million entries, the second lists nested ten thousand deep.
    void objectsAreNeverBuilt()
    {
        const QByteArray huge = "[Set]\nRecformat=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n";
        // The length counts decoded bytes: 9 for "@Variant(", 8 for the escapes and 1 for the
        // bracket, 18 in all. It also carries the text past its NULs.
        QCOMPARE(readIniSection(huge, "Set").value("Recformat"),
                 QString::fromLatin1("@Variant(\0\0\0\t\xff\xff\xff\xff)", 18));

        QByteArray deep = "[Set]\ncutMode=@Variant(";
        // Each pass adds eight escapes, so the value decodes to 80000 bytes between the brackets.
        for (int i = 0; i < 10000; ++i)
            deep += "\\0\\0\\0\\t\\0\\0\\0\\x1";
        deep += ")\n";
        QVERIFY(readIniSection(deep, "Set").value("cutMode").startsWith("@Variant("));
    }
};

CALMERIX_TEST_MAIN(TestIniText, QCoreApplication)
#include "tst_ini_text.moc"
