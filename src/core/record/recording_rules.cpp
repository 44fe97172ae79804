// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/recording_rules.h"

#include "app/paths.h"

// Stateless helpers turn listing output and microphone names into device ids, put such ids into
// the tool's argument list, and format elapsed seconds.
QString screenIdFromListing(const QByteArray& output, QString* line)
{
    // Only text before the first NUL byte is searched.
    const int zero = output.indexOf('\0');
    const QString text = QString::fromLatin1(zero < 0 ? output : output.left(zero));
    for (const QString& candidate : text.split(QLatin1Char('\n'))) {
        if (!candidate.contains(QLatin1String("screen"))) {
            continue;
        }
        if (line) {
            *line = candidate;
        }
        // Taking the last pair skips earlier bracketed prefixes: "[x] [1] Capture screen 0" gives
        // "1".
        const int open = candidate.lastIndexOf(QLatin1Char('['));
        const int close = candidate.lastIndexOf(QLatin1Char(']'));
        return open >= 0 && close > open ? candidate.mid(open + 1, close - open - 1).trimmed() : QString();
    }
    return QString();
}

MicrophoneChoice chooseMicrophone(const QStringList& names)
{
    MicrophoneChoice choice;
    for (const QString& name : names) {
        if (name == QLatin1String("USB 2.0 Camera")) {
            // The count before its increment is the zero-based position: a camera listed second
            // gets id "1" and count 2.
            choice.id = QString::number(choice.count);
            ++choice.count;
            break;
        }
        ++choice.count;
    }
    return choice;
}

QStringList recordingArguments(const QString& screenId, const QString& frameRate, const QString& audioId,
                               const QString& path)
{
    if (audioId.isEmpty()) {
        return {"-f", "avfoundation", "-i", screenId, "-r", frameRate, path};
    }
    // avfoundation takes video and audio as one "video:audio" input, such as "1:0"; options after
    // it apply to the output path.
    return {
        "-f", "avfoundation", "-i", screenId + ":" + audioId, "-b", "40000K", "-ab", "256K", "-vsync", "2",
        path};
}

QString clockText(int seconds)
{
    // Hours don't wrap at 24; 3725 seconds splits into 1, 2 and 5.
    const int hours = seconds / 3600;
    const int minutes = (seconds - hours * 3600) / 60;
    return SupplyZero(hours) + ":" + SupplyZero(minutes) + ":" + SupplyZero(seconds % 60);
}
