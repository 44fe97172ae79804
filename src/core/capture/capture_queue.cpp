// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/capture_queue.h"

#include "platform/large_buffers.h"

#include <QCoreApplication>
#include <QDebug>

#include <exception>
#include <string>

// The worker is the last member, so the mutex, the condition and the deques exist before its
// thread starts using them.
CaptureQueue::CaptureQueue(QObject* parent) : QObject(parent), worker([this] { run(); }) {}

CaptureQueue::~CaptureQueue()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
    }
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
    // Must not be called from a report: that report's own job is still counted, so the loop would
    // never end.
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
        std::function<void()> report = std::move(job.report);
        try {
            job.work();
        } catch (const std::exception& e) {
            // A failed job costs its own files only; its report still runs,
            // and says so on the interface thread with the other messages.
            report = [why = std::string(e.what()), report = std::move(report)] {
                qWarning() << "capture job failed:" << why.c_str();
                if (report) {
                    report();
                }
            };
        }
        bool idle = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            finished.push_back(std::move(report));
            idle = jobs.empty();
        }
        // The report travels under the lock; the event only says that one is there.
        QMetaObject::invokeMethod(this, "deliverReports", Qt::QueuedConnection);
        // The last press's still, treatments and code search are freed now.
        if (idle) {
            returnFreedMemory();
        }
    }
}

void CaptureQueue::deliverReports()
{
    // One event may deliver several reports: if two jobs finish before the first event arrives, it
    // runs both and the second event finds nothing.
    for (;;) {
        std::function<void()> report;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (finished.empty()) {
                return;
            }
            report = std::move(finished.front());
            finished.pop_front();
        }
        if (report) {
            report();
        }
        // Counted down after the report, so an idle queue has no report still running.
        --pendingJobs;
        emit pendingChanged(pendingJobs);
    }
}
