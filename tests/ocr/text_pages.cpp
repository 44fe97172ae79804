// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_pages.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <vector>

// Draws words at known places on a white page and scores how many of them a reader got back. The
// one-column form hands its lines to drawColumnsPage, which wraps word by word and records each
// word's ink box as it paints it, so the list follows reading order. wordAccuracy then compares
// such a list with recognised words by edit distance.
TextPage drawTextPage(const QSize& size, const QStringList& lines, const QString& family)
{
    return drawColumnsPage(size, {lines}, family, 1.5);
}

TextPage drawColumnsPage(const QSize& size, const QList<QStringList>& columns, const QString& family,
                         double lineStep)
{
    TextPage page;
    page.picture = QImage(size, QImage::Format_RGB888);
    page.picture.fill(Qt::white);
    QFont font(family);
    font.setPixelSize(std::max(12, size.width() / 55));
    QPainter painter(&page.picture);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font);
    const int margin = size.width() / 10;
    const int gutter = size.width() / 6;
    const int count = std::max(1, int(columns.size()));
    // For a page 2480 wide with two columns: (2480 - 2 * 248 - 413) / 2 = 785, and the second
    // column starts at 248 + 785 + 413 = 1446.
    const int columnWidth = (size.width() - 2 * margin - (count - 1) * gutter) / count;
    const int space = metrics.horizontalAdvance(' ');
    const int step = int(metrics.lineSpacing() * lineStep);
    for (int c = 0; c < columns.size(); ++c) {
        const int left = margin + c * (columnWidth + gutter);
        int y = size.height() / 10 + metrics.ascent();
        for (const QString& line : columns[c]) {
            int x = left;
            for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) {
                const int advance = metrics.horizontalAdvance(word);
                // The first word of a row never wraps, so one wider than the column runs over its
                // edge instead of leaving an empty row.
                if (x > left && x + advance > left + columnWidth) {
                    x = left;
                    y += step;
                }
                painter.drawText(x, y, word);
                page.words.append({word, metrics.tightBoundingRect(word).translated(x, y)});
                x += advance + space;
            }
            y += step;
        }
    }
    return page;
}

double wordAccuracy(const QStringList& drawn, const QStringList& recognised)
{
    const int n = drawn.size();
    const int m = recognised.size();
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (int i = 0; i <= n; ++i) {
        d[i][0] = i;
    }
    for (int j = 0; j <= m; ++j) {
        d[0][j] = j;
    }
    for (int i = 1; i <= n; ++i) {
        for (int j = 1; j <= m; ++j) {
            const int same = drawn[i - 1] == recognised[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + same});
        }
    }
    // Extra words count as errors too, so the result can fall below 0: one drawn word against
    // three wrong ones gives 1 - 3 = -2.
    return n == 0 ? 1.0 : 1.0 - double(d[n][m]) / n;
}
