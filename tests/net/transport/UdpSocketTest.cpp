#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devserver/UdpTestPeer.h"
#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ThreadPool.h"
#include "net/runtime/ThreadPoolImpl.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/SuperSocket.h"
#include "net/transport/udp/UdpDatagram.h"
#include "support/Loopback.h"
#include "support/TestSocketOwner.h"

namespace Net {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Payload(size_t size, uint8_t seed) {
  Bytes payload(size);
  for (size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(seed * 31 + i * 7);
  return payload;
}

SendOpt Options(int priority, bool fraggingOnNeed = true) {
  SendOpt opt;
  opt.priority = static_cast<MessagePriority>(priority);
  opt.fraggingOnNeed = fraggingOnNeed;
  return opt;
}

// Engine UDP sockets on the loopback whose events the test hands over itself.
class UdpSocketTest : public ::testing::Test {
 protected:
  UdpSocketTest() { owner.CreateSendReadyList(); }

  RefCount<CSuperSocket> Open(const std::string& host = "127.0.0.1") {
    RefCount<CSuperSocket> socket = CSuperSocket::New(&owner, SocketType::Udp).socket;
    EXPECT_TRUE(socket);
    EXPECT_EQ(socket->Bind(host, 0), 0);
    return socket;
  }

  static void Send(const RefCount<CSuperSocket>& from, const RefCount<CSuperSocket>& to,
                   const Bytes& payload, const SendOpt& opt = Options(3), uint8_t filterTag = 0) {
    CSendFragRefs frags;
    frags.Add(payload.data(), static_cast<int>(payload.size()));
    from->AddToSendQueueWithSplitterAndSignal_Copy(2, filterTag, to->GetLocalAddr(), frags,
                                                   GetPreciseCurrentTimeMs(), opt);
  }

  // As Send, with the sender's I/O lock busy: the message is queued for the send issuing even
  // when its queue is due, which would send it from this thread.
  static void SendQueued(const RefCount<CSuperSocket>& from, const RefCount<CSuperSocket>& to,
                         const Bytes& payload) {
    CriticalSectionLock busy(from->GetIoLock(), true);
    Send(from, to, payload);
  }

  // One pass of the send issuing; true when it found a listed socket.
  bool IssuePass() { return owner.EveryRemote_IssueSendOnNeed(); }

  // Hands the socket its readable event once the descriptor shows input.
  bool DeliverReadable(const RefCount<CSuperSocket>& socket) {
    if (!test_support::WaitFor(socket->GetSocketHandle(), POLLIN)) return false;
    CIoEventStatus status;
    status.m_type = IoEventType::Readiness;
    status.m_socket = socket;
    status.m_eventFlags = IoEventFlag_Readable;
    socket->OnSocketIoAvail(&status.m_socket, status, m_lv);
    return true;
  }

  // Raw datagrams from a plain system socket.
  void SendRaw(const RefCount<CSuperSocket>& to, const Bytes& datagram) {
    if (!m_raw) m_raw = CFastSocket::Create(SocketType::Udp).socket;
    int sent = 0;
    ASSERT_EQ(
        m_raw->SendTo(datagram.data(), static_cast<int>(datagram.size()), to->GetLocalAddr(), sent),
        0);
  }

  test_support::TestSocketOwner owner;

 private:
  FavoriteLV m_lv;
  RefCount<CFastSocket> m_raw;
};

TEST_F(UdpSocketTest, MessagesArriveWithTheSendersAddress) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  const Bytes small = Payload(10, 1), large = Payload(5000, 2);
  Send(a, b, small);
  Send(a, b, large);
  while (IssuePass()) {
  }
  while (owner.ReceivedMessages().size() < 2) ASSERT_TRUE(DeliverReadable(b));
  const auto received = owner.ReceivedMessages();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].payload, small);
  EXPECT_EQ(received[1].payload, large);
  EXPECT_EQ(received[0].sender, a->GetLocalAddr());
  EXPECT_EQ(received[0].socket.get(), b.get());
  EXPECT_TRUE(a->IsUdpSendBufferPacketEmpty(b->GetLocalAddr()));
  EXPECT_GT(a->GetBytesSent(), 5010);
}

