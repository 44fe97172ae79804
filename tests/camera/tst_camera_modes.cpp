// SPDX-License-Identifier: GPL-3.0-or-later
// Probe parsing, the model table, device discovery, the resolution list and
// the open size, and the frame rotations: the camera side's pure parts.

#include "app/globals.h"
#include "app/log.h"
#include "camera/camparams.h"
#include "camera/ivideotread.h"
#include "camera/model_table.h"
#include "camera/probe_parser.h"
#include "camera/resolution_choice.h"
#include "platform/camera_list.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cstring>
#include <vector>

// QFETCH and addColumn carry values through QVariant, which needs these list types declared as
// metatypes.
Q_DECLARE_METATYPE(QList<ProbeMode>)
Q_DECLARE_METATYPE(QList<PlatformCamera>)

namespace {

// All model flags by name, for setModelFlags to walk. A flag missing here would keep its value
// from one test row to the next.
const char* const kAllFlags[] = {"is500wTo800w",   "is800wTo1000w",  "is800wTo1200w",  "is800wTo1300w",
                                 "is1100wTo1300w", "is1100wTo1400w", "is1100wTo1500w", "is1100wTo1600w",
                                 "is1100wTo1800w", "is1300wTo1600w", "is1300wTo1800w", "is1300wTo2200w",
                                 "is1600wTo1800w", "is1600wTo2000w", "is1600wTo2100w"};

// Exactly the named model flags set; no selection flag.
void setModelFlags(const QStringList& names)
{
    // The flags are globals, so each one is written, also those not named. The pointer is used
    // unchecked, so every name in kAllFlags must be known to insertFlagByName.
    for (const char* name : kAllFlags) {
        *insertFlagByName(name) = names.contains(name);
    }
    // is800wTo1000w is absent here because it is a model flag as well: the loop above has already
    // set or cleared it.
    isPhoto500wTo800w = isPhoto800wTo1200w = isPhoto800wTo1300w = false;
}

// The selection flags that are set, by name.
QStringList selectionFlags()
{
    // The names come out in this fixed order, and the tests compare whole lists, so expected lists
    // must keep the same order.
    QStringList set;
    if (isPhoto500wTo800w) {
        set << "isPhoto500wTo800w";
    }
    if (isPhoto800wTo1200w) {
        set << "isPhoto800wTo1200w";
    }
    if (isPhoto800wTo1300w) {
        set << "isPhoto800wTo1300w";
    }
    // This flag counts twice: as a model flag it is an input of the plan, and here it is read back
    // as a selection.
    if (is800wTo1000w) {
        set << "is800wTo1000w";
    }
    return set;
}

// "WxH@fps, ..." as probe modes.
QList<ProbeMode> modes(const QString& text)
{
    // "1280x720@25, 640x480@30" gives two modes in text order. Trimming drops the blank after the
    // comma, and an item without "@" gets rate 0, because value(1) is then an empty string.
    QList<ProbeMode> list;
    for (const QString& item : text.split(',', Qt::SkipEmptyParts)) {
        const QStringList sizeRate = item.trimmed().split('@');
        ProbeMode m;
        splitResolution(sizeRate[0], m.width, m.height);
        m.fps = sizeRate.value(1).toInt();
        list << m;
    }
    return list;
}

// Three cases in one text: a plain mode, a size listed twice with different rates, and a range
// with a fraction. The banner and the error line around them must yield nothing.
const char* const kProbeOutput = "Input #0, avfoundation, from '0':\n"
                                 "[avfoundation @ 0x7fa1] Supported modes:\n"
                                 "[avfoundation @ 0x7fa1]   640x480@[30.000000 30.000000]fps\n"
                                 "[avfoundation @ 0x7fa1]   1280x720@[5.000000 5.000000]fps\n"
                                 "[avfoundation @ 0x7fa1]   1280x720@[30.000000 30.000000]fps\n"
                                 "[avfoundation @ 0x7fa1]   3264x2448@[7.500000 15.000000]fps\n"
                                 "0: Input/output error\n";

// The rows of the scan test end their device names in four vendor and four product digits, as in
// "/dev/video2:CA1E0101", and that tail is what ties a camera to a model.
PlatformCamera camera(const QString& description, const QString& deviceName)
{
    PlatformCamera c;
    c.description = description;
    c.deviceName = deviceName;
    return c;
}

// Reference turn by the pixel mapping, pixel by pixel.
std::vector<unsigned char> referenceTurn(const std::vector<unsigned char>& src, int w, int h, int angle)
{
    std::vector<unsigned char> dst(src.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // dw is the width of the turned image, which is h for a quarter turn. In a 3x2 image
            // the pixel (0,0) turned by 90 goes to dx 1, dy 0 with dw 2, so to byte 3.
            int dx = x, dy = y, dw = w;
            if (angle == 90) {
                dx = h - 1 - y, dy = x, dw = h;
            } else if (angle == 180) {
                dx = w - 1 - x, dy = h - 1 - y;
            } else if (angle == 270) {
                dx = y, dy = w - 1 - x, dw = h;
            }
            for (int c = 0; c < 3; ++c) {
                dst[(size_t(dy) * dw + dx) * 3 + c] = src[(size_t(y) * w + x) * 3 + c];
            }
        }
    }
    return dst;
}

} // namespace

