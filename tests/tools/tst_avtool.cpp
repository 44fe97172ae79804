// SPDX-License-Identifier: GPL-3.0-or-later
#include "device_index.h"
#include "platform/audio_inputs.h"
#include "platform/camera_list.h"
#include "record/movie_probe.h"
#include "support/test_main.h"

#include <QProcess>
#include <QRegularExpression>

// The companion tool run as the application runs it: a child process with
// merged output channels, its answers read back the way the application
// reads them.

namespace {

// Starts the command-line tool with real arguments and checks its exit code, its text and the
// movies it records. Most tests go through runTool, which feeds standard input, closes it and
// collects one Run; tests that need the tool alive meanwhile drive a QProcess themselves.
// parseProbe and screenIndex turn the text into values to compare. Test process and tool find
// their cameras through the same inherited environment variable, so indices computed here hold for
// the child, and a test that changes the variable has to put it back.
QString tool()
{
    return builtBinDir() + QStringLiteral("/calmerix-avtool");
}

QString demoCameras()
{
    return builtBinDir() + QStringLiteral("/demo/cameras.ini");
}

// The result of one finished run. The exit code stays -1 when the tool did not start, ran too long
// or crashed, so a test for a reported error asks for a code above 0 and does not mistake a crash
// for a refusal.
struct Run
{
    int exitCode = -1;
    QByteArray output;
};

Run runTool(const QStringList& args, const QByteArray& input = QByteArray())
{
    Run run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool(), args, QIODevice::ReadWrite);
    if (!process.waitForStarted(10000)) {
        return run;
    }
    if (!input.isEmpty()) {
        process.write(input);
    }
    // Closing the channel gives the tool end of input after the bytes written above. With an empty
    // input that is the only signal it gets, and a run that waits for a key could otherwise last
    // until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        // After the kill this second wait reaps the child, so that process is not destroyed while
        // it still runs.
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

// The application's reading of a probe: every line with "fps", the size
// between the first "]" and the last "@", the lowest rate's whole part.
void parseProbe(const QByteArray& output, QStringList* sizes, QStringList* rates)
{
    const QString text = QString::fromUtf8(output);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("fps"))) {
            continue;
        }
        // The first bracket closes the log prefix, which has an @ of its own, hence the last @ for
        // the size. In "[x @ 1] 640x480@[30.000 30.000]fps" the bracket is at 6 and the @ at 15,
        // which leaves "640x480" after trimming.
        const int close = line.indexOf(QLatin1Char(']'));
        const int at = line.lastIndexOf(QLatin1Char('@'));
        const QString size = line.mid(close + 1, at - close - 1).trimmed();
        // A size already listed is skipped together with its rate, so the first line for a size
        // decides. The comparison is by substring: a size that is part of a longer one already in
        // the list counts as listed too.
        if (std::any_of(sizes->begin(), sizes->end(), [&](const QString& s) { return s.contains(size); })) {
            continue;
        }
        sizes->append(size);
        const int open = line.lastIndexOf(QLatin1Char('['));
        const int end = line.lastIndexOf(QLatin1Char(']'));
        const QString range = line.mid(open + 1, end - open - 1);
        // From "30.000 30.000" this takes "30.000", and the part before the dot, "30", is stored.
        // An empty range adds no rate although its size is already in the list, so the two lists
        // can differ in length.
        const QString low = range.split(QLatin1Char(' ')).value(0);
        if (!low.isEmpty()) {
            rates->append(low.split(QLatin1Char('.')).value(0));
        }
    }
}

// The application's reading of the device listing: the first line with
// "screen" ends in the screen's index between brackets.
QString screenIndex(const QByteArray& output)
{
    for (const QString& line : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("screen"))) {
            // The last pair of brackets is read, so a log prefix in brackets does no harm: "[x @
            // 1] [2] Capture screen 0" gives "2".
            const int open = line.lastIndexOf(QLatin1Char('['));
            const int close = line.lastIndexOf(QLatin1Char(']'));
            return line.mid(open + 1, close - open - 1).trimmed();
        }
    }
    return QString();
}

} // namespace

