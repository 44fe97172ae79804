// SPDX-License-Identifier: GPL-3.0-or-later
// The option tables that the page filling, the language switch, the settings
// and the writers share.

#include "app/option_tables.h"
#include "support/test_main.h"

#include <QTranslator>

Q_DECLARE_METATYPE(const OptionItems*)

class TestOptionTables : public QObject
{
    Q_OBJECT

private slots:
    // A list filled while the interface is Chinese shows the translations of
    // the English items; the language switch shows the table's Chinese texts.
    // Both must read the same.
    void chineseItemsAreTheShippedTranslations_data()
    {
        QTest::addColumn<const OptionItems*>("items");
        QTest::newRow("crop") << &cropModeItems();
        QTest::newRow("colour") << &colorModeItems();
        QTest::newRow("name") << &nameTypeItems();
        QTest::newRow("record name") << &recordNameItems();
        QTest::newRow("assist position") << &assistPositionItems();
    }

    void chineseItemsAreTheShippedTranslations()
    {
        QFETCH(const OptionItems*, items);
        QTranslator chinese;
        QVERIFY(chinese.load(builtBinDir() + "/Resources/lan_cn.qm"));
        for (const OptionItem& item : *items) {
            QCOMPARE(chinese.translate("MainWindow", item.english), QString::fromUtf8(item.chinese));
        }
    }

    // The recording list at start-up: a stored container selects its entry,
    // anything else the last one (MP4); an entry names its container.
    void recordFormatEntries_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("known");
        QTest::newRow("mov") << "mov" << 0 << true;
        QTest::newRow("avi") << "avi" << 1 << true;
        QTest::newRow("mp4") << "mp4" << 2 << true;
        QTest::newRow("empty") << "" << 2 << false;
        QTest::newRow("upper case") << "MOV" << 2 << false;
        QTest::newRow("other movie") << "wmv" << 2 << false;
    }

    void recordFormatEntries()
    {
        QFETCH(QString, container);
        QFETCH(int, index);
        QFETCH(bool, known);
        QCOMPARE(recordFormatIndex(container), index);
        QCOMPARE(isRecordFormat(container), known);
        if (known) {
            QCOMPARE(recordFormatAt(index), container);
        }
    }

    void imageFormatExtensions_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("extension");
        QTest::newRow("JPG") << 0 << ".jpg";
        QTest::newRow("TIF") << 3 << ".tif";
        QTest::newRow("PDF") << 4 << ".pdf";
        QTest::newRow("below the list") << -1 << ".jpg";
        QTest::newRow("past the list") << 5 << ".jpg";
    }

    void imageFormatExtensions()
    {
        QFETCH(int, index);
        QFETCH(QString, extension);
        QCOMPARE(imageFormatExtension(index), extension);
    }
};

CALMERIX_TEST_MAIN(TestOptionTables, QCoreApplication)
#include "tst_option_tables.moc"
