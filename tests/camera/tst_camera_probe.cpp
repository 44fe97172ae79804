// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery and the mode probe with real child processes: a script that
// prints its modes in pieces, and the companion tool on virtual cameras.

#include "app/globals.h"
#include "app/log.h"
#include "camera/camparams.h"
#include "support/test_main.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

// Checks how CamParams finds cameras, sorts them into main, assist and generic ones, and reads
// their modes from a child process's output. The cameras are groups in one INI file in a temporary
// directory; rewriting that file stands for plugging and unplugging. The probe is asynchronous:
// getResolutionCount starts the process found in the global poc, its output fills one of two pairs
// of lists, and a signal carries the mode count. Tests that read such results therefore wait for
// the process first. The device table, myDevCount and Camdevice, is global as well and is reset by
// init.
class TestCameraProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void probeTargets_data();
    void probeTargets();
    void probeWithoutModes_data();
    void probeWithoutModes();
    void companionTool();
    void discovery();
    void plugAndUnplug();

private:
    QString script(const QString& name, const QByteArray& body);
    void writeCameras(const QByteArray& groups);
    bool waitForProbeEnd();

    QTemporaryDir dir;
};

namespace {

// Device indexes in these tests follow the order in which the groups are joined, counted from 0,
// so the order passed to writeCameras matters.
const QByteArray kMainGroup = "[main]\nname=Demo main\nvid=DE00\npid=0001\nsource=pic.png\n"
                              "modes=3264x2448@15, 1920x1080@30, 1280x720@30, 640x480@30\n";
const QByteArray kAssistGroup =
    "[assist]\nname=Demo assist\nvid=DE00\npid=0002\nsource=pic.png\nmodes=640x480@30\n";
// In discovery this vid and pid pair matches no listed model, which makes the camera a generic
// one.
const QByteArray kOtherGroup =
    "[other]\nname=Some webcam\nvid=046D\npid=0825\nsource=pic.png\nmodes=640x480@30\n";

} // namespace

void TestCameraProbe::initTestCase()
{
    QVERIFY(dir.isValid());
    QImage picture(32, 24, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    QVERIFY(picture.save(dir.filePath("pic.png")));
    // Set once for the whole run; the file itself appears with the first writeCameras call, and
    // later calls change its content under the same path.
    qputenv("CALMERIX_VIRTUAL_CAMERAS", dir.filePath("cameras.ini").toUtf8());
}

void TestCameraProbe::init()
{
    // Qt Test calls this before each test function and data row. Indexes 3 and 5 differ from their
    // slots 0 and 1, so code that confuses a device index with its slot fails.
    myDevCount = 2;
    Camdevice[0] = 3;
    Camdevice[1] = 5;
}

QString TestCameraProbe::script(const QString& name, const QByteArray& body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return QString();
    }
    file.write("#!/bin/sh\n" + body);
    // Close before the script is run: buffered text must reach the disk, and Linux refuses to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

void TestCameraProbe::writeCameras(const QByteArray& groups)
{
    QFile file(dir.filePath("cameras.ini"));
    // A failed QVERIFY returns from this helper but not from the calling test, which runs on
    // although already marked as failed.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(groups);
}

bool TestCameraProbe::waitForProbeEnd()
{
    if (!poc) {
        return false;
    }
    // A QPointer turns null if the process object is deleted while the event loop runs below.
    QPointer<QProcess> probe = poc;
    // A process that has already ended will not emit finished again, so waiting for the signal
    // would use up the 15 seconds and report failure.
    if (probe->state() != QProcess::NotRunning) {
        QSignalSpy finished(probe.data(), QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished));
        if (!finished.wait(15000)) {
            return false;
        }
    }
    QCoreApplication::processEvents();
    return true;
}

void TestCameraProbe::probeTargets_data()
{
    QTest::addColumn<int>("cameraIndex");
    QTest::addColumn<bool>("changeDeviceMode");
    QTest::addColumn<bool>("mainTarget");
    QTest::newRow("main camera") << 3 << false << true;
    QTest::newRow("assist camera") << 5 << false << false;
    QTest::newRow("assist camera chosen as main device") << 5 << true << true;
}

