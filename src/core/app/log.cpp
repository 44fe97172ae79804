/*
 * Appends time-stamped records to a single log file in the documents folder. The file is opened
 * and closed again for each record, so threads share no handle. logText is the entry that honours
 * isoutlog; WriteLog itself writes regardless.
 */
#include "app/log.h"

#include "app/globals.h"
#include "app/paths.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <thread>

QString logFilePath()
{
    return documentsFolder() + "/scanerlog";
}

QByteArray logRecord(const QDateTime& when, const QByteArray& message)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Fields are padded with zeros, so hour 7 reads "07" and records line up.
    return QByteArray()
        .append(QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(),
                                  t.minute(), t.second())
                    .toLatin1())
        .append(' ')
        .append(message)
        .append(" \r\n");
}

void WriteLog(const char* message)
{
    QDir().mkpath(documentsFolder());
    const QByteArray record = logRecord(QDateTime::currentDateTime(), QByteArray(message));

    // Unbuffered, so that the whole record goes out in one write and records
    // of different threads never interleave inside a line.
    QFile file(logFilePath());
    bool opened = false;
    // Each failed try is followed by a one-second pause, so a caller can be held for about three
    // seconds before the record is given up.
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        opened = file.open(QIODevice::Append | QIODevice::Unbuffered);
        if (!opened) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    if (!opened) {
        return;
    }
    // The record that finds the log full is dropped with it; the next call creates a new file.
    if (file.size() >= kLogSizeLimit) {
        file.close();
        file.remove();
        return;
    }
    file.write(record);
}

void logText(const QString& text)
{
    if (isoutlog) {
        WriteLog(text.toUtf8().constData());
    }
}