// A slot named with _data fills the rows for the slot of the same name, which Qt Test then runs
// once per row. The model flags and the user's model file are shared between the slots, so each
// test sets the flags it needs and removes the file it wrote. A failed check returns from the slot
// at once, which makes the place of the clean-up matter.
class TestCameraModes : public QObject
{
    Q_OBJECT

private slots:
    void probeOutput_data();
    void probeOutput();
    void probeOutputSplitAnywhere();

    void builtInModelTable();
    void userModelRows();
    void userModelProblemsInOneLine_data();
    void userModelProblemsInOneLine();

    void scanDevices_data();
    void scanDevices();
    void cameraIdBounds();

    void resolutionList_data();
    void resolutionList();
    void openSizeForChoice_data();
    void openSizeForChoice();
    void interpolatedEntries_data();
    void interpolatedEntries();
    void assistMode_data();
    void assistMode();

    void rotations_data();
    void rotations();
    void rotationGuards();
};

void TestCameraModes::probeOutput_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("sizes");
    QTest::addColumn<QStringList>("rates");

    // 1280x720 stands twice in the text and keeps the 5 of its first line. The range 7.5 to 15
    // gives 7: the first number, cut to a whole one.
    QTest::newRow("tool output") << kProbeOutput << QStringList{"640x480", "1280x720", "3264x2448"}
                                 << QStringList{"30", "5", "7"};
    QTest::newRow("first line of a size wins")
        << "[x] 1920x1080@[30.000000 30.000000]fps\n[x] 1920x1080@[5.000000 5.000000]fps\n"
        << QStringList{"1920x1080"} << QStringList{"30"};
    // The size line lacks the closing "fps" and is passed over, so both lists stay empty.
    QTest::newRow("no fps line") << "Input #0\n[x] 1920x1080@[30 30]\nerror\n"
                                 << QStringList{} << QStringList{};
    // The end of the text ends a line too; a parser that waited for the line feed would lose
    // 1280x720.
    QTest::newRow("last line without line feed")
        << "[x] 640x480@[30 30]fps\n[x] 1280x720@[10 10]fps" << QStringList{"640x480", "1280x720"}
        << QStringList{"30", "10"};
    QTest::newRow("carriage returns") << "[x] 640x480@[30.0 30.0]fps\r\n"
                                      << QStringList{"640x480"} << QStringList{"30"};
}

void TestCameraModes::probeOutput()
{
    QFETCH(QStringList, sizes);
    QFETCH(QStringList, rates);
    QFETCH(QString, output);
    // The lists start with old content to show that parsing replaces it instead of appending.
    QStringList res{"stale"}, fps{"stale"};
    parseProbeOutput(output, res, fps);
    QCOMPARE(res, sizes);
    QCOMPARE(fps, rates);
}

// A pipe may cut the output anywhere, even inside a line or a character.
void TestCameraModes::probeOutputSplitAnywhere()
{
    // The added line brings a fourth size and a character of two bytes, so that some cuts fall
    // between those two bytes.
    const QByteArray whole = QByteArray(kProbeOutput) + "[x] 1600x1200@[15 15]fps \xc3\xa9\n";
    QStringList wantRes, wantFps;
    parseProbeOutput(QString::fromUtf8(whole), wantRes, wantFps);
    QCOMPARE(wantRes.size(), 4);
    // Two cuts make three chunks, and a chunk may be empty, as the first one is for a = 0. The
    // second cut moves by 7 to keep the number of runs down, while the first visits every byte.
    for (int a = 0; a <= whole.size(); ++a) {
        for (int b = a; b <= whole.size(); b += 7) {
            ProbeOutput out;
            out.append(whole.left(a));
            out.append(whole.mid(a, b - a));
            out.append(whole.mid(b));
            QStringList res, fps;
            out.parse(res, fps);
            QCOMPARE(res, wantRes);
            QCOMPARE(fps, wantFps);
            // This fails if a chunk were decoded on its own, since each half of the split
            // character would become a replacement character.
            QCOMPARE(out.all(), QString::fromUtf8(whole));
        }
    }
    // A chunk counts up to its first NUL byte.
    ProbeOutput out;
    // The explicit length carries the bytes behind the NUL: 23 of the first line, the NUL itself
    // and 22 of the second line. A plain C string would end at the NUL and test nothing.
    out.append(QByteArray("[x] 640x480@[30 30]fps\n\0[x] 800x600@[30 30]fps\n", 46));
    QStringList res, fps;
    out.parse(res, fps);
    QCOMPARE(res, QStringList{"640x480"});
}

