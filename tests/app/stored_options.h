// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/globals.h"

#include <QString>
#include <QTest>

// Compares the six options that scanner.ini keeps beside the save folder and
// the language with the ones given. A mismatch fails the calling test
// function; it checks QTest::currentTestFailed() before going on.
inline void compareStoredOptions(int color, int cut, int name, int format, const QString& rec, int quality)
{
    QCOMPARE(colorMode, color);
    QCOMPARE(cutMode.load(), cut);
    QCOMPARE(fNameType, name);
    QCOMPARE(fImgformat, format);
    QCOMPARE(fRecformat, rec);
    QCOMPARE(ImgQuality, quality);
}
