// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/large_buffers.h"

#include <malloc.h>

void returnLargeBuffersToSystem()
{
    // A fixed threshold also stops glibc from raising it past the size of
    // the first large buffer freed, which is what sends frames to the arenas.
    mallopt(M_MMAP_THRESHOLD, int(kLargeBufferBytes));
}

void returnFreedMemory()
{
    malloc_trim(0);
}