class TestAvtool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(tool()), qPrintable(tool()));
        QVERIFY2(QFile::exists(demoCameras()), qPrintable(demoCameras()));
        // Qt Test calls initTestCase before it asks for any data rows, so the rows that count
        // cameras already see the demo cameras. Child processes inherit the variable.
        qputenv("CALMERIX_VIRTUAL_CAMERAS", demoCameras().toUtf8());
    }

    void probe_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("sizes");
        QTest::addColumn<QStringList>("rates");
        // The two lists run in parallel: 3264x2448 goes with 15, the other three sizes with 30.
        // The order counts as well, since probe() compares whole lists.
        const QStringList mainSizes = {"3264x2448", "1920x1080", "1280x720", "640x480"};
        const QStringList mainRates = {"15", "30", "30", "30"};
        QTest::newRow("main camera, avfoundation") << "avfoundation"
                                                   << "DE000001" << mainSizes << mainRates;
        QTest::newRow("main camera, video4linux2") << "video4linux2"
                                                   << "DE000001" << mainSizes << mainRates;
        QTest::newRow("assist camera") << "avfoundation"
                                       << "DE000002" << QStringList{"640x480"} << QStringList{"30"};
    }

    void probe()
    {
        QFETCH(QString, format);
        QFETCH(QString, device);
        QFETCH(QStringList, sizes);
        QFETCH(QStringList, rates);
        // The index is looked up by device name because an attached real camera may shift the demo
        // cameras' positions.
        const int index = indexOfDevice(device);
        QVERIFY(index >= 0);
        const Run run = runTool({"-f", format, "-i", QString::number(index)});
        QCOMPARE(run.exitCode, 0);
        QStringList gotSizes;
        QStringList gotRates;
        parseProbe(run.output, &gotSizes, &gotRates);
        QCOMPARE(gotSizes, sizes);
        QCOMPARE(gotRates, rates);
        QVERIFY(run.output.contains("[" + format.toUtf8() + " @ "));
    }

    void probeInvalid_data()
    {
        QTest::addColumn<QString>("index");
        // Indices start at 0, so the count is the first one that names no camera. The listing
        // gives this same number to the screen, which must not answer a probe either.
        QTest::newRow("past the end") << QString::number(platformCameras().size());
        QTest::newRow("far past the end") << "99";
        QTest::newRow("negative") << "-1";
        QTest::newRow("not a number") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("screen and audio pair") << "1:0";
    }

    // An index that names no camera gives an error and no mode line.
    void probeInvalid()
    {
        QFETCH(QString, index);
        const Run run = runTool({"-f", "avfoundation", "-i", index});
        QVERIFY(run.exitCode > 0);
        QVERIFY2(run.output.contains("error"), run.output.constData());
        QVERIFY(!run.output.contains("fps"));
    }

    void listing_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("ended by q") << QByteArray("q");
        // runTool writes nothing for an empty array and just closes the channel, so this row tests
        // the end of input alone.
        QTest::newRow("ended by end of input") << QByteArray();
        QTest::newRow("other keys first") << QByteArray("x\nq");
    }

    // The cameras in camera-index order, then the screen, whose index the
    // application reads from the first line with "screen".
    void listing()
    {
        QFETCH(QByteArray, input);
        const QList<PlatformCamera> cameras = platformCameras();
        const Run run = runTool({"-f", "avfoundation", "-list_devices", "true", "-i", "0"}, input);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(screenIndex(run.output), QString::number(cameras.size()));
        const QString text = QString::fromUtf8(run.output);
        int at = 0;
        for (int i = 0; i < cameras.size(); ++i) {
            // Each search starts where the previous camera was found, so a camera listed out of
            // index order is not found and fails the check below.
            const int line = text.indexOf(QStringLiteral("[%1] %2\n").arg(i).arg(cameras[i].description), at);
            QVERIFY2(line >= 0, qPrintable(text));
            at = line;
        }
        QVERIFY(text.indexOf(QLatin1String("Capture screen 0"), at) > at);
        QVERIFY(text.contains(QLatin1String("audio devices:")));
    }

    // The application reads the listing, then ends the tool with "q".
    void listingWaitsForQ()
    {
        // runTool would close standard input and thereby end the listing, so the process is driven
        // by hand and its channel stays open.
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool(), {"-f", "avfoundation", "-list_devices", "true", "-i", "0"},
                      QIODevice::ReadWrite);
        QVERIFY(process.waitForStarted(10000));
        QByteArray output;
        // Output can arrive in pieces, so it is gathered until the last expected heading. The loop
        // also ends when nothing comes for 10 seconds or the tool exits, and the checks below then
        // decide.
        while (!output.contains("audio devices:") && process.waitForReadyRead(10000)) {
            output += process.readAll();
        }
        QVERIFY(output.contains("Capture screen 0"));
        // waitForFinished returns false both on a timeout and for a process that has already
        // ended, so the state check on the next line is needed to show that the tool still waits.
        QVERIFY(!process.waitForFinished(300));
        QCOMPARE(process.state(), QProcess::Running);
        process.write("q");
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }

    // A camera whose name says "screen" must not be taken for the screen.
    void cameraNamedScreen()
    {
        QTemporaryDir dir;
        QFile::copy(builtBinDir() + "/demo/assist.mkv", dir.filePath("assist.mkv"));
        QFile ini(dir.filePath("cameras.ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The name holds both "screen" in lower case and a bracketed number. If its line were
        // taken for the screen's, screenIndex could answer 7 instead of the camera count.
        ini.write(
            "[cam]\nname=Touchscreen camera [7]\nvid=DE00\npid=0002\nsource=assist.mkv\nmodes=640x480@30\n");
        ini.close();
        qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.fileName().toUtf8());
        // Counted while the variable still names the temporary ini, so that it matches what the
        // tool sees.
        const int count = platformCameras().size();
        const Run run = runTool({"-f", "avfoundation", "-list_devices", "true", "-i", "0"}, "q");
        // Restored before the first comparison, because a failing QCOMPARE returns at once and
        // would leave later tests with this camera.
        qputenv("CALMERIX_VIRTUAL_CAMERAS", demoCameras().toUtf8());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(screenIndex(run.output), QString::number(count));
    }

    void recordingRefused_data()
    {
        QTest::addColumn<QString>("devices");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("wayland");
        QTest::addColumn<QByteArray>("reason");
        // The screen's index follows the last camera, so it equals the camera count. In the same
        // way the count of audio inputs is the first index without a microphone.
        const QString screen = QString::number(platformCameras().size());
        const QString noAudio = QString::number(audioInputs().size());
        const QStringList rate = {"-r", "30"};
        QTest::newRow("a camera's index")
            << "0" << rate << QByteArray(":0") << QByteArray() << QByteArray("no screen device \"0\"");
        QTest::newRow("no such microphone") << screen + ":" + noAudio << rate << QByteArray(":0")
                                            << QByteArray() << QByteArray("no audio device");
        QTest::newRow("microphone not a number")
            << screen + ":x" << rate << QByteArray(":0") << QByteArray() << QByteArray("no audio device");
        QTest::newRow("unknown option") << screen << QStringList{"-y", "1"} << QByteArray(":0")
                                        << QByteArray() << QByteArray("unknown recording option \"-y\"");
        QTest::newRow("option without value") << screen << QStringList{"-r"} << QByteArray(":0")
                                              << QByteArray() << QByteArray("without a value");
        // An empty array leaves DISPLAY present but empty, and the tool is expected to report that
        // as not set. The next row differs only in naming a Wayland display, which has to change
        // the reason given.
        QTest::newRow("no display") << screen << rate << QByteArray() << QByteArray()
                                    << QByteArray("DISPLAY is not set");
        QTest::newRow("Wayland without X11") << screen << rate << QByteArray() << QByteArray("wayland-0")
                                             << QByteArray("a Wayland session without X11");
    }

    // A recording the tool cannot make says why in a line with "error" and
    // leaves no file.
    void recordingRefused()
    {
        QFETCH(QString, devices);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, reason);
        QTemporaryDir dir;
        const QString out = dir.filePath("out.mov");
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        qputenv("DISPLAY", display);
        qputenv("WAYLAND_DISPLAY", wayland);
        const Run run =
            runTool(QStringList{"-f", "avfoundation", "-i", devices} + options + QStringList{out}, "q");
        // The environment is put back before any check can return early. A DISPLAY that was unset
        // comes back empty, which the test for an empty value in recordingFinishes treats alike.
        qputenv("DISPLAY", savedDisplay);
        qunsetenv("WAYLAND_DISPLAY");
        QVERIFY(run.exitCode > 0);
        QVERIFY2(run.output.contains("error: ") && run.output.contains(reason), run.output.constData());
        QVERIFY(!QFileInfo::exists(out));
    }

    void recordingFinishes_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("q on standard input") << "q";
        QTest::newRow("end of standard input") << "eof";
        QTest::newRow("the tool killed") << "kill";
    }

    // However the tool's run ends, ffmpeg finishes a playable file, and an
    // existing file is never replaced.
    void recordingFinishes()
    {
        QFETCH(QString, ending);
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs the X server that scripts/test provides");
        }
        QTemporaryDir dir;
        // The space and the colon in the name check that the path reaches the finished file
        // unchanged.
        const QString out = dir.filePath("screen: 1.mp4");
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(
            tool(), {"-f", "avfoundation", "-i", QString::number(platformCameras().size()), "-r", "30", out},
            QIODevice::ReadWrite);
        QVERIFY(process.waitForStarted(10000));
        // A file with bytes in it shows that recording has begun; only then do the two seconds of
        // material start to count. The duration check further down asks for just over 0.5 s, which
        // leaves room for a slow start.
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 10000));
        QTest::qWait(2000);
        if (ending == "q") {
            process.write("q");
        } else if (ending == "eof") {
            process.closeWriteChannel();
        } else {
            process.kill();
        }
        QVERIFY(process.waitForFinished(15000));
        // A killed tool has no exit code of its own to judge, so only the two orderly endings are
        // checked for code 0 and clean output.
        if (ending != "kill") {
            QCOMPARE(process.exitCode(), 0);
            QVERIFY2(!process.readAll().contains("error"), "no error on a good run");
        }
        // After a kill the movie may be completed when the tool itself is already gone, so the
        // file is polled for up to 15 seconds rather than tested once.
        QVERIFY(QTest::qWaitFor([&] { return recordtest::playsThrough(out); }, 15000));
        const double duration = recordtest::probeMovie(out).duration;
        QVERIFY2(duration > 0.5, qPrintable(QString("%1 s long").arg(duration)));

        // The second run names the same path and must fail, and the first movie must still play
        // afterwards.
        const Run again = runTool(
            {"-f", "avfoundation", "-i", QString::number(platformCameras().size()), "-r", "30", out}, "q");
        QVERIFY(again.exitCode > 0);
        QVERIFY2(again.output.contains("error"), again.output.constData());
        QVERIFY(recordtest::playsThrough(out));
    }

    void unknownArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("none") << QStringList();
        QTest::newRow("unknown option") << QStringList{"-x"};
        QTest::newRow("listing without index") << QStringList{"-f", "avfoundation", "-list_devices", "true"};
        QTest::newRow("probe without -f") << QStringList{"-i", "0"};
    }

    void unknownArguments()
    {
        QFETCH(QStringList, args);
        const Run run = runTool(args);
        QVERIFY(run.exitCode > 0);
        QVERIFY2(run.output.contains("error"), run.output.constData());
        QVERIFY2(run.output.contains("--help"), run.output.constData());
    }

    // The demo camera carries a supported main model's ids, but only a real
    // camera counts: otherwise the demo could never stand in.
    void virtualCameraIsNoSupportedCamera()
    {
        const QList<PlatformCamera> cameras = platformCameras();
        for (const PlatformCamera& camera : cameras) {
            if (!camera.isVirtual) {
                // With a real camera attached the answer would depend on its model, so the test
                // steps aside.
                QSKIP("a real camera is attached");
            }
        }
        QVERIFY(!cameras.isEmpty());
        // The code must be exactly 1, the answer "no"; a tool that failed to run would give -1.
        QCOMPARE(runTool({"--has-supported-camera"}).exitCode, 1);
    }

    void helpAndVersion_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("pattern");
        // The dot matches newlines here, so the options may stand on different lines of the help
        // but must appear in this order.
        const QString usage = "^Usage: calmerix-avtool .*-list_devices.*--has-supported-camera.*--version";
        QTest::newRow("--help") << QStringList{"--help"} << usage;
        QTest::newRow("-h") << QStringList{"-h"} << usage;
        // Without multiline mode the anchors bind to the whole merged output, so a warning printed
        // before or after the version fails the row.
        QTest::newRow("--version") << QStringList{"--version"} << "^calmerix-avtool \\d+\\.\\d+\\.\\d+\n$";
    }

    void helpAndVersion()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, pattern);
        const Run run = runTool(args);
        QCOMPARE(run.exitCode, 0);
        const QRegularExpression expected(pattern, QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expected.match(QString::fromUtf8(run.output)).hasMatch(), run.output.constData());
    }
};

// A core application is enough, as the tests open no window. The macro sets the private home
// first, and the tools started later inherit it.
CALMERIX_TEST_MAIN(TestAvtool, QCoreApplication)
#include "tst_avtool.moc"
