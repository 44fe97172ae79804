// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/pdf_probe.h"

#include <QStringList>

// "WxH" of every page of a PDF in points, in page order; empty when it
// cannot be read.
inline QStringList pageSizes(const QString& pdf)
{
    QStringList sizes;
    for (const QSize& s : pdfPageSizes(pdf)) {
        sizes << QString("%1x%2").arg(s.width()).arg(s.height());
    }
    return sizes;
}
