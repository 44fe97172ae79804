// Capture and PDF export timings:
//  - one still through the pipeline and writer for every colour mode and crop
//    mode, at 3264x2448, at 4208x3120, and at 3264x2448 enlarged to 4208x3120
//    (the interpolated resolution: only uncropped stills are enlarged);
//  - 20 captured JPEG pages into one PDF, beside the img2pdf command on the
//    same files: sizes, times, and whether every page's JPEG is embedded
//    byte for byte (pdfimages -j).
//
// Usage: bench_capture [repeats]   (default 3; the median is printed)

#include "app/globals.h"
#include "capture/desk_scenes.h"
#include "capture/pdf_writer.h"
#include "capture/still_pipeline.h"
#include "imaging/enlarge.h"
#include "support/pdf_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

cv::Mat deskFor(cv::Size size, int cut)
{
    const float sx = size.width / 3264.f;
    const float sy = size.height / 2448.f;
    if (cut == 3) {
        return drawDesk(size, {{{900 * sx, 700 * sy}, {1300 * sx, 900 * sy}, 6},
                               {{2400 * sx, 700 * sy}, {1000 * sx, 800 * sy}, -4},
                               {{1600 * sx, 1800 * sy}, {1400 * sx, 700 * sy}, 2}});
    }
    return drawDesk(size, {{{1632 * sx, 1224 * sy}, {2400 * sx, 1800 * sy}, 7}});
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString folder = dir.path();
    ImgQuality = 80;
    isDelBlackedge = false;

    const char* colourNames[] = {"original", "gray", "binarised", "optimised"};
    const char* cutNames[] = {"no crop", "automatic", "manual", "multi-graph"};
    struct Case
    {
        cv::Size frame;
        bool enlarge;
        const char* label;
    };
    const Case cases[] = {{{3264, 2448}, false, "3264x2448"},
                          {{4208, 3120}, false, "4208x3120"},
                          {{3264, 2448}, true, "3264x2448 enlarged to 4208x3120"}};

    std::printf("One capture, JPG quality %d, median of %d (ms); target <= 400 ms at 3264x2448\n", ImgQuality,
                repeats);
    std::printf("%-34s %-12s %10s %10s %10s %10s\n", "frame", "crop", colourNames[0], colourNames[1],
                colourNames[2], colourNames[3]);
    for (const Case& c : cases) {
        for (int cut = 0; cut < 4; ++cut) {
            if (c.enlarge && cut != 0) {
                continue; // cropped stills keep the crop's size
            }
            const FrameSnapshot snap = snapshotOf(deskFor(c.frame, cut), cut == 1 || cut == 3 ? cut : 0);
            std::printf("%-34s %-12s", c.label, cutNames[cut]);
            for (int colour = 0; colour < 4; ++colour) {
                colorMode = colour;
                std::vector<double> ms;
                size_t files = 0;
                for (int r = 0; r < repeats + 1; ++r) {
                    StillRequest req;
                    req.path = QString("%1/c%2%3.jpg").arg(folder).arg(cut).arg(colour).toStdString();
                    req.cutMode = cut;
                    req.manualCutRect = {c.frame.width / 8, c.frame.height / 8, c.frame.width * 3 / 4,
                                         c.frame.height * 3 / 4};
                    QElapsedTimer t;
                    t.start();
                    const StillResult res = captureStill(snap, req);
                    if (c.enlarge && !res.savePath.empty()) {
                        enlargeToResolution(res.savePath, "4208x3120", 0);
                    }
                    const double elapsed = t.nsecsElapsed() / 1e6;
                    files = res.written.size();
                    for (const std::string& f : res.written) {
                        QFile::remove(QString::fromStdString(f));
                    }
                    if (r > 0) { // the first run warms the caches
                        ms.push_back(elapsed);
                    }
                }
                std::printf(" %7.0f/%zu", median(ms), files);
            }
            std::printf("\n");
        }
    }
    std::printf("(value/n: milliseconds / files written)\n\n");

    // 20 captured pages, then one PDF by our writer and one by img2pdf.
    colorMode = 0;
    QStringList pages;
    for (int i = 0; i < 20; ++i) {
        const cv::Mat desk =
            drawDesk({3264, 2448}, {{{1632.f + 10 * i, 1224.f}, {2400, 1800}, float(i % 7)}});
        StillRequest req;
        req.path = QString("%1/page%2.jpg").arg(folder).arg(i, 2, 10, QChar('0')).toStdString();
        pages << QString::fromStdString(captureStill(snapshotOf(desk), req).savePath);
    }
    qint64 pageBytes = 0;
    for (const QString& p : pages) {
        pageBytes += QFileInfo(p).size();
    }

    std::vector<double> ours, theirs;
    QString ourPdf, theirPdf;
    for (int r = 0; r < repeats; ++r) {
        const QString out = QString("%1/ours%2.pdf").arg(folder).arg(r);
        QElapsedTimer t;
        t.start();
        pdf_start(out.toStdString().c_str());
        for (const QString& p : pages) {
            pdf_addPage(p.toStdString().c_str());
        }
        pdf_end();
        ours.push_back(t.nsecsElapsed() / 1e6);
        ourPdf = QString::fromStdString(outPdfPath);

        const QString other = QString("%1/img2pdf%2.pdf").arg(folder).arg(r);
        QStringList args{"-o", other};
        args << pages;
        t.restart();
        runTool("img2pdf", args);
        theirs.push_back(t.nsecsElapsed() / 1e6);
        theirPdf = other;
    }
    const qint64 ourSize = QFileInfo(ourPdf).size();
    const qint64 theirSize = QFileInfo(theirPdf).size();
    std::printf("PDF export of 20 JPEG pages (3264x2448, %.1f MB of JPEG), median of %d\n", pageBytes / 1e6,
                repeats);
    std::printf("  %-10s %10s %12s\n", "", "time ms", "size bytes");
    std::printf("  %-10s %10.1f %12lld\n", "calmerix", median(ours), static_cast<long long>(ourSize));
    std::printf("  %-10s %10.1f %12lld\n", "img2pdf", median(theirs), static_cast<long long>(theirSize));
    std::printf("  ratio calmerix/img2pdf: time %.2f, size %.4f\n", median(ours) / median(theirs),
                double(ourSize) / double(theirSize));

    for (const auto& [label, pdfPath] :
         {std::pair<const char*, QString>{"calmerix", ourPdf}, {"img2pdf", theirPdf}}) {
        const QStringList jpegs = extractJpegs(pdfPath, folder + "/x-" + label);
        int same = 0;
        for (int i = 0; i < pages.size() && i < jpegs.size(); ++i) {
            same += bytesOf(jpegs[i]) == bytesOf(pages[i]) ? 1 : 0;
        }
        const QVector<QSize> sizes = pdfPageSizes(pdfPath);
        const bool sized = sizes.size() == 20 && std::all_of(sizes.begin(), sizes.end(),
                                                             [](QSize s) { return s == QSize(3264, 2448); });
        const QSize first = sizes.isEmpty() ? QSize() : sizes.front();
        std::printf("  %-10s pages %d, %s (first %dx%d pt), JPEG embedded byte for byte: %d of %d\n", label,
                    int(sizes.size()), sized ? "one point per pixel" : "not one point per pixel",
                    first.width(), first.height(), same, int(pages.size()));
    }
    return 0;
}
