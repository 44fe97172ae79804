// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings cut short as a full disk cuts them, made by the system ffmpeg in
// the pieces the recorder writes, then repaired in place: what is left plays
// to its end, or the file is gone when nothing whole was left.

#include "movie_probe.h"
#include "record/recording_repair.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(CutRecording)

namespace {

constexpr double kSeconds = 5.0;

// Five seconds of a moving test picture, in the recorder's pieces.
bool makeMovie(const QString& path)
{
    QStringList args = {"-v",
                        "error",
                        "-nostdin",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc2=size=640x360:rate=30",
                        "-t",
                        QString::number(kSeconds)};
    if (path.endsWith(".avi")) {
        args << "-c:v"
             << "mpeg4"
             << "-q:v"
             << "3";
    } else {
        args << "-c:v"
             << "libx264"
             << "-preset"
             << "veryfast"
             << "-pix_fmt"
             << "yuv420p";
        if (!path.contains("plain")) {
            args << "-movflags"
                 << "+frag_keyframe+empty_moov"
                 << "-frag_duration"
                 << "1000000";
        }
    }
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args << path);
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestRecordingRepair : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void repair_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("keptShare"); // of the file's bytes; 1 leaves it whole
        QTest::addColumn<CutRecording>("outcome");
        const auto repaired = CutRecording::Repaired;
        const auto removed = CutRecording::Removed;
        QTest::newRow("MP4 cut midway") << "cut.mp4" << 0.6 << repaired;
        QTest::newRow("QuickTime cut midway") << "cut.mov" << 0.6 << repaired;
        QTest::newRow("AVI cut midway") << "cut.avi" << 0.6 << repaired;
        QTest::newRow("MP4 cut near its end") << "late.mp4" << 0.97 << repaired;
        QTest::newRow("AVI cut in its index") << "late.avi" << 0.995 << repaired;
        QTest::newRow("whole MP4 stays as it is") << "whole.mp4" << 1.0 << repaired;
        QTest::newRow("whole AVI stays as it is") << "whole.avi" << 1.0 << repaired;
        QTest::newRow("MP4 cut in its first fragment") << "first.mp4" << 0.02 << removed;
        QTest::newRow("AVI cut in its header") << "header.avi" << 0.005 << removed;
        QTest::newRow("MP4 without fragments has no index yet") << "plain.mp4" << 0.6 << removed;
    }

    void repair()
    {
        QFETCH(QString, name);
        QFETCH(double, keptShare);
        QFETCH(CutRecording, outcome);
        const QString path = dir.filePath(name);
        QVERIFY(makeMovie(path));
        const QByteArray whole = bytesOf(path);
        {
            QFile file(path);
            QVERIFY(file.resize(qint64(whole.size() * keptShare)));
        }
        QCOMPARE(repairCutRecording(path), outcome);
        if (outcome == CutRecording::Removed) {
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        QVERIFY(recordtest::playsThrough(path));
        const double duration = recordtest::probeMovie(path).duration;
        // About as long as what is left: no header still tells the whole length.
        QVERIFY2(duration > kSeconds * keptShare - 1.5 && duration <= kSeconds * keptShare + 0.2,
                 qPrintable(QString("%1 s left").arg(duration)));
        if (keptShare == 1.0) {
            QCOMPARE(bytesOf(path), whole);
        }
    }

private:
    QTemporaryDir dir;
};

QTEST_GUILESS_MAIN(TestRecordingRepair)
#include "tst_recording_repair.moc"
