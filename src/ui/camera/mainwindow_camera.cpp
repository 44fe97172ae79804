// SPDX-License-Identifier: GPL-3.0-or-later
// MainWindow: the camera side. Finds the supported cameras, probes the main
// camera's modes, builds the resolution list, opens the cameras and shows
// their frames; the 2000 ms poll rebuilds all of it when cameras come or go.

#include "app/globals.h"
#include "app/log.h"
#include "app/mainwindow.h"
#include "autocapture/wisecaptruethr.h"
#include "camera/camparams.h"
#include "camera/ivideotread.h"
#include "camera/ivideotwothread.h"
#include "camera/resolution_choice.h"
#include "platform/virtual_cameras.h"
#include "ui_mainwindow.h"
#include "view/gr_camitem.h"
#include "view/gr_view.h"
#include "window/message_text.h"

#include <QComboBox>
#include <QDebug>
#include <QGraphicsScene>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Rebuilds the camera side in two steps: getAndOpenCamera makes a new capture thread object and a
// new CamParams and starts a probe, and the probe's signal leads to ToGetResCountResult, which
// fills the resolution list and opens the camera. Frames then reach slImage, and failures reach
// watchCamera's handlers. The assist camera takes a parallel path through ToGetResCountResult2.
// The steps share camid, the op_ sizes, resList and fpsList, and isCanDo keeps list changes made
// by the program from being taken for the user's. A changed camera count in the poll starts the
// sequence again.
const char* const kOpenFailed = QT_TRANSLATE_NOOP("MainWindow", "The camera could not be opened");
const char* const kPictureLost = QT_TRANSLATE_NOOP("MainWindow", "The camera delivers no picture");
const char* const kAssistOpenFailed =
    QT_TRANSLATE_NOOP("MainWindow", "The assist camera could not be opened");
const char* const kAssistPictureLost =
    QT_TRANSLATE_NOOP("MainWindow", "The assist camera delivers no picture");
const char* const kNoUsableResolution =
    QT_TRANSLATE_NOOP("MainWindow", "The camera offers no resolution the preview can use");
const char* const kNotMainCamera = QT_TRANSLATE_NOOP(
    "MainWindow", "This camera cannot serve as the main camera; the main camera is used again");
const char* const kUnplugged = QT_TRANSLATE_NOOP("MainWindow", "The camera was unplugged");
const char* const kOpening = QT_TRANSLATE_NOOP("MainWindow", "The camera is being opened");
const char* const kGenericEntry = QT_TRANSLATE_NOOP("MainWindow", "%1 (generic camera)");
const char* const kNoListedModel =
    QT_TRANSLATE_NOOP("MainWindow", "No supported camera model is connected; %1 is used as a generic camera");
const char* const kCameraListProblems =
    QT_TRANSLATE_NOOP("MainWindow", "Some virtual cameras could not be loaded");

// A capture thread's troubles reach the user as notices; the preview never
// stands still on an old picture without a word.
void watchCamera(MainWindow* window, CameraThread* thread, bool assist)
{
    // The window is the connection's context object, so the handler goes with it. Assist trouble
    // gives a notice only, since the "No picture" state belongs to the main camera's preview.
    QObject::connect(thread, &CameraThread::openFailed, window, [window, assist](const QString& reason) {
        window->showNotice(assist ? kAssistOpenFailed : kOpenFailed, reason);
        if (!assist) {
            window->showNoPicture(kOpenFailed);
        }
    });
    QObject::connect(thread, &CameraThread::pictureLost, window, [window, assist](const QString& reason) {
        window->showNotice(assist ? kAssistPictureLost : kPictureLost, reason);
        if (!assist) {
            window->showNoPicture(kPictureLost);
        }
    });
}

// A device chosen in the Device list that the main view cannot use: said, and
// the main camera (entry 0) chosen again, which reopens it. For the main
// camera itself there is nothing to go back to.
void refuseMainDevice(MainWindow* window, QComboBox* devices, const QString& reason)
{
    // Below 1 covers entry 0 as well as -1, the index of an empty list.
    if (devices->currentIndex() < 1) {
        window->showNotice(kNoUsableResolution, reason);
        window->showNoPicture(kNoUsableResolution);
        return;
    }
    window->showNotice(kNotMainCamera, devices->currentText() + ": " + reason);
    // Deferred until control is back in the event loop: ToGetResCountResult calls this while
    // isCanDo is false, and the device slot would ignore an index change made now. The list may
    // have been emptied by then, hence the count check.
    QTimer::singleShot(0, devices, [devices] {
        if (devices->count() > 0) {
            devices->setCurrentIndex(0);
        }
    });
}