void TestCameraModes::builtInModelTable()
{
    const ModelTable table = loadModelTable();
    // These counts hold only while no user model file exists, because loadModelTable adds that
    // file's good rows to the built-in ones.
    QCOMPARE(table.main.size(), 27);
    QCOMPARE(table.assist.size(), 4);
    QCOMPARE(table.insert.size(), 25);
    // The numbers add up to the 25 insert rows checked above, so no row can carry a flag outside
    // this list. A new built-in row needs both places changed.
    const QList<QPair<QString, int>> perFlag = {
        {"is800wTo1300w", 3},  {"is500wTo800w", 1},   {"is800wTo1200w", 1},  {"is800wTo1000w", 2},
        {"is1100wTo1300w", 1}, {"is1100wTo1400w", 1}, {"is1100wTo1500w", 1}, {"is1100wTo1600w", 4},
        {"is1100wTo1800w", 1}, {"is1300wTo1600w", 1}, {"is1300wTo1800w", 3}, {"is1300wTo2200w", 1},
        {"is1600wTo1800w", 1}, {"is1600wTo2000w", 3}, {"is1600wTo2100w", 1}};
    for (const auto& expected : perFlag) {
        int n = 0;
        for (const InsertRow& row : table.insert) {
            // The comparison adds 1 for a match and 0 otherwise.
            n += row.flag == expected.first;
        }
        QVERIFY2(n == expected.second, qPrintable(expected.first));
    }
    // The demo cameras: main with interpolated resolutions, and assist.
    QVERIFY(mainModelRow(table, "DE00", "0001") >= 0);
    // isAssistModel answers for one table row at a time, so all rows are asked and one match is
    // enough.
    bool demoAssist = false;
    for (int r = 0; r < table.assist.size(); ++r) {
        demoAssist = demoAssist || isAssistModel(table, "DE00", "0002", r);
    }
    QVERIFY(demoAssist);
    // Clearing the flags first makes sure that is800wTo1300w comes from CheckInsertValue and not
    // from an earlier test.
    setModelFlags({});
    CheckInsertValue("DE00", "0001");
    QVERIFY(is800wTo1300w);
    // Ids compare exactly, case included.
    QCOMPARE(mainModelRow(table, "de00", "0001"), -1);
}

void TestCameraModes::userModelRows()
{
    const QString path = userModelFilePath();
    // The test overwrites and later deletes this file, so it first makes sure that the path lies
    // in the generic configuration folder.
    QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Each known section holds exactly one good row, and five lines are bad. A bad line must not
    // stop the reading: the good rows after it count.
    file.write("[main]\n"
               "1234 abcd\n"
               "12345 0001\n" // bad: 5 digits
               "[assist]\n"
               "4321 0009 extra\n" // bad: three fields
               "4321 000A\n"
               "[insert]\n"
               "1234 abcd is1300wTo1800w\n"
               "1234 abcd isNoSuchFlag\n" // bad: unknown flag
               "[cameras]\n"              // bad: unknown section
               "1111 2222\n");            // bad: row outside a known section
    file.close();

    QStringList problems;
    ModelTable table;
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    parseModelTable(again.readAll(), path, table, &problems);
    QCOMPARE(problems.size(), 5);
    // Problems name the file and a line counted from 1; "12345 0001" is the third line. They keep
    // the file's order, so the unknown flag comes third, after the two malformed id rows.
    QVERIFY2(problems[0].startsWith(path + ":3:"), qPrintable(problems[0]));
    QVERIFY(problems[2].contains("isNoSuchFlag"));

    const ModelTable loaded = loadModelTable();
    // One more row in each part than the built-in 27, 4 and 25: the user's rows add to the table
    // and do not replace it.
    QCOMPARE(loaded.main.size(), 28);
    QCOMPARE(loaded.assist.size(), 5);
    QCOMPARE(loaded.insert.size(), 26);
    QVERIFY(mainModelRow(loaded, "DE00", "0001") >= 0);
    QVERIFY(mainModelRow(loaded, "1234", "abcd") >= 0);

    // Nothing usable at all: the built-in rows still apply.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("\xff\xfe garbage\n[main\n");
    file.close();
    const ModelTable garbage = loadModelTable();
    QCOMPARE(garbage.main.size(), 27);
    // The file has to go, or its rows would change the table for the tests that follow.
    QVERIFY(QFile::remove(path));

    // A file saved with a byte order mark and Windows line ends is read whole.
    problems.clear();
    ModelTable marked;
    // If the mark stayed in the text, the first line would not read as "[main]" and the row below
    // it would belong to no section.
    parseModelTable("\xEF\xBB\xBF[main]\r\n1234 abcd\r\n", path, marked, &problems);
    QCOMPARE(problems, QStringList());
    QCOMPARE(marked.main.size(), 1);
}

void TestCameraModes::userModelProblemsInOneLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mainRows");
    QTest::addColumn<QString>("summary");
    QByteArray manyBad = "[main]\n";
    for (int i = 0; i < 20000; ++i) {
        manyBad += "zz 99\n";
    }
    QByteArray huge = manyBad;
    // Doubling passes the limit in few steps, whatever its value. The test is <= because the
    // content has to be larger than the limit, not equal to it.
    while (huge.size() <= kUserModelFileLimit) {
        huge += huge;
    }
    QTest::newRow("one bad line") << QByteArray("[main]\n1234 abcd\n12345 0001\n") << 28
                                  << "camera models: 1 problem(s): %1:3: vendor and product id";
    // One good row behind 20000 bad ones still counts, which gives 28, while the log names only
    // the first five problems.
    QTest::newRow("many bad lines, good rows after them")
        << manyBad + "1234 abcd\n"
        << 28
        << "camera models: 20000 problem(s), the first 5: %1:2: vendor and product id must be 4 hexadecimal "
           "digits each; %1:3: vendor";
    // A file above the limit is refused whole, so its good last row is missing and the count stays
    // at 27. The 10 added to the size are the bytes of "1234 abcd" and its line feed.
    QTest::newRow("too large to be a table")
        << huge + "1234 abcd\n"
        << 27
        << "camera models: 1 problem(s): %1: " + QString::number(huge.size() + 10) + " bytes, more than";
}

