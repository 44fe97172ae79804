// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/capture_failure.h"

#include <QString>

#include <string>

// New files never replace a file of the user. A taken name becomes
// "<stem> (2)<ext>", "<stem> (3)<ext>", ... in the same folder: a form that a
// multi-crop piece ("<stem>_<k><ext>") can never take.

// path itself when nothing exists there, else the first free "<stem> (n)<ext>".
QString freeFileName(const QString& path);
std::string freeFileName(const std::string& utf8Path);

// A file being written in the folder of its final name, so that a failure never
// leaves a partial file under that name. prepare() creates an empty hidden
// temporary ".calmerix-<pid>-XXXXXX.part" beside target (the process id lets a
// later start tell a killed writer's leftover from a live one's); publish()
// moves it under target or, when target is taken by then, under a free name;
// the destructor removes an unpublished temp. failure() tells why the last
// step that failed did.
class PendingFile
{
public:
    explicit PendingFile(const QString& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool prepare();
    const QString& tempPath() const { return temp; }
    bool write(const void* data, qint64 size);

    // The path the file now has, or empty when it could not be placed.
    QString publish();

    const FailureReport& failure() const { return problem; }

private:
    void fail(CaptureFailure kind, const QString& detail);

    QString target;
    QString temp;
    FailureReport problem;
};

// Writes the bytes as a new file at path or, when taken, at a free name.
// Returns the path written, empty when nothing was written (*failure then
// says why).
QString writeNewFile(const QString& path, const void* data, qint64 size, FailureReport* failure = nullptr);

// True when a new file can be created in folder: tried for real with a hidden
// temporary that is removed again (permission bits alone say nothing for root).
bool folderAcceptsNewFiles(const QString& folder);
