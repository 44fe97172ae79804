// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder's readings of the device listing and of the microphone list,
// its two command lines and its clock.

#include "record/recording_rules.h"
#include "support/test_main.h"

// Feeds fixed input to the recording rules and compares the results, so no window, device or
// ffmpeg takes part. The listing rows give raw text and the screen index to be read from it, empty
// when there is none. The microphone rows go one step further: the choice made from the names is
// passed on to the command line, whose form depends on whether an input was counted. The clock
// rows turn seconds into text.
class TestRecordRules : public QObject
{
    Q_OBJECT

private slots:
    void screenId_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("id");
        // The prefix has brackets of its own, so the first pair on a line is not the index: in
        // "[AVFoundation indev @ 0x7f8] [1] Capture screen 0" the answer is 1.
        const QByteArray p = "[AVFoundation indev @ 0x7f8] ";
        QTest::newRow("index 1") << p + "video devices:\n" + p + "[0] FaceTime HD Camera\n" + p +
                                        "[1] Capture screen 0\n" + p + "audio devices:\n" + p + "[0] Mic\n"
                                 << "1";
        QTest::newRow("index 2 between blanks") << p + "[ 2 ] Capture screen 0\n"
                                                << "2";
        QTest::newRow("two digits") << p + "[12] Capture screen 0\n"
                                    << "12";
        QTest::newRow("first screen line wins") << p + "[3] Capture screen 0\n" + p + "[4] Capture screen 1\n"
                                                << "3";
        QTest::newRow("last brackets of the line") << p + "[5] Capture screen 0 [6]\n"
                                                   << "6";
        // The match is case-sensitive. The camera's line comes first but is passed over, which
        // gives 4 and not 3.
        QTest::newRow("Screen is not screen") << p + "[3] Screen camera\n" + p + "[4] Capture screen 0\n"
                                              << "4";
        QTest::newRow("carriage returns") << p + "[7] Capture screen 0\r\n"
                                          << "7";
        // The array goes on after the zero byte, but reading ends there, so the screen line with
        // index 9 is not found.
        QTest::newRow("text after a zero byte is ignored")
            << QByteArray("[0] cam\n") + '\0' + "[9] Capture screen 0\n"
            << "";
        QTest::newRow("no screen line") << p + "[0] cam\n"
                                        << "";
        // A screen line was found, yet the result is the same empty id as without one.
        QTest::newRow("screen line without brackets") << QByteArray("Capture screen 0\n") << "";
        QTest::newRow("empty") << QByteArray() << "";
    }

    void screenId()
    {
        QFETCH(QByteArray, output);
        QFETCH(QString, id);
        QCOMPARE(screenIdFromListing(output), id);
    }

    void microphone_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("count");
        QTest::newRow("no input") << QStringList() << "0" << 0;
        QTest::newRow("built-in only") << QStringList{"Built-in Microphone"} << "0" << 1;
        QTest::newRow("built-in, then the camera")
            << QStringList{"Built-in Microphone", "USB 2.0 Camera"} << "1" << 2;
        // The count covers the names up to and including the camera, not the whole list: the
        // camera at position 0 gives id 0 and count 1, though three names are given.
        QTest::newRow("the camera first, more after")
            << QStringList{"USB 2.0 Camera", "Headset", "Line in"} << "0" << 1;
        // The search ends at the first match: position 2, so id 2 and count 3.
        QTest::newRow("first of two cameras")
            << QStringList{"A", "B", "USB 2.0 Camera", "USB 2.0 Camera"} << "2" << 3;
        // Without an exact match the id falls back to 0 and the count is that of all names, here
        // 2.
        QTest::newRow("name differs in case") << QStringList{"usb 2.0 camera", "Mic"} << "0" << 2;
        QTest::newRow("name with more words") << QStringList{"USB 2.0 Camera Analog Stereo"} << "0" << 1;
    }

    // The audio command line whenever any input exists, the camera's
    // microphone when it is among them.
    void microphone()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, id);
        QFETCH(int, count);
        const MicrophoneChoice choice = chooseMicrophone(names);
        QCOMPARE(choice.id, id);
        QCOMPARE(choice.count, count);
        // A null id asks for the command line without audio. The path contains a blank and must
        // stay one argument, with no quoting added.
        const QStringList args =
            recordingArguments("1", "30", count > 0 ? choice.id : QString(), "/s/a b.mov");
        if (count > 0) {
            QCOMPARE(args, QStringList({"-f", "avfoundation", "-i", "1:" + id, "-b", "40000K", "-ab", "256K",
                                        "-vsync", "2", "/s/a b.mov"}));
        } else {
            QCOMPARE(args, QStringList({"-f", "avfoundation", "-i", "1", "-r", "30", "/s/a b.mov"}));
        }
    }

    void clock_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0 << "00:00:00";
        QTest::newRow("first tick") << 1 << "00:00:01";
        QTest::newRow("a minute") << 60 << "00:01:00";
        QTest::newRow("just under an hour") << 3599 << "00:59:59";
        // 3725 = 1 * 3600 + 2 * 60 + 5.
        QTest::newRow("3725 s") << 3725 << "01:02:05";
        // 360061 s: the hours neither wrap at 24 nor are cut to two digits.
        QTest::newRow("hours not limited") << 100 * 3600 + 61 << "100:01:01";
    }

    void clock()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(clockText(seconds), text);
    }
};

CALMERIX_TEST_MAIN(TestRecordRules, QCoreApplication)
#include "tst_record_rules.moc"