// The modes arrive in pieces cut inside a line; every mode is read, and the
// result is announced once.
void TestCameraProbe::probeTargets()
{
    QFETCH(int, cameraIndex);
    QFETCH(bool, changeDeviceMode);
    QFETCH(bool, mainTarget);
    // Wrong arguments end the script with code 3 and no modes. The pauses split "1280x720" into
    // "1280x7" and "20", and the last line has no newline, so a reader must join pieces and also
    // take an unterminated rest.
    const QString tool =
        script("chunks.sh", "[ \"$1 $2 $3 $4\" = \"-f avfoundation -i " + QByteArray::number(cameraIndex) +
                                "\" ] || exit 3\n"
                                "printf '[dev] Supported modes:\\n[dev]   640x480@[30.000000 "
                                "30.000000]fps\\n[dev]   1280x7'\n"
                                "sleep 0.3\n"
                                "printf '20@[7.500000 15.000000]fps\\n'\n"
                                "sleep 0.3\n"
                                "printf '[dev]   1920x1080@[30.000000 30.000000]fps'\n");
    CamParams params;
    params.setProbeTool(tool);
    params.setChangeDeviceMode(changeDeviceMode);
    // Marks the list that the probe must leave alone, so that a result written to the wrong target
    // shows up.
    if (mainTarget) {
        params.probeResList2 = QStringList{"untouched"};
    } else {
        params.probeResList = QStringList{"untouched"};
    }
    QSignalSpy mainDone(&params, &CamParams::getResCountFinish);
    QSignalSpy assistDone(&params, &CamParams::getResCountFinish2);
    // The call returns before the new modes arrive. The expected value is the old length of
    // probeResList: 0 when it is empty, 1 when it holds the "untouched" marker.
    QCOMPARE(params.getResolutionCount(cameraIndex), mainTarget ? 0 : 1);
    QVERIFY(waitForProbeEnd());

    QCOMPARE(params.probeId, cameraIndex == 3 ? 0 : 1);
    const QStringList want{"640x480", "1280x720", "1920x1080"};
    QCOMPARE(mainTarget ? params.probeResList : params.probeResList2, want);
    // The rate is the lower bound cut to a whole number: 7.500000 to 15.000000 gives "7".
    QCOMPARE(mainTarget ? params.probeFpsList : params.probeFpsList2, (QStringList{"30", "7", "30"}));
    QCOMPARE(mainTarget ? params.probeResList2 : params.probeResList, QStringList{"untouched"});
    QSignalSpy& done = mainTarget ? mainDone : assistDone;
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 3);
    QCOMPARE((mainTarget ? assistDone : mainDone).count(), 0);

    int w = 0, h = 0, fps = 0;
    QCOMPARE(params.getResolution(1, w, h, fps), 0);
    QCOMPARE(QString("%1x%2@%3").arg(w).arg(h).arg(fps), QString("1280x720@7"));
    // Three modes have indexes 0 to 2, so 3 is the first one out of range.
    QCOMPARE(params.getResolution(3, w, h, fps), -1);
    // The next probe returns at once with the previous result's count.
    if (mainTarget) {
        QCOMPARE(params.getResolutionCount(cameraIndex), 3);
        QVERIFY(waitForProbeEnd());
    }
}

void TestCameraProbe::probeWithoutModes_data()
{
    QTest::addColumn<QString>("tool");
    QTest::newRow("no fps line") << "noModes";
    QTest::newRow("tool missing") << "missing";
}

void TestCameraProbe::probeWithoutModes()
{
    QFETCH(QString, tool);
    const QString program =
        tool == "missing" ? dir.filePath("no-such-tool")
                          : script("nomodes.sh", "echo 'Input #0, avfoundation'\necho '0: I/O error' >&2\n");
    CamParams params;
    params.setProbeTool(program);
    params.probeResList = QStringList{"1920x1080"};
    params.probeFpsList = QStringList{"30"};
    QSignalSpy done(&params, &CamParams::getResCountFinish);
    params.getResolutionCount(3);
    if (tool == "missing") {
        // QProcess does not emit finished when a program fails to start, so waitForProbeEnd could
        // time out here; the state is polled instead.
        QTRY_COMPARE(poc->state(), QProcess::NotRunning);
        QTest::qWait(100);
        QFile log(logFilePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains(("probe tool " + program + " could not be started: ").toUtf8()));
    } else {
        QVERIFY(waitForProbeEnd());
    }
    QCOMPARE(done.count(), 0);
    // A tool that ran without listing modes empties the old list, while one that could not start
    // leaves it as it was.
    QCOMPARE(params.probeResList, tool == "missing" ? QStringList{"1920x1080"} : QStringList{});
}

