// SPDX-License-Identifier: GPL-3.0-or-later
// The main camera's latest frame for readers that need less than a copy of
// it: the shown RGB picture, or the decoded picture's luma.

#include "camera/ivideotread.h"

#include "camera/decoded_luma.h"

extern "C" {
#include <libavutil/frame.h>
}

void IVideoTread::keepDecoded(const AVFrame* picture)
{
    if (!decodedPicture && !(decodedPicture = av_frame_alloc())) {
        return;
    }
    av_frame_unref(decodedPicture);
    // Luma of another size than the shown picture's (a scaled stream) would
    // be read as another frame.
    if (picture->width == streamWidth && picture->height == streamHeight && decodedLuma(picture).data) {
        // Holding the reference keeps the decoder's buffer out of its pool
        // for one frame; failing it, readers get RGB.
        av_frame_ref(decodedPicture, picture);
    }
}

void IVideoTread::readKeptRgb(const FrameReader& reader)
{
    if (outlineUndo.empty() && stillImage.bytesPerLine() == frameWidth * 3) {
        reader(PixelView::rgb(stillImage.constBits(), frameWidth, frameHeight), frameNumber);
        return;
    }
    // Padded rows or an outline drawn: the reader gets a packed, clean copy.
    readerRows.resize(size_t(frameWidth) * frameHeight * 3);
    copyPackedFrame(stillImage, outlineUndo, readerRows.data());
    reader(PixelView::rgb(readerRows.data(), frameWidth, frameHeight), frameNumber);
}

bool IVideoTread::readLatestFrame(const FrameReader& reader, std::uint64_t known)
{
    std::lock_guard<std::mutex> lock(frameLock);
    if (stillImage.isNull() || frameWidth < 1 || frameHeight < 1) {
        return false;
    }
    if (frameNumber != known) {
        readKeptRgb(reader);
    }
    return true;
}

bool IVideoTread::readLatestLuma(const FrameReader& reader, std::uint64_t known)
{
    std::lock_guard<std::mutex> lock(frameLock);
    if (stillImage.isNull() || frameWidth < 1 || frameHeight < 1) {
        return false;
    }
    if (frameNumber == known) {
        return true;
    }
    const PixelView luma = decodedLuma(decodedPicture);
    if (luma.data) {
        reader(luma, frameNumber);
    } else {
        readKeptRgb(reader);
    }
    return true;
}
