// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/probe_parser.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QProcess;
struct ModelTable;
struct PlatformCamera;

// One camera found in the platform's camera list.
struct FoundDevice
{
    int cameraIndex; // position in the platform's camera list
    QString description;
    bool generic; // of no main model: used as any camera, without interpolated sizes
};

// The cameras of the Device list, in its order: the main camera (the first of
// a main model, else the first camera of no listed model), then every
// (camera, assist row) match in list order, then every other camera of no
// assist model. Only assist cameras give none. total counts every entry;
// devices keeps at most the first ten.
struct DeviceScan
{
    QList<FoundDevice> devices;
    int total = 0;
    QString mainVid, mainPid; // ids of the main camera, when found
};
DeviceScan scanDevices(const QList<PlatformCamera>& cameras, const ModelTable& table);

// The last 8 characters of a device name: 4 hex digits of vendor id, 4 of product id.
void idsFromDeviceName(const QString& deviceName, QString& vid, QString& pid);

// Camera discovery and the mode probe. Lives on the interface thread; it is
// never shown, only its signals and slots are used.
class CamParams : public QObject
{
    Q_OBJECT

public:
    explicit CamParams(QObject* parent = nullptr);
    ~CamParams() override;

    // Rebuilds the found-device state (myDevCount, Camdevice, CamdeviceName,
    // the main model's interpolation flags) and returns myDevCount.
    int getCameraCount();
    // The same count for the cameras present now, touching no state or log.
    int checkCameraCount();
    QString getCameraName(int index);
    int geCameraID(int index);
    // The entry is a camera of no main model.
    bool isGenericCamera(int index) const;
    void setChangeDeviceMode(bool mode);

    // Starts a probe of the camera's modes; the result arrives by signal.
    // Returns the number of modes of the previous result.
    int getResolutionCount(int cameraIndex);
    // Entry index of the lists the last probe filled: 0, or -1 (outputs
    // unchanged) when index is out of range.
    int getResolution(int index, int& width, int& height, int& fps);

    // The program started for a probe; by default the external tool.
    void setProbeTool(const QString& program) { probeTool = program; }

    QStringList probeResList;
    QStringList probeFpsList;
    QStringList probeResList2;
    QStringList probeFpsList2;
    int probeId = 0;
    bool changeDeviceMode = false;

signals:
    void getResCountFinish(int count);
    void getResCountFinish2(int count);
    // The probe of the camera with that index gave no mode, or its tool did
    // not start (main: it was probed for the main lists); reason says which.
    void probeFoundNothing(int cameraIndex, bool main, const QString& reason);

public slots:
    void sltOnReadOutput();

private slots:
    void probeFinished();

private:
    bool targetIsMain() const { return probeId == 0 || changeDeviceMode; }
    void retireProbe();

    QString probeTool;
    QList<bool> genericDevices; // per entry of the last getCameraCount
    QPointer<QProcess> probe;
    ProbeOutput probeOutput;
    int probedCamera = -1;
};
