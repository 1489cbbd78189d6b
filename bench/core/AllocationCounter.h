#pragma once
// Heap allocations made so far by this program: it replaces the global operator new and delete
// (AllocationCounter.cpp) to count them.
#include <cstddef>
#include <cstdint>

std::uint64_t AllocationCount();
// Those made by the calling thread only (the frame's own, without the ad networks' workers).
std::uint64_t AllocationCountOnThisThread();

// Called on every counted allocation (of any thread) while set (null: none), to find out who allocates. The
// hook must not allocate itself; an allocation it makes anyway is counted but not reported.
using AllocationHook = void (*)(std::size_t bytes);
void SetAllocationHook(AllocationHook hook);
