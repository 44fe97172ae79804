// SPDX-License-Identifier: GPL-3.0-or-later
// The capture command: one press of the capture button, the automatic capture
// or the button panel becomes files in the save folder and list entries.

#include "app/mainwindow.h"

#include "app/globals.h"
#include "camera/ivideotread.h"
#include "camera/resolution_choice.h"
#include "capture/assist_capture.h"
#include "capture/capture_job.h"
#include "capture/capture_queue.h"
#include "capture/file_naming.h"
#include "imaging/enlarge.h"
#include "modes/thumbnail_tile.h"
#include "ui_mainwindow.h"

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
    if (!isOpenCamera || cameraGivesNoPicture()) {
        showNotice(captureFailureText(CaptureFailure::NoFrame),
                   isOpenCamera ? noPictureReason() : QString("the camera is not open"));
        return;
    }
    if (currentFunMode == FunctionMode::MergeImage) {
        MergeImageCaptruePro();
        return;
    }
    const QString ext = imageFormatExtension(fImgformat);
    QString name = getNameForFile(fNameType) + ext;
    if (currentFunMode == FunctionMode::Multipdf) {
        // The PDF list takes JPEG pages named by date and time.
        name = getNameForFile(NameType::DateTime) + QStringLiteral(".jpg");
    }
    if (cutMode == CropMode::Manual) {
        int x = 0, y = 0, w = 0, h = 0;
        CalculateImgManualCutRect(x, y, w, h);
        if (videoThread) {
            videoThread->setManualCutRect(x, y, w, h);
        }
    }
    QString path = SaveFolderPath + QLatin1Char('/') + name;
    if (fNameType == NameType::ByFolder) {
        path = getPath_NameByFolder() + QLatin1Char('/') + name;
    }

    // Everything the press decides is taken now, the frames included (held,
    // not copied): later changes of the options belong to later presses.
    auto job = std::make_shared<CaptureJob>();
    job->ext = ext;
    job->multipdf = currentFunMode == FunctionMode::Multipdf;
    job->byCode = fNameType == NameType::ByCode && !job->multipdf;
    job->cutMode = cutMode;
    job->numberBefore = {fNumIndex, ui->numTextEdit->text()};
    if (job->byCode) {
        if (videoThread) {
            videoThread->setRecogCodeType(BarQrCodeType);
        }
    } else if (!job->multipdf) {
        // The number is the press's: the next press, queued behind it, gets the next one.
        UpdateNumberIndex();
    }
    job->numberMain = {fNumIndex, ui->numTextEdit->text()};
    if (videoThread) {
        job->pending = takeMainStill(*videoThread, path.toStdString(), job->byCode);
        planEnlargement(*job);
    } else {
        job->pending.request.options = currentStillOptions(); // for the assist file
    }
    job->combined = insetsAssistPicture();
    if (job->combined) {
        int ax = 0, ay = 0, aw = 0, ah = 0;
        CalculateCombinePos(ax, ay, aw, ah);
        job->placement = cv::Rect(ax, ay, aw, ah);
        job->assistFrame = takeAssistFrame(videoTwoThread);
    } else {
        planAssistFile(*job, SaveFolderPath + QLatin1Char('/') + name);
    }
    job->numberAfter = {fNumIndex, ui->numTextEdit->text()};
    captureQueue()->enqueue([job] { runCapture(*job); }, [this, job] { listCapture(*job); });
}

// Back on the interface thread: the notices and list entries of one press.
// The pipeline may write under another name than planned (a decoded code,
// or a free name when the planned one is taken): what it wrote is listed.
void MainWindow::listCapture(const CaptureJob& job)
{
    if (videoThread && job.pending.running) {
        keepMainStill(*videoThread, job.pending, job.still);
    }
    giveBackUnusedNumbers(job);
    if (job.noAssistPicture) {
        showNotice(
            QT_TRANSLATE_NOOP("MainWindow", "No picture from the assist camera: nothing was written."));
    }
    lastCaptureFiles.clear();
    for (const std::string& file : job.still.written) {
        lastCaptureFiles << QString::fromStdString(file);
    }
    lastCaptureAreas = job.still.areaCount;
    const QString path = QString::fromStdString(job.still.savePath);
    const QString name = fileNameOfPath(path);
    showStillNotices(job);
    if (path.isEmpty()) {
        qDebug() << "imgpath: nothing written";
        listAssistFile(job);
        return;
    }
    qDebug() << "imgpath:" << path;
    if (!job.multipdf) {
        addToImageList(path, name);
    } else {
        addToPdfImageList(path, name);
    }
    addMultiCropImgToList(path, job.multipdf ? FunctionMode::Multipdf : FunctionMode::Document, job.cutMode);
    listAssistFile(job);
}

// The press took a number for each file it meant to write; those it did not
// write are given back, unless a later press has taken a number since.
void MainWindow::giveBackUnusedNumbers(const CaptureJob& job)
{
    // A lone assist file took the main still's number.
    const int used = (job.still.savePath.empty() ? 0 : 1) + (job.assistWritten.empty() ? 0 : 1);
    const NumberState& keep = used == 0 ? job.numberBefore : used == 1 ? job.numberMain : job.numberAfter;
    if (fNumIndex != job.numberAfter.index || keep.index == job.numberAfter.index) {
        return;
    }
    fNumIndex = keep.index;
    ui->numTextEdit->setText(keep.field);
}

void MainWindow::CalculateImgManualCutRect(int& x, int& y, int& w, int& h)
{
    if (!manualCrop.isSet()) {
        keepManualRect();
    }
    const int rot = videoThread ? videoThread->getRotateAngle() : 0;
    const std::array<int, 4> r = manualCrop.inTurnedFrame(rot, QSize(op_width, op_height));
    x = r[0];
    y = r[1];
    w = r[2];
    h = r[3];
}

void MainWindow::addMultiCropImgToList(QString path, int funMode, int crop)
{
    if (crop != CropMode::MultiGraph) {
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
        if (funMode == FunctionMode::Multipdf) {
            addToPdfImageList(full, fileNameOfPath(full));
        } else {
            addToImageList(full, fileNameOfPath(full));
        }
    }
}

void MainWindow::planEnlargement(CaptureJob& job)
{
    // Multi-pdf writes JPEG pages whatever the format; PDF stills keep the frame's size.
    const bool pdf = !job.multipdf && job.ext == QStringLiteral(".pdf");
    if (videoThread && job.cutMode == CropMode::None && !pdf && interpolatedResolutionSelected()) {
        const QString entry = resolutionEntry(ui->resolutionComBox->currentText());
        job.pending.request.enlargeTo = enlargedSize(entry.toStdString(), videoThread->getRotateAngle());
    }
}

void MainWindow::showStillNotices(const CaptureJob& job)
{
    const FailureReport& failure = job.still.failure;
    if (failure.kind != CaptureFailure::None) {
        showNotice(captureFailureText(failure.kind), QString::fromStdString(failure.detail));
    }
    if (job.byCode && job.still.codeResult.empty() && !job.still.savePath.empty()) {
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "No code was found on the page: saved as %1"),
                   fileNameOfPath(QString::fromStdString(job.still.savePath)));
    }
    if (job.still.notEnlarged) {
        // The still is there at the camera's size; the user should know it is smaller than chosen.
        showNotice(QT_TRANSLATE_NOOP("MainWindow",
                                     "Saved without enlargement: the enlarged picture could not be written"),
                   QString::fromStdString(job.still.savePath));
    }
}
