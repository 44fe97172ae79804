// SPDX-License-Identifier: GPL-3.0-or-later
#include "camera/model_table.h"

#include "app/globals.h"
#include "app/log.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

// The table lives in a static library; its resource must be registered by hand.
static void initModelResource()
{
    // The macro declares a function and must expand outside any namespace, so this helper stands
    // apart from the unnamed one below.
    Q_INIT_RESOURCE(camera);
}

namespace {

struct NamedFlag
{
    const char* name;
    bool* flag;
};

// Ties the names used in [insert] rows to the global flags. Parsing, setting and clearing all go
// through this table: a flag left out here would be refused in the file and never cleared.
const NamedFlag kInsertFlags[] = {
    {"is500wTo800w", &is500wTo800w},     {"is800wTo1000w", &is800wTo1000w},
    {"is800wTo1200w", &is800wTo1200w},   {"is800wTo1300w", &is800wTo1300w},
    {"is1100wTo1300w", &is1100wTo1300w}, {"is1100wTo1400w", &is1100wTo1400w},
    {"is1100wTo1500w", &is1100wTo1500w}, {"is1100wTo1600w", &is1100wTo1600w},
    {"is1100wTo1800w", &is1100wTo1800w}, {"is1300wTo1600w", &is1300wTo1600w},
    {"is1300wTo1800w", &is1300wTo1800w}, {"is1300wTo2200w", &is1300wTo2200w},
    {"is1600wTo1800w", &is1600wTo1800w}, {"is1600wTo2000w", &is1600wTo2000w},
    {"is1600wTo2100w", &is1600wTo2100w},
};

bool isHexId(const QString& text)
{
    // Static, so the pattern is built once although it is tested for both ids of a row.
    static const QRegularExpression hex4("^[0-9A-Fa-f]{4}$");
    return hex4.match(text).hasMatch();
}

// Loaded on first use or by a camera rebuild, so that a start reads it once.
ModelTable currentTable;
// A flag of its own, because a loaded table may be empty and must not be read again at every use.
bool tableLoaded = false;

QByteArray builtInRows()
{
    initModelResource();
    QFile file(":/camera/models.ini");
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "built-in camera model table missing";
        // No bytes parse as no rows, so the user's file can still supply models.
        return {};
    }
    return file.readAll();
}

} // namespace

// Goes through the text line by line with the current section as its only state. Rows are appended
// and the table is not cleared, so loadModelTable can call this twice and get the built-in rows
// first, the user's after them.
void parseModelTable(const QByteArray& text, const QString& source, ModelTable& table, QStringList* problems)
{
    enum Section { None, Main, Assist, Insert } section = None;
    // Some editors start a UTF-8 file with a byte order mark.
    const QList<QByteArray> lines = (text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text).split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        // simplified() turns tabs and runs of blanks into one space and drops a trailing carriage
        // return, so the split on a single space below yields exactly the fields.
        const QString line = QString::fromUtf8(lines[n]).simplified();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        auto problem = [&](const QString& reason) {
            if (problems) {
                problems->append(QString("%1:%2: %3").arg(source).arg(n + 1).arg(reason));
            }
        };
        if (line.startsWith('[')) {
            if (line == "[main]") {
                section = Main;
            } else if (line == "[assist]") {
                section = Assist;
            } else if (line == "[insert]") {
                section = Insert;
            } else {
                // Rows after an unknown header must not land in the section before it; each is
                // reported as standing outside a section.
                section = None;
                problem("unknown section " + line.left(40));
            }
            continue;
        }
        const QStringList parts = line.split(' ');
        if (section == None) {
            problem("row outside [main], [assist] or [insert]");
            continue;
        }
        const int expected = section == Insert ? 3 : 2;
        if (parts.size() != expected) {
            problem(section == Insert ? "expected: vid pid flag" : "expected: vid pid");
            continue;
        }
        if (!isHexId(parts[0]) || !isHexId(parts[1])) {
            problem("vendor and product id must be 4 hexadecimal digits each");
            continue;
        }
        if (section == Main) {
            table.main.append({parts[0], parts[1]});
        } else if (section == Assist) {
            // The name is checked before the row is kept, so CheckInsertValue can dereference the
            // flag it looks up without a null test.
            table.assist.append({parts[0], parts[1]});
        } else if (!insertFlagByName(parts[2])) {
            problem("unknown resolution flag " + parts[2].left(40));
        } else {
            table.insert.append({parts[0], parts[1], parts[2]});
        }
    }
}

