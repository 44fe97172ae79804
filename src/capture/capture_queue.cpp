/*
 * Runs capture jobs one at a time on a worker thread and delivers their reports on the thread the
 * queue object lives in. The job list and the stop flag are shared under lock. The pending count
 * has no lock, so enqueue must be called on the object's own thread, where the count is also
 * lowered.
 */
#include "capture/capture_queue.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>

CaptureQueue::CaptureQueue(QObject* parent) : QObject(parent), worker([this] { run(); }) {}

CaptureQueue::~CaptureQueue()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
    // The worker still finishes the jobs already queued before join returns, but reports not yet
    // delivered are dropped with this object.
    wake.notify_one();
    worker.join();
}

void CaptureQueue::enqueue(std::function<void()> work, std::function<void()> report)
{
    ++pendingJobs;
    emit pendingChanged(pendingJobs);
    {
        std::lock_guard<std::mutex> hold(lock);
        jobs.push_back({std::move(work), std::move(report)});
    }
    wake.notify_one();
}

void CaptureQueue::waitUntilIdle()
{
    // Events must keep running here, because the count falls only inside the queued reports.
    while (pendingJobs > 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
}

void CaptureQueue::run()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock);
            wake.wait(hold, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) {
                return; // stopping, and nothing asked for is left
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // The lock is released by now, so enqueue never waits for a running job.
        try {
            job.work();
        } catch (const std::exception& e) {
            // A failed job costs its own files only; its report still runs.
            qWarning() << "capture job failed:" << e.what();
        }
        // Events posted from one thread to one object arrive in posting order.
        QMetaObject::invokeMethod(
            this,
            [this, report = std::move(job.report)] {
                if (report) {
                    report();
                }
                --pendingJobs;
                emit pendingChanged(pendingJobs);
            },
            Qt::QueuedConnection);
    }
}
