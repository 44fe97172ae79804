// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

// Appends one record to the log file *Documents*/scanerlog. Callers test
// isoutlog first. Safe to call from any thread.
void WriteLog(const char* message);

// A record that cannot be written (the log cannot be opened) is skipped at
// once. The first such record calls the handler, on the thread that logged,
// once per process; logFailed() tells whether it happened.
void setLogFailureHandler(std::function<void()> handler);
bool logFailed();

// WriteLog of the text in UTF-8, when logging is on (isoutlog).
void logText(const QString& text);

// The log file's path, and one record as it is written: time stamp, space,
// message, " \r\n".
QString logFilePath();
QByteArray logRecord(const QDateTime& when, const QByteArray& message);

// A log at least this long is discarded instead of appended to.
constexpr qint64 kLogSizeLimit = 20 * 1024 * 1024;