// Cameras of the virtual-camera file that were skipped since the last look.
void noticeCameraListProblems(MainWindow* window)
{
    const QStringList problems = takeVirtualCameraProblems();
    if (problems.isEmpty()) {
        return;
    }
    for (const QString& problem : problems) {
        logText(problem);
    }
    // One problem is shown as it is; with three, the notice shows the first followed by "(and 2
    // more)", and the log has them all.
    window->showNotice(kCameraListProblems,
                       problems.size() == 1
                           ? problems.first()
                           : QString("%1 (and %2 more)").arg(problems.first()).arg(problems.size() - 1));
}

// No camera left to choose: the Device and resolution lists go empty.
void clearCameraLists(Ui_MainWindow* ui, QStringList& resList, QStringList& fpsList)
{
    // Clearing a box changes its current index. Unblocked, the resolution slot would close the
    // camera and ask for a change to an empty text.
    const QSignalBlocker quietDevices(ui->deviceComBox);
    const QSignalBlocker quietResolutions(ui->resolutionComBox);
    ui->deviceComBox->clear();
    ui->resolutionComBox->clear();
    resList.clear();
    fpsList.clear();
}

// A replaced capture thread object goes once its loop has ended.
void retire(CameraThread* thread)
{
    if (!thread) {
        return;
    }
    // This has to come before the connect below, which it would otherwise remove again. It also
    // cuts a replaced assist thread off from assistCameraStopped, so its end is not taken for the
    // end of the new one.
    thread->disconnect();
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // A thread that is not running sends no finished signal any more, so it is deleted from here.
    // Connecting first and asking second leaves no gap for a thread that ends in between, and a
    // second deleteLater does no harm.
    if (!thread->QThread::isRunning()) {
        thread->deleteLater();
    }
}

} // namespace

// Replaces the capture and probe objects, refills the Device list and starts the probe of entry 0.
// Nothing is open yet when this returns: the camera is opened by ToGetResCountResult once the
// probe has reported.
void MainWindow::getAndOpenCamera()
{
    openPanelPort();
    retire(videoThread);
    // Without a parent, the object is freed by retire at the next rebuild or by releaseCameras at
    // shutdown.
    videoThread = new IVideoTread(nullptr);
    if (wiseCaptrueThread) {
        wiseCaptrueThread->setFrameSource(videoThread); // before the former one can go
    }
    // The view keeps its rotation across a rebuild; the new thread must turn
    // the pixels the same way, or the fitted picture would be distorted.
    videoThread->setRotateAngle(ui->graphicsView->getRotateAngle());
    connect(videoThread, &IVideoTread::sgImage, this, &MainWindow::slImage);
    watchCamera(this, videoThread, false);

    // ToGetResCountResult reads the modes from the current camParams, so a count reported by the
    // former object must not be applied to the new one.
    if (camParams) {
        camParams->disconnect(this);
        camParams->deleteLater();
    }
    camParams = new CamParams(this);
    connect(camParams, &CamParams::getResCountFinish, this, &MainWindow::ToGetResCountResult);
    connect(camParams, &CamParams::getResCountFinish2, this, &MainWindow::ToGetResCountResult2);
    connect(camParams, &CamParams::probeFoundNothing, this, [this](int, bool main, const QString& reason) {
        if (main) {
            refuseMainDevice(this, ui->deviceComBox, reason);
        } else {
            showNotice(kAssistOpenFailed, reason);
        }
    });

    // The poll compares against this value, so after a return without a camera the next rebuild
    // waits until the count changes.
    allCameraCount = camParams->getCameraCount();
    noticeCameraListProblems(this);
    if (allCameraCount < 1) {
        clearCameraLists(ui, resList, fpsList);
        const char* const noCamera = QT_TRANSLATE_NOOP("MainWindow", "No camera!");
        showNoPicture(noCamera);
        QMessageBox box(QMessageBox::Information, QString(), messageText(noCamera), QMessageBox::NoButton,
                        this);
        box.setStandardButtons(QMessageBox::NoButton); // otherwise an OK button is added on show
        // Started before exec, which blocks until the box closes; the box has no button, so this
        // timer ends it after three seconds. Events are still handled meanwhile, and other slots
        // may run.
        QTimer::singleShot(3000, &box, &QDialog::accept);
        box.exec();
        return;
    }

    // Stands until the first frame clears it in slImage, or a failure puts its own reason in its
    // place.
    showNoPicture(kOpening);
    {
        // Refilling is no choice of the user's: it must not start a probe of
        // its own beside the one below.
        const QSignalBlocker quiet(ui->deviceComBox);
        ui->deviceComBox->clear();
        for (int i = 0; i < allCameraCount; ++i) {
            const QString name = camParams->getCameraName(i);
            ui->deviceComBox->addItem(camParams->isGenericCamera(i) ? messageText(kGenericEntry).arg(name)
                                                                    : name);
        }
        // A rebuild goes back to entry 0, whichever device was chosen before, to match the camera
        // probed below.
        ui->deviceComBox->setCurrentIndex(0);
    }
    if (camParams->isGenericCamera(0)) {
        showNotice(kNoListedModel, camParams->getCameraName(0));
    }
    registerCameraInputs();
    camid = camParams->geCameraID(0);
    camParams->setChangeDeviceMode(false);
    camParams->getResolutionCount(camid);
}

