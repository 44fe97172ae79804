/*
 * Pins down the rules that turn settings, a counter and decoded codes into file names. Stems come
 * from a type number, a typed text, the number field and a clock time; other slots cover folders
 * by name, names taken from a code and suffixes for further pieces. Slots that touch the disk do
 * so in a temporary folder, where a taken name must give way to a numbered one and the old file
 * must keep its bytes.
 */
#include "support/test_main.h"

#include "capture/file_naming.h"
#include "capture/free_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestNaming : public QObject
{
    Q_OBJECT

private slots:
    void stems_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("indexBefore");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("indexAfter");
        // Year to milliseconds of the fixed time that stems() passes in, 2026-12-18 14:22:33.045.
        const QString dt = "20261218142233045";
        // 11 is the counter's last number, 12 - 1, so the field counts as untouched and 12 is
        // used. The call does not advance the counter: it still reads 12 afterwards.
        QTest::newRow("No., field shows the last number") << 0 << "Page"
                                                          << "11" << 12 << "Page12" << 12;
        // 50 is neither the last nor the next number, so it counts as typed: it becomes the stem
        // and is written back to the counter.
        QTest::newRow("No., start number typed") << 0 << ""
                                                 << "50" << 12 << "50" << 50;
        QTest::newRow("No., typed number equal to next") << 0 << ""
                                                         << "12" << 12 << "12" << 12;
        QTest::newRow("No., empty field") << 0 << "A"
                                          << "" << 7 << "A7" << 7;
        // Text that is no number counts as 0 and resets the counter from 7, unlike an empty field,
        // which keeps 7.
        QTest::newRow("No., field not a number") << 0 << ""
                                                 << "x" << 7 << "0" << 0;
        QTest::newRow("No., first capture") << 0 << ""
                                            << "" << 0 << "0" << 0;
        QTest::newRow("Date and time") << 1 << "Page"
                                       << "3" << 4 << dt << 4;
        QTest::newRow("Custom") << 2 << "Contract"
                                << "" << 4 << "Contract" << 4;
        // Without a text, type 2 falls back to the date and time, as types 3 and 4 do even when a
        // text is set.
        QTest::newRow("Custom, empty text") << 2 << ""
                                            << "" << 4 << dt << 4;
        QTest::newRow("Name as folder") << 3 << "Invoices"
                                        << "" << 4 << dt << 4;
        QTest::newRow("Barcode number") << 4 << "X"
                                        << "9" << 4 << dt << 4;
    }
    void stems()
    {
        QFETCH(int, type);
        QFETCH(QString, custom);
        QFETCH(QString, field);
        QFETCH(int, indexBefore);
        QFETCH(QString, stem);
        QFETCH(int, indexAfter);
        const QDateTime now(QDate(2026, 12, 18), QTime(14, 22, 33, 45));
        // fileNameStem() can change the index it is given, hence a separate variable and a second
        // comparison after the call.
        int index = indexBefore;
        QCOMPARE(fileNameStem(type, custom, field, index, now), stem);
        QCOMPARE(index, indexAfter);
    }

    void dateTimeStemHas17Digits()
    {
        // Single digits are padded: 2 becomes 02 and 6 ms becomes 006, so there are 4 + 5 * 2 + 3
        // = 17 digits and names sort by time.
        const QString stem = dateTimeStem(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5, 6)));
        QCOMPARE(stem, QString("20270102030405006"));
        const QDateTime t = QDateTime::currentDateTime();
        QCOMPARE(dateTimeStem(t), dateTimeStem(t));
    }

    void nameAsFolder()
    {
        QTemporaryDir save;
        QCOMPARE(nameByFolderPath(save.path(), ""), save.path());
        QCOMPARE(nameByFolderPath(save.path(), "Invoices"), save.path() + "/Invoices");
        QVERIFY(QFileInfo(save.path() + "/Invoices").isDir());
        // Only one level is made; the path comes back all the same.
        QCOMPARE(nameByFolderPath(save.path(), "a/b"), save.path() + "/a/b");
        QVERIFY(!QFileInfo::exists(save.path() + "/a"));
    }

    void codeNames_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("path");
        QTest::newRow("digits") << QByteArray("4711") << "/s/Image/4711.jpg";
        QTest::newRow("slashes stay in the folder")
            << QByteArray("../../etc/x") << "/s/Image/.._.._etc_x.jpg";
        QTest::newRow("control characters") << QByteArray("A\tB\r\nC\x01", 7) << "/s/Image/A_B__C_.jpg";
        // The explicit length keeps the bytes behind the nul; without it the array would end at
        // "ab".
        QTest::newRow("nul byte") << QByteArray("ab\0cd", 5) << "/s/Image/ab_cd.jpg";
        // A name of dots alone yields an empty path, which stands for no name from this code.
        QTest::newRow("dots only") << QByteArray("..") << "";
        QTest::newRow("one dot") << QByteArray(".") << "";
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("dotted text") << QByteArray("v1.2") << "/s/Image/v1.2.jpg";
        QTest::newRow("utf-8 kept") << QByteArray("Zoll\xC3\xA4") << "/s/Image/Zoll\xC3\xA4.jpg";
    }
    void codeNames()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, path);
        // Folder and extension come from the planned path; the code replaces just the stem.
        const std::string got = codeNamedPath("/s/Image/20261218142233045.jpg", code.toStdString());
        QCOMPARE(QString::fromStdString(got), path);
    }

    void pieceNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("piece");
        QTest::newRow("first extra piece") << "/s/X.png" << 1 << "/s/X_1.png";
        // The dot in the folder a.b must not be taken for the start of the extension.
        QTest::newRow("seventh") << "/s/a.b/X.jpg" << 7 << "/s/a.b/X_7.jpg";
        QTest::newRow("free-named first piece") << "/s/X (2).jpg" << 2 << "/s/X (2)_2.jpg";
    }
    void pieceNames()
    {
        QFETCH(QString, path);
        QFETCH(int, k);
        QFETCH(QString, piece);
        QCOMPARE(QString::fromStdString(pieceName(path.toStdString(), k)), piece);
    }

    void freeNames()
    {
        QTemporaryDir d;
        const QString p = d.path() + "/A.jpg";
        QCOMPARE(freeFileName(p), p);
        // The temporary QFile closes at the end of the statement and leaves an empty file, enough
        // to take the name.
        QFile(p).open(QIODevice::WriteOnly);
        QCOMPARE(freeFileName(p), d.path() + "/A (2).jpg");
        QFile(d.path() + "/A (2).jpg").open(QIODevice::WriteOnly);
        QCOMPARE(freeFileName(p), d.path() + "/A (3).jpg");
        // A free name never looks like a multi-crop piece "<stem>_<k>".
        QVERIFY(!freeFileName(p).contains(QRegularExpression("_\\d+\\.jpg$")));
        // A dangling link is taken: writing through it would land elsewhere.
        QVERIFY(QFile::link(d.path() + "/nowhere", d.path() + "/L.png"));
        // QFileInfo::exists() follows links and is false for L.png, so testing with it alone would
        // call the name free.
        QCOMPARE(freeFileName(d.path() + "/L.png"), d.path() + "/L (2).png");
        QCOMPARE(QString::fromStdString(freeFileName((d.path() + "/A.jpg").toStdString())),
                 d.path() + "/A (3).jpg");
    }

    void newFileNeverReplaces()
    {
        QTemporaryDir d;
        const QString p = d.path() + "/n.bin";
        QCOMPARE(writeNewFile(p, "one", 3), p);
        QCOMPARE(writeNewFile(p, "two", 3), d.path() + "/n (2).bin");
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one"));
        QCOMPARE(QFileInfo(p).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
        // Hidden files are counted too, so a temporary left under a dot name would raise the count
        // above 2.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // A missing folder is not created; the empty string reports the failure.
        QCOMPARE(writeNewFile(d.path() + "/missing/n.bin", "x", 1), QString());
    }
};

CALMERIX_TEST_MAIN(TestNaming, QCoreApplication)
#include "tst_naming.moc"