// However many lines a user's file gets wrong, one load writes one log line.
void TestCameraModes::userModelProblemsInOneLine()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mainRows);
    QFETCH(QString, summary);
    const QString path = userModelFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    QFile log(logFilePath());
    // The log is shared with the other tests, so only what is written after this position is
    // looked at.
    const qint64 logBefore = log.size();

    // Besides keeping the warning out of the test output, this makes the test fail if no such
    // message comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^camera models: "));
    const ModelTable table = loadModelTable();
    // Removed before the first check on the result: a failed QCOMPARE leaves the function, and the
    // file would then disturb later tests.
    QFile::remove(path);
    QCOMPARE(table.main.size(), mainRows);
    QVERIFY(log.open(QIODevice::ReadOnly));
    log.seek(logBefore);
    const QByteArray added = log.readAll();
    QCOMPARE(added.count("camera models:"), 1);
    // One line feed in the added text means one log line, so a summary broken over several lines
    // fails as well.
    QCOMPARE(added.count('\n'), 1);
    // The expected text holds the path as %1, since the data function does not know it; arg fills
    // in every place where it occurs.
    QVERIFY2(added.contains(summary.arg(path).toUtf8()), added.constData());
}

void TestCameraModes::scanDevices_data()
{
    QTest::addColumn<QList<PlatformCamera>>("cameras");
    // Camera indexes in the order the scan should return them, so the first is the main camera.
    // The generic column holds those that match no listed model.
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<QList<int>>("generic");
    QTest::addColumn<int>("total");

    const PlatformCamera builtIn = camera("Integrated", "/dev/video0:04f2b5ce");
    const PlatformCamera uvc = camera("UVC Camera", "virtual:u:17780202");
    const PlatformCamera main1 = camera("Doc A", "/dev/video2:CA1E0101");
    const PlatformCamera main2 = camera("Doc B", "virtual:b:CA1E0102");
    const PlatformCamera assist = camera("Assist", "virtual:a:DE000002");
    QTest::newRow("no listed model: the first camera is the main one")
        << QList<PlatformCamera>{builtIn, uvc} << QList<int>{0, 1} << QList<int>{0, 1} << 2;
    // Main1 has index 1 but moves to the front; the two unlisted cameras keep their order behind
    // it, which gives 1, 0, 2.
    QTest::newRow("a listed model goes first, the others after")
        << QList<PlatformCamera>{builtIn, main1, uvc} << QList<int>{1, 0, 2} << QList<int>{0, 2} << 3;
    QTest::newRow("a second main camera is offered too")
        << QList<PlatformCamera>{main1, main2} << QList<int>{0, 1} << QList<int>{} << 2;
    // The order is main camera, assist camera, then the generic one, wherever they stand in the
    // input.
    QTest::newRow("assist listed before the main camera")
        << QList<PlatformCamera>{assist, builtIn, main1} << QList<int>{2, 0, 1} << QList<int>{1} << 3;
    QTest::newRow("a generic main camera with the assist camera")
        << QList<PlatformCamera>{assist, uvc} << QList<int>{1, 0} << QList<int>{1} << 2;
    // An assist camera does not count without a main one: the list is empty and the total is 0.
    QTest::newRow("only an assist camera")
        << QList<PlatformCamera>{assist} << QList<int>{} << QList<int>{} << 0;
    // "0101" is too short to hold both ids, so the camera is taken as a generic one and is not
    // dropped.
    QTest::newRow("short device name")
        << QList<PlatformCamera>{camera("x", "0101"), main2} << QList<int>{1, 0} << QList<int>{0} << 2;
    QTest::newRow("lower-case ids match no model")
        << QList<PlatformCamera>{camera("x", "/dev/video1:ca1e0101")} << QList<int>{0} << QList<int>{0} << 1;
    // Twelve cameras go in, one main and eleven assist. The list stops at index 9, but the total
    // still says 12.
    QList<PlatformCamera> many{main1};
    QList<int> first10{0};
    for (int i = 1; i <= 11; ++i) {
        many << assist;
        if (i < 10) {
            first10 << i;
        }
    }
    QTest::newRow("at most ten devices, all counted") << many << first10 << QList<int>{} << 12;
}

void TestCameraModes::scanDevices()
{
    QFETCH(int, total);
    QFETCH(QList<PlatformCamera>, cameras);
    QFETCH(QList<int>, indexes);
    QFETCH(QList<int>, generic);
    // The leading :: is needed, because the test slot of the same name hides the global function
    // inside the class.
    const DeviceScan scan = ::scanDevices(cameras, loadModelTable());
    QList<int> found;
    QList<int> foundGeneric;
    for (const FoundDevice& d : scan.devices) {
        found << d.cameraIndex;
        if (d.generic) {
            foundGeneric << d.cameraIndex;
        }
        // Index and description have to belong together after the reordering.
        QCOMPARE(d.description, cameras[d.cameraIndex].description);
    }
    QCOMPARE(found, indexes);
    QCOMPARE(foundGeneric, generic);
    QCOMPARE(scan.total, total);
}

