#pragma once

struct AVFrame;
struct SwsContext;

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

    // Scales picture to width x height and writes it to packed, which holds
    // width * height * 3 bytes. False (packed untouched) when FFmpeg refuses.
    bool convert(const AVFrame* picture, int width, int height, unsigned char* packed);
    // Frees the converter and its frame.
    void release();

private:
    bool ensureTarget(int width, int height);

    SwsContext* scaler = nullptr;
    AVFrame* target = nullptr;
};
