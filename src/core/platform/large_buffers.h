// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures of a megabyte and more (camera frames, stills, merged pages, the
// lists' pictures as decoded) are made and freed on many threads: the capture
// worker, the code search's workers, the list decoders. glibc's allocator would keep such a buffer, once
// freed, in the arena of the thread that used it and reuse it only there, so
// that over a day the process holds the largest pictures of every thread.
// After this call a buffer of at least kLargeBufferBytes comes from the system
// and goes back to it when freed. Call it once, before the threads start.
constexpr unsigned long kLargeBufferBytes = 1ul << 20;
void returnLargeBuffersToSystem();

// Gives the pages that freed pictures of every thread leave unused back to
// the system (smaller buffers stay in the arenas otherwise, scattered between
// live ones). A few milliseconds: call it when a burst of work has ended.
void returnFreedMemory();
