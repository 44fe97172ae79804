// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/camparams.h"

#include "app/globals.h"
#include "app/log.h"
#include "app/paths.h"
#include "camera/model_table.h"
#include "platform/camera_list.h"

#include <QDebug>
#include <QProcess>

namespace {

// Bounds the entries scanDevices stores, and with them the slots getCameraCount writes in
// Camdevice and geCameraID reads.
constexpr int kMaxDevices = 10;

} // namespace

void idsFromDeviceName(const QString& deviceName, QString& vid, QString& pid)
{
    // A name ending in 05ac1234 gives vid 05ac and pid 1234. A name shorter than 8 characters is
    // taken whole, so the halves overlap: abcdef gives abcd and cdef.
    const QString vidpid = deviceName.right(8);
    vid = vidpid.left(4);
    pid = vidpid.right(4);
}

namespace {

// A count rather than a yes or no, because scanDevices lists a camera once for each assist row it
// matches.
int assistRowsMatching(const ModelTable& table, const PlatformCamera& camera)
{
    QString vid, pid;
    idsFromDeviceName(camera.deviceName, vid, pid);
    int rows = 0;
    for (int r = 0; r < table.assist.size(); ++r) {
        rows += isAssistModel(table, vid, pid, r);
    }
    return rows;
}

bool isMainModel(const ModelTable& table, const PlatformCamera& camera)
{
    QString vid, pid;
    idsFromDeviceName(camera.deviceName, vid, pid);
    return mainModelRow(table, vid, pid) >= 0;
}

} // namespace

DeviceScan scanDevices(const QList<PlatformCamera>& cameras, const ModelTable& table)
{
    DeviceScan scan;
    auto add = [&](int index) {
        // Counted before the cap is tested: twelve entries give a total of 12 and ten stored
        // devices.
        ++scan.total;
        if (scan.devices.size() < kMaxDevices) {
            // Generic needs both tests to fail, so an assist camera that is of no main model is
            // not marked generic.
            const bool generic =
                !isMainModel(table, cameras[index]) && assistRowsMatching(table, cameras[index]) == 0;
            scan.devices.append({index, cameras[index].description, generic});
        }
    };
    // The main camera: the first of a listed model, else the first camera of
    // no listed model at all (an assist model is too small for the preview).
    int main = -1;
    for (int i = 0; i < cameras.size() && main < 0; ++i) {
        if (isMainModel(table, cameras[i])) {
            main = i;
            idsFromDeviceName(cameras[i].deviceName, scan.mainVid, scan.mainPid);
        }
    }
    // Runs only when the first pass found no listed model; mainVid and mainPid then stay empty
    // although a main camera may be chosen.
    for (int i = 0; i < cameras.size() && main < 0; ++i) {
        if (assistRowsMatching(table, cameras[i]) == 0) {
            main = i;
        }
    }
    // Every camera present matches an assist row, or there is none at all, so the result is empty
    // with a total of 0.
    if (main < 0) {
        return scan;
    }
    add(main);
    // With A of a main model, B matching two assist rows and C unlisted, the order is A, B, B, C.
    // The main camera is not skipped here: if it also matches assist rows, it appears again for
    // each of them.
    for (int i = 0; i < cameras.size(); ++i) {
        for (int rows = assistRowsMatching(table, cameras[i]); rows > 0; --rows) {
            add(i);
        }
    }
    // Every other camera is offered too; the probe decides whether it serves.
    for (int i = 0; i < cameras.size(); ++i) {
        if (i != main && assistRowsMatching(table, cameras[i]) == 0) {
            add(i);
        }
    }
    return scan;
}

CamParams::CamParams(QObject* parent) : QObject(parent), probeTool(getFFmpegPath()) {}

CamParams::~CamParams()
{
    // Disconnected first, so that the finished signal caused by kill() cannot run probeFinished on
    // an object being destroyed.
    if (probe) {
        probe->disconnect(this);
        // Cleared only while it still points at this probe; a pointer to another process stays as
        // it is.
        if (poc == probe) {
            poc = nullptr;
        }
        probe->kill();
        probe->waitForFinished(1000);
    }
    // The probes are children of this object and go with it.
}

