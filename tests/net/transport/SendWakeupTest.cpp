#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "net/core/SendFragRefs.h"
#include "net/core/TcpSendQueue.h"
#include "net/core/TcpLayer.h"
#include "net/runtime/Clock.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/SuperSocket.h"
#include "devserver/LoopbackTcpPeer.h"
#include "devserver/UdpTestPeer.h"
#include "net/transport/AddrPortConv.h"
#include "support/TestSocketOwner.h"

namespace Net {
namespace {

// Counts the passes of the pool's worker: every pass calls the send issuing once.
class PassCountingOwner : public test_support::TestSocketOwner {
 public:
  bool EveryRemote_IssueSendOnNeed() override {
    passes.fetch_add(1);
    return CSocketOwner::EveryRemote_IssueSendOnNeed();
  }
  std::atomic<int> passes{0};
};

// One worker whose poll would sleep for a minute: only a wake-up gets a queued message out
// within the bounded waits of the test.
class SendWakeupTest : public ::testing::Test {
 protected:
  static constexpr int kLongPollMs = 60000;

  SendWakeupTest() : m_pool(CThreadPool::Create(nullptr, 0)) {
    owner.CreateSendReadyList();
    m_pool->SetWorkerPollTimeoutMs(kLongPollMs);
    m_pool->SetDesiredThreadCount(1);
    m_pool->RegisterReferrer(&owner, true);
  }
  ~SendWakeupTest() override {
    m_socket.reset();
    m_udpSockets.clear();
    owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&owner);
    m_pool.reset();
  }

  RefCount<CSuperSocket> Connect() {
    m_socket = CSuperSocket::New(&owner, SocketType::Tcp).socket;
    m_socket->SetNonBlockingAndConnect(peer.GetAddress());
    EXPECT_TRUE(m_pool->AssociateSocket(m_socket));
    EXPECT_TRUE(owner.WaitConnected(1));
    EXPECT_TRUE(peer.WaitAccepted(1));
    return m_socket;
  }

  RefCount<CSuperSocket> BindUdp() {
    RefCount<CSuperSocket> socket = CSuperSocket::New(&owner, SocketType::Udp).socket;
    EXPECT_EQ(socket->Bind("127.0.0.1", 0), 0);
    EXPECT_TRUE(m_pool->AssociateSocket(socket));
    m_udpSockets.push_back(socket);
    return socket;
  }

  devserver::LoopbackTcpPeer peer;
  PassCountingOwner owner;

