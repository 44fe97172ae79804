// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/usable_cpus.h"

#include <algorithm>
#include <thread>

// No affinity mask to ask: every hardware thread counts.
unsigned usableCpuCount()
{
    return std::max(1u, std::thread::hardware_concurrency());
}
