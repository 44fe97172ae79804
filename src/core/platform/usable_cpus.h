// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How many CPUs this process may run on: its affinity mask where the platform
// has one (a process started under taskset or in a CPU-limited container sees
// fewer than the machine has), else the hardware's thread count. At least 1.
// Callers size their workers by it and hand the count to the image algorithms.
unsigned usableCpuCount();
