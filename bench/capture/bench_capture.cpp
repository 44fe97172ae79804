// SPDX-License-Identifier: GPL-3.0-or-later
// Capture and PDF export timings:
//  - one still through the pipeline and writer for every colour mode and crop
//    mode, at 3264x2448, at 4208x3120, and at 3264x2448 enlarged to 4208x3120
//    (the interpolated resolution: only uncropped stills are enlarged);
//  - gray and binarised stills stored with one channel beside the same
//    picture treated and stored in three: treatment and encoding times, file
//    sizes, and whether both decode to the same pixels;
//  - 20 captured JPEG pages into one PDF through the application's export
//    (which decodes every page to check it first), beside a whole img2pdf
//    process and beside img2pdf's convert call inside a running Python (the
//    import not timed): sizes, times, and whether every page's JPEG is
//    embedded byte for byte (pdfimages -j).
//
// Usage: bench_capture [repeats]   (default 3; the median is printed)

#include "app/globals.h"
#include "capture/desk_scenes.h"
#include "capture/pdf_writer.h"
#include "capture/still_pipeline.h"
#include "imaging/color_modes.h"
#include "imaging/enlarge.h"
#include "modes/pdf_export.h"
#include "support/pdf_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>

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

double msSince(const QElapsedTimer& t)
{
    return t.nsecsElapsed() / 1e6;
}

// Gray and binarised at 3264x2448: each format stored with one channel (as
// the writer does) and with three (the picture treated in place), alternating
// rounds; both sides treat the same picture and encode it in memory.
void compareChannelCounts(int repeats)
{
    const cv::Mat desk = deskFor({3264, 2448}, 0);
    std::printf("Gray and binarised stills at 3264x2448, treatment + encoding, median of %d\n", repeats);
    std::printf("  %-10s %-4s %9s %9s %6s %11s %11s %6s %s\n", "mode", "fmt", "1ch ms", "3ch ms", "time",
                "1ch bytes", "3ch bytes", "size", "pixels");
    for (int mode = 1; mode <= 2; ++mode) {
        for (const char* ext : {".jpg", ".png", ".tif"}) {
            const std::vector<int> params{cv::IMWRITE_JPEG_QUALITY, ImgQuality};
            std::vector<double> one, three;
            std::vector<unsigned char> oneBytes, threeBytes;
            for (int r = 0; r < repeats + 1; ++r) {
                QElapsedTimer t;
                t.start();
                const cv::Mat levels = mode == 1 ? grayLevelPicture(desk) : binarizedPicture(desk);
                cv::imencode(ext, levels, oneBytes, params);
                const double oneMs = msSince(t);

                cv::Mat colour = desk.clone();
                t.restart();
                if (mode == 1) {
                    applyGrayMode(colour);
                } else {
                    applyBinarization(colour);
                }
                cv::imencode(ext, colour, threeBytes, params);
                const double threeMs = msSince(t);
                if (r > 0) { // the first round warms the caches
                    one.push_back(oneMs);
                    three.push_back(threeMs);
                }
            }
            const double same = cv::norm(cv::imdecode(oneBytes, cv::IMREAD_COLOR),
                                         cv::imdecode(threeBytes, cv::IMREAD_COLOR), cv::NORM_INF);
            std::printf("  %-10s %-4s %9.1f %9.1f %6.2f %11zu %11zu %6.3f %s\n",
                        mode == 1 ? "gray" : "binarised", ext + 1, median(one), median(three),
                        median(one) / median(three), oneBytes.size(), threeBytes.size(),
                        double(oneBytes.size()) / double(threeBytes.size()),
                        same == 0 ? "same" : "DIFFERENT");
        }
    }
    std::printf("(time and size: one channel / three channels)\n\n");
}

// The interpreter that runs the img2pdf command, so that its module imports.
QString img2pdfPython()
{
    QFile script(QStandardPaths::findExecutable("img2pdf"));
    if (script.open(QIODevice::ReadOnly)) {
        const QByteArray first = script.readLine().trimmed();
        if (first.startsWith("#!")) {
            return QString::fromUtf8(first.mid(2)).trimmed().split(' ').front();
        }
    }
    return "python3";
}

// img2pdf.convert on the pages inside one Python process, the import not
// timed: the milliseconds the call and the file's writing took, -1 on failure.
double img2pdfInProcess(const QString& python, const QString& out, const QStringList& pages)
{
    static const char* script = "import sys, time, img2pdf\n"
                                "t = time.perf_counter()\n"
                                "data = img2pdf.convert(sys.argv[2:])\n"
                                "with open(sys.argv[1], 'wb') as f: f.write(data)\n"
                                "print((time.perf_counter() - t) * 1000)\n";
    QStringList args{"-c", script, out};
    args << pages;
    const QByteArray printed = runTool(python, args);
    bool ok = false;
    const double ms = printed.trimmed().toDouble(&ok);
    return ok ? ms : -1;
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
                    req.options = currentStillOptions();
                    req.manualCutRect = {c.frame.width / 8, c.frame.height / 8, c.frame.width * 3 / 4,
                                         c.frame.height * 3 / 4};
                    if (c.enlarge) {
                        req.enlargeTo = enlargedSize("4208x3120", 0);
                    }
                    QElapsedTimer t;
                    t.start();
                    const StillResult res = captureStill(snap, req);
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

    compareChannelCounts(repeats);

    // Alternating rounds: our export, a whole img2pdf process, img2pdf's call.
    const QString python = img2pdfPython();
    std::vector<double> ours, checks, process, call;
    QString ourPdf, processPdf, callPdf;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        const PdfExportResult exported = writePagesToPdf(QString("%1/ours%2.pdf").arg(folder).arg(r), pages);
        ours.push_back(msSince(t));
        ourPdf = exported.path;

        t.restart();
        for (const QString& p : pages) {
            pdfCanPlacePage(p);
        }
        checks.push_back(msSince(t));

        processPdf = QString("%1/img2pdf%2.pdf").arg(folder).arg(r);
        QStringList args{"-o", processPdf};
        args << pages;
        t.restart();
        runTool("img2pdf", args);
        process.push_back(msSince(t));

        callPdf = QString("%1/img2pdf-call%2.pdf").arg(folder).arg(r);
        call.push_back(img2pdfInProcess(python, callPdf, pages));
    }
    const qint64 ourSize = QFileInfo(ourPdf).size();
    const qint64 theirSize = QFileInfo(processPdf).size();
    std::printf("PDF export of 20 JPEG pages (3264x2448, %.1f MB of JPEG), median of %d\n", pageBytes / 1e6,
                repeats);
    std::printf("  %-28s %10s %12s %8s\n", "", "time ms", "size bytes", "ratio");
    std::printf("  %-28s %10.1f %12lld\n", "calmerix (pages checked)", median(ours),
                static_cast<long long>(ourSize));
    std::printf("  %-28s %10.1f\n", "  the page checks alone", median(checks));
    std::printf("  %-28s %10.1f %12lld %8.2f\n", "img2pdf process", median(process),
                static_cast<long long>(theirSize), median(ours) / median(process));
    std::printf("  %-28s %10.1f %12lld %8.2f\n", "img2pdf.convert in Python", median(call),
                static_cast<long long>(QFileInfo(callPdf).size()), median(ours) / median(call));
    std::printf("  (ratio: calmerix time / img2pdf time); size ratio calmerix/img2pdf %.4f\n",
                double(ourSize) / double(theirSize));

    for (const auto& [label, pdfPath] : {std::pair<const char*, QString>{"calmerix", ourPdf},
                                         {"img2pdf", processPdf},
                                         {"img2pdf-call", callPdf}}) {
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
