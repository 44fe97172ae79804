// SPDX-License-Identifier: GPL-3.0-or-later
#include "screen_recording.h"

#include "platform/audio_inputs.h"
#include "platform/camera_list.h"
#include "record/recording_repair.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns a recording command line into a run of ffmpeg and settles what a failed run leaves behind.
// runRecording drives it: ffmpegRecordingArguments checks the line and builds the arguments, the
// program is looked up, claimOutput creates the file, and only then does runFfmpeg start the child
// and relay its output. The order matters, because a refused line or a missing program must leave
// no file, and finishCutRun may remove the output only because claimOutput fails on an existing
// one. Messages reach the reader through say.
constexpr const char* kDefaultRate = "30";

// Writes to standard output, errors included. It does not add the word "error", which callers put
// into the text themselves. The line is put together first so that it normally leaves in one
// write.
void say(const QByteArray& line)
{
    const QByteArray text = "calmerix-avtool: " + line + "\n";
    const char* p = text.constData();
    size_t left = size_t(text.size());
    while (left > 0) {
        const ssize_t n = ::write(1, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        p += n;
        left -= size_t(n);
    }
}

// Six digits at most, so a following toInt cannot overflow; signs, blanks and an empty text are
// refused.
bool isIndex(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^\\d{1,6}$"));
    return decimal.match(text).hasMatch();
}

// The options the recorder passes, as ffmpeg output options.
bool addOption(const QString& name, const QString& value, QStringList* out)
{
    // Pairs of the name accepted here and the name ffmpeg gets: "-b 2M" is passed on as "-b:v 2M".
    // An unknown name leaves the list untouched.
    static const QList<QPair<QString, QString>> known = {
        {"-r", "-r"}, {"-b", "-b:v"}, {"-ab", "-b:a"}, {"-vsync", "-vsync"}};
    for (const auto& option : known) {
        if (option.first == name) {
            *out << option.second << value;
            return true;
        }
    }
    return false;
}

// Runs ffmpeg with its output forwarded as error lines; "q" or the end of
// our standard input is handed on. A dying tool takes ffmpeg down with
// SIGINT, which still finishes the file.
int runFfmpeg(const QString& program, const QStringList& args)
{
    // toChild carries the "q" to ffmpeg's standard input; fromChild brings back its standard
    // output and error together. Index 0 is the read end of each.
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) {
        say(QByteArray("error: no pipe: ") + QByteArray(std::strerror(errno)));
        return 1;
    }
    // argv holds bare pointers into these byte arrays, so the list is filled completely before any
    // pointer is taken and has to live until the exec.
    QList<QByteArray> argBytes;
    argBytes << QFile::encodeName(program);
    for (const QString& arg : args) {
        argBytes << arg.toUtf8();
    }
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes) {
        argv.push_back(arg.data());
    }
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);

    // Taken before the fork so that the child can compare it with its parent's id.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        say(QByteArray("error: cannot start ffmpeg: ") + QByteArray(std::strerror(errno)));
        return 1;
    }
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGINT);
        // If the tool died before prctl took effect, no signal would ever come; a changed parent
        // id reveals that case.
        if (::getppid() != parent) {
            ::_exit(1);
        }
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::dup2(fromChild[1], 2);
        ::close(toChild[0]);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::close(fromChild[1]);
        ::execv(argv[0], argv.data());
        // Reached only when execv failed. Descriptor 2 is the pipe by now, so the parent relays
        // this text as an ffmpeg error line and then reports status 127.
        const char* message = "error: cannot start ffmpeg\n";
        (void)!::write(2, message, std::strlen(message));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::signal(SIGPIPE, SIG_IGN);

    // SIGPIPE is ignored only after the fork, so ffmpeg does not inherit that setting, while a "q"
    // written to an ffmpeg that has already gone fails instead of killing the tool.
    bool quitSent = false;
    bool inputOpen = true;
    QByteArray pending;
    for (;;) {
        // Set up anew each round, so the second revents stays 0 when poll is given only the first
        // entry.
        pollfd fds[2] = {{fromChild[0], POLLIN, 0}, {0, POLLIN, 0}};
        // After the quit, standard input is left out: at its end it would be ready at once every
        // time and the loop would spin.
        const int n = ::poll(fds, inputOpen && !quitSent ? 2 : 1, -1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            const ssize_t got = ::read(0, buffer, sizeof buffer);
            // A "q" anywhere in the chunk counts, as does the end of input. The loop then goes on,
            // because ffmpeg still has to finish the file and may have more to say.
            if (got <= 0 || std::memchr(buffer, 'q', size_t(got))) {
                inputOpen = got > 0;
                quitSent = true;
                (void)!::write(toChild[1], "q", 1);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = ::read(fromChild[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Zero means that no write end is open any more. The parent closed its own copy after
            // the fork; with that still open, the end would never be seen.
            if (got <= 0) {
                break;
            }
            pending.append(buffer, int(got));
            int end;
            // A chunk may stop in mid-line: "ab\ncd" sends "ab" and keeps "cd" until its newline
            // arrives.
            while ((end = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                if (!line.isEmpty()) {
                    say("error: ffmpeg: " + line);
                }
            }
        }
    }
    // A last line without a newline would otherwise be lost.
    if (!pending.trimmed().isEmpty()) {
        say("error: ffmpeg: " + pending.trimmed());
    }
    ::close(fromChild[0]);
    ::close(toChild[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The exit status has a meaning only for a normal exit, hence the test before it. Every other
    // ending returns 1, which makes runRecording call finishCutRun.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return 0;
    }
    if (WIFSIGNALED(status)) {
        say("error: ffmpeg ended by signal " + QByteArray::number(WTERMSIG(status)));
    } else {
        say("error: ffmpeg ended with status " + QByteArray::number(WEXITSTATUS(status)));
    }
    return 1;
}

} // namespace

// The checks run before anything is built, and *problem is set only on failure. An empty list is a
// clear sign of failure, since a good line yields at least the fixed options.
QStringList ffmpegRecordingArguments(const QStringList& args, const QString& display, QString* problem)
{
    if (args.size() < 5 || args[0] != QLatin1String("-f") || args[2] != QLatin1String("-i")) {
        *problem = QStringLiteral("not a recording command line");
        return {};
    }
    // "2:0" gives screen "2" and microphone "0"; "2" alone records without sound. "2:" leaves an
    // empty microphone, which isIndex refuses, and "2:0:1" has too many parts. The screen is
    // compared as text, so "02" does not pass for "2".
    const QStringList devices = args[3].split(QLatin1Char(':'));
    const QString screen = QString::number(platformCameras().size());
    if (devices.size() > 2 || devices[0] != screen) {
        *problem = QStringLiteral("no screen device \"%1\" (the screen is %2)").arg(args[3], screen);
        return {};
    }
    const QList<AudioInput> inputs = audioInputs();
    if (devices.size() == 2 && (!isIndex(devices[1]) || devices[1].toInt() >= inputs.size())) {
        *problem =
            QStringLiteral("no audio device \"%1\" (%2 audio devices)").arg(devices[1]).arg(inputs.size());
        return {};
    }
    if (display.isEmpty()) {
        *problem =
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                ? QStringLiteral("no X11 display: DISPLAY is not set")
                : QStringLiteral("no X11 display: a Wayland session without X11 (DISPLAY is not set); the "
                                 "screen is recorded through X11 only");
        return {};
    }
    // Five arguments are fixed: "-f", the format, "-i", the devices and the output. The rest must
    // be pairs, or the loop below would take the output for a value. With six arguments, the lone
    // option named in the message is args[4].
    if ((args.size() - 5) % 2 != 0) {
        *problem = QStringLiteral("recording option \"%1\" without a value").arg(args[args.size() - 2]);
        return {};
    }
    const QString output = args.last();
    // Kept apart until the end, because ffmpeg applies an option to the next file named: these
    // belong after the inputs and before the output.
    QStringList options;
    QString rate = QString::fromLatin1(kDefaultRate);
    bool bitrate = false;
    // With seven arguments only i = 4 is visited, as args[6] is the output.
    for (int i = 4; i < args.size() - 1; i += 2) {
        if (!addOption(args[i], args[i + 1], &options)) {
            *problem = QStringLiteral("unknown recording option \"%1\"").arg(args[i]);
            return {};
        }
        // The rate also sets how fast the screen is grabbed, besides being an output option. If
        // "-r" is repeated, the last one counts here.
        if (args[i] == QLatin1String("-r")) {
            rate = args[i + 1];
        }
        bitrate = bitrate || args[i] == QLatin1String("-b");
    }

    // The file is created before ffmpeg runs (claimOutput), so ffmpeg may write over it.
    QStringList ffmpeg = {"-hide_banner", "-nostats", "-loglevel", "error", "-y"};
    // Input options have to stand before the "-i" they describe; the microphone's below follow the
    // same rule.
    ffmpeg << "-f"
           << "x11grab"
           << "-thread_queue_size"
           << "512"
           << "-framerate" << rate << "-i" << display;
    if (devices.size() == 2) {
        const AudioInput& input = inputs.at(devices[1].toInt());
        ffmpeg << "-f" << QString::fromLatin1(input.ffmpegFormat) << "-thread_queue_size"
               << "512"
               << "-i" << input.name;
    }
    // Players expect 4:2:0; AVI gets the classic MPEG-4 video and MP3 audio.
    if (QFileInfo(output).suffix().compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0) {
        ffmpeg << "-c:v"
               << "mpeg4";
        // A fixed quality is set only when no video bitrate was asked for, so that the two do not
        // compete.
        if (!bitrate) {
            ffmpeg << "-q:v"
                   << "3";
        }
        ffmpeg << "-c:a"
               << "libmp3lame";
    } else {
        // Taken for every extension but "avi", also for a name without one.
        ffmpeg << "-c:v"
               << "libx264"
               << "-preset"
               << "veryfast"
               << "-c:a"
               << "aac";
        // Fragments of about a second, each playable alone: a run cut short
        // keeps all but its last (repairCutRecording).
        ffmpeg << "-movflags"
               << "+frag_keyframe+empty_moov"
               << "-frag_duration"
               << "1000000";
    }
    // Each piece goes to the disk once muxed: a full disk or a crash costs
    // at most the piece being written.
    ffmpeg << "-pix_fmt"
           << "yuv420p"
           << "-flush_packets"
           << "1" << options;
    // "file:" keeps a name with a colon from being read as a protocol.
    ffmpeg << "file:" + output;
    return ffmpeg;
}

namespace {

// Creates the output, which must not exist: a file the run created is one
// it may shorten or remove when the run is cut short, never a user's.
bool claimOutput(const QString& path)
{
    // O_EXCL makes the test for an existing file and the creation a single step, so no other
    // program can slip a file in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        say("error: cannot create " + path.toUtf8() + ": " + QByteArray(std::strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

// What is left of a run that failed: nothing when ffmpeg wrote nothing,
// else the file up to its last whole fragment, or no file.
void finishCutRun(const QString& path)
{
    // claimOutput made the file empty, so size 0 means that ffmpeg never wrote to it; this case is
    // not reported.
    if (QFileInfo(path).size() == 0) {
        QFile::remove(path);
        return;
    }
    if (repairCutRecording(path) == CutRecording::Repaired) {
        say(kRepairedReport + path.toUtf8());
    } else {
        say(kRemovedReport + path.toUtf8());
    }
}

} // namespace

int runRecording(const QStringList& args)
{
    QString problem;
    const QStringList ffmpegArgs = ffmpegRecordingArguments(args, qEnvironmentVariable("DISPLAY"), &problem);
    if (ffmpegArgs.isEmpty()) {
        say("error: " + problem.toUtf8());
        return 1;
    }
    // Looked up before the output is claimed, so that a missing program leaves no empty file
    // behind.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (program.isEmpty()) {
        say("error: ffmpeg not found in PATH; recording needs the ffmpeg program");
        return 1;
    }
    const QString output = args.last();
    if (!claimOutput(output)) {
        return 1;
    }
    const int status = runFfmpeg(program, ffmpegArgs);
    // A run that ended well, including one stopped by "q", keeps its file as ffmpeg left it. The
    // failure status is returned even when the repair succeeds.
    if (status != 0) {
        finishCutRun(output);
    }
    return status;
}
