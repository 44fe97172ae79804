// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log.h"
#include "app/paths.h"
#include "support/test_main.h"

#include <QDir>
#include <QRegularExpression>

#include <thread>
#include <vector>

namespace {

// Checks the bytes of a log record with a fixed time, then what WriteLog does to the real file:
// appending, the size limit, a path that cannot be opened, and several threads at once. init
// deletes the documents folder before every test function and data row, so each starts without a
// log and can count exact sizes. The failure test also expects that no write has failed before it.
// An unreadable log comes back here as empty bytes, which the checks on its content then reject.
QByteArray readLog()
{
    QFile file(logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder must exist already, because opening a QFile does not create it. A failed QVERIFY
// returns from this helper only; the calling test is marked as failed but runs on.
void makeLogOfSize(qint64 size)
{
    QFile file(logFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.resize(size)); // sparse: no 20 MiB of real writing
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

private slots:
    void init() { QDir(documentsFolder()).removeRecursively(); }

    void recordBytes_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("start scanner")
            << QByteArray("start scanner") << QByteArray("2024-03-05 07:08:09 start scanner \r\n");
        QTest::newRow("empty") << QByteArray() << QByteArray("2024-03-05 07:08:09  \r\n");
        QTest::newRow("utf-8 unchanged")
            << QByteArray("Documents/\xe6\x96\x87\xe6\xa1\xa3")
            << QByteArray("2024-03-05 07:08:09 Documents/\xe6\x96\x87\xe6\xa1\xa3 \r\n");
    }

    void recordBytes()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, expected);
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
        QCOMPARE(logRecord(when, message), expected);
    }

    void startScannerIs36Bytes()
    {
        // 19 characters of date and time, a blank, 13 of message, then a blank, CR and LF: 19 + 1
        // + 13 + 3 = 36.
        QCOMPARE(logRecord(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)), "start scanner").size(), 36);
    }

    void appendsToTheFileInDocuments()
    {
        WriteLog("first");
        WriteLog("second");
        const QByteArray log = readLog();
        static const QRegularExpression record(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d first \\r\\n\\d{4}-\\d\\d-\\d\\d "
            "\\d\\d:\\d\\d:\\d\\d second \\r\\n$");
        QVERIFY2(record.match(QString::fromLatin1(log)).hasMatch(), log.constData());
        QCOMPARE(logFilePath(), documentsFolder() + "/scanerlog");
    }

    void sizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("appended");
        // The limit is 20 * 1024 * 1024 = 20971520 and is compared with the size before writing.
        // One byte under it a whole record still goes in, and the file ends at 20971519 + 28 =
        // 20971547.
        QTest::newRow("one byte under 20 MiB") << qint64(20971519) << true;
        QTest::newRow("exactly 20 MiB") << qint64(20971520) << false;
    }

    void sizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, appended);
        QDir().mkpath(documentsFolder());
        makeLogOfSize(size);
        WriteLog("after");
        const QFileInfo info(logFilePath());
        if (appended) {
            // The record's length does not depend on the time, as every date and time field has a
            // fixed width.
            QCOMPARE(info.size(), size + qint64(logRecord(QDateTime::currentDateTime(), "after").size()));
        } else {
            // At the limit the call removes the file and its own message is not kept; the next
            // call starts a new log.
            QVERIFY(!info.exists());
            WriteLog("fresh");
            QVERIFY(readLog().endsWith(" fresh \r\n"));
            QCOMPARE(readLog().size(), 19 + 1 + 5 + 3);
        }
    }

    void unopenableLogIsToldOnceAndSkipped()
    {
        int told = 0;
        setLogFailureHandler([&told] { ++told; });
        // A folder where the log file should be: no user can open it for appending.
        QVERIFY(QDir().mkpath(logFilePath()));
        QVERIFY(!logFailed());
        for (int i = 0; i < 50; ++i) {
            WriteLog("lost");
        }
        QCOMPARE(told, 1);
        QVERIFY(logFailed());
        QVERIFY(QFileInfo(logFilePath()).isDir());
        // rmdir removes only an empty folder, so this also shows that none of the lost records
        // left anything inside.
        QVERIFY(QDir().rmdir(logFilePath()));
        WriteLog("kept");
        QVERIFY(readLog().endsWith(" kept \r\n"));
        QCOMPARE(told, 1);
        // The handler refers to told, a local that ends with this function.
        setLogFailureHandler(nullptr);
    }

    void concurrentRecordsNeverInterleave()
    {
        const int threads = 8;
        const int perThread = 200;
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t) {
            // t is copied, since the loop may change it before the thread reads it.
            writers.emplace_back([t] {
                const QByteArray line = QByteArray(100, char('a' + t));
                for (int i = 0; i < perThread; ++i) {
                    WriteLog(line.constData());
                }
            });
        }
        for (auto& w : writers) {
            w.join();
        }
        const QList<QByteArray> lines = readLog().split('\n');
        // Splitting after the last line end gives one more, empty piece: 8 * 200 + 1 = 1601.
        QCOMPARE(lines.size(), threads * perThread + 1);
        // One letter and 99 repeats of it fill the 100 characters, so a single byte from another
        // thread breaks the match.
        static const QRegularExpression whole(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d ([a-h])\\1{99} \\r$");
        for (int i = 0; i < threads * perThread; ++i) {
            QVERIFY2(whole.match(QString::fromLatin1(lines[i])).hasMatch(), lines[i].constData());
        }
    }
};

CALMERIX_TEST_MAIN(TestLog, QCoreApplication)
#include "tst_log.moc"
