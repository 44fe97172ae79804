// MainWindow: the camera side. Finds the supported cameras, probes the main
// camera's modes, builds the resolution list, opens the cameras and shows
// their frames; the 2000 ms poll rebuilds all of it when cameras come or go.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "camera/camparams.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "camera/resolution_choice.h"
#include "ui/message_text.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"

#include <QDebug>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// A replaced capture thread object goes once its loop has ended.
void retire(CameraThread* thread)
{
    if (!thread) {
        return;
    }
    // Cuts off every receiver, so a late frame cannot reach the window. It must come before the
    // connect below, which it would otherwise remove as well.
    thread->disconnect();
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A thread that has ended or was never started sends no further finished signal, so deletion
    // is requested directly. If the loop ends between the two steps, both requests are made, which
    // Qt allows.
    if (!thread->QThread::isRunning()) {
        thread->deleteLater();
    }
}

} // namespace

// Replaces the capture thread and the probe object, then asks for the modes of the first camera.
// The camera is not opened here but in ToGetResCountResult, once the probe reports its count.
void MainWindow::getAndOpenCamera()
{
    openPanelPort();
    // Retiring does not stop a loop, so a caller with a running camera has to close it first, as
    // the timer poll does.
    retire(videoThread);
    videoThread = new IVideoTread(nullptr);
    // The view keeps its rotation across a rebuild; the new thread must turn
    // the pixels the same way, or the fitted picture would be distorted.
    videoThread->setRotateAngle(ui->graphicsView->getRotateAngle());
    connect(videoThread, &IVideoTread::sgImage, this, &MainWindow::slImage);

    if (camParams) {
        // Keeps results of a probe still under way in the old object from reaching this window.
        camParams->disconnect(this);
        camParams->deleteLater();
    }
    camParams = new CamParams(this);
    connect(camParams, &CamParams::getResCountFinish, this, &MainWindow::ToGetResCountResult);
    connect(camParams, &CamParams::getResCountFinish2, this, &MainWindow::ToGetResCountResult2);

    // Also the count against which the timer poll compares.
    allCameraCount = camParams->getCameraCount();
    if (allCameraCount < 1) {
        QMessageBox box(QMessageBox::Information, QString(),
                        messageText(QT_TRANSLATE_NOOP("MainWindow", "No camera!")), QMessageBox::NoButton,
                        this);
        box.setStandardButtons(QMessageBox::NoButton); // otherwise an OK button is added on show
        // The box has no button, so this timer is what closes it after three seconds; exec keeps
        // processing events until then.
        QTimer::singleShot(3000, &box, &QDialog::accept);
        box.exec();
        return;
    }

    {
        // Refilling is no choice of the user's: it must not start a probe of
        // its own beside the one below.
        const QSignalBlocker quiet(ui->deviceComBox);
        ui->deviceComBox->clear();
        for (int i = 0; i < allCameraCount; ++i) {
            ui->deviceComBox->addItem(camParams->getCameraName(i));
        }
        ui->deviceComBox->setCurrentIndex(0);
    }
    registerCameraInputs();
    // The id, not the position in the combo box, is what openCamera later receives as text.
    camid = camParams->geCameraID(0);
    camParams->setChangeDeviceMode(false);
    camParams->getResolutionCount(camid);
}

// Acts only when the number of cameras changes. Going from 2 to 1 closes both threads and rebuilds
// from the remaining camera; going from 1 to 0 just closes, and the next camera to appear triggers
// the rebuild.
void MainWindow::on_timer_timeout()
{
    // Before the first setup there is no probe object, which counts as no camera.
    const int n = camParams ? camParams->checkCameraCount() : 0;
    if (n == allCameraCount) {
        return;
    }
    allCameraCount = n;
    if (videoThread) {
        videoThread->closeCamera();
    }
    if (videoTwoThread) {
        videoTwoThread->closeCamera();
    }
    if (n < 1) {
        return;
    }
    getAndOpenCamera();
}

