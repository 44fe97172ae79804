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
