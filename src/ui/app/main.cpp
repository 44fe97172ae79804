// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/about.h"
#include "app/demo_camera.h"
#include "app/mainwindow.h"
#include "app/settings.h"
#include "platform/large_buffers.h"
#include "window/icon_resources.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("calmerix"));
    QCoreApplication::setApplicationVersion(applicationVersionText());
}

// Shared by both parsing passes, so that the later one does not report an option the first has
// already handled as unknown.
void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Calmerix: live preview, stills, PDFs and recordings from USB document cameras.\n"
                       "Licence: ") +
        applicationLicence());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("camera-file"),
                      QStringLiteral("Offer the virtual cameras of INI after the real ones."),
                      QStringLiteral("INI")});
    parser.addOption({QStringLiteral("save-folder"),
                      QStringLiteral("Save captures, PDFs and recordings in DIR, as if chosen in Setting."),
                      QStringLiteral("DIR")});
}

[[noreturn]] void refuse(const QString& text)
{
    std::fprintf(stderr, "calmerix: %s\n", qPrintable(text));
    // Status 2 tells a refused option from --help, which ends with 0.
    std::exit(2);
}

// --camera-file stands for CALMERIX_VIRTUAL_CAMERAS; --save-folder must name a
// folder that takes files, or the run would quietly save elsewhere.
QString applyOptions(const QCommandLineParser& parser)
{
    if (parser.isSet("camera-file")) {
        const QFileInfo cameras(parser.value("camera-file"));
        if (!cameras.isFile()) {
            refuse(QStringLiteral("no camera file %1").arg(cameras.filePath()));
        }
        // Stored as an absolute path, so that a later change of the working directory cannot make
        // it name another file.
        qputenv("CALMERIX_VIRTUAL_CAMERAS", QFile::encodeName(cameras.absoluteFilePath()));
    }
    if (!parser.isSet("save-folder")) {
        return QString();
    }
    // Made absolute and clean because the check below compares text: started in /data,
    // "scans/../out/" becomes "/data/out".
    const QString folder = QDir::cleanPath(QFileInfo(parser.value("save-folder")).absoluteFilePath());
    if (usableSaveFolder(folder) != folder) {
        refuse(QStringLiteral("cannot save in %1").arg(folder));
    }
    return folder;
}

// --help and --version answer without a display: they are read before the
// window's application object, which needs one, exists. Returns the save
// folder asked for, if any.
QString answerQuestions(int& argc, char** argv)
{
    // Destroyed when this function returns, before main() creates the QApplication: Qt allows one
    // application object at a time.
    QCoreApplication reader(argc, argv);
    describeApplication();
    QCommandLineParser parser;
    addOptions(parser);
    // parse() reports unknown options through its result, where process() would end the program.
    // The result is ignored here because Qt's own options, such as -platform, are still among the
    // arguments; warnAboutTheRest() reports what remains later.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet("help")) {
        // showHelp() and showVersion() do not return, so --help answers even when another option
        // names a missing file.
        parser.showHelp(0);
    }
    if (parser.isSet("version")) {
        parser.showVersion();
    }
    return applyOptions(parser);
}

// Left after Qt has taken its own options (-platform, -style, ...): the
// window opens anyway, and the user learns what was not understood.
void warnAboutTheRest(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
    // After a failed parse the positional arguments are still listed, so one run can report an
    // unknown option and stray arguments together.
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "calmerix: %s (see calmerix --help)\n", qPrintable(parser.errorText()));
    }
    for (const QString& extra : parser.positionalArguments()) {
        std::fprintf(stderr, "calmerix: ignored argument '%s' (see calmerix --help)\n", qPrintable(extra));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Must stay ahead of the QApplication: a refused option or a question then ends the program
    // without needing a display.
    const QString saveFolder = answerQuestions(argc, argv);
    returnLargeBuffersToSystem();
    QApplication app(argc, argv);
    describeApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.calmerix.calmerix"));
    initUiResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/app/calmerix.png")));
    warnAboutTheRest(QCoreApplication::arguments());
    offerDemoCamera();
    int result = 0;
    {
        // The inner block destroys the window while app still exists; its destructor stores the
        // settings, releases the cameras and waits for text layers before main() returns.
        MainWindow window;
        if (!saveFolder.isEmpty()) {
            // Called after the constructor, which has already taken the folder from the settings
            // file, and before the window is first shown.
            window.chooseSaveFolder(saveFolder);
        }
        window.show();
        result = app.exec();
    }
    return result;
}
