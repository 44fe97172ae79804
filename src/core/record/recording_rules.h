// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The recorder's readings and command lines, apart from any process.

// The screen's video device index from device-listing output: the text between
// the last "[" and the last "]" of the first line that contains "screen",
// trimmed. Empty when no line contains "screen" (or it has no brackets);
// line, when given, receives the matched line.
QString screenIdFromListing(const QByteArray& output, QString* line = nullptr);

// The camera's microphone among the audio inputs' names: id is the position
// of the first one named exactly "USB 2.0 Camera" ("0" when none is), count
// the number of names looked at up to and including it.
struct MicrophoneChoice
{
    QString id = QStringLiteral("0");
    int count = 0;
};
MicrophoneChoice chooseMicrophone(const QStringList& names);

// The external tool's arguments for a recording into path: the screen alone
// at frameRate when audioId is empty, else the screen and the microphone.
QStringList recordingArguments(const QString& screenId, const QString& frameRate, const QString& audioId,
                               const QString& path);

// The recording clock: hours, minutes and seconds, each through SupplyZero.
QString clockText(int seconds);
