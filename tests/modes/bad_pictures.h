#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtEndian>

// Damaged picture files as users meet them: a JPEG cut off in its data, and
// small files whose headers declare an enormous size.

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
    qToBigEndian<quint16>(quint16(size.height()), bytes.data() + sof + 5);
    qToBigEndian<quint16>(quint16(size.width()), bytes.data() + sof + 7);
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
    qToBigEndian<quint32>(quint32(size.width()), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(size.height()), bytes.data() + 20);
    quint32 crc = 0xffffffffu;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    qToBigEndian<quint32>(~crc, bytes.data() + 29);
    return bytes;
}
