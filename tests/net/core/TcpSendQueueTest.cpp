#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/core/TcpPacketCtx.h"
#include "net/core/TcpSendQueue.h"
#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

SendOpt Options(int64_t uniqueId = 0, uint8_t qualifier = 0,
                MessageReliability reliability = MessageReliability::Reliable,
                MessagePriority priority = MessagePriority::Medium) {
  SendOpt opt;
  opt.uniqueId = uniqueId;
  opt.uniqueIdQualifier = qualifier;
  opt.reliability = reliability;
  opt.priority = priority;
  return opt;
}

// A message of two fragments, as a send layer hands it down.
void Push(CTcpSendQueue& queue, const std::string& text, const SendOpt& opt = Options()) {
  CSendFragRefs frags;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int half = static_cast<int>(text.size() / 2);
  frags.Add(bytes, half);
  frags.Add(bytes + half, static_cast<int>(text.size()) - half);
  queue.PushBack_Copy(frags, opt);
}

std::vector<std::string> Gathered(const CTcpSendQueue& queue, int maxBytes = INT_MAX) {
  std::vector<std::string> pieces;
  queue.Gather(
      [&](const uint8_t* data, int length) {
        pieces.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
      },
      maxBytes);
  return pieces;
}

class TcpSendQueueTest : public ::testing::Test {
 protected:
  // Time starts away from 0, which the queue takes for "never normalized".
  ScopedTestClock clock{100000};
  // One item per message, so that each can be seen in the gathered buffers; the sharing of
  // items has tests of its own.
  CTcpSendQueue queue{0};
};

TEST_F(TcpSendQueueTest, AppendedMessagesWaitUntilNormalized) {
  Push(queue, "first");
  Push(queue, "second");
  EXPECT_EQ(queue.GetNewBytes(), 11);
  EXPECT_EQ(queue.GetReadyBytes(), 0);
  EXPECT_TRUE(Gathered(queue).empty());

  queue.NormalizePacketQueue();
  EXPECT_EQ(queue.GetNewBytes(), 0);
  EXPECT_EQ(queue.GetReadyBytes(), 11);
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"first", "second"}));
}

TEST_F(TcpSendQueueTest, LaterMessageWithSameUniqueIdTakesTheEarlierOnesPlace) {
  Push(queue, "old-5", Options(5));
  Push(queue, "plain");
  Push(queue, "new-5-longer", Options(5));
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"new-5-longer", "plain"}));
  EXPECT_EQ(queue.GetReadyBytes(), 17);

  // Also across normalizations, and the index keeps following the slot.
  Push(queue, "tail");
  Push(queue, "newer-5", Options(5));
  queue.NormalizePacketQueue();
  Push(queue, "newest-5", Options(5));
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"newest-5", "plain", "tail"}));
  EXPECT_EQ(queue.GetReadyBytes(), 17);
}

// Batches without a unique id join the send order in one step; a later replacement still finds
// its message among them.
TEST_F(TcpSendQueueTest, PlainBatchesKeepTheOrderAndTheIndex) {
  Push(queue, "a");
  Push(queue, "id-7", Options(7));
  queue.NormalizePacketQueue();
  Push(queue, "b");
  Push(queue, "c");
  queue.NormalizePacketQueue();
  EXPECT_EQ(queue.GetReadyBytes(), 7);
  Push(queue, "d");
  Push(queue, "id-7-new", Options(7));
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"a", "id-7-new", "b", "c", "d"}));
  EXPECT_EQ(queue.GetReadyBytes(), 12);
  EXPECT_EQ(queue.GetNewBytes(), 0);
}

TEST_F(TcpSendQueueTest, UniqueIdMatchesValueAndQualifierAndZeroNeverMatches) {
  Push(queue, "a", Options(5, 1));
  Push(queue, "b", Options(5, 2));
  Push(queue, "c", Options(0, 1));
  Push(queue, "d", Options(0, 1));
  Push(queue, "e", Options(5, 1));
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"e", "b", "c", "d"}));
}

