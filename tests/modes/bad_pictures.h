// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>

// Damaged picture files as users meet them: a JPEG cut off in its data, and
// small files whose headers declare an enormous size.

// Stores value big-endian in the count bytes at at.
inline void putBigEndian(QByteArray& bytes, int at, quint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = char((value >> (8 * (count - 1 - i))) & 0xff);
}

inline QByteArray encodedPicture(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, format))
        qFatal("cannot encode a %s fixture", format);
    return bytes;
}

// A 640x480 JPEG of varied content (so that its data is long), cut after
// keep of its bytes: the header reads fine, the picture ends early.
inline QByteArray truncatedJpeg(double keep = 0.5)
{
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    const QByteArray whole = encodedPicture(picture, "JPG");
    return whole.left(int(whole.size() * keep));
}

// A tiny JPEG (some hundred bytes) whose frame header declares size; its
// data is that of the tiny picture.
inline QByteArray jpegDeclaring(QSize size)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QByteArray bytes = encodedPicture(picture, "JPG");
    const int sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    if (sof < 0)
        qFatal("no baseline frame header in the JPEG fixture");
    putBigEndian(bytes, sof + 5, quint32(size.height()), 2);
    putBigEndian(bytes, sof + 7, quint32(size.width()), 2);
    return bytes;
}

inline quint32 pngCrc(const QByteArray& bytes, int from, int to)
{
    quint32 crc = 0xffffffffu;
    for (int i = from; i < to; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void appendPngChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    const int at = png.size();
    png.append(QByteArray(4, '\0') + type + data + QByteArray(4, '\0'));
    putBigEndian(png, at, quint32(data.size()), 4);
    putBigEndian(png, png.size() - 4, pngCrc(png, at + 4, png.size() - 4), 4);
}

// A whole, valid 8-bit grey PNG of size, every pixel black: its zlib data is
// one zero byte and then copies of 258 bytes, 13 bits each, so that a
// gigabyte of pixels takes a few megabytes on disk and nothing in memory to
// write.
inline QByteArray blackGreyPng(QSize size)
{
    QByteArray header(13, '\0');
    putBigEndian(header, 0, quint32(size.width()), 4);
    putBigEndian(header, 4, quint32(size.height()), 4);
    header[8] = 8; // bits, grey (colour type 0), deflate, filter 0, no interlace
    const quint64 total = quint64(size.height()) * (quint64(size.width()) + 1); // a filter byte a row
    QByteArray data("\x78\x01", 2);
    quint32 bits = 0;
    int count = 0;
    const auto put = [&](quint32 value, int n) { // least significant bit first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            data.append(char(bits & 0xff));
            bits >>= 8;
            count -= 8;
        }
    };
    // Huffman codes go most significant bit first.
    const auto code = [&](quint32 value, int n) {
        for (int i = n - 1; i >= 0; --i)
            put((value >> i) & 1u, 1);
    };
    put(1, 1);     // the last block
    put(1, 2);     // fixed codes
    code(0x30, 8); // literal 0
    quint64 left = total - 1;
    while (left >= 258 + 3 || left == 258) {
        code(0xc5, 8); // length 258 (code 285)
        code(0, 5);    // distance 1
        left -= 258;
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7); // end of block
    if (count > 0)
        put(0, 8 - count);
    QByteArray adler(4, '\0'); // of zeros: a = 1, b = the length
    putBigEndian(adler, 0, quint32(((total % 65521) << 16) | 1), 4);
    data += adler;

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", data);
    appendPngChunk(png, "IEND", QByteArray());
    return png;
}

// A tiny PNG whose header declares size (with a valid header checksum), its
// image data that of the tiny picture.
inline QByteArray pngDeclaring(QSize size)
{
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QByteArray bytes = encodedPicture(picture, "PNG");
    // Signature (8), IHDR length (4), "IHDR" at 12, width at 16, height at
    // 20, its checksum over type and data at 29.
    putBigEndian(bytes, 16, quint32(size.width()), 4);
    putBigEndian(bytes, 20, quint32(size.height()), 4);
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    putBigEndian(bytes, 29, ~crc, 4);
    return bytes;
}
