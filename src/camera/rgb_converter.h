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

    // Scales picture to width x height into the padded frame. False when
    // FFmpeg refuses.
    bool convert(const AVFrame* picture, int width, int height);
    // The last converted frame: its rows, stride bytes apart, and a packed
    // copy into width * height * 3 bytes.
    unsigned char* rows() const;
    int stride() const;
    void copyPacked(unsigned char* packed) const;
    // Frees the converter and its frame.
    void release();

private:
    bool ensureTarget(int width, int height);

    SwsContext* scaler = nullptr;
    AVFrame* target = nullptr;
};
