// SPDX-License-Identifier: GPL-3.0-or-later
// A searchable PDF still whose process is killed before its text layer is
// written: a real child process writes the still and is killed, then this
// process starts as the next start would and the layer comes, unless the
// file changed meanwhile.

#include "capture/pdf_writer.h"
#include "capture/text_layer_queue.h"
#include "support/pdf_probe.h"
#include "support/test_env.h"
#include "text_pages.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <opencv2/imgcodecs.hpp>

#include <csignal>
#include <iostream>

#include <unistd.h>

namespace {

// Set only in the child's environment; main() looks for it to decide which of the two roles this
// one program plays.
const char* kChild = "CALMERIX_TEXT_LAYER_CHILD";

// The child: the still of the page in argv, its path on standard output,
// then it waits to be killed.
int writeStillAndWait(const char* page, const char* pdf)
{
    std::string written;
    if (TempImgToPdf(pdf, cv::imread(page), &written, "eng") != 0) {
        return 1;
    }
    // The flush of std::endl is needed: output to a pipe is buffered, and a process killed in
    // pause() would never deliver the path the parent waits for.
    std::cout << written << std::endl;
    ::pause();
    return 0;
}

QString recordFolder()
{
    return privateDocuments() + "/.calmerix-text-layers";
}

QStringList records()
{
    return QDir(recordFolder()).entryList({"*.layer"}, QDir::Files);
}

// simplified() strips the form feed and line ends pdftotext may print for a page without text, so
// such a page compares equal to an empty string.
QString textOf(const QString& pdf)
{
    return QString::fromUtf8(runTool("pdftotext", {pdf, "-"})).simplified();
}

} // namespace

// Each row plays two starts of the program. The child writes the still and waits;
// resumeTextLayers() must leave its record alone while it lives. After the kill the row may change
// the still or the record, and a second call must add the layer only to an untouched still, yet
// clear the record in every case.
class TestTextLayerResume : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        const TextPage drawn = drawTextPage(
            {1632, 1224}, {"Every page killed before its words", "gets them back"}, "Liberation Sans");
        page = dir.path() + "/page.png";
        QVERIFY(drawn.picture.save(page));
    }

    void killedBeforeTheLayer_data()
    {
        // An empty "meanwhile" matches none of the branches in the test, so the still and its
        // record stay as the child left them.
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("layered");
        QTest::newRow("still untouched") << "" << true;
        QTest::newRow("the user wrote over the still") << "overwritten" << false;
        QTest::newRow("the still removed") << "removed" << false;
        QTest::newRow("the record cut short") << "record cut" << false;
    }
    void killedBeforeTheLayer()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, layered);
        QProcess child;
        // The child does not call enterPrivateHome() itself; it gets a copy of this process's
        // environment, taken after main() has called it.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChild, "1");
        child.setProcessEnvironment(env);
        // The program runs itself again. The row's tag in the file name keeps each row's PDF apart
        // in the shared folder.
        child.start(QCoreApplication::applicationFilePath(),
                    {page, dir.path() + "/" + QTest::currentDataTag() + ".pdf"});
        QVERIFY(child.waitForReadyRead(60000));
        const QString pdf = QString::fromUtf8(child.readLine()).trimmed();
        // The child still runs: its layer is its own.
        QCOMPARE(resumeTextLayers(), 0);
        // SIGKILL cannot be caught, so the child gets no chance to finish the layer or tidy up.
        // waitForFinished() then reaps it, so that its process id no longer counts as running.
        QCOMPARE(::kill(pid_t(child.processId()), SIGKILL), 0);
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(textOf(pdf), QString());
        // The record left behind is all the next start has to go by.
        QCOMPARE(records().size(), 1);

        const QByteArray users = "the user's own file";
        if (meanwhile == "overwritten") {
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(users);
        } else if (meanwhile == "removed") {
            QVERIFY(QFile::remove(pdf));
        } else if (meanwhile == "record cut") {
            QFile record(recordFolder() + "/" + records().first());
            QVERIFY(record.resize(record.size() / 2));
        }
        // A missing file reads as empty bytes, so for the "removed" row the later comparison is
        // empty against empty, and the separate check of exists() shows that the still was not
        // made again.
        const QByteArray before = readAll(pdf);

        // The return value counts the layers taken up: 1 for the untouched still, 0 for the rest.
        QCOMPARE(resumeTextLayers(), layered ? 1 : 0);
        QVERIFY(waitForTextLayers(60000));
        QCOMPARE(records(), QStringList());
        if (layered) {
            const QString text = textOf(pdf);
            QVERIFY2(text.contains("killed") && text.contains("words"), qPrintable(text));
            // The text goes onto the existing page; it must not add a second one.
            QCOMPARE(pdfPageCount(pdf), 1);
        } else {
            QCOMPARE(readAll(pdf), before);
            QCOMPARE(QFileInfo::exists(pdf), meanwhile != "removed");
        }
        QVERIFY(QDir(dir.path()).entryList({".calmerix-*"}, QDir::Hidden | QDir::Files).isEmpty());
    }

private:
    static QByteArray readAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removes the folder and all in it when the test object goes at the end of main().
    QTemporaryDir dir;
    QString page;
};

int main(int argc, char** argv)
{
    // Decided before anything else, so the child skips the private home and the test run. Exit
    // code 2 means wrong arguments, 1 a still that could not be written.
    if (qEnvironmentVariableIsSet(kChild)) {
        QCoreApplication app(argc, argv);
        return argc == 3 ? writeStillAndWait(argv[1], argv[2]) : 2;
    }
    // Qt picks its platform when the QGuiApplication is built, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    enterPrivateHome();
    QGuiApplication app(argc, argv);
    TestTextLayerResume test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_text_layer_resume.moc"
