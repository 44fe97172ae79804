// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/camera_list.h"

#include "platform/real_cameras.h"
#include "platform/virtual_cameras.h"

#include <QtDebug>

namespace {

// One enumeration: the real cameras first, then the virtual ones.
struct Entry
{
    PlatformCamera info;
    RealCamera real;
    VirtualCamera virt;
};

// A camera index is a position in this list, and the list is built afresh for each caller, so an
// index names the same camera only while no camera before it comes or goes between two calls.
QList<Entry> enumerate()
{
    QList<Entry> entries;
    for (const RealCamera& camera : realCameras()) {
        Entry entry;
        entry.info = camera.info;
        entry.real = camera;
        entries.append(entry);
    }
    const QString ini = virtualCamerasFile();
    if (!ini.isEmpty()) {
        for (const VirtualCamera& camera : readVirtualCameras(ini)) {
            Entry entry;
            entry.info.description = camera.name;
            // The multi-argument arg() fills the markers in one pass, so a "%2" inside the group
            // name stays text. Group cam1 with ids 046d and 0825 gives "virtual:cam1:046d0825".
            entry.info.deviceName =
                QStringLiteral("virtual:%1:%2%3").arg(camera.group, camera.vid, camera.pid);
            entry.info.isVirtual = true;
            entry.virt = camera;
            entries.append(entry);
        }
    }
    return entries;
}

// Takes "640x480", also with blanks around it; "640", "640x480x2" and "0x480" fail. The outputs
// can already be overwritten when it returns false, so use them only after true.
bool parseSize(const QByteArray& text, int* width, int* height)
{
    const QList<QByteArray> parts = text.trimmed().split('x');
    if (parts.size() != 2) {
        return false;
    }
    bool okW = false;
    bool okH = false;
    *width = parts[0].toInt(&okW);
    *height = parts[1].toInt(&okH);
    return okW && okH && *width > 0 && *height > 0 && *width <= 16384 && *height <= 16384;
}

} // namespace

QList<PlatformCamera> platformCameras()
{
    QList<PlatformCamera> cameras;
    for (const Entry& entry : enumerate()) {
        cameras.append(entry.info);
    }
    return cameras;
}

CameraInput cameraInputFor(int index, const QByteArray& videoSize, const QByteArray& frameRate)
{
    const QList<Entry> entries = enumerate();
    if (index < 0 || index >= entries.size()) {
        qWarning() << "Camera list: no camera with index" << index;
        return CameraInput();
    }
    const Entry& entry = entries.at(index);
    if (!entry.info.isVirtual) {
        // A real camera gets both texts as they came; the checks below apply to virtual cameras
        // only.
        return realCameraInput(entry.real, videoSize, frameRate);
    }
    int width = 0;
    int height = 0;
    bool rateOk = false;
    const double fps = frameRate.trimmed().toDouble(&rateOk);
    if (!parseSize(videoSize, &width, &height) || !rateOk || fps <= 0 || fps > 1000) {
        qWarning().noquote() << "Camera list: cannot open virtual camera" << entry.info.description
                             << "at size" << videoSize << "and rate" << frameRate;
        return CameraInput();
    }
    CameraInput input;
    // A non-empty name means the source's own packets are read at this size. Otherwise the lavfi
    // graph receives size and rate and does the pacing itself, so paced stays false on that path.
    const QByteArray demuxer = mjpegDemuxerFor(entry.virt.source, width, height);
    if (!demuxer.isEmpty()) {
        input.format = demuxer;
        input.url = "file:" + entry.virt.source.toUtf8();
        input.paced = true;
        return input;
    }
    input.format = "lavfi";
    input.url = lavfiGraphFor(entry.virt.source, width, height, fps);
    return input;
}

QByteArray cameraInputFormatName()
{
#ifdef Q_OS_MACOS
    return QByteArrayLiteral("avfoundation");
#else
    return QByteArrayLiteral("video4linux2");
#endif
}

QList<CameraMode> cameraModes(int index)
{
    const QList<Entry> entries = enumerate();
    if (index < 0 || index >= entries.size()) {
        return QList<CameraMode>();
    }
    // The reference points into the local list, which has to outlive it; the modes are returned by
    // value.
    const Entry& entry = entries.at(index);
    return entry.info.isVirtual ? entry.virt.modes : realCameraModes(entry.real);
}
