#pragma once
// Heap allocations made so far by this program: it replaces the global operator new and delete
// (AllocationCounter.cpp) to count them.
#include <cstdint>

std::uint64_t AllocationCount();
