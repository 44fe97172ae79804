// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/recording_repair.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

struct Box
{
    QByteArray type;
    qint64 size = 0;   // the whole box, header included
    qint64 header = 0; // bytes before the payload
};

// The box at pos, or an empty type when its header is cut.
Box mp4Box(QFile& file, qint64 pos)
{
    Box box;
    if (!file.seek(pos)) {
        return box;
    }
    const QByteArray head = file.read(16);
    if (head.size() < 8) {
        return box;
    }
    box.type = head.mid(4, 4);
    box.size = qFromBigEndian<quint32>(head.constData());
    box.header = 8;
    if (box.size == 1) {
        if (head.size() < 16) {
            box.type.clear();
            return box;
        }
        box.size = qint64(qFromBigEndian<quint64>(head.constData() + 8));
        box.header = 16;
    }
    return box;
}

// Where a fragmented MP4 or QuickTime file ends after its last complete
// fragment (a moof and its mdat); 0 when it has none.
qint64 mp4End(QFile& file)
{
    const qint64 size = file.size();
    qint64 keep = 0;
    bool header = false;
    bool fragmentOpen = false;
    bool fragment = false;
    for (qint64 pos = 0; pos < size;) {
        const Box box = mp4Box(file, pos);
        // A size of 0 runs to the end of the file: a box still being written.
        if (box.type.isEmpty() || box.size < box.header || box.size > size - pos) {
            break;
        }
        if (box.type == "moov") {
            header = true;
            keep = pos + box.size;
        } else if (box.type == "moof") {
            fragmentOpen = header;
        } else if (box.type == "mdat" && fragmentOpen) {
            fragmentOpen = false;
            fragment = true;
            keep = pos + box.size;
        } else if (box.type == "mfra") {
            keep = pos + box.size;
        }
        pos += box.size;
    }
    return fragment ? keep : 0;
}

struct Chunk
{
    QByteArray id;
    qint64 size = 0; // the payload
    QByteArray form; // of a RIFF or LIST
};

Chunk aviChunk(QFile& file, qint64 pos)
{
    Chunk chunk;
    if (!file.seek(pos)) {
        return chunk;
    }
    const QByteArray head = file.read(12);
    if (head.size() < 8) {
        return chunk;
    }
    chunk.id = head.left(4);
    chunk.size = qFromLittleEndian<quint32>(head.constData() + 4);
    chunk.form = head.mid(8, 4);
    return chunk;
}

bool writeLe32(QFile& file, qint64 at, qint64 value)
{
    uchar bytes[4];
    qToLittleEndian<quint32>(quint32(value), bytes);
    return file.seek(at) && file.write(reinterpret_cast<const char*>(bytes), 4) == 4;
}

// Where the header keeps the picture's frame count (the main header, the
// video stream's length, the extended header), which a cut file still has
// as the writer left it at the start; and the video stream's chunk prefix.
struct FrameCounts
{
    QList<qint64> at;
    QByteArray video = "00";
    int streams = 0;
    bool videoFound = false;
};

void findFrameCounts(QFile& file, qint64 pos, qint64 end, FrameCounts* counts)
{
    while (pos + 8 <= end) {
        const Chunk chunk = aviChunk(file, pos);
        if (chunk.size > end - pos - 8) {
            return;
        }
        if (chunk.id == "avih" && chunk.size >= 20) {
            counts->at << pos + 8 + 16;
        } else if (chunk.id == "strh" && chunk.form == "vids" && chunk.size >= 36 && !counts->videoFound) {
            counts->videoFound = true;
            counts->video = QByteArray::number(counts->streams).rightJustified(2, '0');
            counts->at << pos + 8 + 32;
        } else if (chunk.id == "dmlh" && chunk.size >= 4) {
            counts->at << pos + 8;
        } else if (chunk.id == "LIST" && (chunk.form == "strl" || chunk.form == "odml")) {
            findFrameCounts(file, pos + 12, pos + 8 + chunk.size, counts);
            counts->streams += chunk.form == "strl" ? 1 : 0;
        }
        pos += 8 + chunk.size + (chunk.size & 1);
    }
}

// The complete chunks of a movi list from pos; where the last one ends.
qint64 moviEnd(QFile& file, qint64 pos, qint64 listEnd, const QByteArray& video, int* frames)
{
    qint64 keep = pos;
    while (pos + 8 <= listEnd) {
        const Chunk piece = aviChunk(file, pos);
        if (piece.size > listEnd - pos - 8) {
            break;
        }
        if (piece.id.startsWith(video) && (piece.id.endsWith("dc") || piece.id.endsWith("db"))) {
            ++*frames;
        }
        pos = qMin(listEnd, pos + 8 + piece.size + (piece.size & 1));
        keep = pos;
    }
    return keep;
}

// An AVI ended after its last complete chunk: the RIFF and the movi list
// that were still open (their sizes the writer's placeholder) get the sizes
// of what is kept, the header the number of frames kept. 0 when not one
// frame of picture is whole.
qint64 aviEnd(QFile& file)
{
    const qint64 size = file.size();
    qint64 keep = 0;
    int frames = 0;
    FrameCounts counts;
    for (qint64 riff = 0; riff + 12 <= size;) {
        const Chunk outer = aviChunk(file, riff);
        if (outer.id != "RIFF") {
            break;
        }
        const qint64 declaredEnd = riff + 8 + outer.size;
        const qint64 riffEnd = qMin(size, declaredEnd);
        bool cut = declaredEnd > size;
        for (qint64 pos = riff + 12; pos + 8 <= riffEnd;) {
            const Chunk inner = aviChunk(file, pos);
            const qint64 innerEnd = pos + 8 + inner.size;
            if (inner.id == "LIST" && inner.form == "movi") {
                keep = moviEnd(file, pos + 12, qMin(innerEnd, riffEnd), counts.video, &frames);
                if (keep != innerEnd) {
                    if (!writeLe32(file, pos + 4, keep - pos - 8)) {
                        return 0;
                    }
                    cut = true;
                    break;
                }
            } else if (innerEnd > riffEnd) {
                cut = true;
                break;
            } else if (inner.id == "LIST" && inner.form == "hdrl") {
                findFrameCounts(file, pos + 12, innerEnd, &counts);
            }
            pos = innerEnd + (inner.size & 1);
            keep = qMin(pos, riffEnd);
        }
        if (cut) {
            if (frames == 0 || !writeLe32(file, riff + 4, keep - riff - 8)) {
                return 0;
            }
            for (const qint64 at : counts.at) {
                if (!writeLe32(file, at, frames)) {
                    return 0;
                }
            }
            return keep;
        }
        keep = riffEnd;
        riff = declaredEnd + (outer.size & 1);
    }
    return frames > 0 ? keep : 0;
}

} // namespace

CutRecording repairCutRecording(const QString& path)
{
    QFile file(path);
    qint64 keep = 0;
    if (file.open(QIODevice::ReadWrite)) {
        const bool avi = QFileInfo(path).suffix().compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0;
        keep = avi ? aviEnd(file) : mp4End(file);
        if (keep > 0 && (!file.flush() || !file.resize(keep))) {
            keep = 0;
        }
        file.close();
    }
    if (keep > 0) {
        return CutRecording::Repaired;
    }
    QFile::remove(path);
    return CutRecording::Removed;
}
