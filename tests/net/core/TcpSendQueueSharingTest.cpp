#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/core/TcpSendQueue.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"

// Messages sharing queue items against one item per message: the same script of appends,
// kernel sends of limited size and clock steps must put the same bytes on the stream, and no
// gathered send may hold more than 1023 buffers.
namespace Net {
namespace {

constexpr int64_t kNoId = 0;

SendOpt Options(int64_t uniqueId, MessageReliability reliability, MessagePriority priority) {
  SendOpt opt;
  opt.uniqueId = uniqueId;
  opt.reliability = reliability;
  opt.priority = priority;
  return opt;
}

const SendOpt kReliable = Options(kNoId, MessageReliability::Reliable, MessagePriority::Medium);
const SendOpt kUnreliable = Options(kNoId, MessageReliability::Unreliable, MessagePriority::Low);
const SendOpt kUrgentUnreliable =
    Options(kNoId, MessageReliability::Unreliable, MessagePriority::Ring0);

// Bytes that tell every message and its offset apart on the stream.
std::string Message(int serial, int length) {
  std::string bytes(static_cast<size_t>(length), '\0');
  for (int i = 0; i < length; ++i) {
    bytes[static_cast<size_t>(i)] = static_cast<char>(serial * 31 + i);
  }
  return bytes;
}

struct Step {
  enum Kind { Push, PushRaw, Send, Advance } kind;
  int length = 0;  // Push: message bytes; Send: what the kernel takes at most; Advance: ms
  SendOpt opt;
};

Step PushOf(int length, const SendOpt& opt = kReliable) { return {Step::Push, length, opt}; }
Step RawOf(int length) { return {Step::PushRaw, length, SendOpt()}; }
Step SendOf(int bytes) { return {Step::Send, bytes, SendOpt()}; }
Step AdvanceOf(int ms) { return {Step::Advance, ms, SendOpt()}; }

struct Stream {
  std::string wire;
  int largestGather = 0;
  int sends = 0;
};

// One kernel send as the socket does it: normalize, gather, and pop what was taken.
void SendOnce(CTcpSendQueue& queue, int kernelTakes, Stream& run) {
  queue.NormalizePacketQueue();
  int buffers = 0;
  int taken = 0;
  queue.Gather([&](const uint8_t* data, int length) {
    ++buffers;
    const int part = std::min(length, kernelTakes - taken);
    if (part > 0) run.wire.append(reinterpret_cast<const char*>(data), static_cast<size_t>(part));
    taken += std::max(part, 0);
  });
  run.largestGather = std::max(run.largestGather, buffers);
  if (buffers > 0) ++run.sends;
  queue.PopFront(taken);
}

Stream Play(const std::vector<Step>& script, int shareBytes) {
  ScopedTestClock clock(100000);
  CTcpSendQueue queue(shareBytes);
  Stream run;
  int serial = 0;
  for (const Step& step : script) {
    switch (step.kind) {
      case Step::Push:
      case Step::PushRaw: {
        const std::string bytes = Message(++serial, step.length);
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        // Two fragments, as a framing layer hands a header and its payload down.
        CSendFragRefs frags;
        const int head = std::min(step.length, 3);
        frags.Add(data, head);
        frags.Add(data + head, step.length - head);
        if (step.kind == Step::Push) {
          queue.PushBack_Copy(frags, step.opt);
        } else {
          queue.PushBack_Copy(frags);
        }
        break;
      }
      case Step::Send:
        SendOnce(queue, step.length, run);
        break;
      case Step::Advance:
        TestClock::Advance(step.length);
        break;
    }
  }
  // The kernel takes everything that is left, in sends of at most 64 KiB.
  for (int guard = 0; guard < 100000; ++guard) {
    queue.NormalizePacketQueue();
    if (queue.GetReadyBytes() == 0) break;
    SendOnce(queue, 65536, run);
  }
  return run;
}

std::vector<Step> Repeat(int count, const Step& step, std::vector<Step> into = {}) {
  into.insert(into.end(), static_cast<size_t>(count), step);
  return into;
}

std::vector<Step> Concat(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Step> SizesMix() {
  std::vector<Step> script;
  const int sizes[] = {0, 1, 66, 1300, 16383, 16384, 16385, 70000, 5, 8000, 8000, 8000};
  for (int round = 0; round < 20; ++round) {
    for (int size : sizes) script.push_back(PushOf(size));
    script.push_back(SendOf(7919 * (round + 1)));
  }
  return script;
}

std::vector<Step> OptionsMix() {
  std::vector<Step> script;
  for (int i = 0; i < 600; ++i) {
    const int id = i % 7 == 0 ? 1 + i % 5 : 0;  // a few ids, replaced while they wait
    switch (i % 6) {
      case 0:
        script.push_back(PushOf(40, kUnreliable));
        break;
      case 1:
        script.push_back(
            PushOf(90, Options(id, MessageReliability::Reliable, MessagePriority::High)));
        break;
      case 2:
        script.push_back(PushOf(33, kUrgentUnreliable));
        break;
      case 3:
        script.push_back(RawOf(20));
        break;
      case 4:
        script.push_back(
            PushOf(64, Options(id, MessageReliability::Unreliable, MessagePriority::Medium)));
        break;
      default:
        script.push_back(PushOf(64));
        break;
    }
    if (i % 50 == 49) script.push_back(SendOf(1000 + i));
    // Old enough for the clean-up to drop what waits unreliably.
    if (i % 200 == 150) {
      script.push_back(AdvanceOf(static_cast<int>(CNetConfig::CleanUpOldPacketIntervalMs) + 1));
    }
  }
  return script;
}

TEST(TcpSendQueueSharingTest, SharedItemsPutTheSameBytesOnTheStream) {
  const int share = CTcpSendQueue::kShareBytes;
  const struct {
    const char* name;
    std::vector<Step> script;
  } cases[] = {
      {"small reliable messages, kernel sends of odd sizes", Concat({Repeat(3000, PushOf(66)),
                                                                     {SendOf(1000), SendOf(1)},
                                                                     Repeat(500, PushOf(66)),
                                                                     {SendOf(70000)}})},
      {"sizes around the sharing bound", SizesMix()},
      {"unique ids, unreliable, urgent and raw messages, with clean-ups", OptionsMix()},
      {"a message that fills an item exactly, then one byte",
       {PushOf(share), PushOf(1), PushOf(share - 1), PushOf(1), PushOf(1), SendOf(share + 1)}},
      // Unique ids never share: 1023 and 1024 items, and a partly sent one in front.
      {"1023 items",
       Repeat(1023, PushOf(10, Options(5, MessageReliability::Reliable, MessagePriority::Medium)))},
      {"1024 items, partly sent first",
       Concat({{PushOf(10), SendOf(4)},
               [] {
                 std::vector<Step> steps;
                 for (int i = 1; i <= 1024; ++i) {
                   steps.push_back(PushOf(
                       10, Options(i, MessageReliability::Reliable, MessagePriority::Medium)));
                 }
                 return steps;
               }()})},
      {"1024 full items", Repeat(1024, PushOf(share))},
      {"2047 items alternating shared and unreliable",
       [] {
         std::vector<Step> steps;
         for (int i = 0; i < 2047; ++i) steps.push_back(PushOf(8, i % 2 ? kUnreliable : kReliable));
         return steps;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Stream perMessage = Play(c.script, 0);
    const Stream shared = Play(c.script, share);
    ASSERT_FALSE(perMessage.wire.empty());
    EXPECT_TRUE(shared.wire == perMessage.wire)
        << shared.wire.size() << " bytes shared, " << perMessage.wire.size() << " per message";
    EXPECT_LE(shared.largestGather, CTcpSendQueue::kMaxGatherBuffers);
    EXPECT_LE(perMessage.largestGather, CTcpSendQueue::kMaxGatherBuffers);
    EXPECT_LE(shared.sends, perMessage.sends);
  }
}

// Hand-computed: which messages share an item shows in the gathered buffers.
TEST(TcpSendQueueSharingTest, OnlyConsecutiveMessagesThatStayAsTheyAreShareUpToTheBound) {
  ScopedTestClock clock(100000);
  CTcpSendQueue queue(10);
  const auto push = [&queue](const std::string& text, const SendOpt& opt) {
    CSendFragRefs frags;
    frags.Add(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    queue.PushBack_Copy(frags, opt);
  };
  const SendOpt withId = Options(3, MessageReliability::Reliable, MessagePriority::Medium);
  push("ab", kReliable);
  push("cd", kUrgentUnreliable);
  push("efgh", kReliable);  // 8 bytes
  push("ijk", kReliable);   // 11 would pass the bound
  push("l", kUnreliable);   // may go stale: alone
  push("m", kReliable);
  push("n", withId);  // may be replaced: alone
  push("o", kReliable);
  push("0123456789x", kReliable);  // longer than the bound: alone
  EXPECT_EQ(queue.GetNewBytes(), 26);
  queue.NormalizePacketQueue();
  std::vector<std::string> pieces;
  queue.Gather([&](const uint8_t* data, int length) {
    pieces.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  });
  EXPECT_EQ(pieces,
            (std::vector<std::string>{"abcdefgh", "ijk", "l", "m", "n", "o", "0123456789x"}));
  EXPECT_EQ(queue.GetReadyBytes(), 26);

  // Items already in send order take nothing more: the send path gathers them unlocked.
  push("p", kReliable);
  queue.NormalizePacketQueue();
  EXPECT_EQ(queue.GetReadyCount(), 8);
  // A message replacing "n" still finds it in its own item.
  push("N", withId);
  queue.NormalizePacketQueue();
  pieces.clear();
  queue.Gather([&](const uint8_t* data, int length) {
    pieces.emplace_back(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  });
  EXPECT_EQ(pieces[4], "N");
  EXPECT_EQ(queue.GetReadyBytes(), 27);
}

}  // namespace
}  // namespace Net
