// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Process-wide state shared by the subsystems. Each variable is written on one
// thread; the few that a worker thread reads while another writes are atomic.

#include "app/option_tables.h"

#include <QString>
#include <QStringList>

#include <atomic>

class IVideoTread;
class IVideoTwoThread;
class QProcess;
class QSerialPort;
class wiseCaptrueThr;

// Window and general
extern bool isLoadFormFinish;
extern bool isoutlog;
extern int SceneShowWidth;
extern int SceneShowHeight;
extern int currentFunMode; // a FunctionMode
extern bool isSettingFlag;
extern bool isAssistcamFlag;
extern int sLanguage; // a Language
extern QString SaveFolderPath;

// Capture options
extern int fImgformat;           // an entry of imageFormats()
extern std::atomic<int> cutMode; // a CropMode, read by the main capture thread on every frame
extern int colorMode;            // a ColorMode
extern bool isDelBlackedge;
extern int ImgQuality;
extern int fNameType; // a NameType
extern int fNumIndex;
extern int BarQrCodeType; // a CodeKind (barcode/barqrdecode.h)
extern bool isCamCombine;
extern bool isSearchablePdf; // every PDF written carries its pages' recognised text
extern int camCombinePos;
extern int mergePages;
extern int mergeDir; // a MergeDirection (imaging/page_merge.h)
extern int mergeCount;
extern QStringList combinePathList;
extern QString fRecformat; // a container of recordFormats()
extern int recordNameType; // a RecordNameType

// Cameras and capture threads
extern IVideoTread* videoThread;
extern IVideoTwoThread* videoTwoThread;
extern std::atomic<bool> isOpenCamera;
extern std::atomic<bool> isOpenCameraTwo;
extern bool isOpenAssistCam;
extern int camid;
extern int allCameraCount;
extern int op_width;
extern int op_height;
extern int op_width2;
extern int op_height2;
extern bool isCanDo;
extern int myDevCount;
extern int Camdevice[10];
extern QStringList CamdeviceName;
extern QProcess* poc;

// Interpolated resolutions the current model offers, and which one is selected
extern bool is500wTo800w, is800wTo1000w, is800wTo1300w, is800wTo1200w, is1100wTo1300w, is1100wTo1400w,
    is1100wTo1500w, is1100wTo1600w, is1100wTo1800w, is1300wTo1600w, is1300wTo1800w, is1300wTo2200w,
    is1600wTo1800w, is1600wTo2000w, is1600wTo2100w;
extern bool isPhoto500wTo800w, isPhoto800wTo1200w, isPhoto800wTo1300w;

// State of other subsystems
extern wiseCaptrueThr* wiseCaptrueThread;
extern std::atomic<bool> isWiseCaptrue;
extern bool isTimerDoing;
extern int wiseCount;
extern bool isRecord;
extern QSerialPort* serial;
extern bool isSeletAllFlag;
extern bool isSeletAllFlagB;
extern bool isPaintMouseDown;
extern bool isdown;
