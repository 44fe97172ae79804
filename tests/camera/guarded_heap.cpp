// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarded_heap.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define CALMERIX_SANITIZED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(CALMERIX_SANITIZED_HEAP)

// Sanitizer builds get these stubs and no malloc replacement, so tests can call the same three
// functions without an #if of their own.
bool guardedHeapAvailable()
{
    return false;
}
void armGuardedHeap(bool) {}
long guardedBlockCount()
{
    return 0;
}

#else

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
// The C library's allocator under its internal names. The replacements below must call these,
// since a plain malloc here would enter the replacement again.
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

constexpr size_t kPage = 4096;
constexpr int kSlots = 8192;

struct Slot
{
    void* user;
    void* base;
    size_t length;
    size_t size;
};

// The table and its lock need no constructor run, because malloc can be called before this file's
// dynamic initialisation would happen. A free slot is one whose user is null.
Slot slots[kSlots];
pthread_mutex_t slotLock = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> armedFlag{false};
std::atomic<int> liveBlocks{0};
std::atomic<long> handedOut{0};

size_t roundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

void onFault(int, siginfo_t* info, void*)
{
    // The text sits on the stack and goes out by write, as the fault may strike in the middle of
    // an allocation, where stdio could allocate again.
    char text[96] = "guarded heap: access to a guard page (a write or read past a block)\n";
    (void)info;
    (void)!write(2, text, strlen(text));
    // SA_RESETHAND: the access runs again and ends the process as before.
}

// Null when the block is not for guarding; the caller then uses the C library.
void* guardedBlock(size_t size, size_t alignment)
{
    // An alignment above a page cannot be kept, since the block is placed back from a page
    // boundary. The upper size limit keeps the rounding and the two added pages from overflowing.
    if (!armedFlag.load(std::memory_order_relaxed) || size < kGuardedBlockMin || alignment > kPage ||
        size > (size_t(1) << 34)) {
        return nullptr;
    }
    const size_t body = roundUp(size, kPage);
    const size_t length = body + 2 * kPage;
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        return nullptr;
    }
    auto* bytes = static_cast<unsigned char*>(base);
    mprotect(bytes, kPage, PROT_NONE);
    mprotect(bytes + kPage + body, kPage, PROT_NONE);
    // The block is pushed against the rear guard. With size 20001 and alignment 16, body is 20480
    // and the rounded size 20016, so user is base + 4560 and 15 spare bytes lie before the guard.
    void* user = bytes + kPage + body - roundUp(size, alignment);
    pthread_mutex_lock(&slotLock);
    for (Slot& slot : slots) {
        if (!slot.user) {
            slot = {user, base, length, size};
            liveBlocks.fetch_add(1);
            handedOut.fetch_add(1);
            pthread_mutex_unlock(&slotLock);
            return user;
        }
    }
    // With all slots taken the mapping is given back, and the caller falls back to the C library.
    pthread_mutex_unlock(&slotLock);
    munmap(base, length);
    return nullptr;
}

// The size of a guarded block, after unmapping it when release is set; 0 for
// any other block.
size_t findGuarded(void* user, bool release)
{
    // The count spares each free the lock and the table walk while nothing is guarded. The armed
    // flag plays no part, so blocks outlive disarming correctly.
    if (!user || liveBlocks.load() == 0) {
        return 0;
    }
    size_t size = 0;
    pthread_mutex_lock(&slotLock);
    for (Slot& slot : slots) {
        if (slot.user == user) {
            size = slot.size;
            if (release) {
                // Unmapping and clearing share one hold of the lock. Otherwise another thread
                // could get the same address from mmap and enter it beside the old entry.
                munmap(slot.base, slot.length);
                slot = {};
                liveBlocks.fetch_sub(1);
            }
            break;
        }
    }
    pthread_mutex_unlock(&slotLock);
    return size;
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    void* block = guardedBlock(size, 16);
    return block ? block : __libc_malloc(size);
}

void free(void* block)
{
    // Size 0 can only mean "not guarded", because guarded sizes start at kGuardedBlockMin.
    if (!findGuarded(block, true)) {
        __libc_free(block);
    }
}

void* calloc(size_t count, size_t size)
{
    if (size && count > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void* block = guardedBlock(count * size, 16); // fresh mappings are zero
    return block ? block : __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    const size_t old = findGuarded(block, false);
    if (!old) {
        return __libc_realloc(block, size);
    }
    // The old block is released only after the copy, so it stays valid when malloc fails. The new
    // one may be unguarded if the size fell below the minimum.
    void* grown = malloc(size);
    if (grown) {
        memcpy(grown, block, old < size ? old : size);
        free(block);
    }
    return grown;
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* block = guardedBlock(size, alignment);
    if (!block) {
        block = __libc_memalign(alignment, size);
    }
    if (!block) {
        return ENOMEM;
    }
    *out = block;
    return 0;
}

void* aligned_alloc(size_t alignment, size_t size)
{
    void* block = guardedBlock(size, alignment);
    return block ? block : __libc_memalign(alignment, size);
}

void* memalign(size_t alignment, size_t size)
{
    return aligned_alloc(alignment, size);
}

} // extern "C"

bool guardedHeapAvailable()
{
    return true;
}

void armGuardedHeap(bool armed)
{
    // The handler is in place before the flag lets guarded blocks out. Disarming leaves it
    // installed, since earlier blocks keep their guards.
    if (armed) {
        struct sigaction action = {};
        action.sa_sigaction = &onFault;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND;
        sigaction(SIGSEGV, &action, nullptr);
    }
    armedFlag = armed;
}

long guardedBlockCount()
{
    return handedOut.load();
}

#endif