// After a burst the queue waits out its coalesce delay; a message queued meanwhile must leave
// through the send issuing alone, with no writable event.
TEST_F(UdpSocketTest, ALoneMessageAfterABurstLeavesWithoutAWritableEvent) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  a->SetCoalesceInterval(b->GetLocalAddr(), 1);
  for (int i = 0; i < 20; ++i) Send(a, b, Payload(100, static_cast<uint8_t>(i)));
  while (IssuePass()) {
  }
  a->SetCoalesceInterval(b->GetLocalAddr(), 20);
  Send(a, b, Payload(3, 99));
  int passes = 0;
  while (!a->IsUdpSendBufferPacketEmpty(b->GetLocalAddr())) {
    ASSERT_TRUE(IssuePass()) << "the socket left the send-ready list after " << passes << " passes";
    ++passes;
  }
  EXPECT_GE(passes, 1);
  while (owner.ReceivedMessages().size() < 21) ASSERT_TRUE(DeliverReadable(b));
  EXPECT_EQ(owner.ReceivedMessages().back().payload, Payload(3, 99));
}

// A socket that left the send-ready list with datagrams still on its board (a brake, a delay)
// is listed again by the short-interval tick.
TEST_F(UdpSocketTest, TheShortIntervalTickListsAStrandedSocketAgain) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  SendQueued(a, b, Payload(10, 1));
  std::vector<RefCount<ICoreSocket>> popped;
  owner.GetSendReadyList()->PopKeys(popped);  // what a drain reporting "nothing" leaves
  ASSERT_EQ(owner.GetSendReadyList()->GetCount(), 0);
  a->DoForShortInterval(GetPreciseCurrentTimeMs());
  b->DoForShortInterval(GetPreciseCurrentTimeMs());  // nothing queued: not listed
  EXPECT_EQ(owner.GetSendReadyList()->GetCount(), 1);
  while (IssuePass()) {
  }
  ASSERT_TRUE(DeliverReadable(b));
  EXPECT_EQ(owner.ReceivedMessages().size(), 1u);
}

// Without a coalesce delay every queue is due: only the first message after the queue had been
// idle for a pass interval leaves from the sender's thread; the burst behind it waits for the
// send issuing, which packs it into as few datagrams as it can.
TEST_F(UdpSocketTest, WithoutACoalesceDelayOnlyAQueueIdleForAPassLeavesFromTheSendersThread) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  const AddrPort to = b->GetLocalAddr();
  SendQueued(a, b, Payload(10, 1));  // makes the queue
  a->SetCoalesceInterval(to, 0);
  EXPECT_TRUE(IssuePass());
  const int64_t first = a->GetBytesSent();
  EXPECT_GT(first, 0);
  for (int i = 0; i < 5; ++i) Send(a, b, Payload(10, static_cast<uint8_t>(2 + i)));
  EXPECT_EQ(a->GetBytesSent(), first);
  EXPECT_EQ(a->GetUdpSendQueuePacketCount(to), 5);
  EXPECT_TRUE(IssuePass());
  EXPECT_EQ(a->GetUdpSendQueuePacketCount(to), 0);
  const int64_t burst = a->GetBytesSent();
  EXPECT_LT(burst - first, 5 * first);  // coalesced: fewer bytes than five datagrams
  while (owner.ReceivedMessages().size() < 6) ASSERT_TRUE(DeliverReadable(b));
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(owner.ReceivedMessages()[i].payload, Payload(10, static_cast<uint8_t>(i + 1))) << i;
  }

  // Idle for more than a pass interval.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(2 * CNetConfig::EveryRemoteIssueSendOnNeedIntervalMs + 1));
  const int64_t sent = a->GetBytesSent();
  Send(a, b, Payload(10, 23));
  EXPECT_GT(a->GetBytesSent(), sent);
  EXPECT_EQ(a->GetUdpSendQueuePacketCount(to), 0);
  ASSERT_TRUE(DeliverReadable(b));
  ASSERT_EQ(owner.ReceivedMessages().size(), 7u);
  EXPECT_EQ(owner.ReceivedMessages()[6].payload, Payload(10, 23));
}

TEST_F(UdpSocketTest, ARefusedDatagramDoesNotHoldUpTheNext) {
  const RefCount<CSuperSocket> a = Open(), b = Open(), c = Open();
  Send(a, b, Payload(65520, 1), Options(3, false));  // one datagram above the UDP limit
  Send(a, c, Payload(7, 2));
  while (IssuePass()) {
  }
  ASSERT_TRUE(DeliverReadable(c));
  ASSERT_EQ(owner.ReceivedMessages().size(), 1u);
  EXPECT_EQ(owner.ReceivedMessages()[0].payload, Payload(7, 2));
  EXPECT_EQ(a->GetUdpDroppedDatagramCount(), 1);
  EXPECT_EQ(a->GetUdpSendQueueDestAddrCount(), 2);
}

