#pragma once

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
// temporary beside target; publish() moves it under target or, when target is
// taken by then, under a free name; the destructor removes an unpublished temp.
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

private:
    QString target;
    QString temp;
};

// Writes the bytes as a new file at path or, when taken, at a free name.
// Returns the path written, empty when nothing was written.
QString writeNewFile(const QString& path, const void* data, qint64 size);
