// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual_cameras.h"
#include "platform/exif_orientation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <QtDebug>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

namespace {

// Turns an INI file into a list of file-backed cameras and builds the FFmpeg graph that plays one
// of them. readVirtualCameras has parseGroups split the file, checks each group, and keeps the
// good ones in file order. Problems travel as text to report, which logs a changed set and queues
// it under reportLock until takeVirtualCameraProblems collects it. For playback, isStillPicture
// decides in lavfiGraphFor between one repeated frame and a video that plays once, and makes
// mjpegDemuxerFor give up early.
constexpr int kMaxSide = 16384;
constexpr double kMaxFps = 1000.0;

// One [group] as read, before its values are checked. parseGroups stores the first problem it
// meets and then ignores the group's remaining lines, so values may be incomplete when problem is
// set.
struct Group
{
    QString name;
    // The header's line, counted from 1; readVirtualCameras names it in its diagnostics, also when
    // the fault lies in a later line of the group.
    int line = 0;
    // Keys are lower-cased, so "Name" and "name" count as a repeat; values keep their case.
    QHash<QString, QString> values;
    QString problem; // non-empty: the group is skipped
};

// Bounds the queue when nobody collects it. Texts beyond the limit are still logged, but they are
// not queued.
constexpr int kPendingLimit = 50;

QMutex reportLock;
QStringList pendingProblems; // under reportLock

// The camera list is enumerated every two seconds by the camera poll; a broken
// file is reported once, not on every poll, until its problems change.
void report(const QString& iniPath, const QStringList& diagnostics)
{
    // The last diagnostics of each INI path. A file without problems stores an empty list, so a
    // problem that goes away and comes back is reported again. The comparison includes the order
    // of the texts.
    static QHash<QString, QStringList> lastReported;
    // Held until the end, also across qWarning: a message handler that called
    // takeVirtualCameraProblems from there would wait for this same lock.
    QMutexLocker lock(&reportLock);
    QStringList& last = lastReported[iniPath];
    if (last == diagnostics) {
        return;
    }
    last = diagnostics;
    for (const QString& text : diagnostics) {
        qWarning().noquote() << text;
        if (pendingProblems.size() < kPendingLimit) {
            pendingProblems.append(text);
        }
    }
}

bool isHex4(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    return hex.match(text).hasMatch();
}

// The value part of "key=value": a double-quoted literal, or plain text up to
// a ';' that follows white space. False for an unterminated or trailed quote.
bool parseValue(const QString& raw, QString* value)
{
    const QString text = raw.trimmed();
    // A quoted value: the backslash is dropped and the character after it kept, whichever it is,
    // so "a\"b" ; note gives a"b. Backslashes in a quoted path must therefore be doubled.
    if (text.startsWith(QLatin1Char('"'))) {
        QString out;
        int i = 1;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                out += text.at(++i);
            } else if (c == QLatin1Char('"')) {
                break;
            } else {
                out += c;
            }
        }
        // The loop stops at the closing quote; reaching the end of the text means there was none.
        if (i >= text.size()) {
            return false;
        }
        // After the closing quote only a comment may follow, and here '#' starts one as well as
        // ';'. In plain text '#' is part of the value.
        const QString rest = text.mid(i + 1).trimmed();
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char(';')) && !rest.startsWith(QLatin1Char('#'))) {
            return false;
        }
        *value = out;
        return true;
    }
    // For plain text, "DE00  ; note" is cut at the ';' and trimmed to "DE00", while "a;b" has no
    // white space before the ';' and stays whole.
    int cut = text.size();
    for (int i = 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char(';') && text.at(i - 1).isSpace()) {
            cut = i;
            break;
        }
    }
    // The loop starts at 1 because it looks at the character before. A ';' in first place had its
    // white space trimmed away, so it is handled here and leaves an empty value, which
    // readVirtualCameras rejects for the required keys.
    if (text.startsWith(QLatin1Char(';'))) {
        cut = 0;
    }
    *value = text.left(cut).trimmed();
    return true;
}