// ENOBUFS: the kernel is short of buffers for a moment and no writable event follows. The
// datagram is kept and tried on each later pass; a refusal for good drops it and the next goes.
// A due datagram makes its first try on the sender's thread; one the kernel would not take
// there (short of buffers, would block) is left to the passes.
TEST_F(UdpSocketTest, AShortOfBuffersSendIsTriedAgainOnTheNextPassAndARefusalDropped) {
  struct Case {
    const char* name;
    SocketErrorCode code;
    int refusals;
    bool queued;
    int passes;  // with the refused tries
  };
  const Case cases[] = {
      {"queued", ENOBUFS, 3, true, 4},
      {"due, short of buffers", ENOBUFS, 3, false, 3},
      {"due, would block", EAGAIN, 1, false, 1},
  };
  uint8_t seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RefCount<CSuperSocket> a = Open(), b = Open();
    a->FailNextUdpSends(c.code, c.refusals);
    const Bytes payload = Payload(10, ++seed);
    if (c.queued) {
      SendQueued(a, b, payload);
    } else {
      Send(a, b, payload);
    }
    int passes = 0;
    while (IssuePass()) ++passes;
    EXPECT_EQ(passes, c.passes);
    owner.ClearRecords();
    ASSERT_TRUE(DeliverReadable(b));
    ASSERT_EQ(owner.ReceivedMessages().size(), 1u);
    EXPECT_EQ(owner.ReceivedMessages()[0].payload, payload);
    EXPECT_EQ(a->GetUdpDroppedDatagramCount(), 0);
  }
  owner.ClearRecords();
  const RefCount<CSuperSocket> a = Open(), b = Open();
  a->FailNextUdpSends(EACCES, 1);
  SendQueued(a, b, Payload(20, 2));
  SendQueued(a, b, Payload(1300, 3));  // too long to share a unit with it
  while (IssuePass()) {
  }
  ASSERT_TRUE(DeliverReadable(b));
  ASSERT_EQ(owner.ReceivedMessages().size(), 1u);
  EXPECT_EQ(owner.ReceivedMessages()[0].payload, Payload(1300, 3));
  EXPECT_EQ(a->GetUdpDroppedDatagramCount(), 1);
}

TEST_F(UdpSocketTest, TheTruncateHookDropsAtItsRate) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  a->SetPacketTruncatePercent(100);
  for (int i = 0; i < 50; ++i) Send(a, b, Payload(10, 1));
  EXPECT_EQ(a->GetUdpSendQueuePacketCount(b->GetLocalAddr()), 0);
  EXPECT_FALSE(IssuePass());
  a->SetPacketTruncatePercent(0);
  for (int i = 0; i < 50; ++i) SendQueued(a, b, Payload(10, 1));
  EXPECT_EQ(a->GetUdpSendQueuePacketCount(b->GetLocalAddr()), 50);
}

// The tag is a destination queue's, so each tag comes from a sender of its own.
TEST_F(UdpSocketTest, FiltersBySenderAndReceiverNibbles) {
  const RefCount<CSuperSocket> b = Open();
  owner.SetVolatileLocalHostID(0x23);
  const uint8_t tags[] = {UdpFilterTag(7, 3), UdpFilterTag(6, 3), UdpFilterTag(7, 4),
                          UdpFilterTag(0, 0)};
  std::vector<RefCount<CSuperSocket>> senders;
  for (uint8_t tag : tags) {
    senders.push_back(Open());
    b->ReceivedAddrPortToVolatileHostIDMap_Set(senders.back()->GetLocalAddr(), 0x17);
    Send(senders.back(), b, {tag}, Options(3), tag);
  }
  EXPECT_EQ(b->ReceivedAddrPortToVolatileHostIDMap_Get(senders[0]->GetLocalAddr()), 0x17u);
  EXPECT_EQ(b->ReceivedAddrPortToVolatileHostIDMap_Get(b->GetLocalAddr()), 0u);
  while (IssuePass()) {
  }
  while (owner.ReceivedMessages().size() < 2) ASSERT_TRUE(DeliverReadable(b));
  std::vector<Bytes> payloads;
  for (const auto& received : owner.ReceivedMessages()) payloads.push_back(received.payload);
  const std::vector<Bytes> expected{{0x00}, {0x73}};
  EXPECT_TRUE(std::is_permutation(payloads.begin(), payloads.end(), expected.begin(), expected.end()));
  b->ReceivedAddrPortToVolatileHostIDMap_Remove(senders[0]->GetLocalAddr());
  EXPECT_EQ(b->ReceivedAddrPortToVolatileHostIDMap_Get(senders[0]->GetLocalAddr()), 0u);
}

