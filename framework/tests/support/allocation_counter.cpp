/*
 * Replaces the global operator new and delete with versions built on malloc and free that keep
 * tallies per thread. The forms of new go through allocate or allocate_nothrow, which report to
 * note_allocated, and the forms of delete go through release. Tallies move only between
 * begin_counting and end_counting and stay readable afterwards. The byte total adds up the sizes
 * asked for, while the peak uses the usable sizes malloc reports, so the peak can exceed that
 * total.
 */
#include "framework/tests/support/allocation_counter.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace framework::testing {

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t bytes = 0;
// Signed, because a block from before the window may be freed inside it: releasing 100 usable
// bytes and then taking 40 leaves -60, and the peak stays 0.
thread_local std::int64_t live_bytes = 0;
thread_local std::int64_t peak_bytes = 0;

void note_allocated(void* p, std::size_t size) noexcept {
    if (!counting || p == nullptr) return;
    ++allocations;
    bytes += size;
    live_bytes += static_cast<std::int64_t>(malloc_usable_size(p));
    peak_bytes = std::max(peak_bytes, live_bytes);
}

void release(void* p) noexcept {
    // The size has to be read before the free, after which the block may not be asked.
    if (counting && p != nullptr) live_bytes -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}

void* allocate(std::size_t size, std::size_t alignment = 0) {
    const std::size_t asked = size;
    // malloc(0) may return null, which would look like a failure below; the tally still gets the 0
    // asked for.
    if (size == 0) size = 1;
    // The size is rounded up to a multiple of the alignment: 100 bytes at 64 become 128. The
    // default alignment 0 takes the malloc path.
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    note_allocated(p, asked);
    return p;
}

void* allocate_nothrow(std::size_t size) noexcept {
    void* p = std::malloc(size ? size : 1);
    note_allocated(p, size);
    return p;
}

}  // namespace

// Windows do not nest: an inner one zeroes the outer one's tallies, and its end stops the counting
// for both.
void begin_counting() noexcept {
    allocations = 0;
    bytes = 0;
    live_bytes = 0;
    peak_bytes = 0;
    counting = true;
}

void end_counting() noexcept { counting = false; }

std::size_t counted_allocations() noexcept { return allocations; }

std::size_t counted_bytes() noexcept { return bytes; }

// The cast loses nothing, as the peak starts at 0 and only rises.
std::size_t counted_peak_bytes() noexcept { return static_cast<std::size_t>(peak_bytes); }

}  // namespace framework::testing

using framework::testing::allocate;
using framework::testing::allocate_nothrow;
using framework::testing::release;

// Exported, so that the sanitizer's shared runtime and libstdc++ see the same replacement as
// this program's own calls do; hidden, the two ends of one allocation can miss each other.
#define KAVRI_REPLACED __attribute__((visibility("default")))

KAVRI_REPLACED void* operator new(std::size_t size) { return allocate(size); }
KAVRI_REPLACED void* operator new[](std::size_t size) { return allocate(size); }
KAVRI_REPLACED void* operator new(std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
KAVRI_REPLACED void* operator new[](std::size_t size, std::align_val_t a) {
    return allocate(size, static_cast<std::size_t>(a));
}
KAVRI_REPLACED void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_nothrow(size); }
KAVRI_REPLACED void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_nothrow(size); }
KAVRI_REPLACED void operator delete(void* p) noexcept { release(p); }
KAVRI_REPLACED void operator delete[](void* p) noexcept { release(p); }
KAVRI_REPLACED void operator delete(void* p, std::size_t) noexcept { release(p); }
KAVRI_REPLACED void operator delete[](void* p, std::size_t) noexcept { release(p); }
// Aligned blocks need no path of their own, since free also takes what aligned_alloc returned.
KAVRI_REPLACED void operator delete(void* p, std::align_val_t) noexcept { release(p); }
KAVRI_REPLACED void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
KAVRI_REPLACED void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
KAVRI_REPLACED void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
