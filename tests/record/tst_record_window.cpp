// SPDX-License-Identifier: GPL-3.0-or-later
// Record mode through the real window on the X server: each press of Start
// and Stop runs the companion tool and the system ffmpeg, and what they leave
// is read back with ffprobe, from the image list and from the log.

#include "app/option_tables.h"
#include "platform/audio_inputs.h"
#include "record/recording_rules.h"
#include "record_window.h"

#include <QRegularExpression>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

using namespace recordtest;

namespace {

// The process id of parent's child running program, 0 when there is none.
pid_t childNamed(const QByteArray& program, pid_t parent)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        // Some directories in /proc belong to no process, and a process can end between the
        // listing and this open; both are passed over.
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        // The line reads like "812 (calmerix-avtool) S 790 ...". A name may itself contain blanks
        // or brackets, so its end is the last closing bracket. Two characters further on the
        // fields begin: fields[0] is the state S, fields[1] the parent 790. Linux keeps at most 15
        // characters of the name, and calmerix-avtool has exactly 15; a longer program name would
        // never match.
        const int close = text.lastIndexOf(')');
        const QByteArray name = text.mid(text.indexOf('(') + 1, close - text.indexOf('(') - 1);
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (name == program && fields.size() > 1 && fields[1].toInt() == parent) {
            return pid_t(entry.toInt());
        }
    }
    return 0;
}

// This process's child running the companion tool, 0 when there is none.
pid_t toolChild()
{
    return childNamed("calmerix-avtool", ::getpid());
}

// No file of pid may grow past bytes from now on: its writes fail as on a
// full disk (EFBIG, once SIGXFSZ is ignored before the children start).
bool limitFileSize(pid_t pid, rlim_t bytes)
{
    // The present limits are read first so that the hard limit goes back unchanged. Only the soft
    // one is replaced, which is why a process can later raise its own limit again.
    rlimit limit{};
    if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = bytes;
    return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

} // namespace

// The test functions share one window and save folder and run in the order declared. Since the
// image list and the log keep growing, they compare with counts taken beforehand.
// quitWhileRecording() deletes the window and so has to stay last.
class TestRecordWindow : public QObject
{
    Q_OBJECT

    MainWindow* window = nullptr;
    QToolButton* start = nullptr;
    QToolButton* stop = nullptr;
    QListWidget* list = nullptr;

    // Sets the page as a user would before Start. Formats are 0 MOV, 1 AVI and 2 MP4; name types
    // are 0 date and time, 1 the typed name and 2 the typed name as a folder.
    void choose(int format, int nameType, const QString& text)
    {
        widget<QComboBox>(window, "v_formatComBox")->setCurrentIndex(format);
        widget<QComboBox>(window, "v_nameComBox")->setCurrentIndex(nameType);
        widget<QLineEdit>(window, "v_customTextEdit")->setText(text);
    }

    QString relative(const QString& path) const { return QDir(SaveFolderPath).relativeFilePath(path); }