TEST_F(TcpSendQueueTest, PartlySentMessageIsNeverReplaced) {
  Push(queue, "0123456789", Options(9));
  queue.NormalizePacketQueue();
  queue.PopFront(4);
  Push(queue, "replacement", Options(9));
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"456789", "replacement"}));
  EXPECT_EQ(queue.GetReadyBytes(), 17);
}

TEST_F(TcpSendQueueTest, PopFrontAccountsWholeAndPartialMessages) {
  Push(queue, "aaaa");
  Push(queue, "bbbbbb");
  Push(queue, "cccccccc");
  Push(queue, "dd");
  queue.NormalizePacketQueue();

  queue.PopFront(0);
  EXPECT_EQ(queue.GetReadyBytes(), 20);
  queue.PopFront(4 + 6 + 3);  // ends inside the third message
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"ccccc", "dd"}));
  EXPECT_EQ(queue.GetReadyBytes(), 7);
  EXPECT_EQ(queue.GetReadyCount(), 1);

  queue.PopFront(5);  // exactly the rest of the partly sent one
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"dd"}));
  EXPECT_EQ(queue.GetReadyBytes(), 2);

  queue.PopFront(2);
  EXPECT_EQ(queue.GetReadyBytes(), 0);
  EXPECT_TRUE(Gathered(queue).empty());
  EXPECT_THROW(queue.PopFront(-1), Exception);
}

// The pieces start as a string, not a literal: gcc 12 warns falsely about "x" + std::string.
// Sent items wait with the sending side and return for reuse at the next normalization, the
// partly sent one included.
TEST_F(TcpSendQueueTest, SentItemsAreReusedAfterTheNextNormalization) {
  for (const char* text : {"one", "two", "three"}) Push(queue, text);
  queue.NormalizePacketQueue();
  queue.PopFront(3 + 3 + 2);
  EXPECT_EQ(queue.GetFreeItemCount(), 2);
  queue.PopFront(3);
  EXPECT_EQ(queue.GetFreeItemCount(), 3);
  EXPECT_EQ(queue.GetReadyBytes(), 0);
  queue.NormalizePacketQueue();
  for (const char* text : {"four", "five", "six"}) Push(queue, text);
  EXPECT_EQ(queue.GetFreeItemCount(), 0);
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"four", "five", "six"}));
}

TEST_F(TcpSendQueueTest, GatherStopsAt1023Buffers) {
  for (int i = 0; i < 2000; ++i) Push(queue, std::string("x").append(std::to_string(i)));
  queue.NormalizePacketQueue();
  std::vector<std::string> pieces = Gathered(queue);
  ASSERT_EQ(pieces.size(), 1023u);
  EXPECT_EQ(pieces.back(), "x1022");

  // A partly sent message leads and takes one of the buffers.
  queue.PopFront(2 + 1);
  pieces = Gathered(queue);
  ASSERT_EQ(pieces.size(), 1023u);
  EXPECT_EQ(pieces.front(), "1");
  EXPECT_EQ(pieces.back(), "x1023");

  int total = 0;
  for (int i = 0; i < 2000; ++i) total += static_cast<int>(1 + std::to_string(i).size());
  EXPECT_EQ(queue.GetReadyBytes(), total - 3);
}

