// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/globals.h"

// Defines the process-wide variables with the values they hold until other code assigns them. Most
// start from plain constants; fRecformat is filled by a call into the option tables while static
// objects are still being initialised.
bool isLoadFormFinish = false;
// On from the start, so logText() writes records until this is cleared.
bool isoutlog = true;
int SceneShowWidth = 800;
int SceneShowHeight = 600;
int currentFunMode = FunctionMode::Document;
bool isSettingFlag = false;
bool isAssistcamFlag = false;
int sLanguage = Language::English;
QString SaveFolderPath;

int fImgformat = 0;
std::atomic<int> cutMode{0};
int colorMode = 0;
bool isDelBlackedge = false;
int ImgQuality = 80;
int fNameType = 0;
int fNumIndex = 0;
int BarQrCodeType = 0;
bool isCamCombine = false;
bool isSearchablePdf = false;
int camCombinePos = 0;
int mergePages = 2;
int mergeDir = 0;
int mergeCount = 0;
QStringList combinePathList;
// Gives "mov". The call is good this early because the table is a function-local static, built on
// first use and not dependent on the order in which source files are initialised.
QString fRecformat = recordFormatAt(0);
// RecordNameType starts at 1, so a zero default would match none of its values.
int recordNameType = RecordNameType::DateTime;

IVideoTread* videoThread = nullptr;
IVideoTwoThread* videoTwoThread = nullptr;
std::atomic<bool> isOpenCamera{false};
std::atomic<bool> isOpenCameraTwo{false};
bool isOpenAssistCam = false;
int camid = 0;
int allCameraCount = 0;
int op_width = 0;
int op_height = 0;
int op_width2 = 0;
int op_height2 = 0;
bool isCanDo = false;
int myDevCount = 0;
int Camdevice[10] = {};
QStringList CamdeviceName;
QProcess* poc = nullptr;

bool is500wTo800w = false, is800wTo1000w = false, is800wTo1300w = false, is800wTo1200w = false,
     is1100wTo1300w = false, is1100wTo1400w = false, is1100wTo1500w = false, is1100wTo1600w = false,
     is1100wTo1800w = false, is1300wTo1600w = false, is1300wTo1800w = false, is1300wTo2200w = false,
     is1600wTo1800w = false, is1600wTo2000w = false, is1600wTo2100w = false;
bool isPhoto500wTo800w = false, isPhoto800wTo1200w = false, isPhoto800wTo1300w = false;

wiseCaptrueThr* wiseCaptrueThread = nullptr;
std::atomic<bool> isWiseCaptrue{false};
bool isTimerDoing = false;
int wiseCount = 0;
bool isRecord = false;
QSerialPort* serial = nullptr;
bool isSeletAllFlag = false;
bool isSeletAllFlagB = true;
bool isPaintMouseDown = false;
bool isdown = false;
