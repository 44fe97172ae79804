// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/large_buffers.h"

// Other allocators return large buffers to the system on their own.
void returnLargeBuffersToSystem() {}
void returnFreedMemory() {}
