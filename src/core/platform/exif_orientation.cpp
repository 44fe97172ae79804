// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/exif_orientation.h"

#include <QFile>

namespace {

// TIFF numbers in the byte order the EXIF block's header names, read only
// inside the block.
struct TiffReader
{
    const QByteArray& data;
    int base;   // the TIFF header's offset in data
    int length; // the TIFF data's length, inside data
    bool little;

    bool has(qint64 offset, int size) const { return offset >= 0 && offset + size <= length; }
    quint32 number(qint64 offset, int size) const
    {
        quint32 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint32 byte = quint8(data[int(base + offset + (little ? size - 1 - i : i))]);
            value = (value << 8) | byte;
        }
        return value;
    }
};

int orientationInTiff(const QByteArray& data, int base, int size)
{
    if (size < 8) {
        return 1;
    }
    const QByteArray order = data.mid(base, 2);
    if (order != "II" && order != "MM") {
        return 1;
    }
    const TiffReader tiff{data, base, size, order == "II"};
    if (tiff.number(2, 2) != 42) {
        return 1;
    }
    const qint64 ifd = tiff.number(4, 4);
    if (!tiff.has(ifd, 2)) {
        return 1;
    }
    const int entries = int(tiff.number(ifd, 2));
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = ifd + 2 + 12 * qint64(i);
        if (!tiff.has(entry, 12)) {
            return 1;
        }
        // A SHORT held in the entry's own value field.
        if (tiff.number(entry, 2) == 0x0112 && tiff.number(entry + 2, 2) == 3) {
            const int value = int(tiff.number(entry + 8, 2));
            return value >= 1 && value <= 8 ? value : 1;
        }
    }
    return 1;
}

int exifOrientationOf(const QByteArray& head)
{
    if (!head.startsWith("\xFF\xD8")) {
        return 1;
    }
    int at = 2;
    while (at + 4 <= head.size() && quint8(head[at]) == 0xFF) {
        const int marker = quint8(head[at + 1]);
        if (marker == 0xDA || marker == 0xD9) {
            break; // the picture data: no more metadata before it
        }
        const int length = (quint8(head[at + 2]) << 8) | quint8(head[at + 3]);
        if (length < 2) {
            break;
        }
        const int body = at + 4;
        if (marker == 0xE1 && head.mid(body, 6) == QByteArray("Exif\0\0", 6)) {
            const int tiffSize = qMin(length - 8, head.size() - body - 6);
            return orientationInTiff(head, body + 6, tiffSize);
        }
        at += 2 + length;
    }
    return 1;
}

} // namespace

int exifOrientation(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 1;
    }
    // The EXIF block comes first and is at most 64 KiB long.
    return exifOrientationOf(file.read(128 * 1024));
}

QByteArray uprightFilters(int orientation)
{
    switch (orientation) {
    case 2:
        return ",hflip";
    case 3:
        return ",hflip,vflip";
    case 4:
        return ",vflip";
    case 5:
        return ",transpose=cclock_flip";
    case 6:
        return ",transpose=clock";
    case 7:
        return ",transpose=clock_flip";
    case 8:
        return ",transpose=cclock";
    default:
        return QByteArray();
    }
}
