/*
 * Follows memory through the layers that recycle it: ByteArray, its counted handle ByteArrayPtr,
 * the generic ObjectPool and the process heap calls. Most tests release an object, take one again
 * and compare addresses to prove reuse. That works because a pool hands out the most recently
 * released object first.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "net/runtime/ByteArray.h"
#include "net/runtime/Exception.h"
#include "net/runtime/ObjectPool.h"
#include "net/runtime/ProcHeap.h"

namespace Net {
namespace {

TEST(ByteArrayTest, GrowsShrinksAndChecks) {
  ByteArray bytes;
  const uint8_t data[] = {1, 2, 3};
  bytes.AddRange(data, 3);
  bytes.SetMinCapacity(128);
  EXPECT_GE(bytes.GetCapacity(), 128);
  bytes.SetCount(1);
  EXPECT_EQ(bytes.GetCount(), 1);
  EXPECT_EQ(bytes[0], 1);
  bytes.Clear();
  // Clearing drops the elements but not the storage, which is what makes recycled arrays cheap to
  // fill again.
  EXPECT_GE(bytes.GetCapacity(), 128);
  EXPECT_THROW(bytes[0], Exception);
  // A negative count must be refused before it can turn into a huge unsigned size.
  EXPECT_THROW(bytes.SetCount(-1), Exception);
  EXPECT_THROW(bytes.AddRange(data, -1), Exception);
}

TEST(ByteArrayPtrTest, NullHandleThrowsOnAccess) {
  ByteArrayPtr ptr;
  EXPECT_TRUE(ptr.IsNull());
  EXPECT_EQ(ptr.GetRefCount(), 0);
  try {
    ptr->GetCount();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "error: ArrayPtr is null!");
  }
}

TEST(ByteArrayPtrTest, CopiesShareOneArray) {
  ByteArrayPtr first;
  first.UseInternalBuffer();
  first->Add(42);
  ByteArrayPtr second = first;
  EXPECT_EQ(first.GetRefCount(), 2);
  EXPECT_EQ(&*second, &*first);
  // Gives up only this handle's share; the array lives on through the second one.
  first.UninitBuffer();
  EXPECT_EQ(second->GetCount(), 1);
  EXPECT_EQ((*second)[0], 42);
  ByteArrayPtr moved = std::move(second);
  // Moving hands over the share, so the source becomes null and the count stays at 1.
  EXPECT_TRUE(second.IsNull());
  EXPECT_EQ(moved.GetRefCount(), 1);
}

TEST(ByteArrayPtrTest, ReleasedArraysAreReusedWithoutAllocation) {
  // Both pointers outlive the handle and are used only for comparing addresses.
  const ByteArray* first;
  const uint8_t* firstData;
  {
    ByteArrayPtr ptr;
    ptr.UseInternalBuffer();
    ptr->SetMinCapacity(1000);
    ptr->SetCount(1000);
    first = &*ptr;
    firstData = ptr->GetData();
  }
  for (int i = 0; i < 100; ++i) {
    ByteArrayPtr ptr;
    ptr.UseInternalBuffer();
    // The most recently released array comes back empty, with its capacity and storage.
    EXPECT_EQ(&*ptr, first);
    EXPECT_EQ(ptr->GetCount(), 0);
    EXPECT_GE(ptr->GetCapacity(), 1000);
    // 1000 elements fit in the capacity that was kept, so the data pointer must not move.
    ptr->SetCount(1000);
    EXPECT_EQ(ptr->GetData(), firstData);
  }
}

TEST(ByteArrayPtrTest, HoldersOnManyThreads) {
  ByteArrayPtr shared;
  shared.UseInternalBuffer();
  shared->SetCount(16);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread captures a handle by value and drops it when it ends, so after the joins only
    // the original is left.
    threads.emplace_back([copy = shared]() mutable {
      for (int i = 0; i < 500; ++i) {
        ByteArrayPtr own;
        own.UseInternalBuffer();
        own->Add(static_cast<uint8_t>(i));
        ByteArrayPtr again = copy;
        EXPECT_EQ(again->GetCount(), 16);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared.GetRefCount(), 1);
}

// Minimal pooled type; a value of 0 after reuse shows that the item was reset.
struct Item {
  int value = 0;
  void Clear() { value = 0; }
};

TEST(ObjectPoolTest, RecyclesAndRejectsBadReleases) {
  ObjectPool<Item> pool(1);
  Item* item = pool.Take();
  item->value = 5;
  pool.Release(item);
  EXPECT_EQ(pool.GetFreeCount(), 1);
  EXPECT_THROW(pool.Release(item), Exception);  // already resting
  Item* again = pool.Take();
  EXPECT_EQ(again, item);
  EXPECT_EQ(again->value, 0);
  // Live objects include resting ones, so this stays 1 because the item was reused and no second
  // one created.
  EXPECT_EQ(pool.GetLiveCount(), 1);

  Item* other = pool.Take();
  // Corrupt the guard: the header in front of the object is a link pointer, then the guard.
  uint16_t* guard = reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(other) - 8);
  const uint16_t saved = *guard;
  *guard = 1234;
  // A refused release leaves the object with the caller, which is why it can be released properly
  // once the guard is restored.
  EXPECT_THROW(pool.Release(other), Exception);
  *guard = saved;
  pool.Release(other);
  pool.Release(again);
  EXPECT_THROW(pool.Release(nullptr), Exception);
}

TEST(ObjectPoolTest, ShrinkFreesWhatNoTakeNeededAboveTheReserve) {
  ObjectPool<Item> pool(2);
  std::vector<Item*> items;
  for (int i = 0; i < 6; ++i) items.push_back(pool.Take());
  for (Item* item : items) pool.Release(item);
  pool.ShrinkOnNeed();  // first look: nothing has rested a whole interval
  EXPECT_EQ(pool.GetFreeCount(), 6);
  // Taking one of the six brings the free count down to 5 for a moment, so five went unneeded in
  // this interval. The reserve of 2 then limits the next shrink to freeing 4.
  pool.Release(pool.Take());
  pool.ShrinkOnNeed();  // 5 stayed untouched; the reserve keeps 2
  EXPECT_EQ(pool.GetFreeCount(), 2);
  EXPECT_EQ(pool.GetLiveCount(), 2);
}

TEST(ObjectPoolTest, LocalBorrowReturnsAtScopeEnd) {
  // This pool is shared by the whole process, so the live count below holds only while no other
  // test borrows an Item from it.
  ObjectPool<Item>& pool = CClassObjectPool<Item>::Instance();
  Item* seen;
  {
    CPooledObjectAsLocalVar<Item> local;
    local->value = 9;
    seen = &local.Get();
  }
  CPooledObjectAsLocalVar<Item> next;
  EXPECT_EQ(&next.Get(), seen);
  EXPECT_EQ(next->value, 0);
  EXPECT_EQ(pool.GetLiveCount(), 1);
  // Runs the shrink while an item is still borrowed; nothing is asserted about its result.
  CSingleton<CFavoritePooledObjects>::GetSharedPtr()->ShrinkOnNeed();
}

TEST(ProcHeapTest, AllocAndFree) {
  void* block = CProcHeap::Alloc(64);
  ASSERT_NE(block, nullptr);
  CProcHeap::Free(block);
  CProcHeap::Free(nullptr);
  EXPECT_EQ(XXXHeapChkImpl(17), 17);
}

}  // namespace
}  // namespace Net