 private:
  std::unique_ptr<CThreadPoolImpl> m_pool;
  RefCount<CSuperSocket> m_socket;
  std::vector<RefCount<CSuperSocket>> m_udpSockets;
};

void SendTcp(CSuperSocket& socket, const std::vector<uint8_t>& payload, const SendOpt& opt) {
  CSendFragRefs frags;
  frags.Add(payload.data(), static_cast<int>(payload.size()));
  socket.AddToSendQueueWithSplitterAndSignal_Copy(frags, opt, false);
}

// Waits until the worker has made no pass for a while: it sleeps in its poll again.
void WaitWorkerAsleep(const PassCountingOwner& owner) {
  for (int seen = -1; seen != owner.passes.load();) {
    seen = owner.passes.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
}

void SendUdp(CSuperSocket& from, const AddrPort& to, const std::vector<uint8_t>& payload,
             const SendOpt& opt = SendOpt()) {
  CSendFragRefs frags;
  frags.Add(payload.data(), static_cast<int>(payload.size()));
  from.AddToSendQueueWithSplitterAndSignal_Copy(2, 0, to, frags, GetPreciseCurrentTimeMs(), opt);
}

AddrPort AddressOf(const devserver::UdpTestPeer& peer) {
  return FromIPPortV4("127.0.0.1", peer.GetPort());
}

TEST_F(SendWakeupTest, MessageQueuedWhileTheWorkerSleepsLeavesInTheNextPass) {
  const RefCount<CSuperSocket> socket = Connect();
  ASSERT_TRUE(socket);
  constexpr int kMessages = 20;
  const std::vector<uint8_t> payload(64, 0x5a);
  for (int i = 1; i <= kMessages; ++i) {
    const int before = owner.passes.load();
    CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    socket->AddToSendQueueWithSplitterAndSignal_Copy(frags, SendOpt(), false);
    ASSERT_TRUE(peer.WaitFrames(1, static_cast<size_t>(i))) << "message " << i;
    // The pass the wake-up started, and at most one that was already under way.
    EXPECT_LE(owner.passes.load() - before, 2) << "message " << i;
  }
  EXPECT_EQ(peer.Payloads(1).back(), payload);
}

// Runs of messages queued while the worker sleeps in its minute-long poll, whether they share
// queue items or stand alone, leave without waiting for the poll to end, whole and in order.
TEST_F(SendWakeupTest, RunsQueuedWhileTheWorkerSleepsLeaveAtOnce) {
  constexpr int kShare = CTcpSendQueue::kShareBytes;
  const SendOpt plain;
  SendOpt withId;
  withId.uniqueId = 5;
  SendOpt unreliable;
  unreliable.reliability = MessageReliability::Unreliable;
  unreliable.priority = MessagePriority::Low;
  struct Message {
    int size;
    SendOpt opt;
  };
  const struct {
    const char* name;
    std::vector<Message> run;
  } cases[] = {
      {"one small message", {{64, plain}}},
      {"small messages sharing items", std::vector<Message>(600, {64, plain})},
      {"items filled to the bound and past it",
       {{kShare - 3, plain}, {1, plain}, {kShare, plain}, {kShare + 1, plain}, {1, plain}}},
      {"one that may be replaced amid shared ones", {{64, plain}, {64, withId}, {64, plain}}},
      {"one that may be dropped amid shared ones", {{64, plain}, {64, unreliable}, {64, plain}}},
  };
  const RefCount<CSuperSocket> socket = Connect();
  ASSERT_TRUE(socket);
  size_t frames = 0;
  int fill = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WaitWorkerAsleep(owner);
    std::vector<std::vector<uint8_t>> expected;
    for (const Message& m : c.run) {
      std::vector<uint8_t> payload(static_cast<size_t>(m.size));
      for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(fill + k * 3);
      ++fill;
      SendTcp(*socket, payload, m.opt);
      expected.push_back(std::move(payload));
    }
    frames += expected.size();
    ASSERT_TRUE(peer.WaitFrames(1, frames));
    const std::vector<std::vector<uint8_t>> payloads = peer.Payloads(1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), payloads.end() - expected.size()));
  }
}

// The first message after bytes arrived goes to the kernel from the sender's thread: its bytes
// count as sent when the call returns, with the worker asleep and not woken.
TEST_F(SendWakeupTest, AnAnswerLeavesFromTheSendersThread) {
  const RefCount<CSuperSocket> socket = Connect();
  ASSERT_TRUE(socket);
  const std::vector<uint8_t> payload(64, 0x5a);
  uint8_t header[kTcpFrameHeaderMaxLength];
  const int frameLength = CTcpLayer_Common::WriteFrameHeader(64, false, header) + 64;
  for (int i = 1; i <= 5; ++i) {
    peer.SendFrame(1, {1, 2, 3});
    ASSERT_TRUE(owner.WaitReceived(static_cast<size_t>(i)));
    WaitWorkerAsleep(owner);
    const int64_t before = socket->GetBytesSent();
    SendTcp(*socket, payload, SendOpt());
    EXPECT_EQ(socket->GetBytesSent() - before, frameLength) << "answer " << i;
    EXPECT_FALSE(owner.IsSendReadyListed(*socket)) << "answer " << i;
    ASSERT_TRUE(peer.WaitFrames(1, static_cast<size_t>(i))) << "answer " << i;
  }
  EXPECT_EQ(peer.Payloads(1).back(), payload);
}