void TestCameraModes::cameraIdBounds()
{
    CamParams params;
    // Device count, indexes and names are globals that CamParams reads, so the test fills them
    // directly.
    myDevCount = 2;
    Camdevice[0] = 3;
    Camdevice[9] = 7;
    CamdeviceName = QStringList{"Main", "Assist"};
    QCOMPARE(params.geCameraID(0), 3);
    // Slot 9 is the last of ten and answers although the device count is 2: the limit here is the
    // table, not the count. The ids -1 and 10 lie just outside.
    QCOMPARE(params.geCameraID(9), 7);
    QCOMPARE(params.geCameraID(-1), -1);
    QCOMPARE(params.geCameraID(10), -1);
    QCOMPARE(params.getCameraName(1), QString("Assist"));
    // Names are bounded by their own list of two, and an id beyond it gives an empty string.
    QCOMPARE(params.getCameraName(2), QString());
    QCOMPARE(params.getCameraName(-1), QString());
    int w = 11, h = 12, f = 13;
    // A failed call leaves the caller's values alone; the start value 11 makes a stray write
    // visible.
    QCOMPARE(params.getResolution(0, w, h, f), -1);
    QCOMPARE(w, 11);
}

void TestCameraModes::resolutionList_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QList<ProbeMode>>("probe");
    QTest::addColumn<bool>("mainDevice");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QStringList>("selection");

    // Probed from small to large, while the expected lists run the other way, in reverse probe
    // order. 640x480 is too small to be offered and appears in none of them.
    const QList<ProbeMode> camera = modes("640x480@30, 1280x720@30, 1920x1080@30, 3264x2448@15");
    // The entry selected and the size opened differ here: 4208x3120 is what the user sees,
    // 3264x2448 at 15 is what the camera delivers. The selection flag records that the picture has
    // to be enlarged.
    QTest::newRow("interpolated entry on top, opens the largest native")
        << QStringList{"is800wTo1300w"} << camera << true
        << QStringList{"4208x3120", "3264x2448", "1920x1080", "1280x720"} << 0 << "3264x2448"
        << "15" << QStringList{"isPhoto800wTo1300w"};
    QTest::newRow("no flags") << QStringList{} << camera << true
                              << QStringList{"3264x2448", "1920x1080", "1280x720"} << 0 << "3264x2448"
                              << "15" << QStringList{};
    QTest::newRow("device other than the main one: no interpolated entries")
        << QStringList{"is800wTo1300w"} << camera << false
        << QStringList{"3264x2448", "1920x1080", "1280x720"} << 0 << "3264x2448"
        << "15" << QStringList{};
    // Reversing the probe order puts 2560x1944 first. Both are 1944 high, and the first entry
    // keeps the selection, so the rate is 10 and not 15.
    QTest::newRow("equal heights: the earlier entry, the later probed mode")
        << QStringList{} << modes("2592x1944@15, 2560x1944@10") << true
        << QStringList{"2560x1944", "2592x1944"} << 0 << "2560x1944"
        << "10" << QStringList{};
    // Height decides: 1280x719 falls one row short, while 1024x900 stays in spite of its width. It
    // is also the higher of the two left, hence selected at index 1.
    QTest::newRow("small modes and 3264x1836 left out")
        << QStringList{} << modes("1280x719@30, 1024x900@30, 3264x1836@15, 0x0@0, 1280x720@25") << true
        << QStringList{"1280x720", "1024x900"} << 1 << "1024x900"
        << "30" << QStringList{};
    // Without a native mode there is nothing to enlarge, so the flag adds no entry; index -1 and
    // size 0x0 say that no camera mode was found.
    QTest::newRow("nothing usable") << QStringList{"is800wTo1300w"} << modes("640x480@30, 3264x1836@15")
                                    << true << QStringList{} << -1 << "0x0"
                                    << "" << QStringList{};
    QTest::newRow("three entries of one family")
        << QStringList{"is1100wTo1800w"} << camera << true
        << QStringList{"4896x3672", "4608x3456", "4208x3120", "3264x2448", "1920x1080", "1280x720"} << 0
        << "3264x2448"
        << "15" << QStringList{};
    // The sizes of both flags merge into three entries, with none listed twice.
    QTest::newRow("two families: every lesser entry, the last main entry")
        << QStringList{"is1100wTo1600w", "is1300wTo1800w"} << camera << true
        << QStringList{"4896x3672", "4608x3456", "4208x3120", "3264x2448", "1920x1080", "1280x720"} << 0
        << "3264x2448"
        << "15" << QStringList{};
    QTest::newRow("3672x2856 selected sets is800wTo1000w")
        << QStringList{"is800wTo1000w"} << camera << true
        << QStringList{"3672x2856", "3264x2448", "1920x1080", "1280x720"} << 0 << "3264x2448"
        << "15" << QStringList{"is800wTo1000w"};
    // The interpolated entry is not merged with the native one, so the same size stands twice, and
    // index 0 is the interpolated one.
    QTest::newRow("3264x2448 of is500wTo800w equals the native mode")
        << QStringList{"is500wTo800w"} << camera << true
        << QStringList{"3264x2448", "3264x2448", "1920x1080", "1280x720"} << 0 << "3264x2448"
        << "15" << QStringList{"isPhoto500wTo800w"};
}

