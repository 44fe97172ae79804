// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "camera/camera_thread.h"

#include <QImage>

#include <string>

struct FailureReport;

// The assist camera's capture thread: decodes and converts like the main one,
// without rotation or overlay. The shown picture is also the frame others
// copy for assist stills and picture-in-picture.
class IVideoTwoThread : public CameraThread
{
    Q_OBJECT

public:
    explicit IVideoTwoThread(QObject* parent = nullptr);
    ~IVideoTwoThread() override;

    // The latest frame as a still at path or a free name beside it, with the
    // current still options (defined in src/core/capture): the path written;
    // empty when the thread is not running, has no frame yet or the write
    // failed, *failure saying why.
    std::string CaptureImage(const std::string& path, FailureReport* failure = nullptr);

signals:
    void sgImageTwo(QImage image);

protected:
    void emitFrame(const QImage& image) override { emit sgImageTwo(image); }
};
