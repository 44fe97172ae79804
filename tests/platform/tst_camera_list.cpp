// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera_reader.h"
#include "platform/camera_list.h"
#include "platform/real_cameras.h"
#include "platform/virtual_cameras.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Tests the camera list from the INI text of virtual cameras to the decoded pixels. Most tests
// write an INI file into one shared temporary folder, then either parse it directly or name it in
// an environment variable, so that platformCameras() lists its cameras after the real ones.
// inputFor() joins these steps and returns a CameraInput, which readCamera() opens to check sizes,
// time stamps and colours. Clips and pictures are made by the ffmpeg program or by quartersJpeg(),
// so that program must be installed. The last test needs no camera file: it builds a small sysfs
// tree to look up USB identifiers.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY2 returns from this helper only, which works because the helper returns void. The
    // calling test is marked as failed but goes on running.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// Builds one complete group that ends in a newline, so callers can join groups or append a further
// line to the last one. The name is derived from the group: "a" gives "Camera a". The source goes
// in exactly as given, so quotes and escapes are up to the caller.
QByteArray cameraGroup(const QByteArray& group, const QByteArray& source, const QByteArray& vid = "DE00",
                       const QByteArray& pid = "0001", const QByteArray& modes = "640x480@30")
{
    return "[" + group + "]\nname=Camera " + group + "\nvid=" + vid + "\npid=" + pid + "\nsource=" + source +
           "\nmodes=" + modes + "\n";
}

// Position of the first virtual camera: real cameras, if the machine has
// any, come first.
int firstVirtual(const QList<PlatformCamera>& cameras)
{
    for (int i = 0; i < cameras.size(); ++i) {
        if (cameras[i].isVirtual) {
            return i;
        }
    }
    return -1;
}

// Keeps the list order, so a test can check the count and order of its own cameras whatever real
// ones the machine has.
QList<PlatformCamera> virtualOnly(const QList<PlatformCamera>& cameras)
{
    QList<PlatformCamera> result;
    for (const PlatformCamera& camera : cameras) {
        if (camera.isVirtual) {
            result.append(camera);
        }
    }
    return result;
}

// The clockwise order matters: exifOrientation() finds the expected colour by stepping round this
// array. Any two of the colours differ by at least 190 in some channel, far more than JPEG loss on
// a flat area.
const QColor quarterColours[4] = {QColor(220, 30, 30), QColor(30, 200, 30), QColor(30, 30, 220),
                                  QColor(240, 240, 240)};

// A JPEG of four coloured quarters (clockwise from the top-left: red, green,
// blue, white) with an EXIF block naming orientation, in the given TIFF byte
// order, its directory at ifdOffset; no EXIF block at all for orientation 0.
QByteArray quartersJpeg(int orientation, bool littleEndian, quint32 ifdOffset)
{
    // The image starts with undefined pixels; the four 80x60 rectangles cover all 160x120 of them.
    QImage picture(160, 120, QImage::Format_RGB888);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 80, 60, quarterColours[0]);
    painter.fillRect(80, 0, 80, 60, quarterColours[1]);
    painter.fillRect(80, 60, 80, 60, quarterColours[2]);
    painter.fillRect(0, 60, 80, 60, quarterColours[3]);
    // The painter must let go of the image before it is encoded.
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    if (orientation == 0) {
        return jpeg;
    }
    // Writes the low bytes of a value in the chosen byte order: number(0x0112, 2) gives 12 01 for
    // little endian and 01 12 for big endian.
    auto number = [littleEndian](quint32 value, int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i) {
            bytes[littleEndian ? i : size - 1 - i] = char((value >> (8 * i)) & 0xFF);
        }
        return bytes;
    };
    // Two entries: the camera's make first, so the orientation is not simply
    // the first one.
    const QByteArray tiff = (littleEndian ? QByteArray("II") : QByteArray("MM")) + number(42, 2) +
                            number(ifdOffset, 4) + number(2, 2) + number(0x010F, 2) + number(2, 2) +
                            number(4, 4) + QByteArray("Cam\0", 4) + number(0x0112, 2) + number(3, 2) +
                            number(1, 4) + number(quint32(orientation), 2) + number(0, 2) + number(0, 4);
    // The length 6 is given because the text holds NUL bytes, at which a plain conversion would
    // stop. The directory in the TIFF part stays right behind its 8 byte header whatever ifdOffset
    // says, so only an offset of 8 points at it; other values make a damaged block.
    const QByteArray body = QByteArray("Exif\0\0", 6) + tiff;
    // The length field of a JPEG segment counts its own two bytes. The TIFF part takes 38 bytes
    // and the Exif mark 6, so the length is 46, written as 00 2E: high byte first, even when the
    // TIFF part is little endian.
    const int length = body.size() + 2;
    const QByteArray app1 = QByteArray("\xFF\xE1") + char(length >> 8) + char(length & 0xFF) + body;
    // Right after the start of image, before the encoder's own JFIF block.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

} // namespace

