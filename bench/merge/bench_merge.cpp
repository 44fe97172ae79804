// SPDX-License-Identifier: GPL-3.0-or-later
// The page merge: four 3264x2448 JPEG pages into one JPEG at quality 80,
// vertical and horizontal, through IVideoTread::combineImageFiles, beside the
// floor of the same work done by plain OpenCV in the same run (decode the
// four pages, one copyTo each onto the white sheet, one imwrite).
// Peak memory of each: the rise of the resident high-water mark over the
// resident size before the call, beside the sheet plus the decoded pages.
//
// Usage: bench_merge [repeats]   (default 5; the median is printed)

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "capture/still_options.h"
#include "imaging/page_merge.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 3264;
constexpr int kPageHeight = 2448;
constexpr int kPages = 4;
constexpr int kMargin = 10;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A printed page as a camera sees it: shaded paper, lines of text, a photo.
cv::Mat drawPage(int n)
{
    cv::Mat page(kPageHeight, kPageWidth, CV_8UC3);
    for (int y = 0; y < page.rows; ++y) {
        page.row(y).setTo(cv::Scalar(215 + y * 25 / page.rows, 222, 228 - n * 3));
    }
    cv::RNG rng(n);
    for (int y = 260; y < page.rows - 600; y += 70) {
        int x = 240;
        while (x < page.cols - 400) {
            const int word = rng.uniform(3, 9);
            std::string text(word, 'a');
            for (char& c : text) {
                c = char('a' + rng.uniform(0, 26));
            }
            cv::putText(page, text, {x, y}, cv::FONT_HERSHEY_SIMPLEX, 1.3, cv::Scalar(30, 30, 30), 2);
            x += word * 32 + 40;
        }
    }
    cv::Mat photo = page(cv::Rect(kPageWidth - 1300, kPageHeight - 560, 1000, 420));
    rng.fill(photo, cv::RNG::UNIFORM, cv::Scalar::all(40), cv::Scalar::all(200));
    cv::GaussianBlur(photo, photo, {9, 9}, 3);
    return page;
}

long statusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stol(line.substr(std::string(key).size()));
        }
    }
    return -1;
}

// The rise of the resident high-water mark over the resident size before
// work, in MB. Measured in a fresh process, where no freed memory of earlier
// runs is kept by the allocator to be reused.
double peakRiseMb(const std::function<void()>& work)
{
    const long before = statusKb("VmRSS:");
    work();
    return (statusKb("VmHWM:") - before) / 1024.0;
}

// Plain OpenCV: the least any merge of these files has to do.
void floorMerge(const std::vector<std::string>& pages, int direction, const std::string& output)
{
    std::vector<cv::Mat> decoded;
    std::vector<cv::Size> sizes;
    for (const std::string& p : pages) {
        decoded.push_back(cv::imread(p, cv::IMREAD_COLOR));
        sizes.push_back(decoded.back().size());
    }
    const PageLayout layout = layoutPages(sizes, direction, kMargin);
    cv::Mat sheet(layout.sheet, CV_8UC3, cv::Scalar::all(255));
    for (size_t i = 0; i < decoded.size(); ++i) {
        decoded[i].copyTo(sheet(cv::Rect(layout.origins[i], sizes[i])));
    }
    cv::imwrite(output, sheet, {cv::IMWRITE_JPEG_QUALITY, 80});
}

} // namespace

