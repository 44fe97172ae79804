#include "app/about.h"
#include "app/demo_camera.h"
#include "app/mainwindow.h"
#include "window/icon_resources.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <cstdio>

namespace {

void describeApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("calmerix"));
    QCoreApplication::setApplicationVersion(applicationVersionText());
}

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Calmerix: live preview, stills, PDFs and recordings from USB document cameras.\n"
                       "Licence: ") +
        applicationLicence());
    parser.addHelpOption();
    parser.addVersionOption();
}

// --help and --version answer without a display: they are read before the
// window's application object, which needs one, exists.
void answerQuestions(int& argc, char** argv)
{
    QCoreApplication reader(argc, argv);
    describeApplication();
    QCommandLineParser parser;
    addOptions(parser);
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet("help")) {
        parser.showHelp(0);
    }
    if (parser.isSet("version")) {
        parser.showVersion();
    }
}

// Left after Qt has taken its own options (-platform, -style, ...): the
// window opens anyway, and the user learns what was not understood.
void warnAboutTheRest(const QStringList& arguments)
{
    QCommandLineParser parser;
    addOptions(parser);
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
    answerQuestions(argc, argv);
    QApplication app(argc, argv);
    describeApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.calmerix.Calmerix"));
    initUiResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icon/app/calmerix.png")));
    warnAboutTheRest(QCoreApplication::arguments());
    offerDemoCamera();
    int result = 0;
    {
        MainWindow window;
        window.show();
        result = app.exec();
    }
    return result;
}