// The folder and the clip live for the whole run, while each test or data row writes the INI file
// it needs. Rows may share an INI name, since writeFile() replaces the old content.
class TestCameraList : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    QString clip_; // 3 frames, 160x120, 10 fps; each frame a different picture

    QString path(const QString& name) const { return dir_.filePath(name); }

    // The single virtual camera of a fresh INI file for `source`, opened at
    // the given size and rate.
    CameraInput inputFor(const QString& iniName, const QByteArray& sourceLine, const QByteArray& size,
                         const QByteArray& rate)
    {
        writeFile(path(iniName), cameraGroup("cam", sourceLine));
        qputenv("CALMERIX_VIRTUAL_CAMERAS", path(iniName).toUtf8());
        // The index counts over the whole list, real cameras included, as cameraInputFor()
        // expects. The variable must be set before this call, and it stays set until cleanup().
        const int index = firstVirtual(platformCameras());
        return index < 0 ? CameraInput() : cameraInputFor(index, size, rate);
    }

private slots:
    // QTest runs this first and skips the tests if it fails. PNG is lossless, so the frames of the
    // clip keep the exact pixels of the test pattern. Both output channels are merged so that a
    // failure shows what ffmpeg printed.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        clip_ = path("clip.mkv");
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-frames:v",
                      "3", "-c:v", "png", clip_});
        QVERIFY(ffmpeg.waitForFinished(30000));
        QVERIFY2(ffmpeg.exitCode() == 0, ffmpeg.readAll().constData());
    }

    // Runs after every test function and every data row, also after a failed one, so that the INI
    // file of one does not add cameras to the next.
    void cleanup() { qunsetenv("CALMERIX_VIRTUAL_CAMERAS"); }

    void goodFile()
    {
        // Writing an empty file and removing it is a way to create the folder: QFile::copy makes
        // no folders and refuses to replace an existing file.
        writeFile(path("good/clip.mkv"), QByteArray());
        QFile::remove(path("good/clip.mkv"));
        QVERIFY(QFile::copy(clip_, path("good/clip.mkv")));
        // One file mixes the allowed variations: a byte order mark, CRLF and LF line ends, both
        // comment signs, spaces around the equals sign and at the line end, a comment behind a
        // value, a quoted value, and modes with and without a space after the comma.
        writeFile(path("good/cameras.ini"), "\xEF\xBB\xBF; cameras for the test\r\n"
                                            "# another comment\r\n"
                                            "[main]\r\n"
                                            "name = Main camera \r\n"
                                            "vid=DE00   ; vendor\r\n"
                                            "pid=00aF\r\n"
                                            "source=clip.mkv\r\n"
                                            "modes=3264x2448@15, 1920x1080@30,640x480@7.5\r\n"
                                            "\r\n"
                                            "[assist]\n"
                                            "name=Assist\n"
                                            "vid=de00\n"
                                            "pid=0002\n"
                                            "source=\"clip.mkv\" ; quoted\n"
                                            "modes=640x480@30\n");
        const QList<VirtualCamera> cams = readVirtualCameras(path("good/cameras.ini"));
        QCOMPARE(cams.size(), 2);
        QCOMPARE(cams[0].group, QStringLiteral("main"));
        QCOMPARE(cams[0].name, QStringLiteral("Main camera"));
        QCOMPARE(cams[0].vid, QStringLiteral("DE00"));
        QCOMPARE(cams[0].pid, QStringLiteral("00aF"));
        // The relative source comes back as a full path, resolved against the folder of the INI
        // file.
        QCOMPARE(cams[0].source, path("good/clip.mkv"));
        QCOMPARE(cams[0].modes.size(), 3);
        QCOMPARE(cams[0].modes[0].width, 3264);
        QCOMPARE(cams[0].modes[0].height, 2448);
        QCOMPARE(cams[0].modes[0].maxFps, 15.0);
        // Rates need not be whole numbers: 7.5 must arrive unrounded.
        QCOMPARE(cams[0].modes[2].minFps, 7.5);
        QCOMPARE(cams[1].source, path("good/clip.mkv"));

        qputenv("CALMERIX_VIRTUAL_CAMERAS", path("good/cameras.ini").toUtf8());
        const QList<PlatformCamera> all = platformCameras();
        const int first = firstVirtual(all);
        QVERIFY(first >= 0);
        // Nothing may follow the two virtual cameras, and they stand next to each other in file
        // order.
        QCOMPARE(all.size(), first + 2);
        QCOMPARE(all[first].description, QStringLiteral("Main camera"));
        // The camera helper reads the identifiers from the last 8 characters.
        QCOMPARE(all[first].deviceName.right(8), QStringLiteral("DE0000aF"));
        // The letter case of the identifiers is kept as written: de00 stays lower case here, while
        // the first camera has DE00 and 00aF.
        QCOMPARE(all[first + 1].deviceName.right(8), QStringLiteral("de000002"));
        QCOMPARE(cameraModes(first).size(), 3);
        QCOMPARE(cameraModes(first + 1).size(), 1);
        QCOMPARE(cameraModes(first + 1)[0].width, 640);
        // One past the last index and -1 are both answered with an empty list.
        QVERIFY(cameraModes(all.size()).isEmpty());
        QVERIFY(cameraModes(-1).isEmpty());
    }

    // Removing a group unplugs that camera, adding it back plugs it in,
    // removing the file unplugs them all.
    void rereadAfterEdit()
    {
        const QString ini = path("replug/cameras.ini");
        const QByteArray source = clip_.toUtf8();
        writeFile(ini, cameraGroup("a", source) + cameraGroup("b", source, "DE00", "0002"));
        qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.toUtf8());
        QCOMPARE(virtualOnly(platformCameras()).size(), 2);

        // The variable still names the same path; only the content changes. The list must
        // therefore be read from the file again on the next call.
        writeFile(ini, cameraGroup("a", source));
        QList<PlatformCamera> cams = virtualOnly(platformCameras());
        QCOMPARE(cams.size(), 1);
        QCOMPARE(cams[0].description, QStringLiteral("Camera a"));

        // The returning group is now put first, which shows that the list follows the order in the
        // file and that a camera's identifiers go with its group and not with its position.
        writeFile(ini, cameraGroup("b", source, "DE00", "0002") + cameraGroup("a", source));
        cams = virtualOnly(platformCameras());
        QCOMPARE(cams.size(), 2);
        QCOMPARE(cams[0].description, QStringLiteral("Camera b"));
        QCOMPARE(cams[0].deviceName.right(8), QStringLiteral("DE000002"));

        QVERIFY(QFile::remove(ini));
        // An expected message has to be announced before the call that prints it, and QTest fails
        // the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot read .*replug/cameras.ini"));
        QVERIFY(virtualOnly(platformCameras()).isEmpty());
    }

    // Each row damages one thing in a group named bad and gives a piece of the text the warning
    // must contain. Rows that append a line rely on cameraGroup() ending inside the group, so the
    // extra line still belongs to it.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bad");
        QTest::addColumn<QString>("diagnostic");
        const QByteArray clip = clip_.toUtf8();
        QTest::newRow("line without =") << cameraGroup("bad", clip) + "just words\n"
                                        << "not key=value";
        QTest::newRow("unterminated quote")
            << "[bad]\nname=x\nvid=DE00\npid=0001\nsource=\"" + clip + "\nmodes=640x480@30\n"
            << "unterminated";
        QTest::newRow("short vid") << cameraGroup("bad", clip, "DE0") << "4 hexadecimal digits";
        QTest::newRow("pid not hex") << cameraGroup("bad", clip, "DE00", "00G1") << "4 hexadecimal digits";
        QTest::newRow("missing name") << "[bad]\nvid=DE00\npid=0001\nsource=" + clip + "\nmodes=640x480@30\n"
                                      << "\"name\" is missing";
        QTest::newRow("missing modes") << "[bad]\nname=x\nvid=DE00\npid=0001\nsource=" + clip + "\n"
                                       << "\"modes\" is missing";
        QTest::newRow("mode without rate") << cameraGroup("bad", clip, "DE00", "0001", "640x480") << "modes:";
        QTest::newRow("empty mode entry")
            << cameraGroup("bad", clip, "DE00", "0001", "640x480@30,,") << "modes:";
        QTest::newRow("zero width") << cameraGroup("bad", clip, "DE00", "0001", "0x480@30") << "out of range";
        QTest::newRow("zero rate") << cameraGroup("bad", clip, "DE00", "0001", "640x480@0") << "out of range";
        QTest::newRow("repeated key") << cameraGroup("bad", clip) + "vid=DE00\n"
                                      << "repeats the key";
        // The header has no closing bracket, yet the warning must still name the camera as bad.
        QTest::newRow("broken header")
            << "[bad\nname=x\nvid=DE00\npid=0001\nsource=" + clip + "\nmodes=640x480@30\n"
            << "malformed group header";
        QTest::newRow("missing source")
            << cameraGroup("bad", path("nowhere/missing.mkv").toUtf8()) << "does not exist";
        // A folder exists on disk but is no usable source, so it gets the same diagnostic as a
        // missing file.
        QTest::newRow("source is a folder") << cameraGroup("bad", dir_.path().toUtf8()) << "does not exist";
        QTest::newRow("NUL byte") << cameraGroup("bad", clip).replace("name=", QByteArray("name=\0", 6))
                                  << "line 8 holds a NUL byte";
        // The first mode is fine; a single refused mode is enough to drop the whole camera.
        QTest::newRow("mode FFmpeg refuses")
            << cameraGroup("bad", clip, "DE00", "0001", "640x480@30, 16384x16384@30")
            << "larger than FFmpeg decodes";
    }

    // The broken camera is skipped with a diagnostic naming it; the good
    // cameras around it stay.
    void malformed()
    {
        QFETCH(QByteArray, bad);
        QFETCH(QString, diagnostic);
        // The row name becomes part of the file name, with spaces turned into underscores: "short
        // vid" gives bad-short_vid.ini.
        const QString ini = path(QStringLiteral("bad-%1.ini").arg(QTest::currentDataTag()).replace(' ', '_'));
        // The good groups stand on both sides, so the parser has to pick up again after the
        // damage. They carry the same vid and pid, which is allowed; only group names must differ.
        writeFile(ini, cameraGroup("first", clip_.toUtf8()) + bad + cameraGroup("last", clip_.toUtf8()));
        // The diagnostic is escaped because it is matched as plain text inside a regular
        // expression.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("camera \\[bad\\] skipped: .*" +
                                                              QRegularExpression::escape(diagnostic)));
        const QList<VirtualCamera> cams = readVirtualCameras(ini);
        QCOMPARE(cams.size(), 2);
        QCOMPARE(cams[0].group, QStringLiteral("first"));
        QCOMPARE(cams[1].group, QStringLiteral("last"));
        // Kept for the window, once.
        QVERIFY(takeVirtualCameraProblems().filter(diagnostic).size() == 1);
        QVERIFY(takeVirtualCameraProblems().isEmpty());
    }

    // The camera poll enumerates every two seconds: the same problems are
    // reported once, a new problem again.
    void diagnosticsNotRepeated()
    {
        const QString ini = path("repeat.ini");
        writeFile(ini, cameraGroup("bad", "missing.mkv"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("camera \\[bad\\] skipped"));
        QVERIFY(readVirtualCameras(ini).isEmpty());
        static int warnings = 0;
        // The handler below is a lambda without captures, as a plain function pointer requires, so
        // its counter has to be static. It is set to zero here because a static is initialised
        // only once per process.
        warnings = 0;
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
                if (type == QtWarningMsg) {
                    ++warnings;
                }
            });
        // The result is kept in a variable and checked after the old handler is back. A failing
        // QVERIFY returns at once and would otherwise leave the counting handler installed for the
        // later tests.
        const bool empty = readVirtualCameras(ini).isEmpty();
        qInstallMessageHandler(previous);
        QVERIFY(empty);
        QCOMPARE(warnings, 0);

        // The second group has a line without an equals sign. Once the set of problems changes,
        // all of them are reported again, including the one for bad that was already known.
        writeFile(ini, cameraGroup("bad", "missing.mkv") + "[other]\nname\n");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("camera \\[bad\\] skipped"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("camera \\[other\\] skipped"));
        QVERIFY(readVirtualCameras(ini).isEmpty());
    }

    // The first of two groups with the same name wins: pid 0001 is kept, and the group with 0002
    // is skipped with a warning.
    void duplicateGroup()
    {
        const QString ini = path("dup.ini");
        writeFile(ini,
                  cameraGroup("cam", clip_.toUtf8()) + cameraGroup("cam", clip_.toUtf8(), "DE00", "0002"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("camera \\[cam\\] skipped: .*repeats"));
        const QList<VirtualCamera> cams = readVirtualCameras(ini);
        QCOMPARE(cams.size(), 1);
        QCOMPARE(cams[0].pid, QStringLiteral("0001"));
    }

    void relativeSource_data()
    {
        QTest::addColumn<QString>("iniName");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside") << "rel/a/cameras.ini"
                                << "clip.mkv"
                                << "rel/a/clip.mkv";
        QTest::newRow("below") << "rel/b/cameras.ini"
                               << "media/clip.mkv"
                               << "rel/b/media/clip.mkv";
        // Resolved from rel/c, the two dots lead up to rel and the single dot drops out. The
        // expected path is the cleaned one, not just the two parts joined.
        QTest::newRow("above") << "rel/c/cameras.ini"
                               << "../c-media/./clip.mkv"
                               << "rel/c-media/clip.mkv";
    }

    // Relative to the INI file's folder, not to the working folder.
    void relativeSource()
    {
        QFETCH(QString, iniName);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        writeFile(path(expected), QByteArray());
        QFile::remove(path(expected));
        QVERIFY(QFile::copy(clip_, path(expected)));
        writeFile(path(iniName), cameraGroup("cam", source.toUtf8()));
        // The working folder is moved to the root, so a source wrongly resolved against it would
        // not be found. This holds for the whole process and is not undone, so later tests need
        // full paths, which path() gives them.
        QVERIFY(QDir::setCurrent(QDir::rootPath()));
        const QList<VirtualCamera> cams = readVirtualCameras(path(iniName));
        QCOMPARE(cams.size(), 1);
        QCOMPARE(cams[0].source, path(expected));
    }

    // The count is the number of modes expected, or -1 where the whole text must be refused. One
    // bad entry refuses the list: the trailing comma leaves an empty second entry.
    void parseModes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << "640x480@30" << 1;
        QTest::newRow("spaced") << " 3264 x 2448 @ 15 ,1920x1080@30 " << 2;
        QTest::newRow("fraction") << "640x480@7.5" << 1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("trailing comma") << "640x480@30," << -1;
        QTest::newRow("no height") << "640@30" << -1;
        QTest::newRow("negative") << "-640x480@30" << -1;
        QTest::newRow("words") << "hd@30" << -1;
        QTest::newRow("too wide") << "20000x480@30" << -1;
        QTest::newRow("too fast") << "640x480@5000" << -1;
        // Together with the next row this shows that a side of 16384 is allowed by itself and that
        // the product of both sides is limited too.
        QTest::newRow("larger than FFmpeg decodes") << "16384x16384@30" << -1;
        QTest::newRow("long side alone") << "16384x1200@30" << 1;
    }

    void parseModes()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QList<CameraMode> modes;
        QString error;
        const bool ok = parseModeList(text, &modes, &error);
        // Success is expected exactly when the count is not negative. A refusal must also come
        // with an error text.
        QCOMPARE(ok, count >= 0);
        if (ok) {
            QCOMPARE(modes.size(), count);
        } else {
            QVERIFY(!error.isEmpty());
        }
    }

    // The virtual camera opens through the same FFmpeg calls as a real one
    // and delivers frames of the requested size, one per period of the rate.
    void openVirtual_data()
    {
        // The clip is 160x120 at 10 fps, so each row needs both scaling and a change of rate. The
        // odd size must not be rounded to even numbers.
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("rate");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("enlarged 30") << QByteArray("640x480") << QByteArray("30") << 640 << 480;
        QTest::newRow("odd size 15") << QByteArray("321x241") << QByteArray("15") << 321 << 241;
        QTest::newRow("small 25") << QByteArray("64x48") << QByteArray("25") << 64 << 48;
    }

    void openVirtual()
    {
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, rate);
        QFETCH(int, width);
        QFETCH(int, height);
        const CameraInput input = inputFor("open.ini", clip_.toUtf8(), size, rate);
        QCOMPARE(input.format, QByteArray("lavfi"));
        const CameraRead read = readCamera(input, 3);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 3);
        for (int i = 0; i < read.frames.size(); ++i) {
            QCOMPARE(read.frames[i].width, width);
            QCOMPARE(read.frames[i].height, height);
            // Three bytes a pixel without padding at the row ends: 321x241 gives 232083 bytes.
            QCOMPARE(read.frames[i].rgb.size(), width * height * 3);
            // The first frame has no predecessor to compare with. At 15 fps the others must follow
            // 1/15 second apart, and the narrow tolerance means that the stamps come from the rate
            // and not from the time of reading.
            if (i > 0) {
                QVERIFY(qAbs(read.frames[i].seconds - read.frames[i - 1].seconds - 1.0 / rate.toDouble()) <
                        1e-6);
            }
        }
    }

    // A video source plays once with a steady clock and then ends, as a
    // file does (the capture thread opens it again): the input never reads
    // the file round and round by itself, which a file cut short would turn
    // into a read that never returns.
    void videoSourceEnds()
    {
        const CameraInput input = inputFor("loop.ini", clip_.toUtf8(), "160x120", "30");
        // 3 source frames at 10 fps, each shown 3 times at 30 fps: 9 frames.
        const CameraRead read = readCamera(input, 20);
        QCOMPARE(read.error, QStringLiteral("read: End of file"));
        QCOMPARE(read.frames.size(), 9);
        for (int i = 1; i < read.frames.size(); ++i) {
            QVERIFY(qAbs(read.frames[i].seconds - read.frames[i - 1].seconds - 1.0 / 30) < 1e-6);
        }
        // Frames 0 to 2, 3 to 5 and 6 to 8 each show one source frame, so these are the first
        // copies of three different pictures.
        QVERIFY(read.frames[0].rgb != read.frames[3].rgb);
        QVERIFY(read.frames[3].rgb != read.frames[6].rgb);
    }

    // A Motion JPEG video at exactly the requested mode reaches the decoder
    // packet by packet, paced, as a camera sending MJPEG does; anything else
    // goes through the scaling graph.
    void packetsOrGraph_data()
    {
        // The videos are made at 10 fps while 30 is asked for, so the differing rate does not keep
        // a Motion JPEG video off the packet path, but a differing size does. A single JPEG
        // picture goes through the graph even at its own size.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("format");
        const QStringList mjpeg{"-frames:v", "6", "-c:v", "mjpeg"};
        QTest::newRow("mjpeg avi at its size")
            << "m.avi" << mjpeg << QByteArray("160x120") << QByteArray("avi");
        QTest::newRow("mjpeg matroska at its size")
            << "m.mkv" << mjpeg << QByteArray("160x120") << QByteArray("matroska");
        QTest::newRow("mjpeg at another size")
            << "m.avi" << mjpeg << QByteArray("320x240") << QByteArray("lavfi");
        QTest::newRow("mpeg-4 at its size") << "v.mp4" << QStringList{"-frames:v", "6", "-c:v", "mpeg4"}
                                            << QByteArray("160x120") << QByteArray("lavfi");
        QTest::newRow("jpeg picture at its size") << "p.jpg" << QStringList{"-frames:v", "1", "-update", "1"}
                                                  << QByteArray("160x120") << QByteArray("lavfi");
    }

    void packetsOrGraph()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, encoding);
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, format);
        QDir().mkpath(path("paths"));
        const QString source = path("paths/" + name);
        // Two rows use the same file name, so the file of the earlier row is removed and made
        // anew.
        QFile::remove(source);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10"} +
                         encoding + QStringList{source});
        QVERIFY(ffmpeg.waitForFinished(30000));
        QVERIFY2(ffmpeg.exitCode() == 0, ffmpeg.readAll().constData());

        const CameraInput input = inputFor("paths.ini", source.toUtf8(), size, "30");
        QCOMPARE(input.format, format);
        // Only the packet path needs pacing by the reader; the input says so through this flag.
        QCOMPARE(input.paced, format != "lavfi");
        const CameraRead read = readCamera(input, 3);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 3);
        QCOMPARE(QSize(read.frames[0].width, read.frames[0].height),
                 QSize(size.split('x')[0].toInt(), size.split('x')[1].toInt()));
    }

    // Any picture serves as a camera showing one still page, any video as a
    // moving one; a picture's name is taken literally, not as a numbered
    // sequence.
    void everySourceKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("encoding");
        QTest::addColumn<bool>("still");
        // The percent sign and d would be a number pattern to FFmpeg. The update option makes the
        // ffmpeg program write to the name as it stands, so the file on disk really holds these
        // characters.
        QTest::newRow("jpeg") << "page 100%d.jpg" << QStringList{"-frames:v", "1", "-update", "1"} << true;
        QTest::newRow("png") << "page 100%d.png" << QStringList{"-frames:v", "1", "-update", "1"} << true;
        QTest::newRow("bmp") << "page.bmp" << QStringList{"-frames:v", "1", "-update", "1"} << true;
        QTest::newRow("tiff") << "page.tif" << QStringList{"-frames:v", "1", "-update", "1"} << true;
        // JPEG data under a PNG name: the picture must open by its content, not by its extension.
        QTest::newRow("jpeg named .png")
            << "page.png" << QStringList{"-frames:v", "1", "-f", "mjpeg"} << true;
        QTest::newRow("mpeg-4 video")
            << "clip.mp4" << QStringList{"-frames:v", "6", "-c:v", "mpeg4"} << false;
        QTest::newRow("motion jpeg video")
            << "clip.avi" << QStringList{"-frames:v", "6", "-c:v", "mjpeg"} << false;
    }

    void everySourceKind()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, encoding);
        QFETCH(bool, still);
        const QString source = path(QStringLiteral("kinds/") + name);
        QDir().mkpath(path("kinds"));
        QFile::remove(source);
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10"} +
                         encoding + QStringList{source});
        QVERIFY(ffmpeg.waitForFinished(30000));
        // The file is looked for as well, because ffmpeg could succeed and still have written
        // under another name.
        QVERIFY2(ffmpeg.exitCode() == 0 && QFile::exists(source), ffmpeg.readAll().constData());
        QCOMPARE(isStillPicture(source), still);

        // Twelve frames at 30 fps last 0.4 seconds. The videos have 6 frames at 10 fps, 0.6
        // seconds, so they change picture without reaching their end, while a still has to repeat
        // its one picture all along.
        const CameraRead read = readCamera(inputFor("kinds.ini", source.toUtf8(), "64x48", "30"), 12);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 12);
        bool moved = false;
        for (int i = 1; i < read.frames.size(); ++i) {
            QCOMPARE(read.frames[i].width, 64);
            QCOMPARE(read.frames[i].height, 48);
            QVERIFY(qAbs(read.frames[i].seconds - read.frames[i - 1].seconds - 1.0 / 30) < 1e-6);
            moved = moved || read.frames[i].rgb != read.frames[0].rgb;
        }
        QCOMPARE(moved, !still);
    }

    // The folder names hold characters with a meaning in FFmpeg's filter graph text, such as
    // quotes, colons, commas, semicolons, brackets and backslashes, or look like further options
    // and filters. The percent row looks like a numbered sequence, and the double quote row also
    // needs escaping in the INI file.
    void specialPaths_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("space") << "my clips";
        QTest::newRow("quote") << "it's";
        QTest::newRow("colon") << "a:b";
        QTest::newRow("comma and filters") << "x,vflip,hflip";
        QTest::newRow("semicolon") << "x;y";
        QTest::newRow("brackets") << "[in]x[out]";
        QTest::newRow("backslash") << "back\\slash\\";
        QTest::newRow("equals and option") << "x:loop=1:y=2";
        QTest::newRow("quote escape") << "x'\\''vflip";
        QTest::newRow("graph break-out") << "p',vflip,scale=2:2,'q";
        QTest::newRow("percent") << "100%d";
        QTest::newRow("double quote") << "say \"hi\"";
        QTest::newRow("unicode") << QString::fromUtf8("Фото 写真");
    }

    // Outside text in a path must not change what the graph does: the clip
    // plays exactly as from a plain path.
    void specialPaths()
    {
        QFETCH(QString, folder);
        // Read once, by the first row that runs, and kept for the others. It uses the same size
        // and rate as below, so the pixels can be compared one to one.
        static QByteArray reference;
        if (reference.isEmpty()) {
            const CameraRead plain = readCamera(inputFor("plain.ini", clip_.toUtf8(), "96x72", "30"), 1);
            QVERIFY2(plain.error.isEmpty(), qPrintable(plain.error));
            reference = plain.frames[0].rgb;
        }
        const QString source = path("special/" + folder + "/clip.mkv");
        QVERIFY(QDir().mkpath(QFileInfo(source).absolutePath()));
        QVERIFY(QFile::copy(clip_, source));
        // Quoted in the INI file, with its own escapes for '"' and '\'.
        QString quoted = source;
        // Backslashes are doubled first. In the other order the backslash added before each quote
        // would be doubled as well, and the quote would end the value early.
        quoted.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
        const CameraInput input = inputFor("special.ini", "\"" + quoted.toUtf8() + "\"", "96x72", "30");
        QCOMPARE(input.format, QByteArray("lavfi"));
        const CameraRead read = readCamera(input, 1);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error + " for " + QString::fromUtf8(input.url)));
        QCOMPARE(read.frames.size(), 1);
        QCOMPARE(read.frames[0].width, 96);
        QCOMPARE(read.frames[0].height, 72);
        // Equal bytes prove that no part of the folder name acted as a filter: a flip or an extra
        // scaling would change the picture.
        QVERIFY(read.frames[0].rgb == reference);
    }

    // A photo stands upright whatever way the camera that took it was held.
    void exifOrientation_data()
    {
        // The shift follows from the stored clockwise order red, green, blue, white. Orientation 6
        // is shown turned a quarter clockwise, which brings the bottom-left quarter, white, to the
        // top-left: shift 3. Orientation 8 turns the other way and brings green there, shift 1;
        // orientation 3 is a half turn and brings blue, shift 2.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("littleEndian");
        QTest::addColumn<quint32>("ifdOffset");
        QTest::addColumn<int>("shift"); // the stored quarter shown at the top-left, clockwise
        QTest::newRow("no exif") << 0 << true << 8u << 0;
        QTest::newRow("upright") << 1 << true << 8u << 0;
        QTest::newRow("upside down") << 3 << true << 8u << 2;
        QTest::newRow("turned right, intel") << 6 << true << 8u << 3;
        QTest::newRow("turned right, motorola") << 6 << false << 8u << 3;
        QTest::newRow("turned left") << 8 << false << 8u << 1;
        QTest::newRow("out of range") << 9 << true << 8u << 0;
        // The TIFF part is 38 bytes long, so offset 40 lies behind its end. The orientation cannot
        // be read and the picture stays as stored.
        QTest::newRow("directory past the block") << 6 << true << 40u << 0;
        // Adding 16 or more to this offset wraps round to a small number in 32 bits, so a bounds
        // check done by such a sum would let it pass.
        QTest::newRow("directory offset overflowing") << 6 << false << 0xFFFFFFF0u << 0;
    }

    void exifOrientation()
    {
        QFETCH(int, orientation);
        QFETCH(bool, littleEndian);
        QFETCH(quint32, ifdOffset);
        QFETCH(int, shift);
        const QString source = path(QStringLiteral("exif/turned %1.jpg").arg(QTest::currentDataTag()));
        writeFile(source, quartersJpeg(orientation, littleEndian, ifdOffset));
        const CameraRead read = readCamera(inputFor("exif.ini", source.toUtf8(), "64x48", "30"), 1);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QCOMPARE(read.frames.size(), 1);
        const DecodedFrame& frame = read.frames[0];
        QCOMPARE(QSize(frame.width, frame.height), QSize(64, 48));
        // The middles of the four quarters of a 64x48 frame, in the same clockwise order as the
        // colours and well away from the edges where scaling blends them.
        const QPoint centres[4] = {QPoint(16, 12), QPoint(48, 12), QPoint(48, 36), QPoint(16, 36)};
        for (int i = 0; i < 4; ++i) {
            // Rows follow each other without gaps: the point 48, 12 starts at byte (12 * 64 + 48)
            // * 3 = 2448.
            const char* px = frame.rgb.constData() + (centres[i].y() * frame.width + centres[i].x()) * 3;
            // char may be signed, so a red of 220 would turn negative without the cast to quint8.
            const QColor seen{quint8(px[0]), quint8(px[1]), quint8(px[2])};
            // With shift 3 the top-left place expects colour 3, white, and the top-right expects
            // (1 + 3) % 4 = 0, red.
            const QColor& wanted = quarterColours[(i + shift) % 4];
            QVERIFY2(qAbs(seen.red() - wanted.red()) < 40 && qAbs(seen.green() - wanted.green()) < 40 &&
                         qAbs(seen.blue() - wanted.blue()) < 40,
                     qPrintable(QStringLiteral("quarter %1: %2 where %3 belongs")
                                    .arg(i)
                                    .arg(seen.name(), wanted.name())));
        }
    }

    void unusableInput_data()
    {
        // The INI file has one camera and virtual cameras come last, so offset 1 is the first
        // index behind the list. The other rows use the valid index with a size or rate that
        // cannot be used.
        QTest::addColumn<int>("offset"); // from the virtual camera
        QTest::addColumn<QByteArray>("size");
        QTest::addColumn<QByteArray>("rate");
        QTest::newRow("index past the end") << 1 << QByteArray("640x480") << QByteArray("30");
        QTest::newRow("size without x") << 0 << QByteArray("640") << QByteArray("30");
        QTest::newRow("size not a number") << 0 << QByteArray("axb") << QByteArray("30");
        QTest::newRow("zero size") << 0 << QByteArray("0x480") << QByteArray("30");
        QTest::newRow("rate zero") << 0 << QByteArray("640x480") << QByteArray("0");
        QTest::newRow("rate words") << 0 << QByteArray("640x480") << QByteArray("fast");
    }

    void unusableInput()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, size);
        QFETCH(QByteArray, rate);
        writeFile(path("unusable.ini"), cameraGroup("cam", clip_.toUtf8()));
        qputenv("CALMERIX_VIRTUAL_CAMERAS", path("unusable.ini").toUtf8());
        const int index = firstVirtual(platformCameras()) + offset;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Camera list: "));
        // An empty format is how cameraInputFor() reports a refusal, next to the warning.
        QVERIFY(cameraInputFor(index, size, rate).format.isEmpty());
    }

    // No INI file is set here, since cleanup() has cleared the variable; a negative index must be
    // refused by itself.
    void noSuchIndex()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no camera with index -1"));
        QVERIFY(cameraInputFor(-1, "640x480", "30").format.isEmpty());
    }

    // The identifiers of a V4L2 node come from the nearest USB device above
    // its sysfs folder; other buses have none.
    void usbIdsFromSysfs_data()
    {
        QTest::addColumn<QString>("vid");
        QTest::addColumn<QString>("pid");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usb camera") << "046d"
                                    << "0825"
                                    << "046d0825";
        QTest::newRow("upper case kept") << "DE00"
                                         << "0A0B"
                                         << "DE000A0B";
        // An empty vid means that no identifier files are written, as on a bus other than USB.
        QTest::newRow("not usb") << QString() << QString() << QString();
        // An identifier of three digits makes the whole result empty, although the other one is
        // good.
        QTest::newRow("damaged id") << "46d"
                                    << "0825" << QString();
    }

    void usbIdsFromSysfs()
    {
        QFETCH(QString, vid);
        QFETCH(QString, pid);
        QFETCH(QString, expected);
        QTemporaryDir sys;
        const QString usb = sys.filePath("devices/pci0000:00/usb1/1-2");
        // As in sysfs, the identifier files lie in the folder of the USB device, while the video
        // node belongs to an interface one level below it.
        const QString iface = usb + "/1-2:1.0";
        QVERIFY(QDir().mkpath(iface + "/video4linux/video0"));
        if (!vid.isEmpty()) {
            // The newline at the end is there as in real sysfs files and must not get into the
            // result.
            writeFile(usb + "/idVendor", vid.toLatin1() + "\n");
            writeFile(usb + "/idProduct", pid.toLatin1() + "\n");
        }
        QVERIFY(QDir().mkpath(sys.filePath("class/video4linux/video0")));
        QVERIFY(QFile::link(iface, sys.filePath("class/video4linux/video0/device")));
        // The path given is a symbolic link. It has to be resolved before going up, since the
        // folders above the link itself, under class, hold no identifiers.
        QCOMPARE(usbIdsAbove(sys.filePath("class/video4linux/video0/device")), expected);
    }
};

CALMERIX_TEST_MAIN(TestCameraList, QCoreApplication)
#include "tst_camera_list.moc"
