/*
 * Forwards the engine's heap calls straight to malloc and free.
 */
#include "net/runtime/ProcHeap.h"

#include <cstdlib>

namespace Net {

void* CProcHeap::Alloc(size_t size) { return std::malloc(size); }

void CProcHeap::Free(void* block) { std::free(block); }

int XXXHeapChkImpl(int value) { return value; }

}  // namespace Net
