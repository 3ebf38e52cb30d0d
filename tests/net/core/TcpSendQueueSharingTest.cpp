#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/core/TcpSendQueue.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"

// Messages sharing queue items against one item per message: the same script of appends,
// kernel sends of limited size and clock steps must put the same bytes on the stream, and no
// gathered send may hold more than 1023 buffers. The stream is either taken in memory or sent
// through a real loopback TCP connection and read at its far end.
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
  int partialSends = 0;  // sends the kernel took only in part
};

// A loopback TCP connection whose send buffer is far smaller than the longest script, so that
// the kernel takes gathered sends in part; its far end is read to the end by a thread of its own.
class LoopbackConnection {
 public:
  LoopbackConnection() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool listening =
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 1) == 0 &&
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    m_sender = socket(AF_INET, SOCK_STREAM, 0);
    const int sendBuffer = 256 << 10;
    setsockopt(m_sender, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    const int on = 1;  // as the engine's sockets: no send waits for an acknowledgement
    setsockopt(m_sender, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (listening && connect(m_sender, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      m_receiver = accept(listener, nullptr, nullptr);
    }
    close(listener);
    EXPECT_GE(m_receiver, 0);
    m_reader = std::thread([this] {
      char buffer[8192];
      for (ssize_t n; (n = recv(m_receiver, buffer, sizeof buffer, 0)) > 0;) {
        m_farEnd.append(buffer, static_cast<size_t>(n));
      }
    });
  }
  ~LoopbackConnection() {
    if (m_sender >= 0) close(m_sender);
    if (m_reader.joinable()) m_reader.join();
    close(m_receiver);
  }
  LoopbackConnection(const LoopbackConnection&) = delete;
  LoopbackConnection& operator=(const LoopbackConnection&) = delete;

  // One non-blocking sendmsg of the pieces: the bytes the kernel took, after waiting for room
  // when it took none.
  int Send(std::vector<iovec>& pieces) {
    msghdr header{};
    header.msg_iov = pieces.data();
    header.msg_iovlen = pieces.size();
    for (;;) {
      const ssize_t n = sendmsg(m_sender, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n >= 0) return static_cast<int>(n);
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        ADD_FAILURE() << "sendmsg of " << pieces.size() << " pieces: errno " << errno;
        return -1;
      }
      pollfd writable{m_sender, POLLOUT, 0};
      poll(&writable, 1, 1000);
    }
  }
  // Closes the sending end and returns every byte the far end read.
  std::string Finish() {
    close(m_sender);
    m_sender = -1;
    m_reader.join();
    return m_farEnd;
  }

 private:
  int m_sender = -1;
  int m_receiver = -1;
  std::string m_farEnd;
  std::thread m_reader;
};

// The waiting pieces, cut after at most limit bytes; buffers counts every piece gathered.
std::vector<iovec> GatherUpTo(const CTcpSendQueue& queue, int limit, int& buffers) {
  std::vector<iovec> pieces;
  int offered = 0;
  buffers = 0;
  queue.Gather([&](const uint8_t* data, int length) {
    ++buffers;
    const int part = std::min(length, limit - offered);
    if (part <= 0) return;
    pieces.push_back({const_cast<uint8_t*>(data), static_cast<size_t>(part)});
    offered += part;
  });
  return pieces;
}

int Bytes(const std::vector<iovec>& pieces) {
  int total = 0;
  for (const iovec& piece : pieces) total += static_cast<int>(piece.iov_len);
  return total;
}

// One send step as the socket does it: normalize, gather, and pop what was taken. In memory the
// kernel takes what one gather offers up to kernelTakes bytes; a real connection's kernel may
// take less in a call, so the rest is gathered and sent again until the offer is out.
void SendOnce(CTcpSendQueue& queue, int kernelTakes, Stream& run, LoopbackConnection* socket) {
  queue.NormalizePacketQueue();
  int buffers = 0;
  std::vector<iovec> pieces = GatherUpTo(queue, kernelTakes, buffers);
  run.largestGather = std::max(run.largestGather, buffers);
  if (buffers > 0) ++run.sends;
  const int offered = Bytes(pieces);
  for (int taken = 0; taken < offered;) {
    if (taken > 0) pieces = GatherUpTo(queue, offered - taken, buffers);
    int sent = 0;
    if (socket == nullptr) {
      for (const iovec& piece : pieces) {
        run.wire.append(static_cast<const char*>(piece.iov_base), piece.iov_len);
        sent += static_cast<int>(piece.iov_len);
      }
    } else if ((sent = socket->Send(pieces)) < 0) {
      return;
    }
    if (sent < Bytes(pieces)) ++run.partialSends;
    queue.PopFront(sent);
    taken += sent;
  }
}

Stream Play(const std::vector<Step>& script, int shareBytes, bool realSocket = false) {
  ScopedTestClock clock(100000);
  CTcpSendQueue queue(shareBytes);
  std::unique_ptr<LoopbackConnection> socket;
  if (realSocket) socket = std::make_unique<LoopbackConnection>();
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
        SendOnce(queue, step.length, run, socket.get());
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
    SendOnce(queue, 65536, run, socket.get());
  }
  if (socket) run.wire = socket->Finish();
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

struct Case {
  const char* name;
  std::vector<Step> script;
};

std::vector<Case> MessageMixes() {
  const int share = CTcpSendQueue::kShareBytes;
  return {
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
}

TEST(TcpSendQueueSharingTest, SharedItemsPutTheSameBytesOnTheStream) {
  const int share = CTcpSendQueue::kShareBytes;
  for (const Case& c : MessageMixes()) {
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

// The same scripts through a real loopback connection, whose kernel takes the gathered sends in
// parts of its own choosing: the far end reads the stream of one item per message.
TEST(TcpSendQueueSharingTest, SharedItemsPutTheSameBytesOnARealConnection) {
  int partialSends = 0;
  for (const Case& c : MessageMixes()) {
    SCOPED_TRACE(c.name);
    const Stream inMemory = Play(c.script, 0);
    const Stream perMessage = Play(c.script, 0, true);
    const Stream shared = Play(c.script, CTcpSendQueue::kShareBytes, true);
    EXPECT_TRUE(perMessage.wire == inMemory.wire)
        << perMessage.wire.size() << " bytes at the far end, " << inMemory.wire.size() << " sent";
    EXPECT_TRUE(shared.wire == inMemory.wire)
        << shared.wire.size() << " bytes at the far end, " << inMemory.wire.size() << " sent";
    EXPECT_LE(shared.largestGather, CTcpSendQueue::kMaxGatherBuffers);
    partialSends += perMessage.partialSends + shared.partialSends;
  }
  // The send buffer made the kernel take sends in part, as on a busy connection.
  EXPECT_GT(partialSends, 0);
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
