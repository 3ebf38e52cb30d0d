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

namespace test_support {

// One counted allocation of at least one byte, aligned to `alignment` when it exceeds what
// malloc gives; null when there is no memory.
inline void* CountedAllocate(size_t size, size_t alignment = 0) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
  if (size == 0) size = 1;
  if (alignment == 0) return std::malloc(size);
  // aligned_alloc takes a size that is a multiple of the alignment.
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

inline void* CountedAllocateOrThrow(size_t size, size_t alignment = 0) {
  if (void* p = CountedAllocate(size, alignment)) return p;
  throw std::bad_alloc();
}

}  // namespace test_support

// Every form of the global operators, so that each allocation is counted and freed by its own
// pair: the library takes some (std::stable_sort's buffer) with the nothrow form and frees them
// with the plain one, which a sanitizer's own nothrow form would call a mismatch.
void* operator new(size_t size) { return test_support::CountedAllocateOrThrow(size); }
void* operator new[](size_t size) { return test_support::CountedAllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return test_support::CountedAllocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return test_support::CountedAllocate(size);
}
void* operator new(size_t size, std::align_val_t align) {
  return test_support::CountedAllocateOrThrow(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align) {
  return test_support::CountedAllocateOrThrow(size, static_cast<size_t>(align));
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return test_support::CountedAllocate(size, static_cast<size_t>(align));
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  return test_support::CountedAllocate(size, static_cast<size_t>(align));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
