// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// The one camera list of the program. A camera's position in platformCameras()
// is its camera index everywhere: the capture threads open that index and the
// companion tool probes it.

struct PlatformCamera
{
    QString description;
    // Ends in the 8 hexadecimal digits vvvvpppp of the USB vendor and product
    // id when the camera has them (a real V4L2 node: "/dev/video0:046d0825",
    // as sysfs writes them; a virtual camera: "virtual:<group>:<vid><pid>" in
    // the case of its INI file).
    QString deviceName;
    bool isVirtual = false;
};

// The V4L2 capture nodes /dev/video* in numeric order (metadata and other
// non-capture nodes skipped), then the virtual cameras of the INI file named
// by CALMERIX_VIRTUAL_CAMERAS. Enumerated anew on every call, so that removing
// or adding a group of that file unplugs or plugs a camera. Thread-safe.
QList<PlatformCamera> platformCameras();

// How FFmpeg opens a camera: input format name, input url and the options
// handed to avformat_open_input. An empty format means there is no camera at
// that index (or the size or rate text is unusable for it).
struct CameraInput
{
    QByteArray format;
    QByteArray url;
    QList<QPair<QByteArray, QByteArray>> options;
    // A file read packet by packet, which the reader paces by the packets'
    // timestamps as a camera would deliver them.
    bool paced = false;
};

// videoSize is "WxH", frameRate a decimal number such as "30". A V4L2 camera
// opens through "video4linux2" (with input_format mjpeg when only the
// compressed format reaches the rate at that size); a virtual camera through
// "lavfi": its source looped, scaled to the size and paced in real time at the
// rate, as raw video. A virtual camera whose video is Motion JPEG at the
// requested size is read as a camera sending MJPEG is: the file's own
// packets, paced, for the capture thread's decoder.
CameraInput cameraInputFor(int index, const QByteArray& videoSize, const QByteArray& frameRate);

// The FFmpeg input format through which this platform opens its cameras.
QByteArray cameraInputFormatName();

struct CameraMode
{
    int width = 0;
    int height = 0;
    double minFps = 0;
    double maxFps = 0;
};

// The modes a camera offers: from VIDIOC_ENUM_FRAMESIZES/FRAMEINTERVALS (one
// entry per discrete frame interval, highest rate first within a size), or a
// virtual camera's modes= line. Empty for an index outside the list.
QList<CameraMode> cameraModes(int index);