TEST_F(TcpSendQueueTest, GatherStopsAtTheItemThatReachesTheByteBound) {
  // Items of 4, 5 and 6 bytes behind the 3-byte rest of a partly sent 5-byte message.
  for (const char* text : {"lead!", "four", "fives", "sixsix"}) Push(queue, text);
  queue.NormalizePacketQueue();
  queue.PopFront(2);
  struct Case {
    int maxBytes;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {0, {"ad!"}},  // the rest always goes, whatever the bound
      {3, {"ad!"}},
      {4, {"ad!", "four"}},
      {7, {"ad!", "four"}},
      {8, {"ad!", "four", "fives"}},
      {12, {"ad!", "four", "fives"}},
      {13, {"ad!", "four", "fives", "sixsix"}},
      {INT_MAX, {"ad!", "four", "fives", "sixsix"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Gathered(queue, c.maxBytes), c.pieces) << "bound " << c.maxBytes;
  }
  // Without a partly sent message the first item goes alone under a bound of 0.
  queue.PopFront(3);
  EXPECT_EQ(Gathered(queue, 0), (std::vector<std::string>{"four"}));
  EXPECT_EQ(queue.GetReadyBytes(), 15);
}

TEST_F(TcpSendQueueTest, CleanUpDropsOnlyOldUnreliableNonUrgentMessages) {
  const int64_t old = CNetConfig::CleanUpOldPacketIntervalMs + 1;
  const struct {
    const char* name;
    MessageReliability reliability;
    MessagePriority priority;
    int64_t ageMs;
    bool dropped;
  } cases[] = {
      {"old unreliable", MessageReliability::Unreliable, MessagePriority::Medium, old, true},
      {"old unreliable lowest", MessageReliability::Unreliable, MessagePriority::Lowest, old, true},
      {"not old enough", MessageReliability::Unreliable, MessagePriority::Medium, old - 1, false},
      {"old reliable", MessageReliability::Reliable, MessagePriority::Medium, old, false},
      {"old ring 0", MessageReliability::Unreliable, MessagePriority::Ring0, old, false},
      {"old ring 1", MessageReliability::Unreliable, MessagePriority::Ring1, old, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTcpSendQueue fresh{0};
    fresh.NormalizePacketQueue();  // the first normalization only starts the clean-up clock
    Push(fresh, "keep");
    Push(fresh, "probe", Options(77, 0, c.reliability, c.priority));
    fresh.NormalizePacketQueue();
    TestClock::Advance(c.ageMs);
    Push(fresh, "fresh", Options(0, 0, MessageReliability::Unreliable, MessagePriority::Low));
    fresh.NormalizePacketQueue();

    const std::vector<std::string> expected =
        c.dropped ? std::vector<std::string>{"keep", "fresh"}
                  : std::vector<std::string>{"keep", "probe", "fresh"};
    EXPECT_EQ(Gathered(fresh), expected);
    // A dropped message's index entry went with it: its id now makes a new message.
    Push(fresh, "again", Options(77));
    fresh.NormalizePacketQueue();
    EXPECT_EQ(Gathered(fresh).back(), c.dropped ? "again" : "fresh");
  }
}

TEST_F(TcpSendQueueTest, CleanUpNeverOnTheFirstNormalizationThenAtMostOncePerInterval) {
  const SendOpt unreliable = Options(0, 0, MessageReliability::Unreliable, MessagePriority::Low);
  const int64_t age = CNetConfig::CleanUpOldPacketIntervalMs;
  const int64_t interval = CNetConfig::NormalizePacketIntervalMs;
  Push(queue, "a", unreliable);
  TestClock::Advance(age + 1);
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), std::vector<std::string>{"a"});  // old, but the first call

  Push(queue, "b", unreliable);
  TestClock::Advance(age);
  queue.NormalizePacketQueue();  // due: drops "a"; "b" is not older than the limit yet
  EXPECT_EQ(Gathered(queue), std::vector<std::string>{"b"});

  TestClock::Advance(1);
  queue.NormalizePacketQueue();  // "b" is old now, but the next pass is not due
  TestClock::Advance(interval - 1);
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), std::vector<std::string>{"b"});
  TestClock::Advance(1);
  queue.NormalizePacketQueue();
  EXPECT_TRUE(Gathered(queue).empty());
}

TEST_F(TcpSendQueueTest, RawItemsAreNeitherReplacedNorCleanedUp) {
  queue.NormalizePacketQueue();
  CSendFragRefs frags;
  const uint8_t raw[] = {1, 2, 3};
  frags.Add(raw, 3);
  queue.PushBack_Copy(frags);
  queue.PushBack_Copy(frags);
  TestClock::Advance(CNetConfig::CleanUpOldPacketIntervalMs +
                     CNetConfig::NormalizePacketIntervalMs);
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue).size(), 2u);
}

