// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/text_layer_queue.h"

#include "app/log.h"
#include "app/paths.h"
#include "capture/free_name.h"
#include "capture/pdf_text_layer.h"
#include "capture/pdf_writer.h"
#include "ocr/text_recognizer.h"
#include "platform/process_alive.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Puts a text layer on PDF stills already written, in the background on a single worker thread.
// addTextLayerLater notes the file's size and time, saves a record on disk and queues the Job. The
// worker recognises the words in the JPEG, builds a new document in memory and renames it over the
// still if that is unchanged. The record goes once the job has been handled, so one left by a dead
// process marks unfinished work, which resumeTextLayers queues again. The Queue's mutex guards
// jobs, pending and started.
struct Job
{
    QString path;
    std::vector<unsigned char> jpeg;
    std::string languages;
    qint64 size = 0;
    qint64 modifiedMs = 0;
    QString record; // what redoes the layer after a kill; empty when none could be written
};

// The still as it was written: a file that differs is no longer ours.
bool stillUnchanged(const Job& job)
{
    const QFileInfo still(job.path);
    return still.exists() && still.size() == job.size &&
           still.lastModified().toMSecsSinceEpoch() == job.modifiedMs;
}

// Pending layers, one record each, beside the settings and the log: a
// process killed before a layer was written leaves its record for the next
// start. A record's name begins with the id of the process that queued it.
constexpr quint32 kRecordMagic = 0x434c544c;

QString recordFolder()
{
    return documentsFolder() + "/.calmerix-text-layers";
}

QString writeRecord(const Job& job)
{
    // Tells apart records queued by one process within the same millisecond; atomic because this
    // runs on the caller's thread, outside the queue's mutex.
    static std::atomic<int> count{0};
    const QString folder = recordFolder();
    const QString path = QString("%1/%2-%3-%4.layer")
                             .arg(folder)
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(count++);
    // The final name appears only at commit(), so a kill halfway through leaves no partial
    // ".layer" file for resumeTextLayers to read.
    QSaveFile file(path);
    if (QDir().mkpath(folder) && file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        // readRecord reads these fields back in the same order and types; a change here must be
        // made there too.
        out << kRecordMagic << job.path << job.size << job.modifiedMs
            << QByteArray::fromStdString(job.languages)
            << QByteArray(reinterpret_cast<const char*>(job.jpeg.data()), int(job.jpeg.size()));
        if (out.status() == QDataStream::Ok && file.commit()) {
            return path;
        }
    }
    // Not fatal: the job is still queued with an empty record and is lost only if the process dies
    // first.
    logText(QString("text layer: %1 cannot be redone after a kill: %2").arg(job.path, file.errorString()));
    return QString();
}

bool readRecord(const QString& path, Job* job)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    QDataStream in(&file);
    quint32 magic = 0;
    QByteArray languages;
    QByteArray jpeg;
    in >> magic >> job->path >> job->size >> job->modifiedMs >> languages >> jpeg;
    // Refuses a record that is cut short, starts with another number, has bytes left over or holds
    // no picture. On false, *job may already be partly filled.
    if (in.status() != QDataStream::Ok || magic != kRecordMagic || !in.atEnd() || jpeg.isEmpty()) {
        return false;
    }
    job->languages = languages.toStdString();
    job->jpeg.assign(jpeg.begin(), jpeg.end());
    job->record = path;
    return true;
}

// Returns an empty string on success, otherwise the reason for the log; replaceStill does the
// same.
QString layeredDocumentFor(const Job& job, const std::vector<RecognizedWord>& words,
                           std::vector<unsigned char>* pdfBytes)
{
    // The document under construction is global, so the lock is held from pdf_start until
    // pdf_endToMemory has freed it. The path given to pdf_start only sets outPdfPath here; no file
    // is written.
    const std::lock_guard<std::mutex> lock(pdfDocumentMutex);
    if (pdf_start(job.path.toUtf8().constData()) != 0 ||
        pdf_addJpegPage(job.jpeg.data(), job.jpeg.size()) != 0 || pdf_addTextLayer(words) != 0) {
        pdf_endToMemory(pdfBytes); // releases the document
        return "the text layer could not be made";
    }
    return pdf_endToMemory(pdfBytes) == 0 ? QString() : "the document could not be made";
}

// The layered document in place of the still: written beside it, then one
// rename, and only while the still is unchanged.
QString replaceStill(const Job& job, const std::vector<unsigned char>& bytes)
{
    PendingFile file(job.path);
    if (!file.prepare() || !file.write(bytes.data(), static_cast<qint64>(bytes.size()))) {
        return "the layered document could not be written: " + QString::fromStdString(file.failure().detail);
    }
    // Checked after the slow recognition and writing, right before the rename, so a still edited,
    // moved or deleted in the meantime ends the job.
    if (!stillUnchanged(job)) {
        return "the file changed meanwhile";
    }
    // The still must be replaced under its own name, so neither publish(), which picks a free
    // name, nor QFile::rename, which refuses an existing target, would do.
    if (std::rename(QFile::encodeName(file.tempPath()).constData(),
                    QFile::encodeName(job.path).constData()) != 0) {
        return "the layered document could not be put in place";
    }
    return QString();
}

