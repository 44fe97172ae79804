// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/camera_list.h"

// The camera index of the first camera whose device name ends in suffix (a
// virtual camera's "<vid><pid>"), -1 when none does.
inline int indexOfDevice(const QString& suffix)
{
    const QList<PlatformCamera> cameras = platformCameras();
    for (int i = 0; i < cameras.size(); ++i) {
        if (cameras[i].deviceName.endsWith(suffix)) {
            return i;
        }
    }
    return -1;
}