TEST_F(UdpSocketTest, BadDatagramsWarnAtMostOncePerSecondAndTheSocketReceivesOn) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  for (int i = 0; i < 50; ++i) SendRaw(b, {0x24});         // no header
  SendRaw(b, {0x00, 0x80, 0x03, 0x01, 0x13, 0x57, 0x7F});  // a frame of -1 bytes
  Send(a, b, {9});
  while (IssuePass()) {
  }
  while (owner.ReceivedMessages().empty()) ASSERT_TRUE(DeliverReadable(b));
  const auto warnings = owner.Warnings();
  ASSERT_GE(warnings.size(), 1u);
  EXPECT_LE(warnings.size(), 2u);  // a second only when the second boundary fell in the flood
  EXPECT_EQ(warnings[0].text, "UDP frag header missing!");
  EXPECT_EQ(warnings[0].socket.get(), b.get());
  EXPECT_EQ(owner.ReceivedMessages()[0].payload, Bytes{9});

  // A well-formed packet whose frames do not parse: the warning of the stream framing.
  const RefCount<CSuperSocket> c = Open();
  SendRaw(c, {0x00, 0x80, 0x03, 0x01, 0x13, 0x57, 0x7F});
  owner.ClearRecords();
  Send(a, c, {8});
  while (IssuePass()) {
  }
  while (owner.ReceivedMessages().empty()) ASSERT_TRUE(DeliverReadable(c));
  ASSERT_EQ(owner.Warnings().size(), 1u);
  EXPECT_EQ(owner.Warnings()[0].text, "Received datagram from UDP became inconsistent!");
}

TEST_F(UdpSocketTest, ResettingTheBoardsDropsWhatWasQueued) {
  const RefCount<CSuperSocket> a = Open(), b = Open();
  SendQueued(a, b, Payload(100, 1));
  EXPECT_EQ(a->GetUdpSendQueueLength(b->GetLocalAddr()), 104);  // 13 57, two length bytes
  SendQueued(a, a, Payload(10, 2));
  EXPECT_EQ(a->GetPacketQueueTotalLengthByAddr(a->GetLocalAddr()), 13);
  EXPECT_EQ(a->GetUdpSendQueueLength(), 117);
  a->ResetPacketFragState();
  EXPECT_EQ(a->GetUdpSendQueueDestAddrCount(), 0);
  uint32_t queued = 1;
  a->DoForLongInterval(GetPreciseCurrentTimeMs(), queued);
  EXPECT_EQ(queued, 0u);
  EXPECT_THROW(a->AddToSendQueueWithSplitterAndSignal_Copy(CSendFragRefs(), SendOpt(), false),
               Exception);
}

// Against a peer with a codec of its own: what the engine sends decodes there, what the peer
// sends (whole, fragmented, echoed) arrives here, and a forged flood leaves the socket working.
TEST_F(UdpSocketTest, TalksToAPeerWithItsOwnCodecAndSurvivesItsFlood) {
  devserver::UdpTestPeer::Options options;
  options.echo = true;
  devserver::UdpTestPeer peer(options);
  ASSERT_TRUE(peer.IsOpen());
  const RefCount<CSuperSocket> a = Open();
  const AddrPort peerAddress = FromIPPortV4("127.0.0.1", peer.GetPort());
  const Bytes small = Payload(40, 1), large = Payload(4000, 2);
  for (const Bytes* payload : {&small, &large}) {
    CSendFragRefs frags;
    frags.Add(payload->data(), static_cast<int>(payload->size()));
    a->AddToSendQueueWithSplitterAndSignal_Copy(2, 0, peerAddress, frags, GetPreciseCurrentTimeMs(),
                                                Options(3));
  }
  while (IssuePass()) {
  }
  ASSERT_TRUE(peer.WaitMessages(2));
  EXPECT_EQ(peer.Messages(), (std::vector<Bytes>{small, large}));
  EXPECT_EQ(peer.UndecodedCount(), 0u);
  while (owner.ReceivedMessages().size() < 2) ASSERT_TRUE(DeliverReadable(a));
  EXPECT_EQ(owner.ReceivedMessages()[0].payload, small);
  EXPECT_EQ(owner.ReceivedMessages()[1].payload, large);
  EXPECT_EQ(owner.ReceivedMessages()[0].sender, peerAddress);

  owner.ClearRecords();
  peer.Flood("127.0.0.1", a->GetLocalAddr().port, 300, 11);
  ASSERT_TRUE(peer.SendMessage("127.0.0.1", a->GetLocalAddr().port, small, true));
  while (owner.ReceivedMessages().empty()) ASSERT_TRUE(DeliverReadable(a));
  EXPECT_EQ(owner.ReceivedMessages().back().payload, small);
  EXPECT_LE(owner.Warnings().size(), 2u);
}

