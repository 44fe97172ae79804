// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the Assist cam page. A second camera shown as a movable overlay
// over the main preview; each capture then insets its picture into the main
// still at the overlay's place (or a chosen corner or the centre), or writes
// its own file beside the main one.

#include "app/globals.h"
#include "app/mainwindow.h"
#include "camera/camparams.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "capture/assist_capture.h"
#include "capture/capture_failure.h"
#include "capture/capture_job.h"
#include "imaging/picture_in_picture.h"
#include "modes/thumbnail_tile.h"
#include "ui_mainwindow.h"
#include "view/camtwo_view.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"

#include <QDebug>
#include <QPixmap>
#include <QProcess>

void MainWindow::on_checkBox_clicked(bool)
{
    isCamCombine = ui->checkBox->isChecked();
}

void MainWindow::on_positionComBox_currentIndexChanged(int index)
{
    camCombinePos = index;
}

void MainWindow::on_sizeComBox_currentIndexChanged(int index)
{
    const QSize size = assistOverlaySize(index);
    const QRect shown = camItem ? camItem->getShowGeometry() : QRect();
    ui->camTwoLabel->setGeometry(QRect(clampOverlayPosition(ui->camTwoLabel->pos(), size, shown), size));
}

void MainWindow::on_bt_cam2_on_clicked()
{
    // Open again only starts a camera that stopped while switched on.
    if (isOpenAssistCam && !assistCameraEnded) {
        return;
    }
    // Without a second camera nothing is switched on: no overlay, no locked
    // view buttons, no capture waiting for a picture that cannot come.
    if (allCameraCount < 2 || !camParams) {
        if (isOpenAssistCam) {
            on_bt_cam2_off_clicked();
        }
        showNotice(QT_TRANSLATE_NOOP("MainWindow", "No assist camera is connected."));
        return;
    }
    isOpenAssistCam = true;
    assistCameraEnded = false;
    ui->bt_cam2_off->setEnabled(true);
    ui->bt_cam2_on->setEnabled(false);
    ui->camTwoLabel->clear();
    probeAssistCamera(); // ToGetResCountResult2 opens it
    if (isOpenCamera) {
        ui->graphicsView->toSuitable();
    }
    ui->camTwoLabel->move(camItem->getShowGeometry().topLeft());
    ui->camTwoLabel->show();
}

// The probe runs for one camera at a time: one still running (the main
// camera's, at start-up or after a camera rebuild) finishes first.
void MainWindow::probeAssistCamera()
{
    QProcess* running = poc;
    if (running && running->state() != QProcess::NotRunning) {
        auto* once = new QObject(this);
        connect(running, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), once, [this, once] {
            once->deleteLater();
            if (isOpenAssistCam && !assistCameraEnded && allCameraCount >= 2 && camParams) {
                probeAssistCamera();
            }
        });
        return;
    }
    camParams->setChangeDeviceMode(false);
    camParams->getResolutionCount(camParams->geCameraID(1));
}

void MainWindow::on_bt_cam2_off_clicked()
{
    if (!isOpenAssistCam) {
        return;
    }
    if (videoTwoThread) {
        // Closing on purpose is no stop to report.
        disconnect(videoTwoThread, &QThread::finished, this, &MainWindow::assistCameraStopped);
        videoTwoThread->closeCamera();
    }
    isOpenAssistCam = false;
    assistCameraEnded = false;
    ui->camTwoLabel->hide();
    ui->camTwoLabel->clear();
    ui->bt_cam2_off->setEnabled(false);
    ui->bt_cam2_on->setEnabled(true);
}

void MainWindow::assistCameraStopped()
{
    if (!isOpenAssistCam || sender() != videoTwoThread) {
        return;
    }
    // Unplugged, or a camera rebuild closed it: no stale picture stays, and
    // Open starts it again.
    assistCameraEnded = true;
    ui->camTwoLabel->clear();
    ui->bt_cam2_on->setEnabled(true);
    showNotice(QT_TRANSLATE_NOOP("MainWindow", "The assist camera stopped. Press Open to start it again."));
}

void MainWindow::slImageTwo(QImage image)
{
    if (isOpenAssistCam) {
        ui->camTwoLabel->setPixmap(QPixmap::fromImage(image));
    }
}

void MainWindow::CalculateCombinePos(int& ax, int& ay, int& aw, int& ah)
{
    const QRect overlay = ui->camTwoLabel->geometry();
    const QRect shown = camItem ? camItem->getShowGeometry() : QRect();
    const cv::Rect r =
        combinePlacement(camCombinePos, cv::Rect(overlay.x(), overlay.y(), overlay.width(), overlay.height()),
                         cv::Rect(shown.x(), shown.y(), shown.width(), shown.height()), op_width, op_height,
                         videoThread ? videoThread->getRotateAngle() : 0);
    ax = r.x;
    ay = r.y;
    aw = r.width;
    ah = r.height;
}

bool MainWindow::insetsAssistPicture() const
{
    return isCamCombine && isOpenAssistCam;
}

void MainWindow::planAssistFile(CaptureJob& job, const QString& alonePath)
{
    if (!isOpenAssistCam || isCamCombine) {
        return;
    }
    // Named after the main file's number has advanced: consecutive numbers.
    const QString name = job.multipdf ? getNameForFile(NameType::DateTime) + QStringLiteral(".jpg")
                                      : getNameForFile(fNameType) + job.ext;
    job.assistPath = (SaveFolderPath + QLatin1Char('/') + name).toStdString();
    job.assistPathAlone = alonePath.toStdString();
    job.assistFrame = takeAssistFrame(videoTwoThread);
    if (!job.multipdf) {
        UpdateNumberIndex();
    }
}

void MainWindow::listAssistFile(const CaptureJob& job)
{
    if (job.assistPath.empty()) {
        return;
    }
    const QString written = QString::fromStdString(job.assistWritten);
    if (written.isEmpty()) {
        const FailureReport& failure = job.assistFailure;
        if (failure.kind == CaptureFailure::NoFrame) {
            showNotice(QT_TRANSLATE_NOOP("MainWindow",
                                         "No picture from the assist camera: its file was not written."));
        } else {
            showNotice(captureFailureText(failure.kind), QString::fromStdString(failure.detail));
        }
        return;
    }
    qDebug() << "imgpath:" << written;
    if (!job.multipdf) {
        addToImageList(written, fileNameOfPath(written));
    } else {
        addToPdfImageList(written, fileNameOfPath(written));
    }
}
