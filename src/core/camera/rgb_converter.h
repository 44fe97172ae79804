// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

struct AVBufferPool;
struct AVFrame;
struct SwsContext;

// Pictures of one size in FFmpeg's padded layout of an RGB24 frame (rows
// aligned for the widest SIMD block, padding after the last row), as QImages
// that own their buffer: the buffer goes back to the pool when the last copy
// of the image is gone, so a steady stream of frames reuses a few buffers
// instead of mapping fresh memory for each.
class FramePool
{
public:
    FramePool() = default;
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;
    ~FramePool();

    // A picture of width x height, its contents undefined; null when FFmpeg
    // has no memory for it.
    QImage image(int width, int height);
    void release();

private:
    AVBufferPool* pool = nullptr;
    int poolWidth = 0;
    int poolHeight = 0;
    int poolStride = 0;
};

// Converts decoded pictures to packed RGB24 rows of width * 3 bytes. FFmpeg's
// converters write whole SIMD blocks, past the end of a row whose width is not
// a multiple of their block, so they only ever write into a frame of FFmpeg's
// own padded layout; the packed copy is taken from there.
class RgbConverter
{
public:
    RgbConverter() = default;
    RgbConverter(const RgbConverter&) = delete;
    RgbConverter& operator=(const RgbConverter&) = delete;
    ~RgbConverter();

    // Scales picture to width x height into the padded frame. False when
    // FFmpeg refuses.
    bool convert(const AVFrame* picture, int width, int height);
    // The same conversion straight into a new picture of the pool; null when
    // FFmpeg refuses. Each way frees what the other keeps.
    QImage convertToImage(const AVFrame* picture, int width, int height);
    // The last converted frame: its rows, stride bytes apart, and a packed
    // copy into width * height * 3 bytes.
    unsigned char* rows() const;
    int stride() const;
    void copyPacked(unsigned char* packed) const;
    // Frees the converter and its frame.
    void release();

private:
    bool ensureTarget(int width, int height);
    bool ensureScaler(const AVFrame* picture, int width, int height);

    SwsContext* scaler = nullptr;
    AVFrame* target = nullptr;
    FramePool images;
};