// As the client runs them: one networker, which delivers the events and issues the sends.
class UdpEndToEndTest : public ::testing::TestWithParam<const char*> {
 protected:
  UdpEndToEndTest() : m_pool(CThreadPool::Create(nullptr, 1)) {
    owner.CreateSendReadyList();
    m_pool->RegisterReferrer(&owner, true);
  }
  ~UdpEndToEndTest() override {
    owner.ReleaseReferrerHeart();
    m_pool->UnregisterReferrer(&owner);
    m_pool.reset();
  }

  RefCount<CSuperSocket> Open() {
    RefCount<CSuperSocket> socket = CSuperSocket::New(&owner, SocketType::Udp).socket;
    EXPECT_EQ(socket->Bind(GetParam(), 0), 0);
    EXPECT_TRUE(m_pool->AssociateSocket(socket));
    return socket;
  }

  test_support::TestSocketOwner owner;

 private:
  std::unique_ptr<CThreadPoolImpl> m_pool;
};

TEST_P(UdpEndToEndTest, EverySizeAndPriorityTravelsBothWays) {
  if (std::string(GetParam()) == "::1" && !test_support::HasIPv6Loopback()) GTEST_SKIP();
  const RefCount<CSuperSocket> a = Open(), b = Open();
  const size_t sizes[] = {1, 127, 128, 1294, 1295, 1296, 2600, 4000, 16384, 65536};
  std::vector<Bytes> toB, toA;
  size_t expected = 0;
  for (size_t size : sizes) {
    for (int priority = 0; priority < 6; ++priority) {
      const bool fraggingOnNeed = size > 60000 || priority % 2 == 0;
      const Bytes one = Payload(size, static_cast<uint8_t>(priority));
      const Bytes other = Payload(size, static_cast<uint8_t>(priority + 100));
      CSendFragRefs frags;
      frags.Add(one.data(), static_cast<int>(one.size()));
      a->AddToSendQueueWithSplitterAndSignal_Copy(2, 0, b->GetLocalAddr(), frags,
                                                  GetPreciseCurrentTimeMs(),
                                                  Options(priority, fraggingOnNeed));
      CMessage message;
      message.UseInternalBuffer();
      message.Write_NoTestSplitter(other.data(), static_cast<int>(other.size()));
      b->AddToSendQueueWithSplitterAndSignal_Copy(3, 0, a->GetLocalAddr(), message,
                                                  GetPreciseCurrentTimeMs(),
                                                  Options(priority, fraggingOnNeed));
      toB.push_back(one);
      toA.push_back(other);
      expected += 2;
      // Paced per size and priority so that no kernel receive buffer overflows.
      ASSERT_TRUE(owner.WaitReceived(expected)) << size << " " << priority;
    }
  }
  std::vector<Bytes> atA, atB;
  for (const auto& received : owner.ReceivedMessages()) {
    (received.socket.get() == a.get() ? atA : atB).push_back(received.payload);
    EXPECT_EQ(received.sender,
              received.socket.get() == a.get() ? b->GetLocalAddr() : a->GetLocalAddr());
  }
  EXPECT_EQ(atB, toB);
  EXPECT_EQ(atA, toA);
}

INSTANTIATE_TEST_SUITE_P(Loopback, UdpEndToEndTest, ::testing::Values("127.0.0.1", "::1"));

}  // namespace
}  // namespace Net
