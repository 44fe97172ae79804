// SPDX-License-Identifier: GPL-3.0-or-later
#include "modes/picture_decoder.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <future>
#include <list>

namespace {

// The decodes of one owner, collected on a short poll: a std::future hands
// its result over in a way the thread checker can follow, unlike Qt's
// futex-based pool.
class PictureDecoder : public QObject
{
public:
    explicit PictureDecoder(QObject* owner) : QObject(owner)
    {
        setObjectName(kName);
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, &PictureDecoder::collect);
    }
    // The futures' destructors wait for the decodes still running.
    ~PictureDecoder() override = default;

    static PictureDecoder* of(QObject* owner)
    {
        // Found by name: without a meta-object of its own, a cast by type
        // would take any child.
        QObject* found = owner->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly);
        return found ? static_cast<PictureDecoder*>(found) : new PictureDecoder(owner);
    }

    void decode(std::function<QImage()> work, std::function<void(const QImage&)> receive)
    {
        jobs.push_back({std::async(std::launch::async, std::move(work)), std::move(receive)});
        poll.start();
    }

private:
    static constexpr const char* kName = "calmerixPictureDecoder";

    struct Job
    {
        std::future<QImage> picture;
        std::function<void(const QImage&)> receive;
    };

    void collect()
    {
        for (auto job = jobs.begin(); job != jobs.end();) {
            if (job->picture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                ++job;
                continue;
            }
            job->receive(job->picture.get());
            job = jobs.erase(job);
        }
        if (jobs.empty())
            poll.stop();
    }

    QTimer poll;
    std::list<Job> jobs;
};

} // namespace

void decodeInBackground(QObject* owner, std::function<QImage()> decode,
                        std::function<void(const QImage&)> receive)
{
    PictureDecoder::of(owner)->decode(std::move(decode), std::move(receive));
}