// Whether the answer leaves at once or waits, the stream carries every message whole and in
// order: a message the kernel took only in part is completed before any other, never replaced
// by a later one with its unique id, and an answer never overtakes what waits in the queue.
TEST_F(SendWakeupTest, AnswersKeepTheStreamWholeAndInOrder) {
  constexpr int kLarge = 4 << 20;  // far beyond what the kernel buffers while the peer waits
  struct Message {
    int size;
    int64_t uniqueId;
    MessageReliability reliability;
  };
  struct Case {
    const char* name;
    std::vector<Message> waiting;  // queued before the arrival, while the peer does not read
    std::vector<Message> answers;  // sent one after another once bytes arrived
    // The first answer's bytes leave within its call. Not checked the other way: behind a
    // waiting message the networker may send more of that one meanwhile; the order is the proof.
    bool firstAtOnce;
  };
  const Message small{64, 0, MessageReliability::Reliable};
  const std::vector<Case> cases = {
      {"alone", {}, {small}, true},
      {"taken in part, then its unique id",
       {},
       {{kLarge, 7, MessageReliability::Reliable},
        {64, 7, MessageReliability::Reliable},
        {64, 0, MessageReliability::Unreliable}},
       true},
      {"unreliable taken in part, then its unique id",
       {},
       {{kLarge, 9, MessageReliability::Unreliable}, {64, 9, MessageReliability::Unreliable}},
       true},
      {"behind a waiting message", {{kLarge, 0, MessageReliability::Reliable}}, {small, small}, false},
  };
  const RefCount<CSuperSocket> socket = Connect();
  ASSERT_TRUE(socket);
  size_t frames = 0;
  int arrivals = 0;
  int fill = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<uint8_t>> expected;
    auto send = [&](const Message& m) {
      std::vector<uint8_t> payload(static_cast<size_t>(m.size));
      for (size_t k = 0; k < payload.size(); ++k) payload[k] = static_cast<uint8_t>(fill + k * 7);
      ++fill;
      SendOpt opt;
      opt.uniqueId = m.uniqueId;
      opt.reliability = m.reliability;
      opt.priority = MessagePriority::Low;
      SendTcp(*socket, payload, opt);
      expected.push_back(std::move(payload));
    };
    peer.SetReading(1, false);
    for (const Message& m : c.waiting) send(m);
    peer.SendFrame(1, {1, 2, 3});
    ASSERT_TRUE(owner.WaitReceived(static_cast<size_t>(++arrivals)));
    WaitWorkerAsleep(owner);
    for (size_t i = 0; i < c.answers.size(); ++i) {
      const int64_t before = socket->GetBytesSent();
      send(c.answers[i]);
      if (i == 0 && c.firstAtOnce) {
        EXPECT_GT(socket->GetBytesSent(), before);
      }
    }
    peer.SetReading(1, true);
    frames += expected.size();
    ASSERT_TRUE(peer.WaitFrames(1, frames));
    const std::vector<std::vector<uint8_t>> payloads = peer.Payloads(1);
    ASSERT_EQ(peer.GetEnd(1), devserver::LoopbackTcpPeer::End::Open);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), payloads.end() - expected.size()));
  }
}

