// Merge image mode: each capture adds a page to the set and shows its
// thumbnail in labelPage1..4; once the set has its pages they are merged into
// one picture in the chosen format and name, which joins the image list.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "capture/capture_queue.h"
#include "capture/file_naming.h"
#include "capture/still_capture.h"
#include "imaging/page_merge.h"
#include "modes/thumbnail_tile.h"
#include "ui_mainwindow.h"

#include <QDateTime>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include <memory>

namespace {

// White gap around the merged sheet and between its pages, in pixels.
constexpr int kMergeMargin = 10;
// The merge runs just after the capture that completed the set returns.
constexpr int kMergeDelayMs = 20;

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
    if (cutMode == 2) {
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
            addMergePage(planned, QString::fromStdString(still->savePath));
        });
}

// The set's bookkeeping runs when the page is written, in press order, so
// that a set completes with exactly the pages pressed for it.
void MainWindow::addMergePage(const QString& planned, const QString& page)
{
    if (mergeCount == 0) {
        combinePathList.clear();
    }
    // A set that the page count no longer leaves room in is merged first,
    // so that this press starts the next set instead of being lost.
    completeMergeSetIfFull();
    ++mergeCount;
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
    const QString name = getNameForFile(fNameType) + formatExtension(fImgformat);
    const QString folder = fNameType == 3 ? getPath_NameByFolder() : SaveFolderPath;
    const QString output = folder + QLatin1Char('/') + name;
    // The set's number is taken now: a next set, merged behind it, gets the next one.
    UpdateNumberIndex();
    // The pending merge owns this set's pages: a capture before it runs
    // starts a new set without touching them.
    const QStringList pages = combinePathList;
    combinePathList.clear();
    QTimer::singleShot(kMergeDelayMs, this, [this, output, pages] { runMergeStep(output, pages); });
}

void MainWindow::runMergeStep(const QString& output, const QStringList& pages)
{
    // The composition runs on the capture worker, behind the pages it merges.
    auto written = std::make_shared<QString>();
    auto result = std::make_shared<int>(0);
    captureQueue()->enqueue(
        [output, pages, written, result, dir = mergeDir] {
            *result = IVideoTread::combineImageFiles(output, std::vector<QString>(pages.begin(), pages.end()),
                                                     dir, kMergeMargin, written.get());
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
    QImage thumbnail;
    if (!path.isEmpty()) {
        // Decoded at thumbnail size: a full page would hold up the window.
        QImageReader reader(path);
        const QSize size = reader.size().scaled(ui->labelPage1->size(), Qt::KeepAspectRatio);
        if (!size.isEmpty()) {
            reader.setScaledSize(size);
        }
        thumbnail = reader.read();
    }
    if (thumbnail.isNull()) {
        labels[page - 1]->clear();
    } else {
        labels[page - 1]->setPixmap(QPixmap::fromImage(thumbnail));
    }
}

void MainWindow::clearMergePages(int fromPage)
{
    QLabel* labels[] = {ui->labelPage1, ui->labelPage2, ui->labelPage3, ui->labelPage4};
    for (int page = fromPage; page <= 4; ++page) {
        labels[page - 1]->clear();
    }
}