    // Counts over the whole log, so callers use the difference between two calls.
    int commandsLogged() const { return readLog().count("calmerix-avtool -f avfoundation -i "); }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QSKIP("needs the X server that scripts/test provides");
        }
        QVERIFY(useStillCamera());
        window = new MainWindow();
        window->show();
        start = widget<QToolButton>(window, "Bt_StartRec");
        stop = widget<QToolButton>(window, "Bt_StopRec");
        list = widget<QListWidget>(window, "listWidget1");
        window->on_bt_record_clicked();
        // The screen has to be in the device listing before a test presses Start.
        QVERIFY(screenListed());
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
    }

    void cleanupTestCase()
    {
        delete window;
        qunsetenv("CALMERIX_VIRTUAL_CAMERAS");
    }

    void cleanup()
    {
        // The window is null after quitWhileRecording() and after a skipped start. Otherwise boxes
        // left open must go, or failureBoxes() would count them in the next test.
        if (window) {
            closeBoxes(window);
        }
    }

    void recordPath_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("nameType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("date and time") << 0 << 0 << ""
                                       << "^\\d{17}\\.mov$";
        QTest::newRow("date and time ignores the text") << 1 << 0 << "abc"
                                                        << "^\\d{17}\\.avi$";
        QTest::newRow("custom") << 2 << 1 << "abc"
                                << "^abc\\.mp4$";
        QTest::newRow("custom without text") << 0 << 1 << ""
                                             << "^\\d{17}\\.mov$";
        // The text names the folder only; the file inside keeps its date and time name.
        QTest::newRow("name as folder") << 2 << 2 << "talk"
                                        << "^talk/\\d{17}\\.mp4$";
        QTest::newRow("name as folder without text") << 1 << 2 << ""
                                                     << "^\\d{17}\\.avi$";
        // A typed name is one plain name inside the save folder.
        QTest::newRow("custom on two lines") << 2 << 1 << "Lecture one\npart2"
                                             << "^Lecture one_part2\\.mp4$";
        QTest::newRow("custom with a slash") << 2 << 1 << "Term/Week 3"
                                             << "^Term_Week 3\\.mp4$";
        // Each slash becomes an underscore, giving ".._.._escaped-rec", and the leading dots go,
        // which leaves "_.._escaped-rec": one name with no step upwards.
        QTest::newRow("custom climbing out") << 2 << 1 << "../../escaped-rec"
                                             << "^_\\.\\._escaped-rec\\.mp4$";
        // Nothing usable is left of this text, so the name falls back to date and time, as for an
        // empty one.
        QTest::newRow("custom of dots only") << 2 << 1 << " .. "
                                             << "^\\d{17}\\.mp4$";
        QTest::newRow("folder climbing out") << 2 << 2 << "../../escdir"
                                             << "^_\\.\\._escdir/\\d{17}\\.mp4$";
    }

    void recordPath()
    {
        QFETCH(int, format);
        QFETCH(int, nameType);
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        choose(format, nameType, text);
        const QString path = window->getRecordPath();
        QVERIFY2(QRegularExpression(pattern).match(relative(path)).hasMatch(), qPrintable(path));
        // Asking for the path is enough to have its folder exist, also for the name-as-folder
        // rows, although nothing is recorded here.
        QVERIFY(QFileInfo(path).dir().exists());
    }

    void records_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("nameType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("container");
        QTest::newRow("MOV, date and time") << 0 << 0 << ""
                                            << ""
                                            << "^\\d{17}\\.mov$"
                                            << "qt";
        // lecture.avi exists before Start, so the recording has to move on to "lecture (2).avi".
        QTest::newRow("AVI, custom name already taken") << 1 << 1 << "lecture"
                                                        << "lecture.avi"
                                                        << "^lecture \\(2\\)\\.avi$"
                                                        << "avi";
        QTest::newRow("MP4, name as folder") << 2 << 2 << "talk"
                                             << ""
                                             << "^talk/\\d{17}\\.mp4$"
                                             << "isom";
    }

    // Start, a few seconds, Stop: a movie of the screen, as long as the time
    // recorded, listed as a tile; a file of the same name stays untouched.
    void records()
    {
        QFETCH(int, format);
        QFETCH(int, nameType);
        QFETCH(QString, text);
        QFETCH(QString, taken);
        QFETCH(QString, pattern);
        QFETCH(QString, container);
        choose(format, nameType, text);
        const QString takenPath = SaveFolderPath + "/" + taken;
        // Known content under the wanted name; it is read back at the end to show that the
        // recording did not write into it.
        if (!taken.isEmpty()) {
            QFile file(takenPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's own file");
        }
        // Tiles are appended, so the old count is the row of the new one.
        const int rows = list->count();

        const RecordedTime recorded = recordFor(window, 3);

        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());
        QVERIFY(!isRecord);
        QCOMPARE(failureBoxes(window), 0);
        QCOMPARE(list->count(), rows + 1);
        const QString path = list->item(rows)->toolTip();
        QCOMPARE(list->item(rows)->text(), QFileInfo(path).fileName());
        QVERIFY2(QRegularExpression(pattern).match(relative(path)).hasMatch(), qPrintable(path));
        const QString shown = widget<QLabel>(window, "v_TimeLable")->text();
        // The cast drops the fraction, and the label ticks independently of the timer in
        // recordFor(), so one second either way is accepted: 4.2 s from Start allows 00:00:03 to
        // 00:00:05.
        const int counted = int(recorded.sinceStart);
        QVERIFY2(shown == clockText(counted - 1) || shown == clockText(counted) ||
                     shown == clockText(counted + 1),
                 qPrintable(shown));

        const Movie movie = probeMovie(path);
        // An AVI file carries no major brand, so it is told by its format name. MOV and MP4 are
        // told apart by the brand, qt or isom.
        if (container == "avi") {
            QCOMPARE(movie.format, QString("avi"));
        } else {
            QCOMPARE(movie.brand, container);
        }
        QCOMPARE(QSize(movie.width, movie.height), QGuiApplication::primaryScreen()->size());
        // No longer than Start to Stop, and hardly shorter than the time the
        // file was being written.
        QVERIFY2(movie.duration > recorded.sinceFirstBytes - 1.5 &&
                     movie.duration < recorded.sinceStart + 0.5,
                 qPrintable(QString("%1 s recorded (%2 s from Start), %3 s long")
                                .arg(recorded.sinceFirstBytes)
                                .arg(recorded.sinceStart)
                                .arg(movie.duration)));
        // With an audio input on the machine the other command line is used, which has no -r 30,
        // so these checks hold only without one.
        if (audioInputs().isEmpty()) {
            QVERIFY(!movie.audio);
            QVERIFY(readLog().contains(" -r 30 " + path.toUtf8()));
        }
        if (!taken.isEmpty()) {
            QFile file(takenPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("the user's own file"));
        }
    }

    // Stop while idle and a second Start while recording change nothing.
    void startTwiceAndStopWhileIdle()
    {
        choose(0, 0, "");
        const int rows = list->count();
        const int commands = commandsLogged();
        // The slot is called directly because click() does nothing on a disabled button. The guard
        // inside the slot is what is tested.
        window->on_Bt_StopRec_clicked();
        QCOMPARE(list->count(), rows);
        QVERIFY(start->isEnabled());
        QVERIFY(!stop->isEnabled());

        window->on_Bt_StartRec_clicked();
        // Lets the event loop run so that the second Start meets a recording already under way.
        // One more command in the log then shows that it launched nothing.
        QTest::qWait(500);
        window->on_Bt_StartRec_clicked();
        QVERIFY(isRecord);
        QCOMPARE(commandsLogged(), commands + 1);
        QTest::qWait(1000);
        stop->click();
        QVERIFY(QTest::qWaitFor([&] { return start->isEnabled(); }, 20000));
        QCOMPARE(list->count(), rows + 1);
        QVERIFY(probeMovie(list->item(rows)->toolTip()).duration > 0.5);
        QCOMPARE(failureBoxes(window), 0);
    }

    // A camera plugged in after start-up takes the screen's old index; the
    // recording still gets the screen.
    void cameraPluggedInAfterStartUp()
    {
        QFile ini(qEnvironmentVariable("CALMERIX_VIRTUAL_CAMERAS"));
        // The content has to be read before the open below, since WriteOnly empties the file. The
        // lambda's own QFile closes when it returns.
        const QByteArray before = [&] {
            QFile file(ini.fileName());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(before +
                  "\n[webcam]\nname=Plain webcam\nvid=1234\npid=5678\nsource=page.png\nmodes=320x240@5\n");
        // Closing flushes the new section to disk before Start, so that the next device listing
        // can see it.
        ini.close();
        choose(0, 1, "plugged");
        const int rows = list->count();
        recordFor(window, 2);
        // Put back before the checks: a failing one returns at once and would leave the extra
        // camera to the following tests.
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(before);
        ini.close();
        QCOMPARE(failureBoxes(window), 0);
        QCOMPARE(list->count(), rows + 1);
        QVERIFY(probeMovie(SaveFolderPath + "/plugged.mov").duration > 0.5);
        QVERIFY(readLog().contains("listing again"));
    }

    // A tool that no longer reads "q" is ended after the bounded wait; the
    // window goes on meanwhile and the file is still finished and listed.
    void stopOfAHungTool()
    {
        choose(2, 1, "hung");
        const int rows = list->count();
        start->click();
        QTest::qWait(2000);
        const pid_t tool = toolChild();
        QVERIFY(tool > 0);
        // A stopped process reads no input and does not act on SIGTERM until it is continued;
        // SIGKILL still ends it. ffmpeg is a separate process and is not stopped by this.
        QCOMPARE(::kill(tool, SIGSTOP), 0);
        int ticks = 0;
        QTimer ticker;
        // The timer fires only while the event loop runs, so its ticks measure whether the window
        // stayed responsive. Over 10 s about 100 are possible, and the check below asks for half.
        connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(100);
        QElapsedTimer waited;
        waited.start();
        stop->click();
        QVERIFY(QTest::qWaitFor([&] { return start->isEnabled(); }, 30000));
        // Slightly under the 10 s named in the log message, to allow for timer inaccuracy.
        QVERIFY2(waited.elapsed() >= 9000, "the tool had time to finish the file");
        QVERIFY2(ticks >= waited.elapsed() / 100 / 2, "the window kept running");
        QCOMPARE(list->count(), rows + 1);
        const QString path = SaveFolderPath + "/hung.mp4";
        QCOMPARE(list->item(rows)->toolTip(), path);
        // Tried repeatedly, because Start being enabled again does not by itself prove that the
        // file is already complete on disk.
        QVERIFY(QTest::qWaitFor([&] { return playsThrough(path); }, 15000));
        QVERIFY(readLog().contains("had not finished 10 s after q"));
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("reason");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("shown");
        const QString english = "Recording failed!";
        QTest::newRow("ffmpeg missing") << QByteArray("PATH") << QByteArray("/nonexistent")
                                        << QByteArray("ffmpeg not found") << 0 << english;
        QTest::newRow("ffmpeg missing, Chinese interface")
            << QByteArray("PATH") << QByteArray("/nonexistent") << QByteArray("ffmpeg not found") << 1
            << QString::fromUtf8("录像失败！");
        QTest::newRow("ffmpeg fails") << QByteArray("DISPLAY") << QByteArray(":9999")
                                      << QByteArray("Cannot open display :9999") << 0 << english;
        QTest::newRow("Wayland without X11") << QByteArray("DISPLAY") << QByteArray()
                                             << QByteArray("a Wayland session without X11") << 0 << english;
        // The empty variable name marks the row that moves the tool away instead of changing the
        // environment.
        QTest::newRow("tool cannot start")
            << QByteArray() << QByteArray() << QByteArray("could not start") << 0 << english;
    }

    // "Recording failed!" once, in the interface language, the page back to
    // Idle, nothing listed.
    void failures()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, reason);
        QFETCH(int, language);
        QFETCH(QString, shown);
        // Set before Start, so that the box is created in this language.
        sLanguage = language;
        const QString tool = QCoreApplication::applicationDirPath() + "/calmerix-avtool";
        const QByteArray saved = qgetenv(variable.isEmpty() ? "PATH" : variable.constData());
        const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
        if (variable.isEmpty()) {
            QVERIFY(QFile::rename(tool, tool + ".away"));
        } else {
            qputenv(variable.constData(), value);
        }
        // An empty DISPLAY alone is not yet the Wayland case; a Wayland display has to be named as
        // well.
        if (value.isEmpty() && variable == "DISPLAY") {
            qputenv("WAYLAND_DISPLAY", "wayland-0");
        }
        choose(0, 1, "failed");
        const int rows = list->count();
        start->click();
        // The result is only stored here. Checking it at once could return before the tool and the
        // environment are put back, and the later tests would then fail too.
        const bool idle =
            QTest::qWaitFor([&] { return start->isEnabled() && failureBoxes(window) > 0; }, 15000);
        if (variable.isEmpty()) {
            QFile::rename(tool + ".away", tool);
        } else {
            qputenv(variable.constData(), saved);
        }
        qputenv("WAYLAND_DISPLAY", wayland);
        QVERIFY(idle);
        // Leaves time for a second box to appear, so that the count of 1 really means once.
        QTest::qWait(1500);
        sLanguage = 0;
        QCOMPARE(failureBoxes(window), 1);
        const QList<QMessageBox*> boxes = window->findChildren<QMessageBox*>();
        QVERIFY(std::any_of(boxes.begin(), boxes.end(),
                            [&](QMessageBox* box) { return box->isVisible() && box->text() == shown; }));
        QVERIFY(!isRecord);
        QVERIFY(!stop->isEnabled());
        QCOMPARE(list->count(), rows);
        QVERIFY(!QFileInfo::exists(SaveFolderPath + "/failed.mov"));
        const QByteArray log = readLog();
        QVERIFY2(log.contains("Recording failed: ") && log.contains(reason), log.right(1500).constData());
    }

    void cutByAFullDisk_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("fullFromTheStart");
        QTest::addColumn<QString>("notice");
        const QString kept = "The recording was kept up to its last whole second.";
        const QString removed = "Nothing of the recording could be kept; its file was removed.";
        QTest::newRow("MP4 full after seconds") << 2 << false << kept;
        QTest::newRow("AVI full after seconds") << 1 << false << kept;
        QTest::newRow("QuickTime full after seconds") << 0 << false << kept;
        QTest::newRow("MP4 full from the start") << 2 << true << removed;
    }

    // The disk fills while ffmpeg writes: the file ends after its last whole
    // piece and plays through, listed once, or it is gone and not listed;
    // "Recording failed!" says which.
    void cutByAFullDisk()
    {
        QFETCH(int, format);
        QFETCH(bool, fullFromTheStart);
        QFETCH(QString, notice);
        choose(format, 1, "full disk");
        const QString path = SaveFolderPath + "/full disk." + recordFormatAt(format);
        // Hidden files are included so that a temporary file left behind would show in the
        // comparison at the end.
        const QStringList before = QDir(SaveFolderPath).entryList(QDir::Files | QDir::Hidden);
        const int rows = list->count();
        // By default SIGXFSZ ends the process that writes past its limit. Ignored, the write fails
        // with an error instead, as on a full disk. Child processes inherit this, so it has to
        // come before Start.
        std::signal(SIGXFSZ, SIG_IGN);
        if (fullFromTheStart) {
            rlimit saved{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            // A child inherits the limit when it is started, so it must be in force during
            // click(). Afterwards this process gets its old limit back and can write its log
            // again, while children started meanwhile keep the 2048 bytes.
            QVERIFY(limitFileSize(::getpid(), 2048));
            start->click();
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &saved) == 0);
        } else {
            start->click();
            // A few seconds on disk, then the disk is full.
            QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 20000));
            QTest::qWait(3500);
            // ffmpeg is a child of the tool, not of this process, hence the two lookups.
            const pid_t ffmpeg = childNamed("ffmpeg", toolChild());
            QVERIFY(ffmpeg > 0);
            // The limit is the size reached so far, so the next write that would extend the file
            // fails. Only ffmpeg is limited; the tool can still work on the file.
            QVERIFY(limitFileSize(ffmpeg, rlim_t(QFileInfo(path).size())));
        }
        QVERIFY(QTest::qWaitFor([&] { return start->isEnabled() && failureBoxes(window) > 0; }, 30000));
        QCOMPARE(failureBoxes(window), 1);
        const QList<QMessageBox*> boxes = window->findChildren<QMessageBox*>();
        // The main text is the same for both outcomes; the informative text says whether the file
        // was kept or removed.
        QVERIFY(std::any_of(boxes.begin(), boxes.end(), [&](QMessageBox* box) {
            return box->isVisible() && box->informativeText() == notice;
        }));
        QVERIFY(!isRecord);
        if (fullFromTheStart) {
            QVERIFY(!QFileInfo::exists(path));
            QCOMPARE(list->count(), rows);
        } else {
            QVERIFY(playsThrough(path));
            QVERIFY2(probeMovie(path).duration > 1.0, qPrintable(QString::number(probeMovie(path).duration)));
            QCOMPARE(list->count(), rows + 1);
            QCOMPARE(list->item(rows)->toolTip(), path);
            // Removed so that the folder matches its earlier listing, and so that the later MP4
            // row finds the name free instead of moving on to "(2)".
            QVERIFY(QFile::remove(path));
        }
        QCOMPARE(QDir(SaveFolderPath).entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(readLog().contains("record: " + path.toUtf8() + " was cut short"));
    }

    // Quitting while recording finishes the file first.
    void quitWhileRecording()
    {
        choose(2, 1, "quit");
        const QString path = SaveFolderPath + "/quit.mp4";
        start->click();
        // Three seconds once ffmpeg writes (a loaded machine starts it late).
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() > 0; }, 20000));
        QTest::qWait(3000);
        QVERIFY(isRecord);
        // No waiting follows, so the destructor itself has to stop the recording and see the file
        // finished before it returns.
        delete window;
        // cleanup() and cleanupTestCase() still run after this and would otherwise use the deleted
        // window.
        window = nullptr;
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(playsThrough(path));
        // At least 3 s passed after the first bytes were on disk; the spare second covers what was
        // not yet captured or written.
        QVERIFY(probeMovie(path).duration > 2.0);
    }
};

CALMERIX_TEST_MAIN(TestRecordWindow, QApplication)
#include "tst_record_window.moc"