void TestCameraModes::resolutionList()
{
    QFETCH(QList<ProbeMode>, probe);
    QFETCH(bool, mainDevice);
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QFETCH(QString, opened);
    QFETCH(QString, fps);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, flags);
    // The flags must be set before the plan is made, since planResolutions reads them and writes
    // the selection flags that are compared at the end.
    setModelFlags(flags);
    const ResolutionPlan plan = planResolutions(probe, mainDevice);
    QCOMPARE(plan.resList, list);
    // Size and rate belong together by index, so the two lists must have the same length.
    QCOMPARE(plan.fpsList.size(), plan.resList.size());
    QCOMPARE(plan.selected, selected);
    QCOMPARE(QString("%1x%2").arg(plan.openWidth).arg(plan.openHeight), opened);
    QCOMPARE(plan.openFps, fps);
    QCOMPARE(selectionFlags(), selection);
}

// The entries the list marks "(interpolated)" are those a smaller native
// size is enlarged to; the marked text means the same as the entry.
void TestCameraModes::interpolatedEntries_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("count");
    QTest::newRow("none") << QStringList{} << 0;
    QTest::newRow("one") << QStringList{"is800wTo1300w"} << 1;
    QTest::newRow("three of one family") << QStringList{"is1100wTo1800w"} << 3;
    QTest::newRow("two families") << QStringList{"is1100wTo1600w", "is1300wTo1800w"} << 3;
    QTest::newRow("the size of a native mode") << QStringList{"is500wTo800w"} << 1;
}

void TestCameraModes::interpolatedEntries()
{
    QFETCH(QStringList, flags);
    QFETCH(int, count);
    setModelFlags(flags);
    // The interpolated entries stand at the front of the list, which is why the loop can take the
    // indexes from 0 to count - 1. For count 0 only the number is checked.
    const ResolutionPlan plan = planResolutions(modes("1280x720@30, 1920x1080@30, 3264x2448@15"), true);
    QCOMPARE(plan.interpolated, count);
    for (int i = 0; i < count; ++i) {
        const QString entry = plan.resList[i];
        int w = 0, h = 0, markedW = 0, markedH = 0;
        QString fps, markedFps;
        QVERIFY(planChange(entry, plan.resList, plan.fpsList, w, h, fps));
        QVERIFY(QString("%1x%2").arg(w).arg(h) != entry); // opens a smaller native size
        QVERIFY(
            planChange(entry + " (interpolated)", plan.resList, plan.fpsList, markedW, markedH, markedFps));
        QCOMPARE(QSize(markedW, markedH), QSize(w, h));
        QCOMPARE(markedFps, fps);
        // The mark is cut off again, which leaves exactly the entry stored in the list.
        QCOMPARE(resolutionEntry(entry + " (interpolated)"), entry);
    }
}

void TestCameraModes::openSizeForChoice_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("opened");
    // The test gives list entry i the rate 7 + i, so this column also tells which entry was
    // opened: 8 stands for the second. An empty rate means that the opened size is not in the
    // list.
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QStringList>("selection");

    const QStringList list{"4208x3120", "3264x2448", "1920x1080", "1280x720"};
    // The choice is entry 0, but the rate is 8, that of 3264x2448 at index 1: the camera runs at
    // the size opened, not at the size chosen.
    QTest::newRow("interpolated: opens the native size with its rate")
        << QStringList{"is800wTo1300w"} << list << "4208x3120" << true << "3264x2448"
        << "8" << QStringList{"isPhoto800wTo1300w"};
    QTest::newRow("native size opens unchanged and clears the selection flag")
        << QStringList{"is800wTo1300w"} << list << "1920x1080" << true << "1920x1080"
        << "9" << QStringList{};
    // Both candidates are in the list; the rate 8 shows that index 1 was taken, as 4160x3120 would
    // give 9.
    QTest::newRow("fallback A takes 4160x3104 over 4160x3120")
        << QStringList{"is1300wTo1600w"} << QStringList{"4608x3456", "4160x3104", "4160x3120"} << "4608x3456"
        << true << "4160x3104"
        << "8" << QStringList{};
    // With neither 4160 mode in the list, 4208x3120 is opened although it is not listed either, so
    // there is no rate to pass on.
    QTest::newRow("fallback A without those modes")
        << QStringList{"is1300wTo2200w"} << QStringList{"5412x4056"} << "5412x4056" << true << "4208x3120"
        << "" << QStringList{};
    QTest::newRow("fallback B") << QStringList{"is1600wTo1800w"} << QStringList{"4896x3672", "4608x3456"}
                                << "4896x3672" << true << "4608x3456"
                                << "8" << QStringList{};
    // 4656x3496 goes before 4608x3456 when the list has both; the row above shows the second
    // choice without it.
    QTest::newRow("fallback B with 4656x3496")
        << QStringList{"is1600wTo1800w"} << QStringList{"4896x3672", "4656x3496", "4608x3456"} << "4896x3672"
        << true << "4656x3496"
        << "8" << QStringList{};
    QTest::newRow("3840x2880 family")
        << QStringList{"is1100wTo1800w"} << QStringList{"4896x3672", "3840x2880"} << "4896x3672" << true
        << "3840x2880"
        << "8" << QStringList{};
    // This size is mapped even without a model flag, and the choice itself sets is800wTo1000w.
    QTest::newRow("no flags: native 3672x2856 still opens at 3264x2448")
        << QStringList{} << QStringList{"3672x2856", "3264x2448"} << "3672x2856" << true << "3264x2448"
        << "8" << QStringList{"is800wTo1000w"};
    QTest::newRow("no flags: 4208x3120 unchanged")
        << QStringList{} << QStringList{"4208x3120"} << "4208x3120" << true << "4208x3120"
        << "7" << QStringList{};
    QTest::newRow("is500wTo800w: 3264x2448 opens 2592x1944")
        << QStringList{"is500wTo800w"} << QStringList{"3264x2448", "2592x1944"} << "3264x2448" << true
        << "2592x1944"
        << "8" << QStringList{"isPhoto500wTo800w"};
    QTest::newRow("not a size") << QStringList{} << list << "large" << false << ""
                                << "" << QStringList{};
    QTest::newRow("three parts") << QStringList{} << list << "1x2x3" << false << ""
                                 << "" << QStringList{};
    // "axb" has two parts and is accepted; the parts that are no numbers become 0. "1x2x3" above
    // is refused for its number of parts.
    QTest::newRow("not numbers") << QStringList{} << list << "axb" << true << "0x0"
                                 << "" << QStringList{};
}

