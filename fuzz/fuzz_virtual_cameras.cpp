// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual-camera INI file (every camera it yields can be decoded at each
// of its modes), and the lavfi graph built from a camera's source path:
// whatever the path holds, FFmpeg's own graph and option parsers must read
// back exactly that path as the movie's file name.

#include "fuzz_support.h"
#include "platform/virtual_cameras.h"

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

#include <QFileInfo>
#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    // A source that the INI files of the corpus name.
    writeFile(fuzzHome() + "/scene.mkv", "x");
    return 0;
}

namespace {

QByteArray token(const char** text, const char* terminators)
{
    char* t = av_get_token(text, terminators);
    FUZZ_CHECK(t);
    const QByteArray result(t);
    av_free(t);
    return result;
}

void checkCameras(const QByteArray& ini)
{
    const QString path = fuzzHome() + "/cameras.ini";
    writeFile(path, ini);
    static const QRegularExpression hex4("^[0-9A-Fa-f]{4}$");
    for (const VirtualCamera& camera : readVirtualCameras(path)) {
        FUZZ_CHECK(!camera.group.isEmpty() && !camera.name.isEmpty());
        FUZZ_CHECK(hex4.match(camera.vid).hasMatch() && hex4.match(camera.pid).hasMatch());
        FUZZ_CHECK(QFileInfo(camera.source).isFile());
        FUZZ_CHECK(!camera.modes.isEmpty());
        for (const CameraMode& mode : camera.modes)
            FUZZ_CHECK(mode.width >= 1 && mode.height >= 1 && mode.width <= 16384 && mode.height <= 16384 &&
                       mode.minFps > 0 && mode.minFps <= 1000);
        for (const CameraMode& mode : camera.modes)
            FUZZ_CHECK(av_image_check_size(unsigned(mode.width), unsigned(mode.height), 0, nullptr) >= 0);
    }
}

// The graph's first filter is "movie=<options>,..."; its file name option is
// unescaped once by the graph parser and once by the option parser.
void checkGraph(const QString& source)
{
    const QByteArray graph = lavfiGraphFor(source, 640, 480, 30);
    const char* p = graph.constData();
    FUZZ_CHECK(token(&p, "=,;[") == "movie" && *p == '=');
    ++p;
    const QByteArray options = token(&p, "[],;");
    FUZZ_CHECK(*p == ',');
    const char* q = options.constData();
    FUZZ_CHECK(token(&q, "=:") == "filename" && *q == '=');
    ++q;
    FUZZ_CHECK(token(&q, ":") == "file:" + QFileInfo(source).absoluteFilePath().toUtf8());
    FUZZ_CHECK(*q == ':');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    checkCameras(bytes);
    // A file name holds neither NUL nor "/"; the rest of the first line names one.
    const QByteArray name = bytes.left(bytes.indexOf('\n')).replace('\0', '_').replace('/', '_');
    checkGraph(fuzzHome() + "/" + QString::fromUtf8(name));
    return 0;
}
