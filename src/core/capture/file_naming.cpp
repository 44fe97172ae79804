/*
 * Builds output names from the time, typed text, a running number or a decoded code. Codes and
 * typed text share one cleaning step, which keeps them from adding a folder level, while the path
 * functions take the last four characters as the extension.
 */
#include "capture/file_naming.h"

#include "app/option_tables.h"

#include <QDir>

QString dateTimeStem(const QDateTime& when)
{
    return when.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

QString fileNameStem(int type, const QString& customText, const QString& numberField, int& numIndex,
                     const QDateTime& now)
{
    QString stem = dateTimeStem(now);
    if (type == NameType::Custom) {
        return customText.isEmpty() ? stem : customText;
    }
    if (type == NameType::Number) {
        if (!numberField.isEmpty()) {
            bool ok = false;
            // With numIndex 8, a field of "7" keeps 8, "20" sets 20, and "abc" counts as 0 and
            // sets 0. An empty field keeps the index, which is not advanced here.
            int v = numberField.toInt(&ok, 10);
            if (!ok) {
                v = 0;
            }
            // The field shows the last number used; any other value was typed.
            if (v != numIndex - 1) {
                numIndex = v;
            }
        }
        stem = QString::number(numIndex);
        if (!customText.isEmpty()) {
            stem = customText + stem;
        }
    }
    return stem;
}

QString nameByFolderPath(const QString& saveFolder, const QString& customText)
{
    if (customText.isEmpty()) {
        return saveFolder;
    }
    const QString folder = saveFolder + QLatin1Char('/') + customText;
    if (!QDir(folder).exists()) {
        QDir().mkdir(folder);
    }
    return folder;
}

std::string cleanCodeText(const std::string& code)
{
    std::string clean = code;
    bool onlyDots = true;
    for (char& c : clean) {
        // Without the cast, UTF-8 bytes above 127 would be negative where char is signed and would
        // turn into "_".
        if (c == '/' || static_cast<unsigned char>(c) < 32) {
            c = '_';
        }
        if (c != '.') {
            onlyDots = false;
        }
    }
    // "a/b" gives "a_b"; "..", which would name the parent folder, gives an empty text, as does
    // empty input.
    return onlyDots ? std::string() : clean;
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