// The companion tool answers for a virtual camera as the probe expects.
void TestCameraProbe::companionTool()
{
    writeCameras(kOtherGroup + kMainGroup);
    myDevCount = 1;
    // The main group comes second in the file, hence device index 1, placed in slot 0.
    Camdevice[0] = 1;
    CamParams params;
    params.setProbeTool(builtBinDir() + "/calmerix-avtool");
    QSignalSpy done(&params, &CamParams::getResCountFinish);
    params.getResolutionCount(1);
    QVERIFY(waitForProbeEnd());
    QCOMPARE(done.count(), 1);
    QCOMPARE(params.probeResList, (QStringList{"3264x2448", "1920x1080", "1280x720", "640x480"}));
    QCOMPARE(params.probeFpsList, (QStringList{"15", "30", "30", "30"}));
}

void TestCameraProbe::discovery()
{
    writeCameras(kAssistGroup + kOtherGroup + kMainGroup);
    CamParams params;
    // Flags of an earlier model: a rebuild may bring another model, so none stays.
    is1600wTo2100w = true;
    is500wTo800w = true;
    // The camera of another model is offered after the listed ones.
    QCOMPARE(params.getCameraCount(), 3);
    QCOMPARE(myDevCount, 3);
    // File order is assist 0, other 1, main 2; the table is sorted to main, assist, generic, which
    // gives 2, 0, 1.
    QCOMPARE(Camdevice[0], 2);
    QCOMPARE(Camdevice[1], 0);
    QCOMPARE(Camdevice[2], 1);
    QCOMPARE(CamdeviceName, (QStringList{"Demo main", "Demo assist", "Some webcam"}));
    QCOMPARE(params.getCameraName(0), QString("Demo main"));
    QCOMPARE(params.geCameraID(1), 0);
    QVERIFY(!params.isGenericCamera(0));
    QVERIFY(!params.isGenericCamera(1));
    QVERIFY(params.isGenericCamera(2));
    QVERIFY(is800wTo1300w);
    QVERIFY(!is500wTo800w);
    QVERIFY(!is1600wTo2100w);
    QCOMPARE(params.checkCameraCount(), 3);

    // Without a listed model the other camera is the main one, with none of
    // the model's interpolated sizes.
    writeCameras(kAssistGroup + kOtherGroup);
    QCOMPARE(params.getCameraCount(), 2);
    // Now the file holds assist 0 and other 1, and the generic camera moves ahead of the assist
    // one.
    QCOMPARE(Camdevice[0], 1);
    QCOMPARE(Camdevice[1], 0);
    QVERIFY(params.isGenericCamera(0));
    QVERIFY(!is800wTo1300w);
}

// Counting follows the INI file: a group removed is a camera unplugged.
void TestCameraProbe::plugAndUnplug()
{
    CamParams params;
    writeCameras(kMainGroup + kAssistGroup);
    QCOMPARE(params.checkCameraCount(), 2);
    const int devices = myDevCount;
    writeCameras(kMainGroup);
    QCOMPARE(params.checkCameraCount(), 1);
    writeCameras(kAssistGroup + kOtherGroup);
    QCOMPARE(params.checkCameraCount(), 2); // the other camera serves as the main one
    writeCameras(kAssistGroup);
    QCOMPARE(params.checkCameraCount(), 0); // an assist camera alone is no camera
    // QByteArray::replace edits in place, so it works on a copy of the constant; the new header
    // makes a separate group of the same model.
    writeCameras(kMainGroup + QByteArray(kMainGroup).replace("[main]", "[second]") + kAssistGroup +
                 QByteArray(kAssistGroup).replace("[assist]", "[assist2]"));
    QCOMPARE(params.checkCameraCount(), 4); // the second main camera is offered too
    // The counts above went 2, 1, 2, 0, 4, yet myDevCount still has the value read after the first
    // of them.
    QCOMPARE(myDevCount, devices);          // counting touches no state
}

CALMERIX_TEST_MAIN(TestCameraProbe, QCoreApplication)
#include "tst_camera_probe.moc"