// Splits the text into groups without judging the values. A bad line spoils its own group and
// parsing goes on, so later groups stay usable. Faulty groups are returned too, for the caller to
// report; only lines before the first header go straight into diagnostics.
QList<Group> parseGroups(const QString& iniPath, const QByteArray& content, QStringList* diagnostics)
{
    QList<Group> groups;
    // The whole file: a NUL byte ends no text here, it spoils its own line.
    QString text = QString::fromUtf8(content.constData(), content.size());
    // A byte order mark left in front would keep a header on the first line from being recognized
    // by its '['.
    if (text.startsWith(QChar(0xFEFF))) {
        text.remove(0, 1);
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        const int lineNo = n + 1;
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) ||
            trimmed.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QString where = QStringLiteral("%1:%2").arg(iniPath).arg(lineNo);
        const bool nul = trimmed.contains(QChar(0));
        const QString nulProblem = QStringLiteral("line %1 holds a NUL byte").arg(lineNo);
        if (trimmed.startsWith(QLatin1Char('['))) {
            Group group;
            group.line = lineNo;
            const int close = trimmed.indexOf(QLatin1Char(']'));
            const QString rest = close < 0 ? QString() : trimmed.mid(close + 1).trimmed();
            // In "[demo]" the bracket closes at index 5, so mid(1, 4) gives "demo". Without a
            // closing bracket, the rest of the line serves as the name in the diagnostic.
            group.name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
            if (close < 0 || group.name.isEmpty() ||
                (!rest.isEmpty() && !rest.startsWith(QLatin1Char(';')))) {
                group.problem = QStringLiteral("malformed group header \"%1\"").arg(trimmed);
                group.name = group.name.isEmpty() ? QStringLiteral("?") : group.name;
            }
            // The later group gets the problem and the earlier one stays as it is. The first match
            // sets problem, so a third [demo] also names the line of the first. Names are compared
            // with their case.
            for (const Group& other : qAsConst(groups)) {
                if (group.problem.isEmpty() && other.name == group.name) {
                    group.problem = QStringLiteral("group [%1] repeats the one of line %2")
                                        .arg(group.name)
                                        .arg(other.line);
                }
            }
            if (nul && group.problem.isEmpty()) {
                group.problem = nulProblem;
            }
            // Appended even when malformed: otherwise the lines below a bad header would be added
            // to the group before it.
            groups.append(group);
            continue;
        }
        if (groups.isEmpty()) {
            diagnostics->append(
                QStringLiteral("Virtual cameras: %1: line outside of any [camera] group ignored").arg(where));
            continue;
        }
        // The reference stays valid because nothing is appended to groups before the next pass of
        // the loop.
        Group& group = groups.last();
        if (!group.problem.isEmpty()) {
            continue;
        }
        if (nul) {
            group.problem = nulProblem;
            continue;
        }
        // Split at the first '=', so a value may hold more of them.
        const int eq = trimmed.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? QString() : trimmed.left(eq).trimmed().toLower();
        QString value;
        if (eq < 0 || key.isEmpty()) {
            group.problem = QStringLiteral("line %1 is not key=value").arg(lineNo);
        } else if (!parseValue(trimmed.mid(eq + 1), &value)) {
            group.problem = QStringLiteral("line %1 has an unterminated quoted value").arg(lineNo);
        } else if (group.values.contains(key)) {
            group.problem = QStringLiteral("line %1 repeats the key \"%2\"").arg(lineNo).arg(key);
        } else {
            group.values.insert(key, value);
        }
    }
    return groups;
}

QString fpsText(double fps)
{
    return QString::number(fps, 'g', 10);
}

} // namespace

// Swaps the queue for an empty one under the lock, so each queued text is handed out once and the
// limit starts afresh.
QStringList takeVirtualCameraProblems()
{
    QMutexLocker lock(&reportLock);
    QStringList taken;
    taken.swap(pendingProblems);
    return taken;
}

QString virtualCamerasFile()
{
    return qEnvironmentVariable("CALMERIX_VIRTUAL_CAMERAS");
}

// Fills modes only when the whole list is good and error only on failure, so a caller's list is
// untouched by a bad one. "3264x2448@15, 1920x1080@30" gives two modes in that order. An empty
// entry, such as after a trailing comma, fails the match.
bool parseModeList(const QString& text, QList<CameraMode>* modes, QString* error)
{
    // At most six digits per side keeps toInt from overflowing; the real limits are checked below.
    static const QRegularExpression entry(
        QStringLiteral("^\\s*(\\d{1,6})\\s*x\\s*(\\d{1,6})\\s*@\\s*(\\d{1,4}(\\.\\d+)?)\\s*$"));
    QList<CameraMode> result;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QRegularExpressionMatch m = entry.match(part);
        if (!m.hasMatch()) {
            *error = QStringLiteral("mode \"%1\" is not WIDTHxHEIGHT@FPS").arg(part.trimmed());
            return false;
        }
        CameraMode mode;
        mode.width = m.captured(1).toInt();
        mode.height = m.captured(2).toInt();
        // A file has one rate per mode, so "@30" sets both ends of the range to 30.
        mode.minFps = mode.maxFps = m.captured(3).toDouble();
        if (mode.width < 1 || mode.height < 1 || mode.width > kMaxSide || mode.height > kMaxSide ||
            mode.minFps <= 0 || mode.minFps > kMaxFps) {
            *error = QStringLiteral("mode \"%1\" is out of range").arg(part.trimmed());
            return false;
        }
        // FFmpeg's own limit on a picture's size; its complaint stays quiet,
        // the poll checks the file every two seconds.
        if (av_image_check_size2(unsigned(mode.width), unsigned(mode.height), INT64_MAX, AV_PIX_FMT_NONE,
                                 AV_LOG_DEBUG - AV_LOG_ERROR, nullptr) < 0) {
            *error = QStringLiteral("mode \"%1\" is larger than FFmpeg decodes").arg(part.trimmed());
            return false;
        }
        result.append(mode);
    }
    if (result.isEmpty()) {
        *error = QStringLiteral("no modes");
        return false;
    }
    *modes = result;
    return true;
}