void MainWindow::on_timer_timeout()
{
    // Before the first getAndOpenCamera there is no camParams, which counts as zero cameras.
    const int n = camParams ? camParams->checkCameraCount() : 0;
    noticeCameraListProblems(this);
    if (n == allCameraCount) {
        return;
    }
    // Stored before acting, so one change is handled once: going from 1 to 0 shows the unplugged
    // notice, and the next poll finds 0 equal to 0 and returns. Going from 0 to 1 reaches the
    // rebuild below.
    allCameraCount = n;
    if (videoThread) {
        videoThread->closeCamera();
    }
    if (videoTwoThread) {
        videoTwoThread->closeCamera();
    }
    if (n < 1) {
        // Nothing left to choose: the lists empty, and the last picture on
        // the preview is explained.
        clearCameraLists(ui, resList, fpsList);
        showNotice(kUnplugged);
        showNoPicture(kUnplugged);
        return;
    }
    getAndOpenCamera();
}

// The order matters: both cameras are closed first, then the page-turn worker gives up its frame
// source, and only then are the objects deleted. The null pointers make a second call harmless.
void MainWindow::releaseCameras()
{
    if (videoThread) {
        videoThread->closeCamera();
    }
    if (videoTwoThread) {
        videoTwoThread->closeCamera();
    }
    if (wiseCaptrueThread) {
        wiseCaptrueThread->setFrameSource(nullptr);
    }
    delete videoThread;
    videoThread = nullptr;
    delete videoTwoThread;
    videoTwoThread = nullptr;
}

