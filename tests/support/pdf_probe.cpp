// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/pdf_probe.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

// Runs a command-line tool, waits for it, and turns its text output into page counts, sizes and
// image records by pattern or by column position. Each reader goes through runTool, which folds a
// failed start, a crash, a non-zero exit code and a run of over 60 seconds into an empty array.
// The text readers therefore meet failure as input in which nothing matches.
QByteArray runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return {};
    }
    return p.readAllStandardOutput();
}

int pdfPageCount(const QString& pdfPath)
{
    const QByteArray info = runTool(QStringLiteral("pdfinfo"), {pdfPath});
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(QString::fromUtf8(info));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QVector<QSize> pdfPageSizes(const QString& pdfPath)
{
    QVector<QSize> sizes;
    const int count = pdfPageCount(pdfPath);
    if (count < 0) {
        return sizes;
    }
    // Without a range pdfinfo prints a single size line; -f and -l make it print a numbered line
    // per page, which the pattern below needs.
    const QByteArray all =
        runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QString::number(count), pdfPath});
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                  QRegularExpression::MultilineOption);
    auto it = size.globalMatch(QString::fromUtf8(all));
    while (it.hasNext()) {
        const auto s = it.next();
        // Rounded to whole points: 595.28 x 841.89 becomes 595 x 842.
        sizes.append(QSize(qRound(s.captured(1).toDouble()), qRound(s.captured(2).toDouble())));
    }
    return sizes;
}

QVector<PdfImageInfo> pdfImages(const QString& pdfPath)
{
    QVector<PdfImageInfo> images;
    const QByteArray list = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    const QStringList lines = QString::fromUtf8(list).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) { // two header lines
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        // The text after the last newline gives one empty field, so this also drops the end of the
        // listing.
        if (f.size() < 10) {
            continue;
        }
        PdfImageInfo info;
        info.page = f[0].toInt();
        info.width = f[3].toInt();
        info.height = f[4].toInt();
        info.encoding = f[8];
        images.append(info);
    }
    return images;
}

QStringList extractJpegs(const QString& pdfPath, const QString& outDir)
{
    QDir().mkpath(outDir);
    runTool(QStringLiteral("pdfimages"), {QStringLiteral("-j"), pdfPath, outDir + QStringLiteral("/img")});
    // Images in other encodings get other extensions and drop out here; the zero-padded numbers
    // make name order the extraction order.
    QStringList files = QDir(outDir).entryList({QStringLiteral("img-*.jpg")}, QDir::Files, QDir::Name);
    for (QString& f : files) {
        f = outDir + QLatin1Char('/') + f;
    }
    return files;
}