QString userModelFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/calmerix/models.ini";
}

namespace {

// One log line for all problems of a load, however many lines they are.
QString problemSummary(const QStringList& problems)
{
    constexpr int listed = 5;
    // Seven problems give "7 problem(s), the first 5: ..." with five reasons; five or fewer are
    // listed in full, without the middle part.
    QString text = QString("%1 problem(s)").arg(problems.size());
    if (problems.size() > listed) {
        text += QString(", the first %1").arg(listed);
    }
    return text + ": " + problems.mid(0, listed).join("; ");
}

} // namespace

ModelTable loadModelTable()
{
    ModelTable table;
    QStringList problems;
    // Built-in rows go in first, so they keep their row numbers whatever the user's file adds.
    parseModelTable(builtInRows(), "built-in models.ini", table, &problems);

    QFile user(userModelFilePath());
    if (user.exists()) {
        // Real files hold a few dozen rows; a huge one is no table and would
        // hold up the start.
        if (user.size() > kUserModelFileLimit) {
            problems.append(QString("%1: %2 bytes, more than %3; not read")
                                .arg(user.fileName())
                                .arg(user.size())
                                .arg(kUserModelFileLimit));
        } else if (user.open(QIODevice::ReadOnly)) {
            // The read is capped as well, so a file that grows after the size check still cannot
            // bring in more than the limit.
            parseModelTable(user.read(kUserModelFileLimit), user.fileName(), table, &problems);
        } else {
            problems.append(user.fileName() + ": cannot be read: " + user.errorString());
        }
    }
    if (!problems.isEmpty()) {
        const QString summary = problemSummary(problems);
        qWarning().noquote() << "camera models:" << summary;
        logText("camera models: " + summary);
    }
    return table;
}

const ModelTable& supportedModels()
{
    if (!tableLoaded) {
        reloadSupportedModels();
    }
    return currentTable;
}

void reloadSupportedModels()
{
    // Assigned in place: a reference from supportedModels() stays valid and shows the new rows,
    // but references to single rows do not survive a reload.
    currentTable = loadModelTable();
    tableLoaded = true;
}

int mainModelRow(const ModelTable& table, const QString& vid, const QString& pid)
{
    for (int r = 0; r < table.main.size(); ++r) {
        // The first match wins, so a user row that repeats a built-in one never changes the index
        // returned.
        if (table.main[r].pid == pid && table.main[r].vid == vid) {
            return r;
        }
    }
    return -1;
}

// Tests the one given row instead of searching the list. A row out of range, -1 included, gives
// false.
bool isAssistModel(const ModelTable& table, const QString& vid, const QString& pid, int row)
{
    return row >= 0 && row < table.assist.size() && table.assist[row].pid == pid &&
           table.assist[row].vid == vid;
}

bool* insertFlagByName(const QString& name)
{
    for (const NamedFlag& f : kInsertFlags) {
        if (name == QLatin1String(f.name)) {
            return f.flag;
        }
    }
    return nullptr;
}

void clearInsertFlags()
{
    for (const NamedFlag& f : kInsertFlags) {
        *f.flag = false;
    }
}

void CheckInsertValue(QString vid, QString pid)
{
    // The first call may load the table from disk. There is no break after a match: a model with
    // two insert rows gets both flags.
    for (const InsertRow& row : supportedModels().insert) {
        if (row.vid == vid && row.pid == pid) {
            *insertFlagByName(row.flag) = true;
        }
    }
}