// Checks each group in steps, every step running only while problem is empty. The first fault
// found is thus the one reported, and later steps can rely on the earlier ones. Both ways out pass
// through report, also with no diagnostics, so that a repaired file clears what was remembered.
QList<VirtualCamera> readVirtualCameras(const QString& iniPath)
{
    QList<VirtualCamera> cameras;
    QStringList diagnostics;
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly)) {
        diagnostics.append(
            QStringLiteral("Virtual cameras: cannot read %1: %2").arg(iniPath, file.errorString()));
        report(iniPath, diagnostics);
        return cameras;
    }
    const QByteArray content = file.readAll();
    const QDir base = QFileInfo(iniPath).absoluteDir();

    const QList<Group> groups = parseGroups(iniPath, content, &diagnostics);
    for (const Group& group : groups) {
        QString problem = group.problem;
        VirtualCamera camera;
        camera.group = group.name;
        if (problem.isEmpty()) {
            for (const char* key : {"name", "vid", "pid", "source", "modes"}) {
                if (group.values.value(QLatin1String(key)).isEmpty()) {
                    problem = QStringLiteral("the key \"%1\" is missing or empty").arg(QLatin1String(key));
                    break;
                }
            }
        }
        if (problem.isEmpty()) {
            camera.name = group.values.value(QStringLiteral("name"));
            camera.vid = group.values.value(QStringLiteral("vid"));
            camera.pid = group.values.value(QStringLiteral("pid"));
            if (!isHex4(camera.vid) || !isHex4(camera.pid)) {
                problem = QStringLiteral("vid and pid must be 4 hexadecimal digits each (vid=%1, pid=%2)")
                              .arg(camera.vid, camera.pid);
            }
        }
        if (problem.isEmpty()) {
            QString error;
            if (!parseModeList(group.values.value(QStringLiteral("modes")), &camera.modes, &error)) {
                problem = QStringLiteral("modes: %1").arg(error);
            }
        }
        if (problem.isEmpty()) {
            // A relative source is resolved against the INI file's folder, not the working
            // directory; an absolute one is kept. With the file in /etc/cams, "../v/a.mkv" becomes
            // /etc/v/a.mkv.
            camera.source =
                QDir::cleanPath(base.absoluteFilePath(group.values.value(QStringLiteral("source"))));
            if (!QFileInfo(camera.source).isFile()) {
                problem = QStringLiteral("source file %1 does not exist").arg(camera.source);
            }
        }
        QStringList keys = group.values.keys();
        // QHash gives its keys in no fixed order. Unsorted, the same unknown keys could come out
        // differently on another poll, and report would take them for new problems.
        keys.sort();
        for (const QString& key : qAsConst(keys)) {
            static const QStringList known = {QStringLiteral("name"), QStringLiteral("vid"),
                                              QStringLiteral("pid"), QStringLiteral("source"),
                                              QStringLiteral("modes")};
            // An unknown key is only mentioned; it does not cost the group its camera.
            if (!known.contains(key)) {
                diagnostics.append(QStringLiteral("Virtual cameras: %1:%2: [%3]: unknown key \"%4\" ignored")
                                       .arg(iniPath)
                                       .arg(group.line)
                                       .arg(group.name, key));
            }
        }
        if (!problem.isEmpty()) {
            diagnostics.append(QStringLiteral("Virtual cameras: %1:%2: camera [%3] skipped: %4")
                                   .arg(iniPath)
                                   .arg(group.line)
                                   .arg(group.name, problem));
            continue;
        }
        cameras.append(camera);
    }
    report(iniPath, diagnostics);
    return cameras;
}