// Once the kernel's buffer is full, the socket's writable event drains next: messages queued
// meanwhile neither list the socket nor wake the worker, they leave whole and in order once the
// peer reads again, and with room in the buffer again a message is listed and leaves at once.
TEST_F(SendWakeupTest, BehindAFullKernelBufferTheWritableEventDrains) {
  constexpr int kLarge = 4 << 20;  // far beyond what the kernel buffers while the peer waits
  const RefCount<CSuperSocket> socket = Connect();
  ASSERT_TRUE(socket);
  std::vector<std::vector<uint8_t>> expected;
  auto send = [&](int size) {
    std::vector<uint8_t> payload(static_cast<size_t>(size));
    for (size_t k = 0; k < payload.size(); ++k) {
      payload[k] = static_cast<uint8_t>(expected.size() * 31 + k * 7);
    }
    SendTcp(*socket, payload, SendOpt());
    expected.push_back(std::move(payload));
  };
  peer.SetReading(1, false);
  send(kLarge);
  // The worker sends until the kernel takes no more: the count of bytes sent stops growing.
  int64_t sent = -1;
  for (int round = 0; round < 200 && (sent <= 0 || sent != socket->GetBytesSent()); ++round) {
    sent = socket->GetBytesSent();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_GT(sent, 0);
  ASSERT_LT(sent, kLarge);
  WaitWorkerAsleep(owner);
  const int passes = owner.passes.load();
  for (int i = 0; i < 3; ++i) {
    send(64 + i);
    EXPECT_FALSE(owner.IsSendReadyListed(*socket)) << "message " << i;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(owner.passes.load(), passes);
  EXPECT_EQ(socket->GetBytesSent(), sent);

  peer.SetReading(1, true);
  ASSERT_TRUE(peer.WaitFrames(1, expected.size()));
  WaitWorkerAsleep(owner);
  send(64);
  ASSERT_TRUE(peer.WaitFrames(1, expected.size()));
  ASSERT_EQ(peer.GetEnd(1), devserver::LoopbackTcpPeer::End::Open);
  EXPECT_EQ(peer.Payloads(1), expected);
}

TEST_F(SendWakeupTest, DatagramToADueQueueLeavesInTheNextPass) {
  const RefCount<CSuperSocket> from = BindUdp();
  const AddrPort to = BindUdp()->GetLocalAddr();
  const std::vector<uint8_t> payload(64, 0x5a);
  for (int i = 1; i <= 20; ++i) {
    // Past the default coalesce delay of the queue that the last datagram left empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const int before = owner.passes.load();
    SendUdp(*from, to, payload);
    ASSERT_TRUE(owner.WaitReceived(static_cast<size_t>(i))) << "datagram " << i;
    EXPECT_LE(owner.passes.load() - before, 2) << "datagram " << i;
  }
  EXPECT_EQ(owner.ReceivedMessages().back().payload, payload);
}

// A queue that has just run empty holds the next datagram for its coalesce interval: one pass
// when it is queued and one when the delay ends, none in between.
TEST_F(SendWakeupTest, DatagramHeldByTheCoalesceDelayLeavesWhenTheDelayEnds) {
  constexpr int kDelayMs = 300;
  const RefCount<CSuperSocket> from = BindUdp();
  const AddrPort to = BindUdp()->GetLocalAddr();
  std::atomic<int64_t> receivedAtMs{0};
  owner.onMessage = [&receivedAtMs](const RefCount<ICoreSocket>&, CReceivedMessage&) {
    receivedAtMs.store(GetPreciseCurrentTimeMs());
  };
  const std::vector<uint8_t> payload(64, 0x5a);
  SendUdp(*from, to, payload);
  ASSERT_TRUE(owner.WaitReceived(1));
  from->SetCoalesceInterval(to, kDelayMs);

  std::this_thread::sleep_for(std::chrono::milliseconds(3));  // past the default delay
  const int64_t firstQueuedMs = GetPreciseCurrentTimeMs();
  SendUdp(*from, to, payload);  // leaves at once: the queue is due
  ASSERT_TRUE(owner.WaitReceived(2));
  const int before = owner.passes.load();
  SendUdp(*from, to, payload);
  ASSERT_TRUE(owner.WaitReceived(3));
  // The delay began when the second datagram left, after it was queued.
  EXPECT_GE(receivedAtMs.load(), firstQueuedMs + kDelayMs);
  EXPECT_LE(owner.passes.load() - before, 4);
}

// A datagram whose queue is due leaves from the sender's thread: its bytes count as sent when
// the call returns, with the worker asleep and the socket never listed. A plain socket receives
// from it the same datagrams as from a twin whose I/O lock was busy at the call, so that the
// worker sent them, and the peer's own codec reads the message from them.
TEST_F(SendWakeupTest, ADueDatagramLeavesFromTheSendersThreadWithTheSameBytes) {
  struct Case {
    const char* name;
    size_t size;
    bool fraggingOnNeed;
    MessagePriority priority;
    size_t datagrams;
  };
  const std::vector<Case> cases = {
      {"one byte", 1, true, MessagePriority::Medium, 1},
      {"64 bytes", 64, true, MessagePriority::Medium, 1},
      {"urgent", 64, true, MessagePriority::Ring0, 1},
      {"whole packet", 900, false, MessagePriority::Medium, 1},
      {"three fragments", 3000, true, MessagePriority::Medium, 3},
  };
  devserver::UdpTestPeer atOncePeer, queuedPeer;
  ASSERT_TRUE(atOncePeer.IsOpen() && queuedPeer.IsOpen());
  const RefCount<CSuperSocket> atOnce = BindUdp(), queued = BindUdp();
  size_t datagrams = 0;
  uint8_t fill = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> payload(c.size);
    for (uint8_t& byte : payload) byte = fill += 13;
    SendOpt opt;
    opt.fraggingOnNeed = c.fraggingOnNeed;
    opt.priority = c.priority;
    // Past the default coalesce delay of the queues the last case left empty.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    WaitWorkerAsleep(owner);
    const int64_t before = atOnce->GetBytesSent();
    SendUdp(*atOnce, AddressOf(atOncePeer), payload, opt);
    const int64_t sentInTheCall = atOnce->GetBytesSent() - before;
    EXPECT_FALSE(owner.IsSendReadyListed(*atOnce));
    {
      CriticalSectionLock busy(queued->GetIoLock(), true);
      const int64_t twinBefore = queued->GetBytesSent();
      SendUdp(*queued, AddressOf(queuedPeer), payload, opt);
      EXPECT_EQ(queued->GetBytesSent(), twinBefore);
    }
    datagrams += c.datagrams;
    ASSERT_TRUE(atOncePeer.WaitDatagrams(datagrams));
    ASSERT_TRUE(queuedPeer.WaitDatagrams(datagrams));
    const std::vector<devserver::UdpTestPeer::Received> sent = atOncePeer.Datagrams();
    const std::vector<devserver::UdpTestPeer::Received> twin = queuedPeer.Datagrams();
    ASSERT_EQ(sent.size(), datagrams);
    ASSERT_EQ(twin.size(), datagrams);
    int64_t caseBytes = 0;
    for (size_t i = datagrams - c.datagrams; i < datagrams; ++i) {
      EXPECT_EQ(sent[i].bytes, twin[i].bytes) << "datagram " << i;
      caseBytes += static_cast<int64_t>(sent[i].bytes.size());
    }
    EXPECT_EQ(sentInTheCall, caseBytes);
    ASSERT_FALSE(atOncePeer.Messages().empty());
    EXPECT_EQ(atOncePeer.Messages().back(), payload);
  }
  EXPECT_EQ(atOncePeer.UndecodedCount(), 0u);
}

// A queue that has just run empty keeps its coalesce interval: the datagram that emptied it left
// at once, and the messages queued after it wait and leave together, in one datagram, when the
// interval ends.
TEST_F(SendWakeupTest, MessagesBehindTheCoalesceDelayLeaveTogetherWhenItEnds) {
  constexpr int kDelayMs = 300;
  devserver::UdpTestPeer peer;
  ASSERT_TRUE(peer.IsOpen());
  const RefCount<CSuperSocket> from = BindUdp();
  const std::vector<uint8_t> first(64, 0x5a);
  SendUdp(*from, AddressOf(peer), first);  // makes the queue
  ASSERT_TRUE(peer.WaitDatagrams(1));
  from->SetCoalesceInterval(AddressOf(peer), kDelayMs);

  std::this_thread::sleep_for(std::chrono::milliseconds(3));  // past the default delay
  WaitWorkerAsleep(owner);
  int64_t sent = from->GetBytesSent();
  const int64_t emptiedAtMs = GetPreciseCurrentTimeMs();
  SendUdp(*from, AddressOf(peer), first);
  EXPECT_GT(from->GetBytesSent(), sent);  // due: left at once
  WaitWorkerAsleep(owner);  // the writable event of that send is served
  sent = from->GetBytesSent();
  const std::vector<std::vector<uint8_t>> held = {{1, 2, 3}, std::vector<uint8_t>(200, 7), {9}};
  for (const std::vector<uint8_t>& payload : held) {
    SendUdp(*from, AddressOf(peer), payload);
    EXPECT_EQ(from->GetBytesSent(), sent);
  }
  ASSERT_TRUE(peer.WaitDatagrams(3));
  const int64_t arrivedAtMs = GetPreciseCurrentTimeMs();
  EXPECT_GE(arrivedAtMs, emptiedAtMs + kDelayMs);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::vector<devserver::UdpTestPeer::Received> datagrams = peer.Datagrams();
  ASSERT_EQ(datagrams.size(), 3u);
  devserver::UdpPeerDatagram last;
  ASSERT_TRUE(devserver::DecodeUdpDatagram(datagrams[2].bytes.data(), datagrams[2].bytes.size(),
                                           last));
  std::vector<std::vector<uint8_t>> messages;
  ASSERT_TRUE(devserver::SplitUdpPacket(last.payload, messages));
  EXPECT_EQ(messages, held);
}

}  // namespace
}  // namespace Net