// Both cameras are asked to stop before either object is deleted. closeCamera waits for a limited
// time, but the IVideoTread destructor waits until its loop has really ended. The null pointers
// tell later slots that no camera is left.
void MainWindow::releaseCameras()
{
    if (videoThread) {
        videoThread->closeCamera();
    }
    if (videoTwoThread) {
        videoTwoThread->closeCamera();
    }
    delete videoThread;
    videoThread = nullptr;
    delete videoTwoThread;
    videoTwoThread = nullptr;
}

// Receives the number of modes probed for the chosen device, rebuilds the resolution list from
// them and opens the camera with the planned mode. A count below 1 leaves the list and the camera
// untouched.
void MainWindow::ToGetResCountResult(int count)
{
    // Clearing and filling the combo box sends change signals; with isCanDo false their slots
    // return at once instead of closing and reopening the camera. It is set back at the end, also
    // after an exception.
    isCanDo = false;
    qDebug() << "ToGetResCountResult start";
    logText("ToGetResCountResult start");
    if (count >= 1) {
        try {
            resList.clear();
            ui->resolutionComBox->clear();
            fpsList.clear();
            qDebug() << "ToGetResCountResult .......";

            QList<ProbeMode> modes;
            for (int i = 0; i < count; ++i) {
                ProbeMode mode;
                camParams->getResolution(i, mode.width, mode.height, mode.fps);
                modes.append(mode);
            }
            // The first entry of the device list counts as the main device when the resolutions
            // are planned.
            const bool mainDevice = ui->deviceComBox->currentIndex() == 0;
            const ResolutionPlan plan = planResolutions(modes, mainDevice);
            // With an empty plan the combo box stays cleared and no camera is opened.
            if (!plan.resList.isEmpty()) {
                qDebug() << "opReslist:" << plan.openWidth << plan.openHeight;
                op_width = plan.openWidth;
                op_height = plan.openHeight;
                resList = plan.resList;
                fpsList = plan.fpsList;
                ui->resolutionComBox->addItems(resList);
                ui->resolutionComBox->setCurrentIndex(plan.selected);

                const QString size = QString("%1x%2").arg(op_width).arg(op_height);
                qDebug() << "o_resolution:" << size;
                if (videoThread) {
                    logText(size);
                    logText(plan.openFps);
                    videoThread->openCamera(std::to_string(camid), size.toStdString(),
                                            plan.openFps.toStdString());
                }
                // The scene takes the view's current size before toSuitable fits the picture, so
                // the fit works with up-to-date bounds.
                SceneShowWidth = ui->graphicsView->width();
                SceneShowHeight = ui->graphicsView->height();
                qDebug() << "ToGetResCountResult->SceneShowWidth:" << SceneShowWidth;
                qDebug() << "ToGetResCountResult->SceneShowHeight:" << SceneShowHeight;
                scene->setSceneRect(0, 0, SceneShowWidth, SceneShowHeight);
                ui->graphicsView->toSuitable();
            }
        } catch (...) {
            QMessageBox::information(this, QString::fromUtf8("提示"), QString::fromUtf8("开启摄像头失败！"),
                                     QMessageBox::Ok);
        }
    }
    logText("ToGetResCountResult end");
    qDebug() << "ToGetResCountResult end";
    isCanDo = true;
}

// This and the two methods below forward to free functions of the same name. The leading :: is
// needed, as the plain name would find the member instead.
void MainWindow::addInsertResolution(QString fps)
{
    ::addInsertResolution(resList, fpsList, fps);
}

void MainWindow::CheckPhotoIsNeedInsert(int width, int height)
{
    ::CheckPhotoIsNeedInsert(width, height);
}

void MainWindow::GetActualOpenResolution(int& width, int& height)
{
    ::GetActualOpenResolution(width, height, resList);
}

// Opens the main camera with the mode that planChange finds for the chosen text. If it finds none,
// the method returns before op_width, op_height or the camera change.
void MainWindow::ChangeResolution(QString text)
{
    if (!videoThread) {
        return;
    }
    int width = 0, height = 0;
    QString fps;
    if (!planChange(text, resList, fpsList, width, height, fps)) {
        return;
    }
    // Stored for the rest of the window and joined into the size text, so 1920 and 1080 become
    // "1920x1080".
    op_width = width;
    op_height = height;
    const QString size = QString("%1x%2").arg(op_width).arg(op_height);
    qDebug() << "ChangeResolution->" << size;
    qDebug() << "--------------------------------------";
    qDebug() << camid;
    qDebug() << size;
    qDebug() << fps;
    videoThread->openCamera(std::to_string(camid), size.toStdString(), fps.toStdString());
    SceneShowWidth = ui->graphicsView->width();
    SceneShowHeight = ui->graphicsView->height();
    scene->setSceneRect(0, 0, SceneShowWidth, SceneShowHeight);
    ui->graphicsView->toSuitable();
}

