// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnail list benchmark.
//
//   bench_lists
//
// For a 6000x4000 JPEG and PNG: the time a full decode of the file takes
// (what a tile cost the interface thread when it decoded the whole file
// there), beside the longest pause of the interface thread's event loop
// (a 5 ms timer's longest gap) while the list decodes the same file at tile
// size in the background, and the time until the tile is shown. Then a PDF
// export of eight such JPEG pages from the window: the time the export takes
// when called directly (what it blocked the interface thread for), beside
// the longest pause of the event loop while the window exports them.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "modes/pdf_export.h"
#include "modes/thumbnail_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

QString writeBigPicture(const QString& folder, const char* name)
{
    QImage picture(6000, 4000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256);
    }
    const QString path = folder + "/" + name;
    if (!picture.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Runs work while a 5 ms timer ticks; the longest gap between ticks.
template <typename Work> qint64 longestPauseDuring(Work work)
{
    qint64 longest = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = qMax(longest, sinceTick.restart()); });
    ticker.start();
    sinceTick.start();
    work();
    return qMax(longest, sinceTick.elapsed());
}

void measureExport(const QString& jpeg)
{
    QStringList pages;
    for (int i = 0; i < 8; ++i)
        pages << jpeg;
    QElapsedTimer clock;
    clock.start();
    writePagesToPdf(SaveFolderPath + "/direct.pdf", pages);
    const qint64 directMs = clock.elapsed();

    MainWindow window;
    QListWidget* list = window.findChild<QListWidget*>("pdflistWidget");
    for (int i = 0; i < 8; ++i)
        window.addToPdfImageList(jpeg, "big.jpg");
    while (hasPendingPictures(list))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.restart();
    const qint64 pause = longestPauseDuring([&] {
        window.exportCheckedEntriesToPdf(list, "window.pdf");
        window.waitForExport();
    });
    std::printf("PDF export of 8 JPEG pages 6000x4000: direct %5lld ms | from the window %5lld ms, longest "
                "event-loop pause %4lld ms | pause / direct %.2f\n",
                static_cast<long long>(directMs), static_cast<long long>(clock.elapsed()),
                static_cast<long long>(pause), directMs > 0 ? double(pause) / double(directMs) : 0.0);
}

void measure(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    const QImage whole(path);
    const qint64 fullDecodeMs = clock.elapsed();

    QListWidget list;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
    ticker.start();
    sinceTick.start();
    clock.restart();
    appendListEntry(&list, path, "big", ThumbnailList::Image);
    while (hasPendingPictures(&list))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 shownMs = clock.elapsed();
    longestGap = qMax(longestGap, sinceTick.elapsed());
    std::printf("%-4s 6000x4000: full decode %5lld ms | list: longest event-loop pause %4lld ms, tile shown "
                "after %4lld ms | pause / full decode %.2f\n",
                qPrintable(path.right(3)), static_cast<long long>(fullDecodeMs),
                static_cast<long long>(longestGap), static_cast<long long>(shownMs),
                fullDecodeMs > 0 ? double(longestGap) / double(fullDecodeMs) : 0.0);
    Q_UNUSED(whole);
}

} // namespace

int main(int argc, char** argv)
{
    // A home of its own: the window's settings, log and save folder.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home.path() + "/Documents").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(home.path() + "/pictures");
    const QString jpeg = writeBigPicture(home.path() + "/pictures", "big.jpg");
    measure(jpeg);
    measure(writeBigPicture(home.path() + "/pictures", "big.png"));
    measureExport(jpeg);
    return 0;
}
