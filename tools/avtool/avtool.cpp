// SPDX-License-Identifier: GPL-3.0-or-later
#include "avtool.h"

#include "app/demo_camera.h"
#include "platform/audio_inputs.h"
#include "platform/camera_list.h"
#include "screen_recording.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace {

// Answers one command line per process: runAvtool matches the arguments against the forms it
// knows, then prints an answer built here or hands the line to runRecording. probeText and
// listingText only build bytes and leave the writing to runAvtool, so an answer goes out whole
// through writeAll. Their lines open with the bracketed word that prefix makes. Camera numbers are
// positions in the list platformCameras returns during that run, and the screen takes the number
// after the last camera.
QByteArray prefix(const QByteArray& format, const char* suffix = "")
{
    // The reader takes everything up to the first "]" as the prefix.
    QByteArray word = format;
    // Only the format word is cleaned, so a suffix must not hold a "]" itself. A format of "a]b"
    // with the suffix " indev" gives "[a_b indev @ 0x0] ".
    word.replace(']', '_');
    return "[" + word + suffix + " @ 0x0] ";
}

// A device name on one line that cannot pass for the screen line, which the
// reader finds as the first line containing "screen".
QByteArray listedName(const QString& name)
{
    QString text = name;
    for (QChar& c : text) {
        // Line feeds and tabs are in this category too; a line feed left in a name would split its
        // entry over two lines.
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    // The match is case-sensitive, so "Touchscreen" becomes "TouchScreen" and stays readable,
    // while the lower-case word is left to the real screen line.
    text.replace(QStringLiteral("screen"), QStringLiteral("Screen"));
    return text.toUtf8();
}

// One write(2), so that a reader parsing each chunk on its own sees the
// answer whole.
void writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qint64 left = data.size();
    // A short write goes on from where it stopped. Any error but an interrupted call ends the
    // output, and the caller is not told.
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        p += n;
        left -= n;
    }
}

// Blocks until "q", the end of input or a read error. Other bytes are read and dropped one at a
// time, so "q" need not come first or be followed by a newline.
void waitForQuit()
{
    char c = 0;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || c == 'q') {
            return;
        }
    }
}

// The forms listed here are matched by hand in runAvtool, so a change to one needs the other.
const char kUsage[] = "Usage: calmerix-avtool ARGUMENTS\n"
                      "The companion tool of Calmerix: it answers the application's questions about\n"
                      "cameras and microphones and records the screen.\n"
                      "\n"
                      "  -f FORMAT -i INDEX                   the modes of camera INDEX, one a line\n"
                      "  -f FORMAT -list_devices true -i 0    the cameras, the screen and the microphones;\n"
                      "                                       waits for \"q\" or the end of input\n"
                      "  -f FORMAT -i SCREEN[:AUDIO] [-r N] [-b B] [-ab B] [-vsync V] OUTPUT\n"
                      "                                       records the screen (and microphone AUDIO)\n"
                      "                                       into OUTPUT until \"q\" or the end of input\n"
                      "  --has-supported-camera               exit status 0 when a camera of a supported\n"
                      "                                       model is attached, 1 otherwise\n"
                      "  -h, --help                           this text\n"
                      "  --version                            the version\n"
                      "\n"
                      "FORMAT is any input-format word (video4linux2, avfoundation, ...).\n";

} // namespace

