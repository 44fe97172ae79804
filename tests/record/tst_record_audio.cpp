// SPDX-License-Identifier: GPL-3.0-or-later
// Recording with a microphone: a PulseAudio server of this test's own, whose
// null sink's monitor is the one audio input, started before anything asks
// for the audio inputs. The movie then carries an audio stream.

#include "platform/audio_inputs.h"
#include "record_window.h"

#include <QStandardPaths>

using namespace recordtest;

namespace {

// Runs pulseaudio until the command itself ends. With --start that is once the server is up in the
// background, so the server outlives this call. A timeout or an exit code other than 0 gives false
// and prints the merged output.
bool runPulse(const QStringList& args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStandardPaths::findExecutable("pulseaudio"), args);
    const bool ok = process.waitForFinished(20000) && process.exitCode() == 0;
    if (!ok) {
        qWarning() << process.readAll();
    }
    return ok;
}

} // namespace

class TestRecordAudio : public QObject
{
    Q_OBJECT

    MainWindow* window = nullptr;
    // cleanupTestCase() runs even after a skipped or failed initTestCase(); this keeps it from
    // sending --kill when the start did not succeed.
    bool pulseStarted = false;

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") ||
            QStandardPaths::findExecutable("pulseaudio").isEmpty()) {
            QSKIP("needs the X server and the pulseaudio that scripts/test provides");
        }
        // A server named in the environment would be asked instead of the one started next.
        qunsetenv("PULSE_SERVER");
        // -n leaves out the default start-up script, so just the two modules named here are
        // loaded. The idle time of -1 keeps the server running while no client is connected.
        pulseStarted = runPulse({"--start", "-n", "--exit-idle-time=-1", "--load=module-native-protocol-unix",
                                 "--load=module-null-sink sink_name=calmerix_null"});
        QVERIFY(pulseStarted);
        QVERIFY(QTest::qWaitFor([] { return !audioInputs().isEmpty(); }, 10000));
        QCOMPARE(audioInputs().first().name, QString("calmerix_null.monitor"));

        QVERIFY(useStillCamera());
        window = new MainWindow();
        window->show();
        window->on_bt_record_clicked();
        QVERIFY(screenListed());
    }

    void cleanupTestCase()
    {
        delete window;
        if (pulseStarted) {
            runPulse({"--kill"});
        }
    }

    void recordsTheMicrophone_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("MOV") << 0 << "mov";
        QTest::newRow("AVI") << 1 << "avi";
        QTest::newRow("MP4") << 2 << "mp4";
    }

    void recordsTheMicrophone()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        widget<QComboBox>(window, "v_formatComBox")->setCurrentIndex(format);
        // Name type 1 takes the typed text, hence the file name voice plus suffix below.
        widget<QComboBox>(window, "v_nameComBox")->setCurrentIndex(1);
        widget<QLineEdit>(window, "v_customTextEdit")->setText("voice");
        auto* list = widget<QListWidget>(window, "listWidget1");
        // The count before recording is also the row of the tile that the recording adds.
        const int rows = list->count();

        // The null sink's monitor delivers its first sound about a second late.
        recordFor(window, 5);
        QCOMPARE(failureBoxes(window), 0);
        QCOMPARE(list->count(), rows + 1);
        const QString path = list->item(rows)->toolTip();
        QCOMPARE(path, SaveFolderPath + "/voice." + suffix);
        const Movie movie = probeMovie(path);
        QVERIFY(movie.audio);
        QCOMPARE(QSize(movie.width, movie.height), QGuiApplication::primaryScreen()->size());
        const QByteArray log = readLog();
        QVERIFY(log.contains("Audio device name :calmerix_null.monitor"));
        QVERIFY(log.contains("Have audio device, audioID is:0"));
        // In 1:0 the screen's index comes before the microphone's id. The path ends the match, so
        // an earlier row's command cannot satisfy it.
        QVERIFY(log.contains(" -f avfoundation -i 1:0 -b 40000K -ab 256K -vsync 2 " + path.toUtf8()));
    }
};

CALMERIX_TEST_MAIN(TestRecordAudio, QApplication)
#include "tst_record_audio.moc"
