// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/usable_cpus.h"
#include "support/test_main.h"

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

// Checks that usableCpuCount() follows the calling thread's affinity mask, first as found, then
// narrowed to one CPU.
class TestUsableCpus : public QObject
{
    Q_OBJECT

private slots:
    void followsAffinityMask()
    {
#ifdef Q_OS_LINUX
        // As under taskset: the mask of the calling thread is what counts.
        cpu_set_t saved;
        QCOMPARE(sched_getaffinity(0, sizeof saved, &saved), 0);
        QCOMPARE(usableCpuCount(), static_cast<unsigned>(CPU_COUNT(&saved)));

        int firstAllowed = 0;
        // CPU 0 may be outside the mask: with CPUs 2 and 3 allowed this stops at 2.
        while (!CPU_ISSET(firstAllowed, &saved))
            ++firstAllowed;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(firstAllowed, &one);
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
        const unsigned underMask = usableCpuCount();
        // Restored before the comparison, which returns on failure and would leave the thread
        // pinned.
        sched_setaffinity(0, sizeof saved, &saved);
        QCOMPARE(underMask, 1u);
#else
        QSKIP("no affinity mask on this platform");
#endif
    }
};

CALMERIX_TEST_MAIN(TestUsableCpus, QCoreApplication)
#include "tst_usable_cpus.moc"
