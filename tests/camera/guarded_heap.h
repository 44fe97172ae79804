// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// A checked heap for this test process: while armed, every block of at least
// kGuardedBlockMin bytes from malloc, calloc, posix_memalign, aligned_alloc or
// memalign (FFmpeg's, OpenCV's and our own) is mapped so that it ends right
// before a page without access and starts right after one. A write past the
// end of such a block (even from code that is not instrumented, like the
// SIMD converters of FFmpeg) stops the process with a SIGSEGV naming the
// block's guard. Not available in sanitizer builds, which bring their own heap.
constexpr std::size_t kGuardedBlockMin = 16 * 1024;

bool guardedHeapAvailable();
void armGuardedHeap(bool armed);
// Blocks handed out with guards since the process started.
long guardedBlockCount();
