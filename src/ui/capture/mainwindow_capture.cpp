// The capture command: one press of the capture button, the automatic capture
// or the button panel becomes files in the save folder and list entries.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "capture/capture_job.h"
#include "capture/capture_queue.h"
#include "capture/file_naming.h"
#include "capture/manual_rect.h"
#include "imaging/enlarge.h"
#include "modes/thumbnail_tile.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "view/manualcutctl.h"

#include <QDebug>
#include <QFileInfo>

#include <memory>

namespace {

bool interpolatedResolutionSelected()
{
    return isPhoto500wTo800w || isPhoto800wTo1200w || is800wTo1000w || isPhoto800wTo1300w || is1100wTo1300w ||
           is1100wTo1400w || is1100wTo1500w || is1100wTo1600w || is1100wTo1800w || is1300wTo1600w ||
           is1300wTo1800w || is1300wTo2200w || is1600wTo1800w || is1600wTo2000w || is1600wTo2100w;
}

} // namespace

void MainWindow::on_bt_captrue_clicked()
{
    if (!isOpenCamera) {
        showNotice(captureFailureText(CaptureFailure::NoFrame), "the camera is not open");
        return;
    }
    if (currentFunMode == MergeImage) {
        MergeImageCaptruePro();
        return;
    }
    const QString ext = formatExtension(fImgformat);
    QString name = getNameForFile(fNameType) + ext;
    if (currentFunMode == Multipdf) {
        // The PDF list takes JPEG pages named by date and time.
        name = getNameForFile(1) + QStringLiteral(".jpg");
    }
    if (cutMode == 2) {
        int x = 0, y = 0, w = 0, h = 0;
        CalculateImgManualCutRect(x, y, w, h);
        if (videoThread) {
            videoThread->setManualCutRect(x, y, w, h);
        }
    }
    QString path = SaveFolderPath + QLatin1Char('/') + name;
    if (fNameType == 3) {
        path = getPath_NameByFolder() + QLatin1Char('/') + name;
    }
    if (!videoThread) {
        showNotice(captureFailureText(CaptureFailure::NoFrame), "no capture thread");
        captureAssistFile(ext);
        return;
    }

    // Everything the press decides is taken now: later changes of the
    // options belong to later presses.
    auto job = std::make_shared<CaptureJob>();
    job->ext = ext;
    job->multipdf = currentFunMode == Multipdf;
    job->byCode = fNameType == 4 && !job->multipdf;
    job->cutMode = cutMode;
    if (job->byCode) {
        videoThread->setRecogCodeType(BarQrCodeType);
    } else {
        // The number is the press's: the next press, queued behind it, gets the next one.
        job->numberBefore = fNumIndex;
        job->numberFieldBefore = ui->numTextEdit->text();
        UpdateNumberIndex();
        job->numberAfter = fNumIndex;
    }
    if (job->cutMode == 0 && interpolatedResolutionSelected()) {
        job->enlargeTo = ui->resolutionComBox->currentText().toStdString();
        job->rotation = videoThread->getRotateAngle();
    }
    job->combined = insetsAssistPicture();
    if (job->combined) {
        int ax = 0, ay = 0, aw = 0, ah = 0;
        CalculateCombinePos(ax, ay, aw, ah);
        job->placement = cv::Rect(ax, ay, aw, ah);
        job->combinedPath = path.toStdString();
    } else {
        job->pending = takeMainStill(*videoThread, path.toStdString(), job->byCode);
    }
    IVideoTread* thread = videoThread;
    captureQueue()->enqueue([job, thread] { runCapture(*job, thread); }, [this, job] { listCapture(*job); });
}

// Back on the interface thread: the notices and list entries of one press.
// The pipeline may write under another name than planned (a decoded code,
// or a free name when the planned one is taken): what it wrote is listed.
void MainWindow::listCapture(const CaptureJob& job)
{
    if (!job.combined && videoThread) {
        keepMainStill(*videoThread, job.pending, job.still);
    }
    if (job.noAssistPicture) {
        showNotice(
            QT_TRANSLATE_NOOP("MainWindow", "No picture from the assist camera: nothing was written."));
    }
    lastCaptureFiles.clear();
    for (const std::string& file : job.still.written) {
        lastCaptureFiles << QString::fromStdString(file);
    }
    lastCaptureAreas = job.still.areaCount;
    const FailureReport& failure = job.still.failure;
    const QString path = QString::fromStdString(job.still.savePath);
    const QString name = fileNameOfPath(path);
    if (failure.kind != CaptureFailure::None) {
        showNotice(captureFailureText(failure.kind), QString::fromStdString(failure.detail));
    }
    if (path.isEmpty()) {
        qDebug() << "imgpath: nothing written";
        if (job.numberAfter != job.numberBefore && fNumIndex == job.numberAfter) {
            // No later press took a number: the unused one is given back.
            fNumIndex = job.numberBefore;
            ui->numTextEdit->setText(job.numberFieldBefore);
        }
        captureAssistFile(job.ext);
        return;
    }
    if (job.enlarged < 0) {
        // The still is there at the camera's size; the user should know it is smaller than chosen.
        showNotice(QT_TRANSLATE_NOOP("MainWindow",
                                     "Saved without enlargement: the enlarged picture could not be written"),
                   path);
    }
    qDebug() << "imgpath:" << path;
    if (!job.multipdf) {
        addToImageList(path, name);
    } else {
        addToPdfImageList(path, name);
    }
    addMultiCropImgToList(path, job.multipdf ? Multipdf : Document);
    captureAssistFile(job.ext);
}

void MainWindow::CalculateImgManualCutRect(int& x, int& y, int& w, int& h)
{
    const QRect m = ui->manualCutLabel->GetManualRect();
    const QRect g = camItem ? camItem->getShowGeometry() : QRect();
    const int rot = videoThread ? videoThread->getRotateAngle() : 0;
    const std::array<int, 4> r = manualRectInCamera(m, g, rot, op_width, op_height);
    x = r[0];
    y = r[1];
    w = r[2];
    h = r[3];
}

void MainWindow::addMultiCropImgToList(QString path, int funMode)
{
    if (cutMode != 3) {
        return;
    }
    // The pieces are the files the capture really wrote after its first one;
    // a taken name gave one of them a free name, so they are not guessed.
    if (lastCaptureAreas < 2 || lastCaptureFiles.isEmpty() || lastCaptureFiles.front() != path) {
        return;
    }
    for (int k = 1; k < lastCaptureFiles.size(); ++k) {
        const QString& full = lastCaptureFiles[k];
        if (!QFileInfo::exists(full)) {
            continue;
        }
        if (funMode == Multipdf) {
            addToPdfImageList(full, fileNameOfPath(full));
        } else {
            addToImageList(full, fileNameOfPath(full));
        }
    }
}

bool MainWindow::ImageInsertPix(QString path)
{
    if (!videoThread || cutMode != 0) {
        return false;
    }
    if (!interpolatedResolutionSelected()) {
        return true;
    }
    const int enlarged = enlargeToResolution(
        path.toStdString(), ui->resolutionComBox->currentText().toStdString(), videoThread->getRotateAngle());
    if (enlarged < 0) {
        // The still is there at the camera's size; the user should know it is smaller than chosen.
        showNotice(QT_TRANSLATE_NOOP("MainWindow",
                                     "Saved without enlargement: the enlarged picture could not be written"),
                   path);
    }
    return true;
}
