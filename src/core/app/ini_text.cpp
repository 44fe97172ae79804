// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ini_text.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace {

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "\r\n" and "\n\r" are one line break, "\n\n" two.
int afterLineBreak(const QByteArray& d, int i, int to, char first)
{
    return i < to && isLineBreak(d[i]) && d[i] != first ? i + 1 : i;
}

// One logical line, [start, end), with its first unquoted '=' or -1.
struct Line
{
    int start = 0;
    int end = 0;
    int equals = -1;
};

// A line ends at an unquoted line break or at an unquoted ';', which starts a
// comment up to the end of the line; a backslash takes the next character into
// the line, so a line break after it continues the line.
class LineReader
{
public:
    LineReader(const QByteArray& text, int from) : d(text), pos(from) {}

    bool next(Line& line)
    {
        for (;;) {
            while (pos < d.size() && (isBlank(d[pos]) || isLineBreak(d[pos])))
                ++pos;
            if (pos >= d.size() || d[pos] != ';')
                break;
            while (pos < d.size() && !isLineBreak(d[pos]))
                ++pos;
        }
        line = Line{pos, pos, -1};
        bool quoted = false;
        while (pos < d.size()) {
            const char c = d[pos];
            if (!quoted && (isLineBreak(c) || c == ';'))
                break;
            ++pos;
            if (c == '=' && !quoted && line.equals < 0) {
                line.equals = pos - 1;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == '\\' && pos < d.size()) {
                const char taken = d[pos++];
                if (isLineBreak(taken))
                    pos = afterLineBreak(d, pos, d.size(), taken);
            }
        }
        line.end = pos;
        return line.end > line.start;
    }

private:
    const QByteArray& d;
    int pos;
};

// Keys and section names: '\' stands for '/', "%XX" and "%UXXXX" for one
// character; other bytes are Latin-1.
QString unescapedKey(const QByteArray& d, int from, int to)
{
    QString key;
    int i = from;
    while (i < to) {
        const char c = d[i];
        if (c == '\\') {
            key += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < to) {
            const bool wide = d[i + 1] == 'U';
            const int first = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            int code = 0;
            bool ok = first + digits <= to;
            for (int k = 0; ok && k < digits; ++k) {
                const int h = hexValue(d[first + k]);
                ok = h >= 0;
                code = code * 16 + h;
            }
            if (ok) {
                key += QChar(ushort(code));
                i = first + digits;
                continue;
            }
        }
        key += QLatin1Char(c);
        ++i;
    }
    return key;
}

const char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                            {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};

// A value: blanks around unquoted items dropped, quotes grouping, backslash
// escapes ("\x" with any number of hex digits and "\" with octal ones give one
// UTF-16 unit; an unknown escape drops its character), unquoted commas
// separating the items of a list. Plain bytes are UTF-8 after a UTF-8 mark at
// the start of the file, otherwise Latin-1.
class ValueReader
{
public:
    ValueReader(const QByteArray& text, int from, int to, bool utf8) : d(text), i(from), to(to), utf8(utf8) {}

    QStringList items()
    {
        skipBlanks();
        while (i < to) {
            const char c = d[i];
            if (c == '\\') {
                if (!escape())
                    return finish();
            } else if (c == '"') {
                ++i;
                itemQuoted = true;
                quoted = !quoted;
                if (!quoted)
                    skipBlanks();
            } else if (c == ',' && !quoted) {
                chopBlanks();
                list << item;
                item.clear();
                itemQuoted = false;
                ++i;
                skipBlanks();
            } else {
                plainRun();
            }
        }
        chopBlanks();
        return finish();
    }

private:
    QStringList finish()
    {
        list << item;
        return list;
    }

    void skipBlanks()
    {
        while (i < to && isBlank(d[i]))
            ++i;
        kept = item.size();
    }

    // Blanks that escapes or quotes made stay.
    void chopBlanks()
    {
        if (itemQuoted)
            return;
        int n = item.size();
        while (n > kept && (item[n - 1] == ' ' || item[n - 1] == '\t'))
            --n;
        item.truncate(n);
    }

