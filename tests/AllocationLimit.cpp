/*
 * Routes the global operator new and delete through malloc and free, checking each request against
 * one limit shared by all threads, where 0 means none. A second AllocationLimit replaces the first
 * one's limit and count, and the end of either lifts it.
 */
#include "tests/AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> gLimit{0};
std::atomic<std::size_t> gRefused{0};

void* LimitedAllocate(std::size_t size) {
    const std::size_t limit = gLimit;
    if (limit != 0 && size > limit) {
        ++gRefused;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would pass for exhausted memory, so an empty request takes
    // one byte.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

namespace gvtest {

AllocationLimit::AllocationLimit(std::size_t bytes) {
    gRefused = 0;
    gLimit = bytes;
}

AllocationLimit::~AllocationLimit() { gLimit = 0; }

std::size_t AllocationLimit::Refused() const { return gRefused; }

}  // namespace gvtest

void* operator new(std::size_t size) { return LimitedAllocate(size); }
void* operator new[](std::size_t size) { return LimitedAllocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
