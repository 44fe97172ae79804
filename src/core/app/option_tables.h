// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every option list of the side panel in one place: what the page filling
// shows, what the language switch puts back, and what the writers and the
// settings file make of an entry. Item texts are English translation
// sources of the context "MainWindow".

#include "imaging/treatment_modes.h"

#include <QString>

#include <vector>

// Function modes: the value is also the index of the mode's side-panel page.
// Setting and Assistcam are pages laid over a mode, never a mode themselves.
namespace FunctionMode {
enum : int { Document = 0, Multipdf = 1, Record = 2, Setting = 3, Assistcam = 4, MergeImage = 5 };
} // namespace FunctionMode

// File name types (fNameType), the entries of the Document page's name list.
namespace NameType {
enum : int { Number = 0, DateTime = 1, Custom = 2, ByFolder = 3, ByCode = 4 };
} // namespace NameType

// Recording name types (recordNameType): one more than the entry of the
// recording name list.
namespace RecordNameType {
enum : int { DateTime = 1, Custom = 2, ByFolder = 3 };
} // namespace RecordNameType

// Interface languages (sLanguage), the entries of languageItems().
namespace Language {
enum : int { English = 0, Chinese = 1 };
} // namespace Language

// An entry of a list the language switch refills: the English source and the
// Chinese text shown instead in Chinese.
struct OptionItem
{
    const char* english;
    const char* chinese;
};
using OptionItems = std::vector<OptionItem>;

const OptionItems& cropModeItems();
const OptionItems& colorModeItems();
const OptionItems& nameTypeItems();
const OptionItems& recordNameItems();
const OptionItems& assistPositionItems();

// Lists whose entries read the same in both languages.
const std::vector<const char*>& assistSizeItems();
const std::vector<const char*>& languageItems();

// Image formats (fImgformat): the list entry and the file extension.
struct ImageFormat
{
    const char* item;
    const char* extension;
};
const std::vector<ImageFormat>& imageFormats();
// The extension of format index; ".jpg" for an index outside the list.
QString imageFormatExtension(int index);

// Recording containers (fRecformat): the list entry and the container text.
struct RecordFormat
{
    const char* item;
    const char* container;
};
const std::vector<RecordFormat>& recordFormats();
// The list entry showing container; the last entry for an unknown text.
int recordFormatIndex(const QString& container);
// The container of entry index; the first for an index outside the list.
QString recordFormatAt(int index);
bool isRecordFormat(const QString& container);
