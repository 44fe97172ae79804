// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/file_naming.h"

#include "app/option_tables.h"
#include "barcode/utf8_text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

QString dateTimeStem(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

namespace {

// Characters that FAT, NTFS or a path would take for something else, and
// those that break a name's one line or hide in it (a byte-order mark, which
// text readers drop at a name's start).
bool refusedInNames(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == '/' || c == '\\' || c == ':' || c == '*' ||
           c == '?' || c == '<' || c == '>' || c == '|' || c == '"' || c == 0x2028 || c == 0x2029 ||
           c == 0xFEFF;
}

bool dotOrBlank(char c)
{
    return c == '.' || c == ' ';
}

// text cut to at most bytes UTF-8 bytes, at the end of a character.
QString cutToUtf8Bytes(const QString& text, int bytes)
{
    int used = 0;
    int end = 0;
    while (end < text.size()) {
        const bool pair =
            text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate();
        const ushort unit = text.at(end).unicode();
        const int length = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (used + length > bytes) {
            break;
        }
        used += length;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// "<prefix><n>" with optional " (k)" and "_k" after it: a running number's
// file, a free name of it, or one of its pieces.
int runningNumberOf(const QString& stem, const QString& prefix)
{
    static const QRegularExpression tail(
        QStringLiteral("^(\\d+)(?: \\(\\d+\\))?(?:_\\d+)?(?: \\(\\d+\\))?$"));
    if (!stem.startsWith(prefix)) {
        return -1;
    }
    const QRegularExpressionMatch match = tail.match(stem.mid(prefix.size()));
    bool ok = false;
    const int n = match.hasMatch() ? match.captured(1).toInt(&ok) : -1;
    return ok && n <= kMaxRunningNumber ? n : -1;
}

} // namespace

QString fileNameStem(int type, const QString& customText, const QString& numberField, int& numIndex,
                     const QDateTime& now)
{
    const QString stem = dateTimeStem(now);
    if (type == NameType::Custom) {
        const QString custom = cleanNameText(customText);
        return custom.isEmpty() ? stem : custom;
    }
    if (type != NameType::Number) {
        return stem;
    }
    if (!numberField.isEmpty()) {
        bool ok = false;
        const int v = numberField.toInt(&ok, 10);
        // The field shows the number this capture gets; any other value was typed.
        numIndex = ok ? v : 0;
    }
    const QString number = QString::number(numIndex);
    return cleanNameText(cutToUtf8Bytes(customText, kMaxStemBytes - number.size()) + number);
}

int nextRunningNumber(const QString& folder, const QString& customText)
{
    // The prefix as it stands in the names: cleaned, but its end is not the name's end.
    const QString prefix =
        cleanNameText(cutToUtf8Bytes(customText, kMaxStemBytes - 1) + QLatin1Char('0')).chopped(1);
    int highest = -1;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString name = file.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        highest = qMax(highest, runningNumberOf(dot > 0 ? name.left(dot) : name, prefix));
    }
    return qMin(highest + 1, kMaxRunningNumber);
}

QString nameByFolderPath(const QString& saveFolder, const QString& customText)
{
    const QString name = cleanNameText(customText);
    if (name.isEmpty()) {
        return saveFolder;
    }
    const QString folder = saveFolder + QLatin1Char('/') + name;
    if (!QDir(folder).exists()) {
        QDir().mkdir(folder);
    }
    return folder;
}

std::string cleanCodeText(const std::string& code)
{
    std::string clean;
    clean.reserve(code.size());
    for (size_t i = 0; i < code.size();) {
        char32_t c = 0;
        const size_t length = utf8SequenceAt(code, i, &c);
        const bool replaced = length == 0 || refusedInNames(c);
        if (clean.size() + (replaced ? 1 : length) > static_cast<size_t>(kMaxStemBytes)) {
            break;
        }
        if (replaced) {
            clean += '_';
        } else {
            clean.append(code, i, length);
        }
        i += length == 0 ? 1 : length;
    }
    // No hidden name, and none that FAT or NTFS would change.
    const size_t first = std::find_if_not(clean.begin(), clean.end(), dotOrBlank) - clean.begin();
    const size_t last = std::find_if_not(clean.rbegin(), clean.rend(), dotOrBlank).base() - clean.begin();
    return first < last ? clean.substr(first, last - first) : std::string();
}

QString cleanNameText(const QString& text)
{
    return QString::fromStdString(cleanCodeText(text.toStdString()));
}

std::string codeNamedPath(const std::string& path, const std::string& code)
{
    const std::string clean = cleanCodeText(code);
    if (clean.empty() || path.size() < 4) {
        return {};
    }
    const std::string ext = path.substr(path.size() - 4);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + clean + ext;
}

std::string pieceName(const std::string& path, int k)
{
    const std::string ext = path.size() >= 4 ? path.substr(path.size() - 4) : path;
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // Without a slash, -1 makes the folder empty and starts the stem at 0. Comparing the positions
    // ignores a dot in a folder name: "/a.b/scan.jpg" with k 2 has slash 4 and dot 9, giving
    // "/a.b/scan_2.jpg".
    const long s = slash == std::string::npos ? -1 : static_cast<long>(slash);
    const long d = dot == std::string::npos ? -1 : static_cast<long>(dot);
    const std::string stem = d > s ? path.substr(s + 1, d - s - 1) : std::string();
    return path.substr(0, s + 1) + stem + "_" + std::to_string(k) + ext;
}
