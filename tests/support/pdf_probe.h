// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// Reads PDF files back with poppler's command-line tools, run as child
// processes: page sizes from pdfinfo, embedded images from pdfimages.

struct PdfImageInfo
{
    int page = 0;
    int width = 0;
    int height = 0;
    QString encoding; // "jpeg" for a DCT-encoded image
};

// The page count pdfinfo reports, -1 when it cannot read the file.
int pdfPageCount(const QString& pdfPath);

// Page sizes in points, in page order; empty when pdfinfo cannot read the file.
QVector<QSize> pdfPageSizes(const QString& pdfPath);

// The images that pdfimages -list reports.
QVector<PdfImageInfo> pdfImages(const QString& pdfPath);

// The DCT streams extracted by pdfimages -j, as files in outDir, in page order.
QStringList extractJpegs(const QString& pdfPath, const QString& outDir);

// Output of a finished child process (exit code 0), empty otherwise.
QByteArray runTool(const QString& program, const QStringList& args);