class Queue
{
public:
    void add(Job job)
    {
        std::lock_guard<std::mutex> lock(mutex);
        jobs.push_back(std::move(job));
        // Counts waiting jobs plus the one being handled, so wait() does not report idle when the
        // deque is empty but the worker is still busy.
        ++pending;
        if (!started) {
            std::thread([this] { run(); }).detach();
            started = true;
        }
        wake.notify_all();
    }

    bool wait(int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // True once nothing is pending, at once if no job was ever added; false when the time runs
        // out first. The jobs carry on either way.
        return idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return pending == 0; });
    }

private:
    void run()
    {
        // One recognizer per language string, kept for later jobs and used by this thread alone.
        std::map<std::string, std::unique_ptr<TextRecognizer>> engines;
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return !jobs.empty(); });
                // The job is moved out and the lock released before recognition, so add() never
                // waits for a page to be read.
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            std::unique_ptr<TextRecognizer>& engine = engines[job.languages];
            if (!engine) {
                engine = std::make_unique<TextRecognizer>(job.languages);
            }
            handle(*engine, job);
            // Removed whether or not the layer was made, so a failed job is not tried again at the
            // next start. This comes before pending drops, so a successful wait() finds the
            // records dealt with.
            if (!job.record.isEmpty()) {
                QFile::remove(job.record);
            }
            std::lock_guard<std::mutex> lock(mutex);
            --pending;
            idle.notify_all();
        }
    }

    static void handle(TextRecognizer& engine, const Job& job)
    {
        // The first step to set a problem makes the later ones skip, and the still then keeps its
        // place without a layer.
        QString problem;
        std::vector<RecognizedWord> words;
        if (!engine.ready()) {
            problem = QString::fromStdString("no recognition for " + job.languages);
        } else {
            words = engine.recognize(cv::imdecode(job.jpeg, cv::IMREAD_COLOR));
            if (words.empty()) {
                problem = "no text found";
            }
        }
        std::vector<unsigned char> bytes;
        if (problem.isEmpty()) {
            problem = layeredDocumentFor(job, words, &bytes);
        }
        if (problem.isEmpty()) {
            problem = replaceStill(job, bytes);
        }
        if (problem.isEmpty()) {
            logText(QString("text layer: %1 words on %2").arg(words.size()).arg(job.path));
        } else {
            logText(QString("text layer: %1 kept without: %2").arg(job.path, problem));
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> jobs;
    int pending = 0;
    bool started = false;
};

Queue& queue()
{
    // Never destroyed: the worker may still run while the process exits.
    static Queue* q = new Queue;
    return *q;
}

} // namespace

void addTextLayerLater(const std::string& pdfPath, std::vector<unsigned char> jpeg,
                       const std::string& languages)
{
    Job job;
    job.path = QString::fromStdString(pdfPath);
    const QFileInfo still(job.path);
    job.size = still.size();
    job.modifiedMs = still.lastModified().toMSecsSinceEpoch();
    job.jpeg = std::move(jpeg);
    job.languages = languages;
    // Needs the other fields filled in and must come before the move into the queue, since it
    // stores the picture itself.
    job.record = writeRecord(job);
    queue().add(std::move(job));
}

int resumeTextLayers()
{
    int queued = 0;
    const qint64 self = QCoreApplication::applicationPid();
    for (const QFileInfo& entry : QDir(recordFolder()).entryInfoList({"*.layer"}, QDir::Files, QDir::Name)) {
        // A running process (this one too) makes its own layers.
        const qint64 pid = entry.fileName().section('-', 0, 0).toLongLong();
        if (pid == self || processIsRunning(pid)) {
            continue;
        }
        Job job;
        if (!readRecord(entry.filePath(), &job)) {
            logText("text layer: an unreadable record of a pending layer dropped: " + entry.fileName());
            QFile::remove(entry.filePath());
        } else if (!stillUnchanged(job)) {
            logText(QString("text layer: %1 changed since it was written; left as it is").arg(job.path));
            QFile::remove(entry.filePath());
        } else {
            logText("text layer: redoing the layer a killed process left undone: " + job.path);
            // The job keeps its old record until the worker has handled it, so a second kill
            // leaves it for yet another start.
            queue().add(std::move(job));
            ++queued;
        }
    }
    return queued;
}

bool waitForTextLayers(int timeoutMs)
{
    return queue().wait(timeoutMs);
}