// Serves a choice by the user; changes made while the list is being rebuilt are turned away by
// isCanDo.
void MainWindow::on_resolutionComBox_currentIndexChanged(const QString& text)
{
    if (!isCanDo) {
        return;
    }
    // Closing first means that openCamera finds a stopped thread and does not skip the start over
    // equal settings.
    if (videoThread) {
        videoThread->closeCamera();
    }
    ChangeResolution(text);
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

// Closes the current camera and probes the chosen one; ToGetResCountResult opens it when the modes
// are known. An index of -1 comes from an empty combo box and names no device.
void MainWindow::on_deviceComBox_currentIndexChanged(int index)
{
    if (!isCanDo || index == -1) {
        return;
    }
    if (videoThread) {
        videoThread->closeCamera();
    }
    camid = camParams->geCameraID(ui->deviceComBox->currentIndex());
    camParams->setChangeDeviceMode(true);
    camParams->getResolutionCount(camid);
    ui->centralWidget->setFocus(Qt::OtherFocusReason);
}

// Counterpart of ToGetResCountResult for the assist camera: it picks one mode without offering a
// list and starts a new thread object for it.
void MainWindow::ToGetResCountResult2(int count)
{
    qDebug() << "ToGetResCountResult2 start";
    logText("ToGetResCountResult2 start");
    if (count >= 1) {
        QList<ProbeMode> modes;
        for (int i = 0; i < count; ++i) {
            ProbeMode mode;
            camParams->getResolution(i, mode.width, mode.height, mode.fps);
            modes.append(mode);
        }
        ProbeMode chosen;
        chooseAssistMode(modes, chosen);
        op_width2 = chosen.width;
        op_height2 = chosen.height;
        const QString size = QString("%1x%2").arg(op_width2).arg(op_height2);
        qDebug() << "res_str:" << size << ",fps_str:" << chosen.fps;

        // Position 1 is the second camera in the list, whereas the main camera starts out at
        // position 0.
        const std::string device = std::to_string(camParams->geCameraID(1));
        qDebug() << "o_resolution:" << size;
        // One assist camera at a time: the previous object has done its work.
        if (videoTwoThread) {
            // The close may run into its time limit; retire then keeps the old object alive until
            // its loop has finished.
            videoTwoThread->closeCamera();
            retire(videoTwoThread);
        }
        videoTwoThread = new IVideoTwoThread(nullptr);
        connect(videoTwoThread, &IVideoTwoThread::sgImageTwo, this, &MainWindow::slImageTwo);
        videoTwoThread->openCamera(device, size.toStdString(), std::to_string(chosen.fps));
    }
    logText("ToGetResCountResult2 end");
    qDebug() << "ToGetResCountResult2 end";
}

// Restarts the camera with the resolution already selected. Without the close, openCamera would
// see unchanged settings and leave the stream running. While no frame has been read the button
// does nothing.
void MainWindow::on_Bt_Focus_clicked()
{
    if (!isOpenCamera) {
        return;
    }
    if (videoThread) {
        videoThread->closeCamera();
    }
    const QString text = ui->resolutionComBox->currentText();
    qDebug() << text;
    ChangeResolution(text);
}

void MainWindow::slImage(QImage image)
{
    if (camItem) {
        // The pointer refers to this call's own image and is valid only until the slot returns.
        camItem->SetQImage(&image);
    }
}

// QPixmap belongs to the GUI thread; frames reach this slot there because the capture thread hands
// them over through a queued call.
void MainWindow::slImageTwo(QImage image)
{
    ui->camTwoLabel->setPixmap(QPixmap::fromImage(image));
}
