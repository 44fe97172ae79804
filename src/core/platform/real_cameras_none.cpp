// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/real_cameras.h"

// A platform without a camera enumeration of ours offers the virtual cameras
// only.

QList<RealCamera> realCameras()
{
    return QList<RealCamera>();
}

QList<CameraMode> realCameraModes(const RealCamera&)
{
    return QList<CameraMode>();
}

CameraInput realCameraInput(const RealCamera&, const QByteArray&, const QByteArray&)
{
    return CameraInput();
}

QString usbIdsAbove(const QString&)
{
    return QString();
}
