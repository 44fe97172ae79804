// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the real application the way a user does, on the real X server that
// scripts/test provides, with the demo camera, and reads back what it left.

#include "support/test_main.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Launches the built calmerix binary in a throwaway home folder and judges it from outside, by the
// log and files it writes and by what xwininfo reports of its window. The test first polls the log
// until the camera is open, then checks other log lines, the settings file and the image folder,
// and last the window's size. readFile and windowInfo turn failure into an empty result, so the
// polling lambdas can call them before the log or the window exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// xwininfo's line for the top-level window with this title, or empty.
QString windowInfo(const QString& title)
{
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-name", title});
    if (!xwininfo.waitForFinished(10000) || xwininfo.exitCode() != 0) {
        return QString();
    }
    return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
}

int field(const QString& info, const char* name)
{
    // The first match counts: "Width: 1024" gives 1024, and a name that is absent gives an empty
    // capture, hence 0.
    const QRegularExpression line(QString("%1:\\s+(\\d+)").arg(name));
    return line.match(info).captured(1).toInt();
}

} // namespace

class TestAppStart : public QObject
{
    Q_OBJECT

private slots:
    void startsWithTheDemoCameraAndShowsItsWindow()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QStandardPaths::findExecutable("xwininfo").isEmpty()) {
            QSKIP("needs the X server and xwininfo that scripts/test provides");
        }
        // Declared before the process, so a failed check that returns early destroys the QProcess,
        // which kills the application, before the folder is removed.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
        env.insert("XDG_DOCUMENTS_DIR", home.path() + "/Documents");
        env.insert("CALMERIX_VIRTUAL_CAMERAS", builtBinDir() + "/demo/cameras.ini");
        // An inherited platform such as offscreen would keep the window off the X server, where
        // xwininfo looks for it.
        env.remove("QT_QPA_PLATFORM");

        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.start(builtBinDir() + "/calmerix", QStringList());
        QVERIFY2(app.waitForStarted(10000), qPrintable(app.errorString()));

        const QString documents = home.path() + "/Documents";
        const QString logPath = documents + "/scanerlog";
        // The camera opens once the companion tool's probe has answered.
        QVERIFY2(QTest::qWaitFor([&] { return readFile(logPath).contains(" avformat_open_input ok \r\n"); },
                                 60000),
                 readFile(logPath).right(2000).constData());

        const QByteArray log = readFile(logPath);
        for (const char* line :
             {"start scanner", "scanner run ...", "getCameraCount start", "openCamera start", "run start"}) {
            QVERIFY2(log.contains(QByteArray(" ") + line + " \r\n"), line);
        }
        QVERIFY(QFileInfo(documents + "/scanner.ini").isFile());
        QVERIFY(QFileInfo(documents + "/Image").isDir());

        QString info;
        // The lambda keeps its last answer in info, which the size checks below then read.
        QVERIFY(QTest::qWaitFor([&] { return !(info = windowInfo("Calmerix")).isEmpty(); }, 20000));
        QCOMPARE(field(info, "Width"), 1024);
        QCOMPARE(field(info, "Height"), 680);

        // The log and the saved window text would outlast a crash, so the process itself is asked.
        QVERIFY(app.state() == QProcess::Running);
        app.terminate();
        if (!app.waitForFinished(10000)) {
            app.kill();
            app.waitForFinished(5000);
        }
    }
};

CALMERIX_TEST_MAIN(TestAppStart, QCoreApplication)
#include "tst_app_start.moc"