int CamParams::getCameraCount()
{
    qDebug() << ">>>>>>>>>>>>>>>getCameraCount start";
    logText("getCameraCount start");

    myDevCount = 0;
    CamdeviceName.clear();
    clearInsertFlags();

    // Reloaded before the reference is taken, so the log loop and scanDevices below work from the
    // same rows.
    reloadSupportedModels();
    const ModelTable& table = supportedModels();
    const QList<PlatformCamera> cameras = platformCameras();

    // The log follows the search for the main camera up to the one found.
    for (int i = 0; i < cameras.size(); ++i) {
        qDebug() << "camera: " << cameras[i].description;
        logText("cameraInfo.description:" + cameras[i].description);
        const QString vidpid = cameras[i].deviceName.right(8);
        logText("vidpid:" + vidpid);
        QString vidstr, pidstr;
        idsFromDeviceName(cameras[i].deviceName, vidstr, pidstr);
        qDebug() << "vidstr:" << vidstr;
        qDebug() << "pidstr:" << pidstr;
        logText("vidstr:" + vidstr + ",pidstr:" + pidstr);
        // The same test as isMainModel, on the same list, so the camera checked here is the one
        // scanDevices puts first. Without a match the loop logs every camera and CheckInsertValue
        // is not called.
        if (mainModelRow(table, vidstr, pidstr) >= 0) {
            CheckInsertValue(vidstr, pidstr);
            qDebug("camera index:%d", i);
            break;
        }
    }

    const DeviceScan scan = scanDevices(cameras, table);
    genericDevices.clear();
    for (const FoundDevice& device : scan.devices) {
        // Camdevice, CamdeviceName and genericDevices are parallel: position k in each describes
        // the same entry. myDevCount is the write position, which is why it was reset above.
        Camdevice[myDevCount] = device.cameraIndex;
        CamdeviceName.append(device.description);
        genericDevices.append(device.generic);
        ++myDevCount;
    }

    logText("myDevCount:" + QString::number(myDevCount));
    qDebug() << "myDevCount:" << myDevCount;
    for (int k = 0; k < myDevCount; ++k) {
        qDebug() << "Camera ID:" << Camdevice[k];
    }
    logText("getCameraCount end");
    qDebug() << ">>>>>>>>>>>>>>>getCameraCount end";
    return myDevCount;
}

int CamParams::checkCameraCount()
{
    return scanDevices(platformCameras(), supportedModels()).total;
}

QString CamParams::getCameraName(int index)
{
    return index >= 0 && index < CamdeviceName.size() ? CamdeviceName[index] : QString();
}

int CamParams::geCameraID(int index)
{
    return index >= 0 && index < kMaxDevices ? Camdevice[index] : -1;
}

bool CamParams::isGenericCamera(int index) const
{
    return index >= 0 && index < genericDevices.size() && genericDevices[index];
}

void CamParams::setChangeDeviceMode(bool mode)
{
    changeDeviceMode = mode;
}

// Lets go of the current probe without killing or awaiting it. Once disconnected, its late output
// cannot mix with that of the next probe, and it deletes itself when it ends.
void CamParams::retireProbe()
{
    if (!probe) {
        return;
    }
    QProcess* old = probe;
    old->disconnect(this);
    // A process that has ended emits no further finished signal, so it is scheduled for deletion
    // here. deleteLater and not delete, because a slot on getResCountFinish may start the next
    // probe while the old process is still emitting finished.
    if (old->state() == QProcess::NotRunning) {
        old->deleteLater();
    } else {
        connect(old, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), old,
                &QObject::deleteLater);
    }
    probe = nullptr;
}