void TestCameraModes::openSizeForChoice()
{
    QFETCH(QString, choice);
    QFETCH(bool, accepted);
    QFETCH(QString, opened);
    QFETCH(QString, fps);
    QFETCH(QStringList, selection);
    QFETCH(QStringList, flags);
    QFETCH(QStringList, list);
    setModelFlags(flags);
    // Entry i runs at 7 + i frames per second.
    QStringList rates;
    for (int i = 0; i < list.size(); ++i) {
        rates << QString::number(7 + i);
    }
    // Every choice rewrites the selection flags.
    isPhoto500wTo800w = isPhoto800wTo1200w = isPhoto800wTo1300w = is800wTo1000w = true;
    // Start values that no valid result has, so that an untouched output can be told from a
    // written one.
    int w = -1, h = -1;
    QString rate = "unset";
    QCOMPARE(planChange(choice, list, rates, w, h, rate), accepted);
    // For a refused choice the remaining columns hold fillers, so the test checks only that the
    // width was left alone and stops there.
    if (QTest::currentDataTag() == QByteArray("not a size") ||
        QTest::currentDataTag() == QByteArray("three parts")) {
        QCOMPARE(w, -1);
        return;
    }
    QCOMPARE(QString("%1x%2").arg(w).arg(h), opened);
    QCOMPARE(rate, fps);
    QCOMPARE(selectionFlags(), selection);
}

void TestCameraModes::assistMode_data()
{
    QTest::addColumn<QList<ProbeMode>>("probe");
    QTest::addColumn<QString>("chosen");

    // The position in the probed order counts, not the size: the mode just before 640x480 is
    // taken, and 320x240 behind it has no influence.
    QTest::newRow("the mode before 640x480")
        << modes("1920x1080@30, 1280x720@25, 640x480@30, 320x240@30") << "1280x720@25";
    QTest::newRow("no 640x480: the last mode") << modes("1920x1080@30, 1280x720@25") << "1280x720@25";
    // Nothing stands before 640x480 here, so it is used itself, and the larger mode after it is
    // not considered.
    QTest::newRow("640x480 first: opens at it") << modes("640x480@20, 1920x1080@30") << "640x480@20";
}

void TestCameraModes::assistMode()
{
    QFETCH(QList<ProbeMode>, probe);
    QFETCH(QString, chosen);
    ProbeMode m;
    QVERIFY(chooseAssistMode(probe, m));
    QCOMPARE(QString("%1x%2@%3").arg(m.width).arg(m.height).arg(m.fps), chosen);
    // An empty probe is refused, so a caller has to check the result before using the mode.
    QVERIFY(!chooseAssistMode({}, m));
}

