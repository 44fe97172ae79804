// Thumbnail list benchmark.
//
//   bench_lists
//
// For a 6000x4000 JPEG and PNG: the time a full decode of the file takes
// (what a tile cost the interface thread when it decoded the whole file
// there), beside the longest pause of the interface thread's event loop
// (a 5 ms timer's longest gap) while the list decodes the same file at tile
// size in the background, and the time until the tile is shown.

#include "modes/thumbnail_list.h"

#include <QApplication>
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    for (const char* name : {"big.jpg", "big.png"})
        measure(writeBigPicture(folder.path(), name));
    return 0;
}