// One merge in this fresh process: bench_merge --peak ours|floor DIRECTION PAGE...
int measurePeak(const QStringList& args)
{
    const bool ours = args.value(0) == "ours";
    const int direction = args.value(1).toInt();
    const std::vector<QString> pages(args.begin() + 2, args.end());
    const QString output = QFileInfo(pages.front()).absolutePath() + "/peak.jpg";
    const double mb = peakRiseMb([&] {
        if (ours) {
            QString written;
            IVideoTread::combineImageFiles(output, pages, direction, kMargin, currentStillOptions(),
                                           &written);
            QFile::remove(written);
        } else {
            std::vector<std::string> paths;
            for (const QString& p : pages) {
                paths.push_back(p.toStdString());
            }
            floorMerge(paths, direction, output.toStdString());
            QFile::remove(output);
        }
    });
    std::printf("%.1f\n", mb);
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ImgQuality = 80;
    colorMode = 0;
    isDelBlackedge = false;
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == "--peak") {
        return measurePeak(args.mid(1));
    }
    const int repeats = args.isEmpty() ? 5 : std::max(1, args[0].toInt());
    QTemporaryDir dir;
    const QString folder = dir.path();

    // The pages are kept aside: a merge removes the page files it merged.
    QStringList originals;
    qint64 jpegBytes = 0;
    for (int i = 0; i < kPages; ++i) {
        const QString path = QString("%1/original%2.jpg").arg(folder).arg(i);
        cv::imwrite(path.toStdString(), drawPage(i), {cv::IMWRITE_JPEG_QUALITY, 80});
        originals << path;
        jpegBytes += QFile(path).size();
    }
    auto layPages = [&] {
        std::vector<QString> pages;
        for (int i = 0; i < kPages; ++i) {
            const QString page = QString("%1/page%2.jpg").arg(folder).arg(i);
            QFile::remove(page);
            QFile::copy(originals[i], page);
            pages.push_back(page);
        }
        return pages;
    };
    auto utf8 = [](const std::vector<QString>& paths) {
        std::vector<std::string> out;
        for (const QString& p : paths) {
            out.push_back(p.toStdString());
        }
        return out;
    };

    const double pagesMb = kPages * double(kPageWidth) * kPageHeight * 3 / (1 << 20);
    std::printf("Page merge: %d pages of %dx%d (%.1f MB of JPEG), JPEG quality 80, median of %d\n", kPages,
                kPageWidth, kPageHeight, jpegBytes / 1e6, repeats);
    std::printf("%-11s %-11s %9s %9s %7s %10s %10s %12s %7s\n", "direction", "sheet", "ours ms", "floor ms",
                "ratio", "ours MB", "floor MB", "sheet+pages", "ratio");
    for (int direction : {0, 1}) {
        const PageLayout layout =
            layoutPages(std::vector<cv::Size>(kPages, cv::Size(kPageWidth, kPageHeight)), direction, kMargin);
        std::vector<double> ours, floor;
        for (int r = 0; r < repeats + 1; ++r) { // the first run warms the caches
            const std::vector<QString> pages = layPages();
            const QString output = QString("%1/merged%2.jpg").arg(folder).arg(r);
            QString written;
            QElapsedTimer t;
            t.start();
            IVideoTread::combineImageFiles(output, pages, direction, kMargin, currentStillOptions(),
                                           &written);
            const double oursMs = t.nsecsElapsed() / 1e6;
            if (written.isEmpty() || QFile::exists(pages[0])) {
                std::printf("the merge did not write its file or left its pages\n");
                return 1;
            }
            QFile::remove(written);

            const std::string floorOut = QString("%1/floor%2.jpg").arg(folder).arg(r).toStdString();
            t.restart();
            floorMerge(utf8(layPages()), direction, floorOut);
            const double floorMs = t.nsecsElapsed() / 1e6;
            QFile::remove(QString::fromStdString(floorOut));
            if (r > 0) {
                ours.push_back(oursMs);
                floor.push_back(floorMs);
            }
        }

        auto peakOf = [&](const char* kind) {
            QStringList childArgs{"--peak", kind, QString::number(direction)};
            for (const QString& page : layPages()) {
                childArgs << page;
            }
            QProcess child;
            child.start(app.applicationFilePath(), childArgs);
            child.waitForFinished(-1);
            return child.readAllStandardOutput().trimmed().toDouble();
        };
        const double oursPeak = peakOf("ours");
        const double floorPeak = peakOf("floor");
        const double sheetMb = double(layout.sheet.area()) * 3 / (1 << 20);
        const double budget = sheetMb + pagesMb;
        std::printf("%-11s %5dx%-5d %9.0f %9.0f %7.2f %10.0f %10.0f %12.0f %7.2f\n",
                    direction == 0 ? "vertical" : "horizontal", layout.sheet.width, layout.sheet.height,
                    median(ours), median(floor), median(ours) / median(floor), oursPeak, floorPeak, budget,
                    oursPeak / budget);
    }
    std::printf("(MB: rise of the resident peak during one merge; ratio: ours / (sheet + decoded pages))\n");
    return 0;
}
