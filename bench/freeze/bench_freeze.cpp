// SPDX-License-Identifier: GPL-3.0-or-later
// The window's longest freeze per capture mode: a virtual camera shows a
// code-less page at the size asked for; a ping probe (winping, built here
// with the system compiler) watches the window while it takes three
// captures in each mode, then while it exports 25 pages of that size.
//   bench_freeze [width height]   (needs DISPLAY; default 3264 2448)

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/ivideotread.h"
#include "capture/desk_scenes.h"
#include "modes/thumbnail_list.h"
#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>

#include <opencv2/imgcodecs.hpp>

#include <cstdio>

namespace {

void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

// The longest answer (ms) over 20 ms that the probe saw while work ran.
int longestFreeze(const QString& probe, WId window, const std::function<void()>& work)
{
    QProcess ping;
    ping.start(probe, {QString::number(window), "20"});
    ping.waitForStarted();
    waitMs(300);
    work();
    waitMs(300);
    ping.kill();
    ping.waitForFinished();
    int longest = 0;
    const QRegularExpression stall("stall (\\d+) ms");
    auto it = stall.globalMatch(QString::fromLatin1(ping.readAllStandardOutput()));
    while (it.hasNext()) {
        longest = std::max(longest, it.next().captured(1).toInt());
    }
    return longest;
}

// The longest freeze while the Multi-pdf list exports pages copies of a
// JPEG of the page, each checked by a complete decode before it is written.
void exportFreeze(const QString& probe, MainWindow& window, const cv::Mat& page, int pages)
{
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", page, jpeg);
    auto* list = window.findChild<QListWidget*>("pdflistWidget");
    list->clear();
    for (int i = 0; i < pages; ++i) {
        QFile file(SaveFolderPath + QString("/export-page%1.jpg").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(jpeg.data()), qint64(jpeg.size()));
        file.close();
        window.addToPdfImageList(file.fileName(), QFileInfo(file).fileName());
    }
    while (hasPendingPictures(list)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QElapsedTimer clock;
    qint64 exportMs = 0;
    QString written;
    const int ms = longestFreeze(probe, window.winId(), [&] {
        clock.start();
        window.exportCheckedEntriesToPdf(list, "freeze-export.pdf");
        written = window.waitForExport();
        exportMs = clock.elapsed();
    });
    std::printf("  %-42s %s%d ms (the export %lld ms%s)\n",
                qPrintable(QString("PDF export, %1 pages").arg(pages)), ms ? "" : "< ", ms ? ms : 20,
                static_cast<long long>(exportMs), written.isEmpty() ? ", NOTHING WRITTEN" : "");
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 3264;
    const int height = argc > 2 ? std::atoi(argv[2]) : 2448;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("needs an X display (Xvfb)\n");
        return 1;
    }
    enterPrivateHome();
    const QString home = privateDocuments() + "/freeze";
    QDir().mkpath(home);
    const QString probe = home + "/winping";
    if (QProcess::execute("cc", {"-O2", "-o", probe, "/work/shared/tools/winping.c", "-lX11"}) != 0) {
        std::printf("cannot build the ping probe\n");
        return 1;
    }
    // A page without any code: the code search runs its whole cascade.
    const cv::Mat page = drawDesk(
        {width, height}, {{{width / 2.0f, height / 2.0f}, {width * 2 / 3.0f, height * 3 / 4.0f}, 2}});
    cv::imwrite((home + "/page.png").toStdString(), page);
    QFile ini(home + "/cameras.ini");
    ini.open(QIODevice::WriteOnly);
    ini.write(QString("[page]\nname=Freeze camera\nvid=DE00\npid=0001\nsource=page.png\nmodes=%1x%2@10\n")
                  .arg(width)
                  .arg(height)
                  .toUtf8());
    ini.close();
    qputenv("CALMERIX_VIRTUAL_CAMERAS", ini.fileName().toUtf8());

    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    if (!videoThread) {
        window.getAndOpenCamera(); // in case start-up did not open the camera
    }
    QElapsedTimer wait;
    wait.start();
    while (!(isOpenCamera && videoThread && !videoThread->takeSnapshot().empty()) && wait.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!isOpenCamera || op_width != width) {
        std::printf("the window did not open the camera at %dx%d (%dx%d)\n", width, height, op_width,
                    op_height);
        return 1;
    }
    QDir().mkpath(SaveFolderPath);
    waitMs(1000);
    struct Mode
    {
        const char* name;
        int funMode, nameType, color, cut;
    };
    const Mode modes[] = {{"plain", FunctionMode::Document, 1, 0, 0},
                          {"barcode naming, no code", FunctionMode::Document, 4, 0, 0},
                          {"document optimisation + barcode naming", FunctionMode::Document, 4, 3, 0},
                          {"automatic crop", FunctionMode::Document, 1, 0, 1},
                          {"Multi-pdf page", FunctionMode::Multipdf, 1, 0, 0},
                          {"Merge image (2 pages)", FunctionMode::MergeImage, 1, 0, 0}};
    std::printf("longest freeze of the window, 3 captures per mode, %dx%d:\n", width, height);
    for (const Mode& m : modes) {
        currentFunMode = m.funMode;
        fNameType = m.nameType;
        colorMode = m.color;
        cutMode = m.cut;
        const int ms = longestFreeze(probe, window.winId(), [&] {
            for (int i = 0; i < 3; ++i) {
                window.on_bt_captrue_clicked();
            }
            window.waitForCaptures();
            waitMs(200); // a merge runs just after its set is complete
        });
        std::printf("  %-42s %s%d ms\n", m.name, ms ? "" : "< ", ms ? ms : 20);
    }
    exportFreeze(probe, window, page, 25);
    window.releaseCameras();
    return 0;
}
