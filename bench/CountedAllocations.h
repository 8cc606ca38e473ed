#pragma once

// Every allocation of the process is counted, so a benchmark can report how
// many a steady frame makes. This replaces the global operator new: include
// it from the one source file of a benchmark program, and nowhere else.

#include <atomic>
#include <cstdlib>
#include <new>

// The replaced pair is malloc/free underneath, which g++ cannot see through
// and reports as a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
