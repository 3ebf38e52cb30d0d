#pragma once

// Counts every heap allocation of the process, so that a benchmark can report how many one
// operation costs once pools and lists are warm. Include it in exactly one source of a
// benchmark program: it replaces the global operator new.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<int64_t> g_allocations{0};
}  // namespace bench_support

// GCC cannot tell that these replace the global pair, and takes malloc/free for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  bench_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
