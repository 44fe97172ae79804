// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/camera_list.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Virtual cameras: video or picture files that the camera list offers after
// the real cameras, described by an INI file, one group per camera:
//
//   [demo]
//   name=Calmerix demo camera
//   vid=DE00                 ; 4 hexadecimal digits, kept as written
//   pid=0001
//   source=scene.mkv         ; relative to the INI file's folder
//   modes=3264x2448@15, 1920x1080@30
//
// Lines starting with ';' or '#' are comments; ';' after white space starts a
// comment at the end of a value. A value in double quotes is taken literally
// (\" and \\ inside), for paths holding " ;". A group with a malformed line, a
// NUL byte, a missing or invalid key, a mode larger than FFmpeg decodes, or a
// source file that does not exist is skipped with a qWarning naming the file,
// the line and the reason; the same diagnostics are not repeated while the
// file and its problems stay unchanged.

struct VirtualCamera
{
    QString group;
    QString name;
    QString vid;
    QString pid;
    QString source; // absolute, cleaned
    QList<CameraMode> modes;
};

// The INI file named by CALMERIX_VIRTUAL_CAMERAS, or empty.
QString virtualCamerasFile();

// The diagnostics reported since the last call (at most the first 50), for
// the window to show; each is reported once as long as the file stays as it is.
QStringList takeVirtualCameraProblems();

// The usable cameras of one INI file, in the file's order. A file that cannot
// be read gives none (with a diagnostic).
QList<VirtualCamera> readVirtualCameras(const QString& iniPath);

// "WxH@fps, WxH@fps, ...": false for an empty or malformed list.
bool parseModeList(const QString& text, QList<CameraMode>* modes, QString* error);

// True when the file is a single picture (JPEG, PNG, BMP, TIFF, ...) rather
// than a video, judged by its content as FFmpeg probes it.
bool isStillPicture(const QString& source);

// The demuxer's name when `source` is a Motion JPEG video of width x height,
// whose packets then reach the decoder as a camera sending MJPEG at that size
// delivers them; empty otherwise.
QByteArray mjpegDemuxerFor(const QString& source, int width, int height);

// The lavfi graph that plays `source` as a camera would: scaled to width x
// height, resampled to fps frames per second and paced in real time. A
// picture is shown for ever; a video plays once and ends, and the capture
// thread opens it again.
// The path is escaped for both levels of the graph syntax.
QByteArray lavfiGraphFor(const QString& source, int width, int height, double fps);

// One value quoted for a filter's option list, then escaped for the graph
// description around it.
QByteArray lavfiEscapedValue(const QByteArray& value);
