// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/usable_cpus.h"

#include <sched.h>

#include <cerrno>

#include <algorithm>
#include <thread>

unsigned usableCpuCount()
{
    // The mask grows with the machine: retry with a larger one while the
    // kernel's is larger than ours.
    for (int cpus = 1024; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set)
            break;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool known = sched_getaffinity(0, size, set) == 0;
        const int count = known ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (known)
            return static_cast<unsigned>(std::max(1, count));
        if (errno != EINVAL)
            break;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}
