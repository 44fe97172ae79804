// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/globals.h"

#include <QString>
#include <QStringList>

// The options and mode flags of globals.h that the window's controls set and
// read, as the process held them before any window existed. A window test
// takes them once at the start and puts them back before each function, so
// that a function that failed half-way leaves nothing behind for the next.
struct ProcessState
{
    int funMode = currentFunMode;
    bool setting = isSettingFlag;
    bool assist = isAssistcamFlag;
    int language = sLanguage;
    int format = fImgformat;
    int cut = cutMode.load();
    int color = colorMode;
    bool trim = isDelBlackedge;
    int quality = ImgQuality;
    int nameType = fNameType;
    int number = fNumIndex;
    int codeType = BarQrCodeType;
    bool combine = isCamCombine;
    bool searchable = isSearchablePdf;
    int combinePos = camCombinePos;
    int pages = mergePages;
    int direction = mergeDir;
    int count = mergeCount;
    QStringList paths = combinePathList;
    QString recordFormat = fRecformat;
    int recordName = recordNameType;
    int width = op_width;
    int height = op_height;
    bool selectAll = isSeletAllFlag;
    bool selectAllB = isSeletAllFlagB;

    void restore() const
    {
        currentFunMode = funMode;
        isSettingFlag = setting;
        isAssistcamFlag = assist;
        sLanguage = language;
        fImgformat = format;
        cutMode = cut;
        colorMode = color;
        isDelBlackedge = trim;
        ImgQuality = quality;
        fNameType = nameType;
        fNumIndex = number;
        BarQrCodeType = codeType;
        isCamCombine = combine;
        isSearchablePdf = searchable;
        camCombinePos = combinePos;
        mergePages = pages;
        mergeDir = direction;
        mergeCount = count;
        combinePathList = paths;
        fRecformat = recordFormat;
        recordNameType = recordName;
        op_width = width;
        op_height = height;
        isSeletAllFlag = selectAll;
        isSeletAllFlagB = selectAllB;
    }
};
