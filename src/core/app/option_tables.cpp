// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/option_tables.h"

#include <QtGlobal>

// Holds the fixed option lists and converts between a list position and the text stored for it.
// Each table is a function-local static built on first call, so initialisers of globals elsewhere
// can use it, and the returned reference stays valid while the program runs. Order matters:
// positions serve as option values, so moving an entry changes what an existing number means.
// QT_TRANSLATE_NOOP only marks a text for extraction; the table keeps the English source.
const OptionItems& cropModeItems()
{
    static const OptionItems items{{QT_TRANSLATE_NOOP("MainWindow", "No crop"), "不裁切"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Automatic crop"), "自动裁切"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Manual crop"), "手动裁切"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Multi-graph crop"), "多图裁切"}};
    return items;
}

const OptionItems& colorModeItems()
{
    static const OptionItems items{{QT_TRANSLATE_NOOP("MainWindow", "Original color"), "原生色彩"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Gray"), "灰度"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Binarization"), "黑白"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Document optimization"), "文档优化"}};
    return items;
}

const OptionItems& nameTypeItems()
{
    // The order must follow NameType: position 3, "Name as folder", is NameType::ByFolder.
    static const OptionItems items{{QT_TRANSLATE_NOOP("MainWindow", "No."), "编号"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Date and time"), "时间"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Custom"), "自定义"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Name as folder"), "以文件夹命名"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Barcode number"), "条码二维码"}};
    return items;
}

const OptionItems& recordNameItems()
{
    // Positions run one behind RecordNameType: entry 0 here is RecordNameType::DateTime, which is
    // 1.
    static const OptionItems items{{QT_TRANSLATE_NOOP("MainWindow", "Date and time"), "时间"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Custom"), "自定义"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Name as folder"), "以文件夹命名"}};
    return items;
}

const OptionItems& assistPositionItems()
{
    static const OptionItems items{{QT_TRANSLATE_NOOP("MainWindow", "Free"), "自由"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Upper left"), "左上"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Upper right"), "右上"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Middle"), "中间"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Bottom left"), "左下"},
                                   {QT_TRANSLATE_NOOP("MainWindow", "Bottom right"), "右下"}};
    return items;
}

const std::vector<const char*>& assistSizeItems()
{
    static const std::vector<const char*> items{"0.8", "1.0", "1.2", "1.5", "1.8", "2.0", "2.5"};
    return items;
}

const std::vector<const char*>& languageItems()
{
    // Position 1 must stay Chinese to agree with Language::Chinese.
    static const std::vector<const char*> items{"English", "中文"};
    return items;
}

const std::vector<ImageFormat>& imageFormats()
{
    // The first entry is also what imageFormatExtension() falls back to.
    static const std::vector<ImageFormat> formats{
        {"JPG", ".jpg"}, {"BMP", ".bmp"}, {"PNG", ".png"}, {"TIF", ".tif"}, {"PDF", ".pdf"}};
    return formats;
}

QString imageFormatExtension(int index)
{
    const auto& formats = imageFormats();
    // The size is cast to int so that a negative index is compared as signed. Index 4 gives
    // ".pdf"; -1 and 5 both give ".jpg".
    const bool listed = index >= 0 && index < int(formats.size());
    return QString::fromLatin1(formats[listed ? index : 0].extension);
}

const std::vector<RecordFormat>& recordFormats()
{
    // Both ends double as fallbacks: the first entry for a bad index, the last for an unknown
    // container text. Adding or moving entries there changes them.
    static const std::vector<RecordFormat> formats{{"MOV", "mov"}, {"AVI", "avi"}, {"MP4", "mp4"}};
    return formats;
}

namespace {

// The entry of container, or -1.
int findRecordFormat(const QString& container)
{
    const auto& formats = recordFormats();
    for (int i = 0; i < int(formats.size()); ++i) {
        // The match is exact and case-sensitive: "mp4" is found, "MP4" is not.
        if (container == QLatin1String(formats[i].container)) {
            return i;
        }
    }
    return -1;
}

} // namespace

int recordFormatIndex(const QString& container)
{
    const int found = findRecordFormat(container);
    // With three entries an unknown "mkv" gives 3 - 1 = 2, the same as "mp4"; isRecordFormat()
    // tells the two apart.
    return found >= 0 ? found : int(recordFormats().size()) - 1;
}

QString recordFormatAt(int index)
{
    const auto& formats = recordFormats();
    const bool listed = index >= 0 && index < int(formats.size());
    return QString::fromLatin1(formats[listed ? index : 0].container);
}

bool isRecordFormat(const QString& container)
{
    return findRecordFormat(container) >= 0;
}
