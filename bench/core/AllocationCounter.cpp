// Replacements of the global allocation functions that count every allocation. Kept in their
// own file so that the compiler cannot inline them into code that pairs them with free().
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};
std::atomic<AllocationHook> gHook{nullptr};
thread_local bool tInHook = false;
thread_local std::uint64_t tAllocations = 0;

void* Counted(std::size_t n) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tAllocations;
    if (AllocationHook hook = gHook.load(std::memory_order_relaxed); hook != nullptr && !tInHook) {
        tInHook = true;
        hook(n);
        tInHook = false;
    }
    return std::malloc(n ? n : 1);
}
}  // namespace

std::uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
std::uint64_t AllocationCountOnThisThread() { return tAllocations; }
void SetAllocationHook(AllocationHook hook) { gHook.store(hook, std::memory_order_relaxed); }

void* operator new(std::size_t n) {
    if (void* p = Counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Counted(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
