// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/camera_list.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Opens a camera input the way the capture threads do (libavformat with the
// input's format, url and options, the first video stream decoded and
// converted to RGB24) and reads a few frames.
struct DecodedFrame
{
    int width = 0;
    int height = 0;
    double seconds = 0; // presentation time
    QByteArray rgb;     // width * 3 bytes a row, no gaps
};

struct CameraRead
{
    QString error; // empty on success
    QList<DecodedFrame> frames;
};

CameraRead readCamera(const CameraInput& input, int frameCount);