// Applies the inner quoting first and the outer escaping second, since the graph parser undoes the
// outer level first. The value a:b becomes 'a:b' and then \'a\:b\'.
QByteArray lavfiEscapedValue(const QByteArray& value)
{
    // Inner level: the filter's option list, where a quoted text is literal
    // and a quote itself is closed, escaped and reopened.
    QByteArray quoted = "'";
    for (const char c : value) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    // Outer level: the graph description, whose separators and escapes are
    // taken literally after a backslash.
    QByteArray escaped;
    for (const char c : qAsConst(quoted)) {
        if (QByteArrayLiteral("\\'[],;:= \t\r\n").contains(c)) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// Only the first 4096 bytes are read. A file that cannot be opened or recognized counts as no
// picture, so lavfiGraphFor treats it as a video.
bool isStillPicture(const QString& source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray head = file.read(4096);
    const int size = head.size();
    // FFmpeg's probing may read past the data and requires zeroed padding there. buf_size keeps
    // the length without the padding.
    head.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    const QByteArray name = source.toUtf8();
    AVProbeData probe = {};
    probe.filename = name.constData();
    probe.buf = reinterpret_cast<unsigned char*>(head.data());
    probe.buf_size = size;
    const AVInputFormat* format = av_probe_input_format(&probe, 1);
    if (!format) {
        return false;
    }
    const QByteArray demuxer(format->name);
    // FFmpeg names its single-picture demuxers by format, such as "png_pipe" or "jpeg_pipe".
    return demuxer == "image2" || demuxer.endsWith("_pipe");
}

QByteArray mjpegDemuxerFor(const QString& source, int width, int height)
{
    if (isStillPicture(source)) {
        return QByteArray();
    }
    const QByteArray url = "file:" + QFileInfo(source).absoluteFilePath().toUtf8();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, url.constData(), nullptr, nullptr) < 0) {
        return QByteArray();
    }
    // The container's header says it (AVI, Matroska, MP4): no picture is
    // decoded for it at every opening.
    QByteArray name;
    // Negative when the file has no video stream; video then stays null and the name empty.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodecParameters* video = index < 0 ? nullptr : format->streams[index]->codecpar;
    if (video && video->codec_id == AV_CODEC_ID_MJPEG && video->width == width && video->height == height) {
        // "matroska,webm" is found by its first name.
        name = QByteArray(format->iformat->name).split(',').first();
    }
    // Frees format and the stream parameters with it, so name had to be copied out before.
    avformat_close_input(&format);
    return name;
}

// The graph reads the file, sets size and pixel format, then the rate, and "realtime" comes last
// so that it paces the frames actually delivered. For a video at 1920x1080@30 it ends in
// "scale=1920:1080:flags=bilinear,format=yuv420p,fps=30,realtime".
QByteArray lavfiGraphFor(const QString& source, int width, int height, double fps)
{
    // "file:" keeps a colon in the path from naming a protocol. The picture
    // demuxer takes the name literally (no "%d" sequence), and the decoder
    // uses a few threads, not one per core. A video plays once: the movie
    // source's own loop, on a file cut short while it plays, seeks and reads
    // nothing again for ever where no stop reaches it, so the capture thread
    // opens a source that ended again itself.
    const QByteArray url = "file:" + QFileInfo(source).absoluteFilePath().toUtf8();
    const int threads = qBound(1, QThread::idealThreadCount(), 4);
    const QByteArray scale = ",scale=" + QByteArray::number(width) + ":" + QByteArray::number(height) +
                             ":flags=bilinear,format=yuv420p";
    const bool still = isStillPicture(source);
    QByteArray graph = "movie=filename=" + lavfiEscapedValue(url) +
                       ":dec_threads=" + QByteArray::number(threads) + ":format_opts=pattern_type\\=none";
    if (still) {
        // The movie source's own loop seeks in the file, which a single
        // picture (a JPEG above all) does not survive: it is decoded and
        // scaled once and that frame repeated. The decoder leaves a photo's
        // EXIF orientation to the player: it is turned upright here.
        graph +=
            uprightFilters(exifOrientation(source)) + scale + ",loop=loop=-1:size=1,setpts=N/FRAME_RATE/TB";
    } else {
        // Timestamps are renumbered from the frame count, so they start at zero and rise evenly
        // whatever the file holds.
        graph += ",setpts=N/FRAME_RATE/TB" + scale;
    }
    graph += ",fps=" + fpsText(fps).toLatin1() + ",realtime";
    return graph;
}
