#pragma once

#include <cstddef>

namespace Net {

// The engine heap (zlib's allocation hooks, the core's emergency reserve).
class CProcHeap {
 public:
  // Null when no memory is left; callers report that with ThrowBadAllocException.
  static void* Alloc(size_t size);
  // Accepts null.
  static void Free(void* block);
};

// Heap-check hook: does nothing and returns its argument.
int XXXHeapChkImpl(int value);

}  // namespace Net
