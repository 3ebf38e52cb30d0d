#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Replaces the program's global operator new and delete with ones that count every allocation,
// so that a benchmark can report how many allocations one operation costs once pools are warm.
// Include it in exactly one source file of a program.
namespace test_support {

inline std::atomic<int64_t> g_allocations{0};
inline thread_local int64_t t_allocations = 0;

// Allocations so far.
inline int64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
// Allocations so far made by the calling thread: what one call costs, without the work other
// threads (servers, networker threads) do meanwhile.
inline int64_t ThreadAllocationCount() { return t_allocations; }

}  // namespace test_support

// GCC cannot tell that these replace the global pair, and takes malloc/free for a mismatch in
// the file that includes this header as well.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
  test_support::g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++test_support::t_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
