// SPDX-License-Identifier: GPL-3.0-or-later
// The capture worker: jobs run one after another off the asking thread, and
// their reports come back on it in the order the jobs were asked for.

#include "capture/capture_queue.h"
#include "support/test_main.h"

#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

class TestCaptureQueue : public QObject
{
    Q_OBJECT

private slots:
    // Work of uneven length still reports in order, each report after its
    // own work and on the asking thread; the work runs elsewhere, one job at
    // a time.
    void reportsInOrderOnTheAskingThread()
    {
        CaptureQueue queue;
        std::vector<int> reported;
        std::atomic<int> running{0};
        std::atomic<bool> overlapped{false};
        std::atomic<bool> onAskingThread{false};
        QThread* asking = QThread::currentThread();
        QList<int> counts;
        connect(&queue, &CaptureQueue::pendingChanged, this, [&counts](int count) { counts << count; });
        for (int i = 0; i < 5; ++i) {
            auto done = std::make_shared<bool>(false);
            queue.enqueue(
                [&, i, done] {
                    overlapped = overlapped || running.fetch_add(1) > 0;
                    onAskingThread = onAskingThread || QThread::currentThread() == asking;
                    std::this_thread::sleep_for(std::chrono::milliseconds(i % 2 ? 1 : 30));
                    *done = true;
                    running.fetch_sub(1);
                },
                [&, i, done] {
                    QVERIFY(*done);
                    QCOMPARE(QThread::currentThread(), asking);
                    reported.push_back(i);
                });
        }
        QCOMPARE(queue.pending(), 5);
        queue.waitUntilIdle();
        QCOMPARE(reported, (std::vector<int>{0, 1, 2, 3, 4}));
        QVERIFY(!overlapped);
        QVERIFY(!onAskingThread);
        QCOMPARE(queue.pending(), 0);
        QCOMPARE(counts, (QList<int>{1, 2, 3, 4, 5, 4, 3, 2, 1, 0}));
    }

    // A job whose work throws still reports, and the jobs behind it run.
    void aFailedJobStopsNothing()
    {
        CaptureQueue queue;
        std::vector<int> reported;
        queue.enqueue([] { throw std::runtime_error("no memory"); }, [&] { reported.push_back(0); });
        queue.enqueue([] {}, [&] { reported.push_back(1); });
        queue.waitUntilIdle();
        QCOMPARE(reported, (std::vector<int>{0, 1}));
    }

    // Closing with presses still waiting does their work before the worker
    // stops: no capture asked for is dropped.
    void closingRunsWhatWasAskedFor()
    {
        std::atomic<int> worked{0};
        {
            CaptureQueue queue;
            for (int i = 0; i < 4; ++i) {
                queue.enqueue(
                    [&worked] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        ++worked;
                    },
                    {});
            }
        }
        QCOMPARE(worked.load(), 4);
    }
};

CALMERIX_TEST_MAIN(TestCaptureQueue, QCoreApplication)
#include "tst_capture_queue.moc"
