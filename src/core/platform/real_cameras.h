// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/camera_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The platform's own cameras, behind the camera list (one implementation per
// platform).

struct RealCamera
{
    PlatformCamera info;
    QByteArray node; // what the platform's FFmpeg input opens
};

QList<RealCamera> realCameras();
QList<CameraMode> realCameraModes(const RealCamera& camera);
CameraInput realCameraInput(const RealCamera& camera, const QByteArray& videoSize,
                            const QByteArray& frameRate);

// "vvvvpppp" from the idVendor and idProduct files of the nearest USB device
// above a sysfs device folder (such as /sys/class/video4linux/video0/device);
// empty when there is none.
QString usbIdsAbove(const QString& sysfsDevice);
