// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/probe_parser.h"

#include <cstring>

// Collects the probe's output and reads the camera's modes from it. Pieces are joined as bytes and
// decoded as UTF-8 only when complete, so a character split between two pieces survives.
void ProbeOutput::append(const QByteArray& chunk)
{
    bytes.append(chunk.constData(), int(qstrnlen(chunk.constData(), uint(chunk.size()))));
}

void parseProbeOutput(const QString& text, QStringList& resList, QStringList& fpsList)
{
    resList.clear();
    fpsList.clear();
    const QStringList lines = text.split('\n');
    for (const QString& line : lines) {
        if (!line.contains("fps")) {
            continue;
        }
        // "[x] 1920x1080@[5.0 30.0]fps" gives the size between the first ']' and the last '@',
        // 1920x1080, and from the last pair of brackets "5.0 30.0", of which "5" is kept.
        const int open = line.indexOf(']');
        const int at = line.lastIndexOf('@');
        const QString size = line.mid(open + 1, at - open - 1).trimmed();
        bool known = false;
        for (const QString& entry : resList) {
            if (entry.contains(size)) {
                known = true;
                break;
            }
        }
        if (known) {
            continue;
        }
        resList.append(size);

        const int from = line.lastIndexOf('[');
        const int to = line.lastIndexOf(']');
        const QString rates = line.mid(from + 1, to - from - 1);
        const QStringList pieces = rates.split(' ');
        if (!pieces.isEmpty()) {
            // split() returns at least one piece, so each new size gets a rate, if only an empty
            // one, and both lists stay equally long.
            const QStringList whole = pieces.first().split('.');
            if (!whole.isEmpty()) {
                fpsList.append(whole.first());
            }
        }
    }
}

bool splitResolution(const QString& text, int& width, int& height)
{
    const QStringList parts = text.split('x');
    if (parts.size() < 2) {
        return false;
    }
    width = parts[0].toInt();
    height = parts[1].toInt();
    return true;
}
