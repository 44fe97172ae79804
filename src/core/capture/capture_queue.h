// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One worker thread that runs capture jobs one after another in the order
// they were asked for. A job's work runs on the worker and must only touch
// what the job carries; its report runs afterwards on the queue's own
// (interface) thread, the reports in the same order as the jobs.
class CaptureQueue : public QObject
{
    Q_OBJECT

public:
    explicit CaptureQueue(QObject* parent = nullptr);
    // Runs the work of every job already asked for, then stops the worker;
    // reports not yet delivered are dropped with the queue.
    ~CaptureQueue() override;

    void enqueue(std::function<void()> work, std::function<void()> report);
    // Jobs asked for whose report has not run yet.
    int pending() const { return pendingJobs; }
    // Handles events until every report has run.
    void waitUntilIdle();

signals:
    void pendingChanged(int count);

private:
    struct Job
    {
        std::function<void()> work;
        std::function<void()> report;
    };
    void run();
    // Runs the reports of the jobs the worker has finished, in order.
    Q_INVOKABLE void deliverReports();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::deque<std::function<void()>> finished;
    bool stopping = false;
    int pendingJobs = 0; // interface thread only
    std::thread worker;
};