void TestCameraModes::rotations_data()
{
    // Padding: bytes after each row of the source and of the destination,
    // as in the capture thread's converted frames and its images.
    QTest::addColumn<int>("width");
    // Height and width are those of the source; the test swaps them for the quarter turns.
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("srcPadding");
    QTest::addColumn<int>("dstPadding");
    QTest::newRow("3x2") << 3 << 2 << 0 << 0;
    QTest::newRow("one pixel") << 1 << 1 << 0 << 0;
    QTest::newRow("one row") << 7 << 1 << 0 << 0;
    QTest::newRow("one column") << 1 << 5 << 0 << 0;
    QTest::newRow("across tiles, odd sizes") << 67 << 35 << 0 << 0;
    // 17 and 33 are one more than 16 and 32, which leaves a single pixel behind a full block in
    // either direction.
    QTest::newRow("tile edge plus one") << 17 << 33 << 0 << 0;
    // 67 pixels take 201 bytes, so with 31 bytes of padding a source row is 232 bytes long.
    QTest::newRow("padded source") << 67 << 35 << 31 << 0;
    QTest::newRow("padded both, odd") << 45 << 19 << 7 << 5;
    // Turned by 90, the 9x1 image has nine rows of one pixel, each with 3 bytes of colour and 3 of
    // padding.
    QTest::newRow("padded destination, one row") << 9 << 1 << 0 << 3;
}

void TestCameraModes::rotations()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, srcPadding);
    QFETCH(int, dstPadding);
    std::vector<unsigned char> src(size_t(width) * height * 3);
    for (size_t i = 0; i < src.size(); ++i) {
        // Neighbouring bytes differ: the first pixel is 0, 7, 14 and the second 22, 29, 36.
        // Swapped channels or pixels therefore show up in the comparison.
        src[i] = static_cast<unsigned char>(i * 7 + i / 3);
    }
    // The source in its padded rows, the padding a value no pixel has next to.
    const size_t srcStride = size_t(width) * 3 + srcPadding;
    std::vector<unsigned char> padded(srcStride * height, 0x5A);
    for (int y = 0; y < height; ++y) {
        std::memcpy(padded.data() + srcStride * y, src.data() + size_t(width) * 3 * y, size_t(width) * 3);
    }
    for (int angle : {90, 180, 270}) {
        // A quarter turn swaps the sides, so the destination stride has to be worked out anew for
        // each angle.
        const int dw = angle == 180 ? width : height, dh = angle == 180 ? height : width;
        const size_t dstStride = size_t(dw) * 3 + dstPadding;
        // The fill value marks the destination's padding, which a rotation must leave untouched.
        std::vector<unsigned char> dst(dstStride * dh, 0xEE);
        // Stride 0 stands for packed rows. Passing it where there is no padding tests that meaning
        // too, and not just explicit strides.
        const ptrdiff_t in = srcPadding ? ptrdiff_t(srcStride) : 0;
        const ptrdiff_t out = dstPadding ? ptrdiff_t(dstStride) : 0;
        if (angle == 90) {
            IVideoTread::NoMirrorRotate90(dst.data(), padded.data(), width, height, in, out);
        } else if (angle == 180) {
            IVideoTread::NoMirrorRotate180(dst.data(), padded.data(), width, height, in, out);
        } else {
            IVideoTread::NoMirrorRotate270(dst.data(), padded.data(), width, height, in, out);
        }
        // Collects the pixels without their padding, because referenceTurn works on packed rows.
        std::vector<unsigned char> rows;
        for (int y = 0; y < dh; ++y) {
            const unsigned char* row = dst.data() + dstStride * y;
            rows.insert(rows.end(), row, row + dw * 3);
            for (int b = dw * 3; b < int(dstStride); ++b) {
                QCOMPARE(int(row[b]), 0xEE);
            }
        }
        QVERIFY2(rows == referenceTurn(src, width, height, angle), qPrintable(QString::number(angle)));
    }
    if (width == 3 && height == 2) {
        // The first source pixel: top-right after 90, last after 180, bottom-left after 270.
        std::vector<unsigned char> dst(src.size());
        IVideoTread::NoMirrorRotate90(dst.data(), src.data(), 3, 2);
        // Positions worked out by hand, independent of referenceTurn. A quarter turn makes the
        // image 2 wide and 3 high, so row 0, column 1 is byte 3 here, and row 2, column 0 is byte
        // 12 after 270; the last of six pixels starts at byte 15.
        QCOMPARE(dst[(0 * 2 + 1) * 3], src[0]);
        IVideoTread::NoMirrorRotate180(dst.data(), src.data(), 3, 2);
        QCOMPARE(dst[5 * 3], src[0]);
        IVideoTread::NoMirrorRotate270(dst.data(), src.data(), 3, 2);
        QCOMPARE(dst[(2 * 2 + 0) * 3], src[0]);
    }
}

void TestCameraModes::rotationGuards()
{
    // Room for the 2x1 pixels the calls name. The first two calls pass a null pointer, the others
    // a width or height of 0, and each must return without writing, so dst keeps its zeros.
    unsigned char src[6] = {1, 2, 3, 4, 5, 6};
    unsigned char dst[6] = {0};
    IVideoTread::NoMirrorRotate90(nullptr, src, 2, 1);
    IVideoTread::NoMirrorRotate90(dst, nullptr, 2, 1);
    IVideoTread::NoMirrorRotate270(dst, src, 0, 1);
    IVideoTread::NoMirrorRotate180(dst, src, 2, 0);
    for (unsigned char b : dst) {
        QCOMPARE(int(b), 0);
    }
}

// Nothing here opens a window, so a QCoreApplication is enough. The moc file has to follow the
// class, because Q_OBJECT is used in a .cpp file.
CALMERIX_TEST_MAIN(TestCameraModes, QCoreApplication)
#include "tst_camera_modes.moc"