    // False when the value ends inside the escape.
    bool escape()
    {
        if (++i >= to)
            return false;
        const char e = d[i++];
        for (const auto& code : kEscapes) {
            if (e == code[0]) {
                item += QLatin1Char(code[1]);
                kept = item.size();
                return true;
            }
        }
        if (e == 'x') {
            if (i >= to)
                return false;
            if (hexValue(d[i]) >= 0)
                return number(16);
        } else if (e >= '0' && e <= '7') {
            --i;
            return number(8);
        } else if (isLineBreak(e)) {
            i = afterLineBreak(d, i, to, e);
        }
        kept = item.size();
        return true;
    }

    bool number(int base)
    {
        ushort value = 0;
        for (; i < to; ++i) {
            const int digit = hexValue(d[i]);
            if (digit < 0 || digit >= base)
                break;
            value = ushort(value * base + digit);
        }
        item += QChar(value);
        kept = item.size();
        return i < to;
    }

    void plainRun()
    {
        int j = i + 1;
        while (j < to && d[j] != '\\' && d[j] != '"' && d[j] != ',')
            ++j;
        // By pointer and length: the QByteArray overloads stop at a NUL.
        const char* run = d.constData() + i;
        item += utf8 ? QString::fromUtf8(run, j - i) : QString::fromLatin1(run, j - i);
        i = j;
    }

    const QByteArray& d;
    int i;
    const int to;
    const bool utf8;
    QStringList list;
    QString item;
    bool quoted = false;
    bool itemQuoted = false;
    int kept = 0;
};

// "@@" at the start stands for "@"; other texts starting with "@" are kept
// as they are, never turned into objects.
QString plainText(const QString& item)
{
    return item.startsWith("@@") ? item.mid(1) : item;
}

// The name of a "[name]" line.
QString sectionName(const QByteArray& d, const Line& line)
{
    const int close = d.indexOf(']', line.start);
    const int end = close >= 0 && close < line.end ? close : line.end;
    const QByteArray name = d.mid(line.start + 1, end - line.start - 1).trimmed();
    return unescapedKey(name, 0, name.size());
}

} // namespace

QMap<QString, QString> readIniSection(const QByteArray& text, const QString& wanted)
{
    QMap<QString, QString> values;
    const bool utf8 = text.startsWith("\xef\xbb\xbf");
    LineReader lines(text, utf8 ? 3 : 0);
    QString section;
    Line line;
    while (lines.next(line)) {
        if (text[line.start] == '[') {
            section = sectionName(text, line);
            continue;
        }
        if (line.equals < 0 || section != wanted)
            continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && isBlank(text[keyEnd - 1]))
            --keyEnd;
        const QString key = unescapedKey(text, line.start, keyEnd);
        const QStringList items = ValueReader(text, line.equals + 1, line.end, utf8).items();
        if (items.size() == 1 && items[0] == "@Invalid()") {
            values.remove(key);
            continue;
        }
        QStringList plain;
        for (const QString& item : items)
            plain << plainText(item);
        values[key] = plain.join(", ");
    }
    return values;
}

QByteArray iniLine(const QString& key, const QString& value)
{
    const QString text = value.startsWith('@') ? '@' + value : value;
    QByteArray out;
    bool needsQuotes = false;
    // After a numeric escape a hex digit would read as part of it.
    bool escapeHexDigit = false;
    for (const QChar ch : text) {
        const ushort c = ch.unicode();
        needsQuotes = needsQuotes || c == ';' || c == ',' || c == '=';
        if (escapeHexDigit && c < 0x80 && hexValue(char(c)) >= 0) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeHexDigit = false;
        // Of the named escapes, "\?" and "\'" are read but never written.
        const auto named = std::find_if(std::begin(kEscapes), std::end(kEscapes), [c](const char* code) {
            return c == ushort(code[1]) && code[0] != '?' && code[0] != '\'';
        });
        if (c == 0) {
            out += "\\0";
            escapeHexDigit = true;
        } else if (named != std::end(kEscapes)) {
            out += '\\';
            out += (*named)[0];
        } else if (c <= 0x1f || c >= 0x7f) {
            out += "\\x" + QByteArray::number(c, 16);
            escapeHexDigit = true;
        } else {
            out += char(c);
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return key.toLatin1() + '=' + out + '\n';
}
