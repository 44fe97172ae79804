// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QStringList>

// The mode probe's output: the lines with "fps" of the form
//   [prefix] <w>x<h>@[<min> <max>]fps
// Both lists are emptied first; each new size is appended to resList (the first
// line for a size wins) with the integer part of its lowest rate in fpsList.
void parseProbeOutput(const QString& text, QStringList& resList, QStringList& fpsList);

// Collects the probe's output as it arrives. A pipe hands it over in pieces
// that may end anywhere, even inside a line, so the modes are read from the
// whole output once the tool has ended.
class ProbeOutput
{
public:
    // One piece as read from the pipe; it counts up to its first NUL byte.
    void append(const QByteArray& chunk);
    void clear() { bytes.clear(); }
    QString all() const { return QString::fromUtf8(bytes); }
    void parse(QStringList& resList, QStringList& fpsList) const
    {
        parseProbeOutput(all(), resList, fpsList);
    }

private:
    QByteArray bytes;
};

// Reads "<w>x<h>" and an integer rate; 0 for parts that are not numbers.
// Returns false (outputs unchanged) when the text has fewer than two parts.
bool splitResolution(const QString& text, int& width, int& height);