TEST_F(TcpSendQueueTest, FragmentLengthsAreChecked) {
  CSendFragRefs frags;
  const uint8_t bytes[] = {1};
  frags.Add(bytes, 1);
  frags.Add(bytes, -1);
  EXPECT_THROW(queue.PushBack_Copy(frags, Options()), Exception);
  EXPECT_EQ(queue.GetNewBytes(), 0);

  // Empty pieces are skipped; an empty message is an empty buffer of the send.
  CSendFragRefs empty;
  empty.Add(nullptr, 0);
  queue.PushBack_Copy(empty, Options());
  Push(queue, "ab");
  queue.NormalizePacketQueue();
  EXPECT_EQ(Gathered(queue), (std::vector<std::string>{"", "ab"}));
}

TEST(TcpPacketFreeListTest, ReleaseRefusesForeignAndTwiceReleasedItems) {
  CTcpPacketFreeList list;
  TcpPacketCtx* item = list.Take();
  item->packet.SetMinCapacity(3);
  item->packet.AppendWithinCapacity(reinterpret_cast<const uint8_t*>("abc"), 3);
  item->uniqueID = UniqueID{4, 1};
  list.Release(item);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(item->packet.GetCount(), 0);
  EXPECT_EQ(item->uniqueID, UniqueID{});
  EXPECT_EQ(item->priority, MessagePriority::RawItem);
  EXPECT_THROW(list.Release(item), Exception);

  TcpPacketCtx foreign;
  foreign.guard = 1234;
  EXPECT_THROW(list.Release(&foreign), Exception);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.Take(), item);  // reused
  list.Release(item);
}

// Rests count items of capacity bytes each, then has demand swing by swing before the trim.
int CountAfterTrim(int count, int capacity, int swing) {
  CTcpPacketFreeList list;
  std::vector<TcpPacketCtx*> taken;
  for (int i = 0; i < count; ++i) {
    taken.push_back(list.Take());
    taken.back()->packet.SetMinCapacity(capacity);
  }
  for (TcpPacketCtx* item : taken) list.Release(item);
  list.Trim(CTcpPacketFreeList::kTrimIntervalMs);  // not more than the interval yet
  EXPECT_EQ(list.GetCount(), count);
  list.Trim(CTcpPacketFreeList::kTrimIntervalMs + 1);  // the first interval's swing is count
  EXPECT_EQ(list.GetCount(), count);
  taken.clear();
  for (int i = 0; i < swing; ++i) taken.push_back(list.Take());
  for (TcpPacketCtx* item : taken) list.Release(item);
  list.Trim(2 * CTcpPacketFreeList::kTrimIntervalMs + 2);
  return list.GetCount();
}

TEST(TcpPacketFreeListTest, TrimKeepsTheSwingAndABurstsWorth) {
  constexpr int kFloor = CTcpPacketFreeList::kKeptItems;
  constexpr int kBigItem = static_cast<int>(CTcpPacketFreeList::kKeptBytes / 4) - 100;
  struct Case {
    int count, capacity, swing, kept;
  } cases[] = {
      {10, 64, 3, 10},                                 // within the floor: all kept
      {kFloor + 500, 64, 3, kFloor},                   // beyond it: the floor
      {kFloor + 500, 64, kFloor + 200, kFloor + 200},  // a wider swing keeps more
      {10, kBigItem, 0, 4},                            // the floor also holds kKeptBytes at most
      {10, kBigItem, 6, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountAfterTrim(c.count, c.capacity, c.swing), c.kept)
        << c.count << " items of " << c.capacity << " bytes, swing " << c.swing;
  }
}

TEST(TcpPacketFreeListTest, TakeAllMovesEveryItemInOrder) {
  CTcpPacketFreeList list, other;
  TcpPacketCtx* mine = list.Take();
  TcpPacketCtx* first = other.Take();
  TcpPacketCtx* second = other.Take();
  list.Release(mine);
  other.Release(first);
  other.Release(second);
  list.TakeAll(other);
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_EQ(list.GetCount(), 3);
  TcpPacketCtx* const expected[] = {second, first, mine};
  for (TcpPacketCtx* item : expected) EXPECT_EQ(list.Take(), item);
  for (TcpPacketCtx* item : expected) list.Release(item);
}

}  // namespace
}  // namespace Net
