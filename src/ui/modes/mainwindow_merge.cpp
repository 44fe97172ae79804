// SPDX-License-Identifier: GPL-3.0-or-later
// Merge image mode: each capture adds a page to the set and shows its
// thumbnail in labelPage1..4; once the set has its pages they are merged into
// one picture in the chosen format and name, which joins the image list.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "capture/capture_queue.h"
#include "capture/file_naming.h"
#include "capture/still_capture.h"
#include "capture/still_options.h"
#include "imaging/page_merge.h"
#include "modes/picture_decoder.h"
#include "modes/picture_file.h"
#include "modes/thumbnail_tile.h"
#include "ui_mainwindow.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <memory>

namespace {

// White gap around the merged sheet and between its pages, in pixels.
constexpr int kMergeMargin = 10;
// The merge runs just after the capture that completed the set returns.
constexpr int kMergeDelayMs = 20;
// The page file whose picture a page label waits for.
constexpr const char* kAwaitedPage = "calmerixAwaitedPage";

const char* mergeFailureText(int result)
{
    if (result == PageMergeNoSheet) {
        return QT_TRANSLATE_NOOP(
            "MainWindow", "The merged picture is too large to be made: the pages stay in the save folder.");
    }
    if (result != PageMergeComposed) {
        return QT_TRANSLATE_NOOP("MainWindow",
                                 "A page of the set is missing or unreadable: nothing was merged. "
                                 "The pages stay in the save folder.");
    }
    return QT_TRANSLATE_NOOP("MainWindow",
                             "The merged picture could not be written: the pages stay in the save folder.");
}

} // namespace

void MainWindow::MergeImageCaptruePro()
{
    if (cutMode == CropMode::Manual) {
        int x = 0, y = 0, w = 0, h = 0;
        CalculateImgManualCutRect(x, y, w, h);
        if (videoThread) {
            videoThread->setManualCutRect(x, y, w, h);
        }
    }
    const QString planned = SaveFolderPath + QLatin1Char('/') + dateTimeStem(QDateTime::currentDateTime()) +
                            QStringLiteral(".jpg");
    auto pending = std::make_shared<PendingStill>();
    if (videoThread) {
        *pending = takeMainStill(*videoThread, planned.toStdString(), false);
    }
    auto still = std::make_shared<StillResult>();
    const bool hasThread = videoThread != nullptr;
    captureQueue()->enqueue(
        [pending, still, hasThread] {
            if (!hasThread) {
                return;
            }
            *still = runMainStill(*pending);
            // A multi-graph crop writes its further documents beside the page;
            // a set takes one picture per page, so they are not kept.
            for (size_t i = 1; i < still->written.size(); ++i) {
                QFile::remove(QString::fromStdString(still->written[i]));
            }
        },
        [this, pending, still, planned, hasThread] {
            if (hasThread && videoThread) {
                keepMainStill(*videoThread, *pending, *still);
            }
            addMergePage(planned, QString::fromStdString(still->savePath), pending->request.options);
        });
}

// The set's bookkeeping runs when the page is written, in press order, so
// that a set completes with exactly the pages pressed for it.
void MainWindow::addMergePage(const QString& planned, const QString& page, const StillOptions& options)
{
    if (mergeCount == 0) {
        combinePathList.clear();
    }
    // A set that the page count no longer leaves room in is merged first,
    // so that this press starts the next set instead of being lost.
    completeMergeSetIfFull();
    ++mergeCount;
    mergeSetOptions = options;
    if (mergeCount == 1) {
        clearMergePages(2);
    }
    showMergePage(mergeCount, page);
    // A page that was not written still counts: the set then merges nothing
    // and keeps the pages it has. Its empty entry names no file of the user.
    combinePathList << page;
    if (page.isEmpty()) {
        showNotice(
            QT_TRANSLATE_NOOP("MainWindow", "The page was not captured, so this set cannot be merged."),
            planned);
    }
    completeMergeSetIfFull();
}

void MainWindow::completeMergeSetIfFull()
{
    if (mergeCount >= 2 && mergeCount >= mergePages) {
        completeMergeSet();
    }
}

void MainWindow::completeMergeSet()
{
    mergeCount = 0;
    const QString name = getNameForFile(fNameType) + imageFormatExtension(fImgformat);
    const QString folder = fNameType == NameType::ByFolder ? getPath_NameByFolder() : SaveFolderPath;
    const QString output = folder + QLatin1Char('/') + name;
    // The set's number is taken now: a next set, merged behind it, gets the next one.
    UpdateNumberIndex();
    // The pending merge owns this set's pages: a capture before it runs
    // starts a new set without touching them.
    const QStringList pages = combinePathList;
    combinePathList.clear();
    QTimer::singleShot(kMergeDelayMs, this, [this, output, pages, options = mergeSetOptions] {
        runMergeStep(output, pages, options);
    });
}

void MainWindow::runMergeStep(const QString& output, const QStringList& pages, const StillOptions& options)
{
    // The composition runs on the capture worker, behind the pages it merges.
    auto written = std::make_shared<QString>();
    auto result = std::make_shared<int>(0);
    captureQueue()->enqueue(
        [output, pages, options, written, result, dir = mergeDir] {
            *result = IVideoTread::combineImageFiles(output, std::vector<QString>(pages.begin(), pages.end()),
                                                     dir, kMergeMargin, options, written.get());
        },
        [this, output, written, result] {
            if (written->isEmpty()) {
                showNotice(mergeFailureText(*result), output);
            } else {
                addToImageList(*written, fileNameOfPath(*written));
            }
            if (mergeCount == 0) {
                clearMergePages(1); // unless the next set has begun
            }
        });
}

void MainWindow::showMergePage(int page, const QString& path)
{
    QLabel* labels[] = {ui->labelPage1, ui->labelPage2, ui->labelPage3, ui->labelPage4};
    if (page < 1 || page > 4) {
        return;
    }
    QLabel* label = labels[page - 1];
    label->clear();
    label->setProperty(kAwaitedPage, path);
    if (path.isEmpty()) {
        return;
    }
    // Decoded at label size in the background: a full page would hold up the window.
    const QSize box = label->contentsRect().size(); // inside its frame
    decodeInBackground(
        label, [path, box] { return decodePictureToFit(path, box); },
        [label, path](const QImage& picture) {
            // A label emptied or given the next set's page meanwhile keeps that.
            if (label->property(kAwaitedPage).toString() != path) {
                return;
            }
            label->setProperty(kAwaitedPage, QVariant());
            if (!picture.isNull()) {
                label->setPixmap(QPixmap::fromImage(picture));
            }
        });
}

void MainWindow::clearMergePages(int fromPage)
{
    QLabel* labels[] = {ui->labelPage1, ui->labelPage2, ui->labelPage3, ui->labelPage4};
    for (int page = fromPage; page <= 4; ++page) {
        labels[page - 1]->clear();
        labels[page - 1]->setProperty(kAwaitedPage, QVariant());
    }
}