bool probeText(const QByteArray& format, const QString& index, QByteArray* out)
{
    static const QRegularExpression decimal(QStringLiteral("^\\d{1,6}$"));
    const QList<PlatformCamera> cameras = platformCameras();
    // The pattern is tested first, so toInt sees at most six digits and cannot overflow or turn
    // out negative. With two cameras, "0" and "1" pass and "2", the screen's number, is refused.
    if (!decimal.match(index).hasMatch() || index.toInt() >= cameras.size()) {
        *out = prefix(format) + "error: no camera with index \"" + index.toUtf8() + "\" (" +
               QByteArray::number(cameras.size()) + " cameras)\n";
        return false;
    }
    const int camera = index.toInt();
    const QList<CameraMode> modes = cameraModes(camera);
    if (modes.isEmpty()) {
        *out = prefix(format) + "error: camera " + index.toUtf8() + " reports no modes\n";
        return false;
    }
    // No camera name here: the reader takes every line with "fps" in it.
    QByteArray text = prefix(format) + "Supported modes:\n";
    for (const CameraMode& mode : modes) {
        // A mode of 1920 by 1080 at 5 to 30 frames per second ends in "  1920x1080@[5.000000
        // 30.000000]fps".
        text += prefix(format) + "  " +
                QString::asprintf("%dx%d@[%.6f %.6f]fps\n", mode.width, mode.height, mode.minFps, mode.maxFps)
                    .toLatin1();
    }
    *out = text;
    return true;
}

QByteArray listingText(const QByteArray& format)
{
    const QByteArray p = prefix(format, " indev");
    const QList<PlatformCamera> cameras = platformCameras();
    QByteArray text = p + "video devices:\n";
    for (int i = 0; i < cameras.size(); ++i) {
        text += p + "[" + QByteArray::number(i) + "] " + listedName(cameras.at(i).description) + "\n";
    }
    // With two cameras the list reads [0], [1] and then [2] for the screen.
    // ffmpegRecordingArguments works out the same number from a fresh camera count, so a listed
    // screen number holds only while that count stays the same.
    text += p + "[" + QByteArray::number(cameras.size()) + "] Capture screen 0\n";
    text += p + "audio devices:\n";
    const QList<AudioInput> inputs = audioInputs();
    // Microphones are numbered from 0 again; this is the number that follows the colon in a
    // recording's device argument.
    for (int i = 0; i < inputs.size(); ++i) {
        text += p + "[" + QByteArray::number(i) + "] " + listedName(inputs.at(i).name) + "\n";
    }
    return text;
}

// The forms are told apart by argument count and fixed words, with the exact counts tested before
// the open-ended recording form. The status is 0 on success, 1 when a known request fails or finds
// nothing, and 2 for a line that fits no form.
int runAvtool(const QStringList& args)
{
    if (args.size() == 1 && (args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h"))) {
        writeAll(1, kUsage);
        return 0;
    }
    if (args == QStringList{QStringLiteral("--version")}) {
        // The version macro has to be a string literal, as it is joined to its neighbours at
        // compile time.
        writeAll(1, "calmerix-avtool " CALMERIX_VERSION "\n");
        return 0;
    }
    if (args == QStringList{QStringLiteral("--has-supported-camera")}) {
        return hasSupportedCamera() ? 0 : 1;
    }
    if (args.size() == 4 && args[0] == QLatin1String("-f") && args[2] == QLatin1String("-i")) {
        QByteArray text;
        const bool ok = probeText(args[1].toUtf8(), args[3], &text);
        // Modes go to standard output, the error text to standard error.
        writeAll(ok ? 1 : 2, text);
        return ok ? 0 : 1;
    }
    if (args.size() == 6 && args[0] == QLatin1String("-f") && args[2] == QLatin1String("-list_devices") &&
        args[3] == QLatin1String("true") && args[4] == QLatin1String("-i")) {
        // The listing is written before the wait, so a reader has it in full while the tool stays
        // alive for its "q".
        writeAll(1, listingText(args[1].toUtf8()));
        waitForQuit();
        return 0;
    }
    // Four arguments were taken as a mode query above, so at least the output name follows the
    // device here. A listing request cannot land here, since its third word is not "-i".
    if (args.size() >= 5 && args[0] == QLatin1String("-f") && args[2] == QLatin1String("-i")) {
        return runRecording(args);
    }
    writeAll(2, "calmerix-avtool: error: unsupported arguments: " + args.join(QLatin1Char(' ')).toUtf8() +
                    "\n(calmerix-avtool --help lists them)\n");
    return 2;
}
