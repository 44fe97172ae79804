// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

// Pages of known text for the recognition tests, drawn with the fonts the
// project's scripts install: black text on a white page.

struct DrawnWord
{
    QString text;
    QRect box; // the word's ink box in page pixels
};

struct TextPage
{
    QImage picture; // RGB888
    QVector<DrawnWord> words;
};

// Lines of words, each line wrapped to the page's width; the font pixel size
// scales with the page so a 3264-pixel page looks like a camera's A4 page.
TextPage drawTextPage(const QSize& size, const QStringList& lines, const QString& family);

// Columns side by side, each its lines wrapped to the column's width, lines
// lineStep font line spacings apart; the words in reading order: the first
// column's, then the next one's.
TextPage drawColumnsPage(const QSize& size, const QList<QStringList>& columns, const QString& family,
                         double lineStep = 1.2);

// The share of the drawn words found among the recognised ones, in order
// (word accuracy: 1 - edit distance of the word sequences / drawn words).
double wordAccuracy(const QStringList& drawn, const QStringList& recognised);
