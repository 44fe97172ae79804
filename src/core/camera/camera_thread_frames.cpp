// SPDX-License-Identifier: GPL-3.0-or-later
// The frame side of CameraThread: each decoded picture converted, marked and
// kept for stills, copies of the kept frame, and its release.

#include "camera/camera_thread.h"

#include "camera/held_frame.h"

QImage CameraThread::convertPicture(const AVFrame* picture)
{
    return converter.convertToImage(picture, streamWidth, streamHeight);
}

void CameraThread::keepPicture(const AVFrame* picture)
{
    QImage image = convertPicture(picture);
    if (image.isNull()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(frameLock);
        outlineUndo.clear();
        markFrame(image, outlineUndo);
        // Stills read the shown picture itself, with the outline undone.
        stillImage = image;
        keepDecoded(picture);
        frameWidth = image.width();
        frameHeight = image.height();
        ++frameNumber;
    }
    deliverFrame(std::move(image));
}

FrameSnapshot CameraThread::takeSnapshot()
{
    FrameSnapshot snapshot;
    std::lock_guard<std::mutex> lock(frameLock);
    if (stillImage.isNull() || frameWidth < 1 || frameHeight < 1) {
        return snapshot;
    }
    snapshot.rgb.resize(size_t(frameWidth) * 3 * frameHeight);
    copyStill(snapshot.rgb.data());
    snapshot.width = frameWidth;
    snapshot.height = frameHeight;
    addToSnapshot(snapshot);
    return snapshot;
}

void CameraThread::copyStill(unsigned char* packed) const
{
    copyPackedFrame(stillImage, outlineUndo, packed);
}

void CameraThread::releaseFrames()
{
    converter.release();
    std::lock_guard<std::mutex> lock(frameLock);
    stillImage = QImage();
    outlineUndo.clear();
    frameWidth = 0;
    frameHeight = 0;
    releaseBuffers();
}
