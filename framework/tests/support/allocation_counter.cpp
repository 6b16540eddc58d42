#include "framework/tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace framework::testing {

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t bytes = 0;

void count(std::size_t size) noexcept {
    if (!counting) return;
    ++allocations;
    bytes += size;
}

void* allocate(std::size_t size, std::size_t alignment = 0) {
    count(size);
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* allocate_nothrow(std::size_t size) noexcept {
    count(size);
    return std::malloc(size ? size : 1);
}

}  // namespace

void begin_counting() noexcept {
    allocations = 0;
    bytes = 0;
    counting = true;
}

void end_counting() noexcept { counting = false; }

std::size_t counted_allocations() noexcept { return allocations; }

std::size_t counted_bytes() noexcept { return bytes; }

}  // namespace framework::testing

using framework::testing::allocate;
using framework::testing::allocate_nothrow;

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate_nothrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate_nothrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
