// SPDX-License-Identifier: GPL-3.0-or-later
// The user's models.ini: every row that is kept is a usable model row, every
// other line is reported, and nothing is reported more than once per line.

#include "camera/model_table.h"
#include "fuzz_support.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzInitialize<QCoreApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    const QByteArray text = fuzzBytes(data, size);
    ModelTable table;
    QStringList problems;
    parseModelTable(text, "models.ini", table, &problems);

    static const QRegularExpression hex4("^[0-9A-Fa-f]{4}$");
    auto usable = [](const QString& vid, const QString& pid) {
        return hex4.match(vid).hasMatch() && hex4.match(pid).hasMatch();
    };
    for (const ModelId& row : qAsConst(table.main))
        FUZZ_CHECK(usable(row.vid, row.pid));
    for (const ModelId& row : qAsConst(table.assist))
        FUZZ_CHECK(usable(row.vid, row.pid));
    for (const InsertRow& row : qAsConst(table.insert))
        FUZZ_CHECK(usable(row.vid, row.pid) && insertFlagByName(row.flag));

    const int lines = text.count('\n') + 1;
    FUZZ_CHECK(table.main.size() + table.assist.size() + table.insert.size() + problems.size() <= lines);
    for (const QString& problem : qAsConst(problems))
        FUZZ_CHECK(problem.startsWith("models.ini:"));
    return 0;
}
