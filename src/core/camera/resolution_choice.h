// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The resolution list of the Setting page and the size at which the main
// camera opens. The interpolation flags (is500wTo800w ... is1600wTo2100w) and
// the selection flags (isPhoto...) are the process-wide ones.

struct ProbeMode
{
    int width = 0;
    int height = 0;
    int fps = 0;
};

struct ResolutionPlan
{
    QStringList resList;  // offered entries, the order of resolutionComBox
    QStringList fpsList;  // frame rate of each entry
    int selected = -1;    // entry selected in the list
    int interpolated = 0; // the first entries: sizes a native one is enlarged to
    int openWidth = 0;    // largest native size: where the camera opens
    int openHeight = 0;
    QString openFps;
};

// Index of the first entry of greatest height (ties keep the earlier entry), or -1.
int firstOfGreatestHeight(const QStringList& resList);

// Puts the current model's interpolated resolutions at the front of the lists.
void addInsertResolution(QStringList& resList, QStringList& fpsList, const QString& fps);

// Sets the selection flags for the chosen resolution.
void CheckPhotoIsNeedInsert(int width, int height);

// Replaces a chosen interpolated size by the native size the camera opens at
// and sets the selection flags. resList: the offered entries.
void GetActualOpenResolution(int& width, int& height, const QStringList& resList);

// The list built from a probe's modes: modes of at least 1280x720 (except
// 3264x1836) in reverse probe order, the interpolated entries on top when the
// main device is the selected device (mainDevice), the first entry of greatest
// height selected and its selection flags set. Empty resList: nothing to open.
ResolutionPlan planResolutions(const QList<ProbeMode>& modes, bool mainDevice);

// The list shows an interpolated entry marked ("4208x3120 (interpolated)",
// in the interface language): the entry of a shown text is its first word.
QString resolutionEntry(const QString& shown);

// Size and rate at which to open for a chosen entry (or its shown text); false when the text
// is not two parts joined by "x". fps is empty when the size is not offered.
bool planChange(const QString& text, const QStringList& resList, const QStringList& fpsList, int& width,
                int& height, QString& fps);

// The assist camera's mode: the one before the first 640x480 mode, or the
// last mode when there is none. When the very first mode is 640x480 the
// camera opens at 640x480 with that mode's rate. False for no modes.
bool chooseAssistMode(const QList<ProbeMode>& modes, ProbeMode& chosen);
