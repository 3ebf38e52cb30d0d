/*
 * Checks the counters of the replaced global allocation operators, first by calling the operators
 * directly and then through a standard algorithm. Both tests read a counter, do the work and
 * compare the difference, so allocations made earlier do not matter. What a test itself needs has
 * to be built before the first reading.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "support/CountingAllocator.h"

namespace {

// Each form of the global operators counts one allocation, gives memory aligned as asked and
// takes it back through its own delete (the sanitizer builds check the pairs).
TEST(CountingAllocator, CountsEveryFormAndFreesItWithItsPair) {
  // Stricter than the 16 bytes that plain new usually guarantees, so an operator that ignored the
  // argument could be noticed.
  constexpr std::align_val_t kAlign{64};
  const std::nothrow_t& nothrow = std::nothrow;
  // An alignment of 1 makes the remainder check hold for any address; the aligned forms use 64.
  struct Case {
    const char* form;
    size_t alignment;
    std::function<void*()> allocate;
    std::function<void(void*)> free;
  };
  // The operators are called as functions because a compiler may leave out the allocation of a
  // new-expression, but not of a direct call. Each entry pairs an allocation with a delete that is
  // allowed for it.
  const std::vector<Case> cases = {
      {"new", 1, [] { return ::operator new(24); }, [](void* p) { ::operator delete(p); }},
      {"new, sized delete", 1, [] { return ::operator new(24); },
       [](void* p) { ::operator delete(p, 24); }},
      {"new[]", 1, [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p); }},
      {"new[], sized delete[]", 1, [] { return ::operator new[](24); },
       [](void* p) { ::operator delete[](p, 24); }},
      {"nothrow new", 1, [&] { return ::operator new(24, nothrow); },
       [&](void* p) { ::operator delete(p, nothrow); }},
      {"nothrow new, plain delete", 1, [&] { return ::operator new(24, nothrow); },
       [](void* p) { ::operator delete(p); }},
      {"nothrow new[]", 1, [&] { return ::operator new[](24, nothrow); },
       [&](void* p) { ::operator delete[](p, nothrow); }},
      {"aligned new", 64, [=] { return ::operator new(24, kAlign); },
       [=](void* p) { ::operator delete(p, kAlign); }},
      {"aligned new, sized delete", 64, [=] { return ::operator new(24, kAlign); },
       [=](void* p) { ::operator delete(p, 24, kAlign); }},
      {"aligned new[]", 64, [=] { return ::operator new[](24, kAlign); },
       [=](void* p) { ::operator delete[](p, kAlign); }},
      {"aligned nothrow new", 64, [&] { return ::operator new(24, kAlign, nothrow); },
       [&](void* p) { ::operator delete(p, kAlign, nothrow); }},
      {"aligned nothrow new[]", 64, [&] { return ::operator new[](24, kAlign, nothrow); },
       [&](void* p) { ::operator delete[](p, kAlign, nothrow); }},
      {"new of 0 bytes", 1, [] { return ::operator new(0); },
       [](void* p) { ::operator delete(p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Read after SCOPED_TRACE, which may allocate for its message; from here to the checks just
    // c.allocate() should add to the counts.
    const int64_t before = test_support::AllocationCount();
    const int64_t threadBefore = test_support::ThreadAllocationCount();
    void* p = c.allocate();
    EXPECT_EQ(test_support::AllocationCount() - before, 1);
    EXPECT_EQ(test_support::ThreadAllocationCount() - threadBefore, 1);
    // Stops the test on null. The case of 0 bytes must pass it too, since operator new returns a
    // non-null pointer for size 0.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
    c.free(p);
  }
}

// std::stable_sort takes its buffer with the nothrow form and gives it back with the plain
// delete: counted, and freed without a mismatch.
TEST(CountingAllocator, CountsStableSortsBuffer) {
  std::vector<std::pair<int, int>> items;
  // The keys run 0, 7, 4, 1, 8, 5, 2, 9, 6, 3 and repeat, so 1000 items give each key 100 times.
  // The second value is the original position, which lets the loop below detect a lost order among
  // equal keys.
  for (int i = 0; i < 1000; ++i) items.emplace_back((i * 7) % 10, i);
  const int64_t before = test_support::AllocationCount();
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // At least one, as the number of buffers is up to the library; the vector's own growth came
  // before the first reading.
  EXPECT_GE(test_support::AllocationCount() - before, 1);
  // Keys 0..9 in order, each key's 100 items in their first order.
  for (size_t i = 1; i < items.size(); ++i) {
    ASSERT_TRUE(items[i - 1].first < items[i].first ||
                (items[i - 1].first == items[i].first && items[i - 1].second < items[i].second))
        << i;
  }
}

}  // namespace