int CamParams::getResolutionCount(int cameraIndex)
{
    qDebug() << "getResolutionCount start";
    logText("getResolutionCount start");
    qDebug() << "camid:" << cameraIndex;
    // probeId is a position in the device list, not a camera index: with Camdevice holding 2, 0,
    // 0, camera 0 gives probeId 1, and the second pair of lists is filled unless changeDeviceMode
    // is set.
    for (int k = 0; k < myDevCount && k < kMaxDevices; ++k) {
        if (Camdevice[k] == cameraIndex) {
            probeId = k;
            break;
        }
    }

    retireProbe();
    probeOutput.clear();
    probedCamera = cameraIndex;
    probe = new QProcess(this);
    poc = probe;

    const QString index = QString::number(cameraIndex);
    logText("cmdstr:" + probeTool + " -f avfoundation -i \"" + index + "\"");
    connect(probe, &QProcess::readyReadStandardOutput, this, &CamParams::sltOnReadOutput);
    connect(probe, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &CamParams::probeFinished);
    // Without its tool the probe never reports and the camera stays closed;
    // the log and the window say why.
    QProcess* started = probe;
    connect(probe, &QProcess::errorOccurred, this,
            [this, started, cameraIndex](QProcess::ProcessError error) {
                // Only a failed start is reported here, since QProcess emits no finished signal
                // for it; after a crash finished still comes and probeFinished reports.
                if (error == QProcess::FailedToStart) {
                    const QString why =
                        "probe tool " + probeTool + " could not be started: " + started->errorString();
                    qWarning().noquote() << why;
                    logText(why);
                    emit probeFoundNothing(cameraIndex, targetIsMain(), why);
                }
            });
    // FFmpeg writes its messages to standard error; merging the channels lets the one
    // readyReadStandardOutput connection receive them.
    probe->setProcessChannelMode(QProcess::MergedChannels);
    probe->start(probeTool, {"-f", "avfoundation", "-i", index}, QIODevice::ReadWrite);

    qDebug() << "getResolutionCount end";
    logText("getResolutionCount end");
    return probeResList.size();
}

void CamParams::sltOnReadOutput()
{
    if (!probe) {
        return;
    }
    logText("sltOnReadOutput start");
    // A chunk may end in the middle of a line, so the bytes are only collected here and parsed in
    // probeFinished. The logged text stops at the first zero byte, the collected bytes do not.
    const QByteArray chunk = probe->readAll();
    probeOutput.append(chunk);
    logText("out info:" +
            QString::fromUtf8(chunk.constData(), int(qstrnlen(chunk.constData(), uint(chunk.size())))));
    logText("sltOnReadOutput end");
}

void CamParams::probeFinished()
{
    if (!probe) {
        return;
    }
    // Takes what was still unread when the process ended, before parsing.
    probeOutput.append(probe->readAll());
    QStringList& resList = targetIsMain() ? probeResList : probeResList2;
    QStringList& fpsList = targetIsMain() ? probeFpsList : probeFpsList2;
    probeOutput.parse(resList, fpsList);
    for (const QString& size : resList) {
        logText(size);
    }
    // Success is judged by the modes found, not by the exit code, which only goes into the reason.
    if (resList.isEmpty()) {
        emit probeFoundNothing(probedCamera, targetIsMain(),
                               QString("the probe listed no mode (exit code %1)").arg(probe->exitCode()));
        return;
    }
    if (targetIsMain()) {
        emit getResCountFinish(resList.size());
    } else {
        emit getResCountFinish2(resList.size());
    }
}

int CamParams::getResolution(int index, int& width, int& height, int& fps)
{
    // The lists are chosen at the time of the call, so probeId and changeDeviceMode must still be
    // as they were when the probe finished.
    const QStringList& resList = targetIsMain() ? probeResList : probeResList2;
    const QStringList& fpsList = targetIsMain() ? probeFpsList : probeFpsList2;
    if (index < 0 || index >= resList.size() || index >= fpsList.size()) {
        return -1;
    }
    splitResolution(resList[index], width, height);
    // toInt gives 0 for text that is not a whole number.
    fps = fpsList[index].toInt();
    return 0;
}
