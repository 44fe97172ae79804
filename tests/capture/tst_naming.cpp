// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_main.h"

#include "capture/file_naming.h"
#include "capture/free_name.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Pins down how a capture's file name comes about: the stem is built from the naming type, the
// typed text, the number field and the time, then cleaned to one plain name, and the path made
// from it is moved aside when it is taken. Most checks are table driven: a slot ending in _data
// fills rows, and Qt Test runs the slot of the same name once per row. Tests that touch the disk
// make their own temporary folder, so they share no state and can run in any order.
class TestNaming : public QObject
{
    Q_OBJECT

private slots:
    // In each row the last two columns are the results: the stem and the value left in the running
    // index. Types 0 and 2 use the typed text. The rows for types 1, 3 and 4 expect the date and
    // time although text is typed.
    void stems_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("indexBefore");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("indexAfter");
        const QString dt = "20261218142233045";
        // The number shown in the field is joined to the prefix, and the index becomes that same
        // number. The call itself does not step it on: 12 goes in and 12 comes out.
        QTest::newRow("No., field shows the next number") << 0 << "Page"
                                                          << "12" << 12 << "Page12" << 12;
        QTest::newRow("No., start number typed") << 0 << ""
                                                 << "50" << 12 << "50" << 50;
        // A typed number below the index wins over it, so the user can go back: 11 against 12
        // gives stem 11 and sets the index to 11.
        QTest::newRow("No., one below the next typed") << 0 << ""
                                                       << "11" << 12 << "11" << 11;
        // With nothing in the field the index supplies the number: prefix A and index 7 give A7.
        QTest::newRow("No., empty field") << 0 << "A"
                                          << "" << 7 << "A7" << 7;
        // Text that is no number counts as 0, unlike an empty field. The index of 7 is lost and
        // restarts at 0.
        QTest::newRow("No., field not a number") << 0 << ""
                                                 << "x" << 7 << "0" << 0;
        QTest::newRow("No., first capture") << 0 << ""
                                            << "" << 0 << "0" << 0;
        // The blank at the end of a prefix survives, because the cleaning trims the ends of the
        // joined stem and not of the prefix alone.
        QTest::newRow("No., prefix ending in a blank") << 0 << "Page "
                                                       << "3" << 3 << "Page 3" << 3;
        // The slash turns into an underscore first, which leaves ".._3", and then the leading dots
        // go, which leaves "_3".
        QTest::newRow("No., prefix climbing out") << 0 << "../"
                                                  << "3" << 3 << "_3" << 3;
        // The prefix is what gets shortened, by the two bytes that "42" needs. Cutting the joined
        // stem at its end would drop the digits, and all captures with this prefix would share one
        // stem.
        QTest::newRow("No., long prefix keeps the number")
            << 0 << QString(300, 'p') << "42" << 42 << QString(kMaxStemBytes - 2, 'p') + "42" << 42;
        QTest::newRow("Date and time") << 1 << "Page"
                                       << "3" << 4 << dt << 4;
        QTest::newRow("Custom") << 2 << "Contract"
                                << "" << 4 << "Contract" << 4;
        QTest::newRow("Custom, empty text") << 2 << ""
                                            << "" << 4 << dt << 4;
        // The slash becomes an underscore, and the outer blanks and the final dot are trimmed; the
        // blank inside stays.
        QTest::newRow("Custom, cleaned") << 2 << " Term/Week 3. "
                                         << "" << 4 << "Term_Week 3" << 4;
        // Dots alone clean to nothing, so the row falls back to the date and time just as the
        // empty text does.
        QTest::newRow("Custom, dots only") << 2 << "..."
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
        // 45 milliseconds check the zero padding: the expected stem ends in 045, not 45.
        const QDateTime now(QDate(2026, 12, 18), QTime(14, 22, 33, 45));
        int index = indexBefore;
        // The index goes in by reference and may be rewritten by the call, which is why it is a
        // local copy and is compared only afterwards.
        QCOMPARE(fileNameStem(type, custom, field, index, now), stem);
        QCOMPARE(index, indexAfter);
    }

    void dateTimeStemHas17Digits()
    {
        // Each part has one digit here, so a missing leading zero would shorten the stem: 2027 01
        // 02 03 04 05 006 makes 17 digits. A fixed width also makes the names sort by time.
        const QString stem = dateTimeStem(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5, 6)));
        QCOMPARE(stem, QString("20270102030405006"));
        const QDateTime t = QDateTime::currentDateTime();
        // The same moment passed twice must give the same text, so the stem depends on its
        // argument and not on the clock at the time of the call.
        QCOMPARE(dateTimeStem(t), dateTimeStem(t));
    }

    void nameAsFolder()
    {
        QTemporaryDir save;
        // Without a folder name the save folder itself is the answer.
        QCOMPARE(nameByFolderPath(save.path(), ""), save.path());
        QCOMPARE(nameByFolderPath(save.path(), "Invoices"), save.path() + "/Invoices");
        // Asking for the path also creates the folder, so a caller can write into it straight
        // away.
        QVERIFY(QFileInfo(save.path() + "/Invoices").isDir());
        // One folder inside the save folder, whatever was typed.
        QCOMPARE(nameByFolderPath(save.path(), "a/b"), save.path() + "/a_b");
        QVERIFY(QFileInfo(save.path() + "/a_b").isDir());
        // Both slashes become underscores, giving ".._.._escdir", and then the leading dots are
        // dropped. The dots in the middle may stay, since without a slash they climb nowhere.
        QCOMPARE(nameByFolderPath(save.path(), "../../escdir"), save.path() + "/_.._escdir");
        // Here dots go at both ends: ".._.." shrinks to a single underscore.
        QCOMPARE(nameByFolderPath(save.path(), "../.."), save.path() + "/_");
        // Nothing is left after trimming, so this counts as no folder name at all.
        QCOMPARE(nameByFolderPath(save.path(), " .. "), save.path());
        const QStringList made = QDir(save.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // The full list shows that the calls made these four folders and no others inside the save
        // folder. Comparing sets keeps the check free of the listing's order.
        QCOMPARE(QSet<QString>(made.begin(), made.end()),
                 (QSet<QString>{"_", "_.._escdir", "a_b", "Invoices"}));
    }

    // Typed names and codes alike: one plain name that FAT and NTFS take,
    // never hidden, never a path.
    void cleanNames_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("clean");
        QTest::newRow("plain") << QByteArray("Contract 7") << QByteArray("Contract 7");
        QTest::newRow("newline") << QByteArray("Lecture one\npart2") << QByteArray("Lecture one_part2");
        QTest::newRow("slash") << QByteArray("Term/Week 3") << QByteArray("Term_Week 3");
        QTest::newRow("backslash") << QByteArray("a\\b") << QByteArray("a_b");
        // Each refused character becomes its own underscore; seven of them in a row of letters
        // give seven underscores, with none merged or dropped.
        QTest::newRow("refused by FAT") << QByteArray("a:b*c?d<e>f|g\"h") << QByteArray("a_b_c_d_e_f_g_h");
        // Dots and blanks are trimmed in any mixture. Removing only the dots and then only the
        // blanks, once each, would leave some behind here.
        QTest::newRow("trailing dots and blanks") << QByteArray("Report. . ") << QByteArray("Report");
        // Only the leading dot goes, which is what would hide the file; the dot inside the name
        // stays.
        QTest::newRow("leading dot") << QByteArray(".x.enlarging-999999-1")
                                     << QByteArray("x.enlarging-999999-1");
        QTest::newRow("temporary's name")
            << QByteArray(".calmerix-1-aB3xYz.part") << QByteArray("calmerix-1-aB3xYz.part");
        QTest::newRow("climbing out") << QByteArray("../../escaped") << QByteArray("_.._escaped");
        QTest::newRow("only dots") << QByteArray("...") << QByteArray();
        QTest::newRow("only blanks") << QByteArray("   ") << QByteArray();
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // in one piece, the "b" would become part of the escape. The rows below are split for the
        // same reason.
        QTest::newRow("DEL") << QByteArray("a\x7F"
                                           "b")
                             << QByteArray("a_b");
        // The two bytes C2 85 are one character and give one underscore, so the cleaning works on
        // decoded characters, not on single bytes.
        QTest::newRow("C1 control U+0085") << QByteArray("a\xC2\x85"
                                                         "b")
                                           << QByteArray("a_b");
        QTest::newRow("line separator U+2028") << QByteArray("a\xE2\x80\xA8"
                                                             "b")
                                               << QByteArray("a_b");
        // A mark at the start is replaced like other unwanted characters, not silently removed, so
        // the result keeps an underscore in its place.
        QTest::newRow("byte-order mark first") << QByteArray("\xEF\xBB\xBF"
                                                             "b")
                                               << QByteArray("_b");
        // This is the counterpart to U+0085: it starts with the same byte C2 but is a printable
        // blank and has to stay.
        QTest::newRow("U+00A0 is no control") << QByteArray("a\xC2\xA0"
                                                            "b")
                                              << QByteArray("a\xC2\xA0"
                                                            "b");
        // FC is not valid in UTF-8. The bad byte alone is replaced, and the letters after it are
        // kept.
        QTest::newRow("not UTF-8") << QByteArray("M\xFCller") << QByteArray("M_ller");
        // C0 AF is an overlong form of the slash, which UTF-8 forbids. It must not be decoded to a
        // slash; each of the two bad bytes gives an underscore.
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF"
                                                      "b")
                                        << QByteArray("a__b");
        QTest::newRow("UTF-8 kept") << QByteArray("M\xC3\xBCller Stra\xC3\x9F"
                                                  "e")
                                    << QByteArray("M\xC3\xBCller Stra\xC3\x9F"
                                                  "e");
        // Cut to what a file name takes, at a character's end: 100 two-byte
        // characters after one byte fill 201 bytes, one too many.
        QByteArray umlauts = "x";
        for (int i = 0; i < 100; ++i)
            umlauts += "\xC3\xA4";
        // 99 whole characters and the first byte make 199 bytes. Filling the last byte would split
        // the hundredth character and leave broken UTF-8, so the result is one byte short of the
        // limit.
        QTest::newRow("long, cut at a character") << umlauts << umlauts.left(kMaxStemBytes - 1);
        // The cut at the limit leaves one blank at the end, which must then go as well. Trimming
        // only before the cut would let a name end in a blank.
        QTest::newRow("long, cut before a trailing blank")
            << QByteArray(kMaxStemBytes - 1, 'a') + "  b" << QByteArray(kMaxStemBytes - 1, 'a');
    }
    void cleanNames()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, clean);
        QCOMPARE(QByteArray::fromStdString(cleanCodeText(text.toStdString())), clean);
        // Cleaning twice changes nothing more.
        QCOMPARE(QByteArray::fromStdString(cleanCodeText(clean.toStdString())), clean);
        // QString cannot carry invalid bytes: FC, for instance, turns into U+FFFD. Only rows that
        // come back from it unchanged are put to the QString version, which must then agree with
        // the byte version.
        if (QString::fromUtf8(text).toUtf8() == text) {
            QCOMPARE(cleanNameText(QString::fromUtf8(text)).toUtf8(), clean);
        }
    }

    // The running number goes on after the highest one taken in the folder.
    void nextRunningNumbers_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("next");
        QTest::newRow("empty folder") << QStringList() << "" << 0;
        // The extension plays no part: 7.png counts together with the .jpg files, so the next
        // number is 8.
        QTest::newRow("after the highest") << QStringList{"0.jpg", "1.jpg", "7.png"} << "" << 8;
        QTest::newRow("a gap is not filled") << QStringList{"0.jpg", "5.jpg"} << "" << 6;
        // A number still counts when a "(2)" or a piece suffix follows it. The highest leading
        // number is 5, from the third name, so 6 comes next; the suffix digits are not read as
        // numbers.
        QTest::newRow("free names and pieces")
            << QStringList{"3 (2).jpg", "4_2.jpg", "5 (2)_1 (3).tif"} << "" << 6;
        // A stem of 17 digits does not fit an int and must not count as a running number, or one
        // capture named by date would spoil the sequence. Only 2.jpg counts.
        QTest::newRow("date and time stems") << QStringList{"2.jpg", "20270103101500123.jpg"} << "" << 3;
        // With an empty prefix the name has to begin with the number and hold nothing foreign
        // after it: "9a" and "Page9" are both passed over.
        QTest::newRow("other names") << QStringList{"Page9.jpg", "9a.jpg", "a9.jpg", "notes.txt"} << "" << 0;
        // Only names with the prefix count. The bare 13.jpg is ignored; if it counted, the result
        // would be 14.
        QTest::newRow("prefix") << QStringList{"Page9.jpg", "Page12.pdf", "13.jpg"} << "Page" << 13;
        QTest::newRow("prefix ending in a blank") << QStringList{"Page 4.jpg"} << "Page " << 5;
        // The slash at the end tells the test to create a folder instead of a file. A folder
        // occupies its name just as a file does.
        QTest::newRow("a folder takes it too") << QStringList{"6/"} << "" << 7;
    }
    void nextRunningNumbers()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, prefix);
        QFETCH(int, next);
        QTemporaryDir save;
        for (const QString& name : files) {
            if (name.endsWith('/')) {
                QVERIFY(QDir(save.path()).mkdir(name.chopped(1)));
            } else {
                QFile file(save.path() + "/" + name);
                // Opening for writing is enough to create the file. It stays empty, since only its
                // name matters here.
                QVERIFY(file.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(nextRunningNumber(save.path(), prefix), next);
    }

    void pieceNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("k");
        QTest::addColumn<QString>("piece");
        QTest::newRow("first extra piece") << "/s/X.png" << 1 << "/s/X_1.png";
        // The number goes before the extension of the file name; the dot in the folder "a.b" must
        // not be taken for it.
        QTest::newRow("seventh") << "/s/a.b/X.jpg" << 7 << "/s/a.b/X_7.jpg";
        // The piece number follows the "(2)", so the pieces of one capture keep the stem that its
        // first file got.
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
        // A free path comes back unchanged. Asking does not create the file, so the caller still
        // has to claim the name.
        QCOMPARE(freeFileName(p), p);
        // The temporary QFile creates the file and closes it again at the end of this statement.
        QFile(p).open(QIODevice::WriteOnly);
        QCOMPARE(freeFileName(p), d.path() + "/A (2).jpg");
        QFile(d.path() + "/A (2).jpg").open(QIODevice::WriteOnly);
        QCOMPARE(freeFileName(p), d.path() + "/A (3).jpg");
        // A free name never looks like a multi-crop piece "<stem>_<k>".
        QVERIFY(!freeFileName(p).contains(QRegularExpression("_\\d+\\.jpg$")));
        // A dangling link is taken: writing through it would land elsewhere.
        QVERIFY(QFile::link(d.path() + "/nowhere", d.path() + "/L.png"));
        // An ordinary existence check follows the link and reports that nothing is there, so the
        // link itself has to be looked at as well.
        QCOMPARE(freeFileName(d.path() + "/L.png"), d.path() + "/L (2).png");
        // The std::string overload must give the same answer as the QString one.
        QCOMPARE(QString::fromStdString(freeFileName((d.path() + "/A.jpg").toStdString())),
                 d.path() + "/A (3).jpg");
    }

    void newFileNeverReplaces()
    {
        QTemporaryDir d;
        const QString p = d.path() + "/n.bin";
        QCOMPARE(writeNewFile(p, "one", 3), p);
        // The returned path is the one really written, which may differ from the one asked for.
        // Callers must go on with the result and not with their own path.
        QCOMPARE(writeNewFile(p, "two", 3), d.path() + "/n (2).bin");
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one"));
        // Other users may read the new file; permissions for the owner alone, as temporary files
        // often have, would fail here.
        QCOMPARE(QFileInfo(p).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
        // Hidden files are listed too, so a temporary left behind by either write would raise the
        // count above two.
        QCOMPARE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        // A missing folder is not created; the empty path is the sign of failure.
        QCOMPARE(writeNewFile(d.path() + "/missing/n.bin", "x", 1), QString());
    }
};

CALMERIX_TEST_MAIN(TestNaming, QCoreApplication)
#include "tst_naming.moc"
