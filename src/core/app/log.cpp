// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log.h"

#include "app/globals.h"
#include "app/paths.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <mutex>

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

namespace {

std::mutex failureMutex;
std::function<void()> failureHandler;
std::atomic<bool> failureReported{false};

// The first record that could not be written is told once; the others are
// skipped as quietly, and never waited for: any thread logs, the interface
// thread included.
void reportFailure()
{
    if (failureReported.exchange(true)) {
        return;
    }
    std::lock_guard<std::mutex> lock(failureMutex);
    if (failureHandler) {
        failureHandler();
    }
}

} // namespace

void setLogFailureHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(failureMutex);
    failureHandler = std::move(handler);
}

bool logFailed()
{
    return failureReported.load();
}

void WriteLog(const char* message)
{
    QDir().mkpath(documentsFolder());
    const QByteArray record = logRecord(QDateTime::currentDateTime(), QByteArray(message));

    // Unbuffered, so that the whole record goes out in one write and records
    // of different threads never interleave inside a line.
    QFile file(logFilePath());
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered)) {
        reportFailure();
        return;
    }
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
