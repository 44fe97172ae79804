// SPDX-License-Identifier: GPL-3.0-or-later
// The built application's command line: --help and --version answer and end
// without a display or a window; anything else it does not know is told on
// standard error, and the window opens as usual, with its icon.

#include "support/test_main.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Runs the built binary with different command lines, each time in a fresh home folder, and checks
// its exit code, its output and the files it leaves. The tests that expect it to end by itself
// take DISPLAY away; the two that expect a window wait for it on an X server and end the process
// themselves. privateEnvironment keeps settings and pictures inside the temporary home, so a
// file's presence or absence there tells what the run did. run and windowProperty give empty
// strings on failure, which lets windowProperty be polled until the window is up.
QProcessEnvironment privateEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DOCUMENTS_DIR", home + "/Documents");
    env.insert("CALMERIX_VIRTUAL_CAMERAS", builtBinDir() + "/demo/cameras.ini");
    env.remove("QT_QPA_PLATFORM");
    return env;
}

QString program()
{
    return builtBinDir() + "/calmerix";
}

// A tool that cannot start, takes over ten seconds or exits with an error gives the same empty
// string, so callers cannot tell these cases from empty output.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0
               ? QString::fromLocal8Bit(tool.readAllStandardOutput())
               : QString();
}

// The first numbers of a property of the process's top-level window titled
// "Calmerix" (other tests may show one too), as xprop reads them, or empty.
QString windowProperty(qint64 pid, const char* property)
{
    // Takes the id from a tree line such as 0x1400007 "Calmerix"; both quotes are part of the
    // pattern, so a longer title does not match.
    const QRegularExpression line("(0x[0-9a-f]+) \"Calmerix\"");
    const QString tree = run("xwininfo", {"-root", "-tree"});
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QString id = it.next().captured(1);
        // With -notype and the 32c format the answer is plain text like "_NET_WM_PID = 4711",
        // which can be compared whole with the wanted process id.
        if (run("xprop", {"-id", id, "-notype", "32c", "_NET_WM_PID"}).trimmed() ==
            QString("_NET_WM_PID = %1").arg(pid)) {
            // The length is in bytes: 16 of them hold four 32-bit values, enough for an icon's
            // width and height without printing its pixels.
            return run("xprop", {"-id", id, "-notype", "-len", "16", "32c", property});
        }
    }
    return QString();
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answersAndEnds_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("answer");
        const QString usage = "Usage: ";
        const QString version = "calmerix 0.1.0\n";
        QTest::newRow("--help") << QStringList{"--help"} << usage;
        QTest::newRow("-h") << QStringList{"-h"} << usage;
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("-v") << QStringList{"-v"} << version;
        // An unknown option earlier on the line must not keep --version from answering with exit
        // code 0.
        QTest::newRow("version after another option") << QStringList{"--no-such", "-v"} << version;
    }
    void answersAndEnds()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, answer);
        QTemporaryDir home;
        QProcessEnvironment env = privateEnvironment(home.path());
        env.remove("DISPLAY"); // no window could open
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(program(), arguments);
        QVERIFY2(app.waitForFinished(20000), "the application did not end by itself");
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        const QString out = QString::fromLocal8Bit(app.readAllStandardOutput());
        // Only the start is compared. For the version rows that covers the complete first line, as
        // the expected text ends in a newline.
        QVERIFY2(out.startsWith(answer), qPrintable(out));
        if (answer.startsWith("Usage")) {
            for (const char* option : {"--help", "--version", "-h", "-v"}) {
                QVERIFY2(out.contains(option), option);
            }
            QVERIFY(out.contains("GPL-3.0-or-later"));
        }
        // Nothing was started: no settings, no save folder.
        QVERIFY(!QFileInfo::exists(home.path() + "/Documents/scanner.ini"));
    }

    void unusableOptionValuesAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("told");
        QTest::newRow("missing camera file")
            << QStringList{"--camera-file", "no-such.ini"} << "no camera file";
        // The test creates plain-file as an ordinary file, so no folder can be made below it.
        QTest::newRow("save folder under a file")
            << QStringList{"--save-folder", "plain-file/inside"} << "cannot save in";
    }
    void unusableOptionValuesAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, told);
        QTemporaryDir home;
        QFile plain(home.filePath("plain-file"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QProcessEnvironment env = privateEnvironment(home.path());
        env.remove("DISPLAY");
        QProcess app;
        app.setProcessEnvironment(env);
        // The rows use relative paths, which resolve here: no-such.ini is missing from the fresh
        // home and plain-file is the file made above.
        app.setWorkingDirectory(home.path());
        app.start(program(), arguments);
        QVERIFY2(app.waitForFinished(20000), "the application did not end by itself");
        // A refused value ends with 2, which sets it apart from the 0 of --help and --version.
        QCOMPARE(app.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(err.startsWith("calmerix: " + told), qPrintable(err));
        QVERIFY(!QFileInfo::exists(home.path() + "/Documents/scanner.ini"));
    }

    // A script's run: the cameras and the save folder from the command line, a
    // key press on the window, the still in that folder. On an X server of its
    // own, so that the key reaches no other test's window.
    void cameraFileAndSaveFolderAreUsed()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty() ||
            QStandardPaths::findExecutable("xdotool").isEmpty()) {
            QSKIP("needs Xvfb and xdotool, which scripts/deps installs");
        }
        QProcess server;
        // With -displayfd 1 Xvfb picks a free display number itself and writes it to standard
        // output, so parallel runs do not compete for a fixed one.
        server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        // canReadLine does not wait by itself; qWaitFor runs the event loop that brings the output
        // in. Waiting for a full line avoids reading half a number: "99" and a newline become
        // ":99".
        QVERIFY(QTest::qWaitFor([&] { return server.canReadLine(); }, 10000));
        const QString display = ":" + QString::fromLatin1(server.readLine()).trimmed();
        QTemporaryDir home;
        QProcessEnvironment env = privateEnvironment(home.path());
        // With the variable gone, the demo cameras can come only from --camera-file.
        env.remove("CALMERIX_VIRTUAL_CAMERAS");
        env.insert("DISPLAY", display);
        QProcess app;
        app.setProcessEnvironment(env);
        // The relative save folder "scans" resolves against this directory, which makes it the
        // folder that is watched below.
        app.setWorkingDirectory(home.path());
        app.start(program(),
                  {"--camera-file", builtBinDir() + "/demo/cameras.ini", "--save-folder", "scans"});
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));
        const QDir scans(home.filePath("scans"));
        const auto xdotool = [&](const QStringList& arguments) {
            QProcess tool;
            tool.setProcessEnvironment(env);
            tool.start("xdotool", arguments);
            tool.waitForFinished(10000);
            // A search prints one window id per line; the first is kept.
            return QString::fromLocal8Bit(tool.readAllStandardOutput()).section('\n', 0, 0).trimmed();
        };
        QString window;
        // F5 captures from anywhere in the window once the demo camera shows a picture.
        const bool captured = QTest::qWaitFor(
            [&] {
                // The window is searched for until it is found, after which its id is reused on
                // later polls.
                if (window.isEmpty()) {
                    window = xdotool({"search", "--onlyvisible", "--name", "^Calmerix$"});
                }
                if (!window.isEmpty()) {
                    // The test starts no window manager on this server, so the focus is set by
                    // hand; a key sent without a window id goes to the window that has it.
                    xdotool({"windowfocus", window});
                    // Sent again on each poll, since a press that comes before the first picture
                    // may yield no file.
                    xdotool({"key", "F5"});
                }
                return !scans.entryList({"*.jpg"}, QDir::Files).isEmpty();
            },
            60000);
        // Both processes are stopped before the result is checked, so a failure leaves neither
        // running. The application goes first because it is a client of the server.
        app.terminate();
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished(5000);
        }
        server.terminate();
        server.waitForFinished(5000);
        QVERIFY2(captured, qPrintable("window " + window + ", folder " + scans.entryList().join(',') + "\n" +
                                      QString::fromLocal8Bit(app.readAllStandardError()).right(3000)));
        // Repeated presses may have saved several stills; entryList sorts by name, which puts
        // 0.jpg first.
        QCOMPARE(scans.entryList({"*.jpg"}, QDir::Files).first(), QString("0.jpg"));
        QVERIFY(!QFileInfo::exists(home.path() + "/Documents/Image/0.jpg"));
    }

    void unknownOptionIsToldAndTheWindowOpens()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xprop").isEmpty() ||
            QStandardPaths::findExecutable("xwininfo").isEmpty()) {
            QSKIP("needs the X server, xprop and xwininfo that scripts/test provides");
        }
        QTemporaryDir home;
        QProcess app;
        app.setProcessEnvironment(privateEnvironment(home.path()));
        app.start(program(), {"--no-such-option", "stray"});
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));
        // The application icon: its first picture is 256 pixels square.
        QString icon;
        // For a property that is not set yet xprop prints a message without "=", so polling goes
        // on until there is a value.
        const bool shown = QTest::qWaitFor(
            [&] { return (icon = windowProperty(app.processId(), "_NET_WM_ICON")).contains("="); }, 30000);
        QVERIFY2(shown, qPrintable(icon));
        // The property starts with the first icon's width and height, followed by its pixels.
        QVERIFY2(icon.startsWith("_NET_WM_ICON = 256, 256"), qPrintable(icon));
        QVERIFY(app.state() == QProcess::Running);
        app.terminate();
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished(5000);
        }
        // Read after the process has ended, so all it wrote is there.
        const QString err = QString::fromLocal8Bit(app.readAllStandardError());
        QVERIFY2(err.contains("calmerix: Unknown option 'no-such-option'."), qPrintable(err.right(2000)));
        QVERIFY2(err.contains("calmerix: ignored argument 'stray'"), qPrintable(err.right(2000)));
    }
};

CALMERIX_TEST_MAIN(TestCommandLine, QCoreApplication)
#include "tst_command_line.moc"
