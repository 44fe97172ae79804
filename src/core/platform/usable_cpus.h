#pragma once

// How many CPUs this process may run on: its affinity mask where the platform
// has one (a process started under taskset or in a CPU-limited container sees
// fewer than the machine has), else the hardware's thread count. At least 1.
// Free of Qt, so that the image algorithms can size their workers by it.
unsigned usableCpuCount();
