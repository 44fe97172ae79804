// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a recording left, read back with the public ffmpeg tools.

#include <QProcess>
#include <QString>

namespace recordtest {

struct Movie
{
    QString format;
    int width = 0;
    int height = 0;
    double duration = 0;
    QString brand; // the major brand of an MP4 or QuickTime file
    bool audio = false;
};

// What ffprobe reads from the file.
inline Movie probeMovie(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start("ffprobe",
                  {"-v", "error", "-show_entries",
                   "format=format_name,duration:format_tags=major_brand:stream=codec_type,width,height",
                   "-of", "default=noprint_wrappers=1", path});
    Movie movie;
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0) {
        return movie;
    }
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "format_name") {
            movie.format = value;
        } else if (key == "TAG:major_brand") {
            movie.brand = value.trimmed();
        } else if (key == "duration") {
            movie.duration = value.toDouble();
        } else if (key == "width" && value.toInt() > 0) {
            movie.width = value.toInt();
        } else if (key == "height" && value.toInt() > 0) {
            movie.height = value.toInt();
        } else if (key == "codec_type" && value == "audio") {
            movie.audio = true;
        }
    }
    return movie;
}

// The whole file decodes without an error.
inline bool playsThrough(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-f", "null", "-"});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && ffmpeg.readAll().trimmed().isEmpty();
}

} // namespace recordtest