void MainWindow::ToGetResCountResult(int count)
{
    // Clearing and refilling the resolution box changes its index, and its slot would close and
    // reopen the camera each time. The flag holds the slots off until the end; the catch below
    // swallows every exception, so it is set back after a failure too.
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
            // Entry 0 is the main camera; the plan is told whether it is the one being probed.
            const bool mainDevice = ui->deviceComBox->currentIndex() == 0;
            const ResolutionPlan plan = planResolutions(modes, mainDevice);
            if (!plan.resList.isEmpty()) {
                qDebug() << "opReslist:" << plan.openWidth << plan.openHeight;
                op_width = plan.openWidth;
                op_height = plan.openHeight;
                // Box entries and resList share one order, which labelInterpolatedResolutions
                // relies on when it pairs them by index.
                resList = plan.resList;
                fpsList = plan.fpsList;
                ui->resolutionComBox->addItems(resList);
                interpolatedResolutions = plan.interpolated;
                labelInterpolatedResolutions();
                // The selected entry and the size to open are separate results of the plan. The
                // slot ignores this index change, so the camera is opened explicitly below.
                ui->resolutionComBox->setCurrentIndex(plan.selected);

                const QString size = QString("%1x%2").arg(op_width).arg(op_height);
                qDebug() << "o_resolution:" << size;
                if (videoThread) {
                    logText(size);
                    logText(plan.openFps);
                    videoThread->openCamera(std::to_string(camid), size.toStdString(),
                                            plan.openFps.toStdString());
                }
                SceneShowWidth = ui->graphicsView->width();
                SceneShowHeight = ui->graphicsView->height();
                qDebug() << "ToGetResCountResult->SceneShowWidth:" << SceneShowWidth;
                qDebug() << "ToGetResCountResult->SceneShowHeight:" << SceneShowHeight;
                // One scene unit is one view pixel here, from the view's current size; toSuitable
                // fits the picture after that and so has to follow.
                scene->setSceneRect(0, 0, SceneShowWidth, SceneShowHeight);
                ui->graphicsView->toSuitable();
            } else {
                // The box and both lists are already empty here. Modes of 160x120 and 320x240
                // would give the reason "it offers 160x120, 320x240".
                QStringList offered;
                for (const ProbeMode& mode : modes) {
                    offered << QString("%1x%2").arg(mode.width).arg(mode.height);
                }
                refuseMainDevice(this, ui->deviceComBox, "it offers " + offered.join(", "));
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

// The leading :: in the body reaches the free function; the bare name would find this member. The
// window's own two lists are passed for it to work on.
void MainWindow::addInsertResolution(QString fps)
{
    ::addInsertResolution(resList, fpsList, fps);
}

// Member and free function take the same arguments, so without the :: this would call itself
// without end.
void MainWindow::CheckPhotoIsNeedInsert(int width, int height)
{
    ::CheckPhotoIsNeedInsert(width, height);
}

// Width and height are references handed straight on, so the caller's variables receive the
// result.
void MainWindow::GetActualOpenResolution(int& width, int& height)
{
    ::GetActualOpenResolution(width, height, resList);
}

void MainWindow::labelInterpolatedResolutions()
{
    // The smallest of the three bounds the loop: with 2 interpolated entries among 6, the first 2
    // are marked, and with emptied lists none is, even if the number is left from an earlier plan.
    // Each text is built from the plain size in resList, so a repeated call does not add the mark
    // twice.
    const int count = qMin(interpolatedResolutions, qMin(resList.size(), ui->resolutionComBox->count()));
    for (int i = 0; i < count; ++i) {
        ui->resolutionComBox->setItemText(
            i, messageText(QT_TRANSLATE_NOOP("MainWindow", "%1 (interpolated)")).arg(resList[i]));
    }
}

void MainWindow::ChangeResolution(QString text)
{
    if (!videoThread) {
        return;
    }
    int width = 0, height = 0;
    QString fps;
    // Fills width, height and fps from the text and the two lists. When it declines, the op_ sizes
    // and the scene stay as they were and nothing is opened.
    if (!planChange(text, resList, fpsList, width, height, fps)) {
        return;
    }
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

void MainWindow::on_resolutionComBox_currentIndexChanged(const QString& text)
{
    // False while ToGetResCountResult fills the box; that method opens the camera itself.
    if (!isCanDo) {
        return;
    }
    if (videoThread) {
        videoThread->closeCamera();
    }
    ChangeResolution(text);
}

void MainWindow::on_deviceComBox_currentIndexChanged(int index)
{
    // An index of -1 means the list has no current entry, so there is no device to probe.
    if (!isCanDo || index == -1) {
        return;
    }
    if (videoThread) {
        videoThread->closeCamera();
    }
    // Set before the probe starts, because ToGetResCountResult opens whatever camid names. The
    // resolution list keeps the former device's entries until then.
    camid = camParams->geCameraID(ui->deviceComBox->currentIndex());
    camParams->setChangeDeviceMode(true);
    camParams->getResolutionCount(camid);
}

void MainWindow::ToGetResCountResult2(int count)
{
    qDebug() << "ToGetResCountResult2 start";
    logText("ToGetResCountResult2 start");
    // The probe may report after Close: nothing to open then.
    if (count >= 1 && isOpenAssistCam) {
        QList<ProbeMode> modes;
        for (int i = 0; i < count; ++i) {
            ProbeMode mode;
            camParams->getResolution(i, mode.width, mode.height, mode.fps);
            modes.append(mode);
        }
        ProbeMode chosen;
        chooseAssistMode(modes, chosen);
        // The assist camera has its own pair of sizes; the main camera's op_width and op_height
        // stay untouched.
        op_width2 = chosen.width;
        op_height2 = chosen.height;
        const QString size = QString("%1x%2").arg(op_width2).arg(op_height2);
        qDebug() << "res_str:" << size << ",fps_str:" << chosen.fps;

        // The assist camera is the second entry of the camera list, independent of the choice in
        // the Device box.
        const std::string device = std::to_string(camParams->geCameraID(1));
        qDebug() << "o_resolution:" << size;
        // One assist camera at a time: the previous object has done its work.
        if (videoTwoThread) {
            videoTwoThread->closeCamera();
            retire(videoTwoThread);
        }
        videoTwoThread = new IVideoTwoThread(nullptr);
        connect(videoTwoThread, &IVideoTwoThread::sgImageTwo, this, &MainWindow::slImageTwo);
        // Connected before openCamera, so that even a thread that ends at once is noticed.
        connect(videoTwoThread, &QThread::finished, this, &MainWindow::assistCameraStopped);
        watchCamera(this, videoTwoThread, true);
        videoTwoThread->openCamera(device, size.toStdString(), std::to_string(chosen.fps));
    }
    logText("ToGetResCountResult2 end");
    qDebug() << "ToGetResCountResult2 end";
}

// Closes the camera and opens it again at the resolution already chosen; no separate focus command
// is sent from here.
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

// A frame is the proof that the camera works again, so it ends the "No picture" state, whatever
// the reason was.
void MainWindow::slImage(QImage image)
{
    if (previewHasNoPicture()) {
        clearNoPicture();
    }
    if (camItem) {
        // The pointer is to this slot's own copy of the image, which ends with the call.
        camItem->SetQImage(&image);
    }
}
