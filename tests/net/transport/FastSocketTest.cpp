/*
 * Exercises CFastSocket against the real kernel over loopback: connecting, accepting, partial
 * sends, datagram batches, TTL, signals, options and closing. The parameterized tests run once
 * with IPv4 and once with IPv6 addresses, and their fixture supplies bound sockets and connected
 * pairs. Most sockets there are non-blocking, so a test first polls for readiness with WaitFor and
 * then expects the call to succeed. Results are often read back by plain system calls, so a wrong
 * getter cannot hide a wrong setting. Some tests change process-wide state (batching switches, a
 * signal handler, descriptor 0) and put it back at their end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "net/runtime/DebugOutput.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/FastSocket.h"
#include "net/transport/SocketDefaults.h"
#include "net/transport/udp/UdpDatagram.h"
#include "support/Loopback.h"
#include "system/PlatformLog.h"

namespace Net {
namespace {

using test_support::WaitFor;

// Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value. A successful
// creation must also leave the error text empty.
RefCount<CFastSocket> NewSocket(SocketType type) {
  SocketCreateResult created = CFastSocket::Create(type);
  EXPECT_TRUE(created.socket) << created.errorText;
  EXPECT_TRUE(created.errorText.empty());
  return created.socket;
}

// Asks the kernel directly instead of the socket's own getters. The value stays -1 if the call
// fails, which none of the expected option values equals.
int IntOption(const CFastSocket& socket, int level, int name) {
  int value = -1;
  socklen_t length = sizeof value;
  EXPECT_EQ(getsockopt(socket.GetSocketHandle(), level, name, &value, &length), 0);
  return value;
}

// One datagram of the socket, or an empty vector when none came within the bounded wait.
std::vector<uint8_t> ReceiveDatagram(CFastSocket& socket) {
  if (!WaitFor(socket.GetSocketHandle(), POLLIN)) return {};
  EXPECT_EQ(socket.RecvFrom(CNetConfig::UdpIssueRecvLength), 0);
  const uint8_t* data = socket.GetRecvBufferPtr();
  // Copied out because the bytes sit in the socket's own receive buffer, whose contents a later
  // receive replaces.
  return std::vector<uint8_t>(data, data + socket.GetRecvBufferLength());
}

// One address family to run the suite with. The name becomes the suffix of the test's name; the
// family picks the address form, not the socket's family, which stays AF_INET6 for sockets made by
// Create.
struct Loopback {
  const char* name;
  int family;
  const char* ip;
};

class FastSocketLoopbackTest : public ::testing::TestWithParam<Loopback> {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without IPv6 reports
    // skipped tests and not failed ones.
    if (GetParam().family == AF_INET6 && !test_support::HasIPv6Loopback()) {
      GTEST_SKIP() << "no IPv6 loopback on this machine";
    }
  }

  AddrPort Address(uint16_t port) const {
    return FromIPPort(GetParam().family, GetParam().ip, port);
  }

  // Binds to port 0, so the kernel picks a free port and parallel runs do not collide. Callers
  // learn the real port from GetSockName.
  RefCount<CFastSocket> BoundSocket(SocketType type) {
    RefCount<CFastSocket> socket = NewSocket(type);
    EXPECT_EQ(socket->Bind(Address(0)), 0);
    socket->SetBlockingMode(false);
    return socket;
  }

  // A connected pair over a fresh listener; both ends non-blocking.
  void Connect(RefCount<CFastSocket>& client, RefCount<CFastSocket>& server) {
    // Kept in the fixture, so the listener outlives this helper and a test can still compare
    // addresses with it.
    listener = BoundSocket(SocketType::Tcp);
    listener->Listen();
    client = NewSocket(SocketType::Tcp);
    client->SetBlockingMode(false);
    ASSERT_EQ(client->Bind(), 0);
    const SocketErrorCode code = client->Connect(listener->GetSockName());
    // A non-blocking connect either finishes at once or goes on in the background with
    // EINPROGRESS; both are good starts.
    ASSERT_TRUE(code == 0 || code == EINPROGRESS) << code;
    // The socket turns writable when the attempt ends, well or badly, so ConnectExComplete must
    // still be asked for the outcome.
    ASSERT_TRUE(WaitFor(client->GetSocketHandle(), POLLOUT));
    ASSERT_EQ(client->ConnectExComplete(), 0);
    // A listener polls readable once a finished connection is queued. Without this wait the
    // non-blocking Accept could answer EAGAIN.
    ASSERT_TRUE(WaitFor(listener->GetSocketHandle(), POLLIN));
    SocketErrorCode acceptCode = -1;
    SocketCreateResult accepted = listener->Accept(acceptCode);
    ASSERT_TRUE(accepted.socket) << accepted.errorText;
    server = accepted.socket;
    server->SetBlockingMode(false);
  }

  RefCount<CFastSocket> listener;
};

TEST_P(FastSocketLoopbackTest, ConnectsAndAcceptsWithoutBlocking) {
  listener = BoundSocket(SocketType::Tcp);
  listener->Listen();
  EXPECT_TRUE(listener->BindAppliedSocket());
  // The bind address is the one asked for, still with port 0, while GetSockName gives the port the
  // kernel chose. That is why the next line compares the address part alone.
  EXPECT_EQ(listener->GetBindAddress(), Address(0));
  EXPECT_EQ(listener->GetSockName().address, Address(0).address);

  SocketErrorCode code = 0;
  // Nobody has connected yet, so the empty queue has to show as EAGAIN with no socket, not as a
  // blocked call.
  SocketCreateResult none = listener->Accept(code);
  EXPECT_FALSE(none.socket);
  EXPECT_EQ(code, EAGAIN);
  EXPECT_EQ(none.errorText, "Socket accept fail. socket error=" + std::to_string(EAGAIN));

  RefCount<CFastSocket> client, server;
  Connect(client, server);
  // Even the IPv4 run accepts an AF_INET6 socket, as the listener is dual-stack. The names below
  // must nevertheless compare equal to plain IPv4 addresses.
  EXPECT_EQ(server->GetFamily(), AF_INET6);
  EXPECT_EQ(server->GetPeerName(), client->GetSockName());
  EXPECT_EQ(client->GetPeerName(), server->GetSockName());
  // An accepted socket shares the listener's port, so the client sees the listener's address as
  // its peer.
  EXPECT_EQ(client->GetPeerName(), listener->GetSockName());
  EXPECT_EQ(client->GetSockName().address, Address(0).address);
}

TEST_P(FastSocketLoopbackTest, SendsAndReceivesPartialAmounts) {
  RefCount<CFastSocket> client, server;
  Connect(client, server);
  // A small send buffer against a payload of 262144 bytes forces the kernel to cut sends short and
  // then to refuse them.
  ASSERT_EQ(client->SetSendBufferSize(4096), 0);

  std::vector<uint8_t> payload(1 << 18);
  // i * 7 alone would repeat every 256 bytes; the i / 251 term shifts the pattern, so a lost or
  // swapped block shows up in the final comparison.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + i / 251);
  std::vector<uint8_t> received;
  size_t sentTotal = 0;
  bool partialSend = false, partialReceive = false, wouldBlock = false;
  while (received.size() < payload.size()) {
    // Send until the kernel takes no more, then drain the other end.
    while (sentTotal < payload.size()) {
      // The rest as three pieces, so the kernel may stop inside any of them.
      CFragmentedBuffer buffer;
      const size_t rest = payload.size() - sentTotal;
      // With 262144 bytes left the pieces are 87381, 87381 and 87382; the last takes the remainder
      // of the division. With 2 bytes left the first two pieces are empty and the last holds both.
      const int third = static_cast<int>(rest / 3);
      buffer.Add(payload.data() + sentTotal, third);
      buffer.Add(payload.data() + sentTotal + third, third);
      buffer.Add(payload.data() + sentTotal + 2 * third, static_cast<int>(rest) - 2 * third);
      int sent = -1;
      const SocketErrorCode code = client->Send(buffer, sent);
      if (code != 0) {
        // A refused send must take nothing and say so with a count of 0, otherwise sentTotal would
        // drift from what the kernel really holds.
        ASSERT_TRUE(CFastSocket::IsWouldBlockError(code)) << code;
        EXPECT_EQ(sent, 0);
        wouldBlock = true;
        break;
      }
      partialSend |= sent > 0 && static_cast<size_t>(sent) < rest;
      sentTotal += static_cast<size_t>(sent);
    }
    // Everything sent has come: the kernel frees send room only once the peer acknowledged it.
    if (received.size() == sentTotal) {
      // Waiting for input here would time out, since nothing is under way to the server. The wait
      // is for send room, after which the outer loop sends again.
      ASSERT_TRUE(WaitFor(client->GetSocketHandle(), POLLOUT));
      continue;
    }
    ASSERT_TRUE(WaitFor(server->GetSocketHandle(), POLLIN));
    // Reads until EAGAIN. One Recv brings at most 1500 bytes, so a single call per round would
    // leave data behind.
    for (;;) {
      const SocketErrorCode code = server->Recv(1500);
      if (code != 0) {
        ASSERT_EQ(code, EAGAIN);
        EXPECT_EQ(server->GetRecvBufferLength(), 0);
        break;
      }
      // Success with a length of 0 means the peer has closed, which must not happen in the middle
      // of the payload.
      ASSERT_GT(server->GetRecvBufferLength(), 0) << "early close";
      partialReceive |= server->GetRecvBufferLength() < 1500;
      received.insert(received.end(), server->GetRecvBufferPtr(),
                      server->GetRecvBufferPtr() + server->GetRecvBufferLength());
    }
  }
  // These three flags prove that the run really met the partial and refused cases; equal bytes
  // alone could also come from sends that went through whole.
  EXPECT_TRUE(partialSend);
  EXPECT_TRUE(wouldBlock);
  EXPECT_TRUE(partialReceive);
  EXPECT_EQ(received, payload);
}

TEST_P(FastSocketLoopbackTest, PeerCloseIsAReceiveOfNothing) {
  RefCount<CFastSocket> client, server;
  Connect(client, server);
  const uint8_t text[] = {'a', 'b', 'c'};
  CFragmentedBuffer buffer;
  int sent = -1;
  // Sending an empty buffer is an argument error, and sent is reset from -1 to 0 even then.
  EXPECT_EQ(client->Send(buffer, sent), EINVAL);
  EXPECT_EQ(sent, 0);
  buffer.Add(text, 3);
  ASSERT_EQ(client->Send(buffer, sent), 0);
  EXPECT_EQ(sent, 3);

  ASSERT_TRUE(WaitFor(server->GetSocketHandle(), POLLIN));
  ASSERT_EQ(server->Recv(100), 0);
  ASSERT_EQ(server->GetRecvBufferLength(), 3);
  // Receives of no size leave what the last one brought.
  EXPECT_EQ(server->Recv(0), EINVAL);
  EXPECT_EQ(server->RecvFrom(-5), EINVAL);
  ASSERT_EQ(server->GetRecvBufferLength(), 3);
  EXPECT_EQ(server->GetRecvBufferPtr()[2], 'c');

  // Closing the client makes the server's socket readable with nothing to read. That is how an
  // orderly close differs from EAGAIN: code 0, length 0 and a null buffer pointer.
  client->CloseSocketOnly();
  ASSERT_TRUE(WaitFor(server->GetSocketHandle(), POLLIN));
  EXPECT_EQ(server->Recv(100), 0);
  EXPECT_EQ(server->GetRecvBufferLength(), 0);
  EXPECT_EQ(server->GetRecvBufferPtr(), nullptr);
}

TEST_P(FastSocketLoopbackTest, RefusedConnectIsReportedOnCompletion) {
  // A bound socket that never listens holds the port, so nothing else can answer on it.
  RefCount<CFastSocket> holder = BoundSocket(SocketType::Tcp);
  RefCount<CFastSocket> client = NewSocket(SocketType::Tcp);
  client->SetBlockingMode(false);
  SocketErrorCode code = client->Connect(holder->GetSockName());
  // The refusal may come straight from Connect or only later. A failed attempt also makes the
  // socket writable, so the wait ends and ConnectExComplete hands over the error.
  if (code == EINPROGRESS) {
    ASSERT_TRUE(WaitFor(client->GetSocketHandle(), POLLOUT));
    code = client->ConnectExComplete();
  }
  EXPECT_EQ(code, ECONNREFUSED);
}

TEST_P(FastSocketLoopbackTest, SendsUpTo1024PiecesInOneDatagram) {
  RefCount<CFastSocket> sender = BoundSocket(SocketType::Udp);
  RefCount<CFastSocket> receiver = BoundSocket(SocketType::Udp);
  // One byte more than the limit, kept for the piece that makes the buffer too long further down.
  std::vector<uint8_t> payload(kMaxSendFragments + 1);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i);
  CFragmentedBuffer buffer;
  for (int i = 0; i < kMaxSendFragments; ++i) buffer.Add(&payload[i], 1);

  int sent = -1;
  ASSERT_EQ(sender->SendTo_TempTtl(buffer, receiver->GetSockName(), -1, sent), 0);
  EXPECT_EQ(sent, kMaxSendFragments);
  EXPECT_EQ(ReceiveDatagram(*receiver),
            std::vector<uint8_t>(payload.begin(), payload.begin() + kMaxSendFragments));
  EXPECT_EQ(FromNative(receiver->GetLastSender()), sender->GetSockName());

  buffer.Add(&payload[kMaxSendFragments], 1);
  // One piece over the limit throws instead of returning a code. The marker sent next must be the
  // first datagram to arrive, which shows that no part of the oversized one went out.
  EXPECT_THROW(sender->SendTo_TempTtl(buffer, receiver->GetSockName(), 5, sent), Exception);
  const uint8_t marker = 'M';
  ASSERT_EQ(sender->SendTo(&marker, 1, receiver->GetSockName(), sent), 0);
  EXPECT_EQ(ReceiveDatagram(*receiver), std::vector<uint8_t>{'M'});
}

// Sends every datagram by SendToMany as the socket does: a refused one is skipped. Returns the
// indexes refused.
std::vector<int> SendAllByBatches(CFastSocket& sender, std::vector<OutgoingDatagram>& datagrams,
                                  int mostAtOnce) {
  // Each round either sends a leading run or is refused at its first datagram. A refused datagram
  // inside a batch ends the run before it; the next call then starts at it, gets EACCES with a
  // count of 0, and the loop steps over it.
  std::vector<int> refusals;
  const int count = static_cast<int>(datagrams.size());
  for (int next = 0; next < count;) {
    int sentCount = -1, sentBytes = -1;
    const SocketErrorCode code =
        sender.SendToMany(&datagrams[next], count - next, sentCount, sentBytes);
    if (code != 0) {
      EXPECT_EQ(code, EACCES);
      EXPECT_EQ(sentCount, 0);
      refusals.push_back(next++);
      continue;
    }
    EXPECT_GT(sentCount, 0);
    EXPECT_LE(sentCount, mostAtOnce);
    // Without this break a call that succeeds but sends nothing would leave next in place and loop
    // forever.
    if (sentCount <= 0) break;
    int expectedBytes = 0;
    for (int i = next; i < next + sentCount; ++i) {
      expectedBytes += datagrams[i].buffer->GetTotalLength();
    }
    EXPECT_EQ(sentBytes, expectedBytes);
    next += sentCount;
  }
  return refusals;
}

// The batched calls against the system's one-datagram calls, with the batched calls and the
// kernel's cutting and joining on and off (as on systems without them): every datagram's
// bytes and sender in order, a refused destination reported where it stands and skipped, a
// datagram of the most pieces among small ones, runs of equal datagrams with a short last one.
TEST_P(FastSocketLoopbackTest, BatchedDatagramCallsKeepEveryDatagramAndItsOrder) {
  // The switches are static and so shared by all sockets; their values are saved here for the
  // tests that run afterwards.
  const bool batchedDefault = CFastSocket::GetBatchedDatagramCalls();
  const bool offloadDefault = CFastSocket::GetDatagramOffload();
  struct Mode {
    bool batched, offload;
    int mostAtOnce;  // datagrams one call may take
  };
  // The modes go from most to least kernel help. With offload one batch entry can carry a whole
  // run of equal datagrams, hence the bound of 64 times the batch count; without batching a call
  // may take just one.
  for (const Mode mode : {Mode{true, true, 64 * kDatagramBatchCount},
                          Mode{true, false, kDatagramBatchCount}, Mode{false, false, 1}}) {
    SCOPED_TRACE(std::string(mode.batched ? "batched" : "one call each") +
                 (mode.offload ? ", offload" : ""));
    CFastSocket::SetBatchedDatagramCalls(mode.batched);
    CFastSocket::SetDatagramOffload(mode.offload);
    RefCount<CFastSocket> senders[2] = {BoundSocket(SocketType::Udp),
                                        BoundSocket(SocketType::Udp)};
    RefCount<CFastSocket> receiver = BoundSocket(SocketType::Udp);
    const AddrPort to = receiver->GetSockName();
    const AddrPort refused = Address(0);
    // The 5 extra datagrams leave a last batch that is not full, and the refused one stands inside
    // the second batch, not on its edge.
    constexpr int kCount = 6 * kDatagramBatchCount + 5;
    constexpr int kRefusedAt = kDatagramBatchCount + 3;
    constexpr int kManyPiecesAt = 7;
    std::vector<std::vector<uint8_t>> payloads(kCount);
    std::vector<CFragmentedBuffer> buffers(kCount);
    std::vector<OutgoingDatagram> datagrams(kCount);
    for (int i = 0; i < kCount; ++i) {
      // Varied lengths, then a run of full ones ending in a short one, then a run of small ones.
      const size_t length = i == kManyPiecesAt            ? kMaxSendFragments
                            : i < 2 * kDatagramBatchCount ? 1 + (i * 211) % 1400
                            : i == 5 * kDatagramBatchCount ? 700
                            : i < 5 * kDatagramBatchCount  ? 1314
                                                           : 40;
      // The payload is filled before any piece points into it, because push_back may move the
      // bytes. Starting at i * 7 makes neighbouring datagrams differ even when their lengths are
      // equal.
      for (size_t b = 0; b < length; ++b) payloads[i].push_back(static_cast<uint8_t>(i * 7 + b));
      // Pieces of 1 (the most a datagram may have), 100 or all the bytes.
      const size_t piece = i == kManyPiecesAt ? 1 : i % 3 == 0 ? 100 : length;
      for (size_t at = 0; at < length; at += piece) {
        // The last piece is whatever remains: 1314 bytes in pieces of 100 make 13 full pieces and
        // one of 14.
        buffers[i].Add(&payloads[i][at], static_cast<int>(std::min(piece, length - at)));
      }
      datagrams[i] = {&buffers[i], i == kRefusedAt ? &refused : &to};
    }
    EXPECT_EQ(SendAllByBatches(*senders[0], datagrams, mode.mostAtOnce),
              std::vector<int>{kRefusedAt});
    // The system's own receive, one datagram each, sees them as they were given.
    std::vector<uint8_t> into(65536);
    for (int i = 0; i < kCount; ++i) {
      if (i == kRefusedAt) continue;
      ASSERT_TRUE(WaitFor(receiver->GetSocketHandle(), POLLIN)) << i;
      const ssize_t length = recv(receiver->GetSocketHandle(), into.data(), into.size(), 0);
      // The max turns a failed recv of -1 into an empty vector, so the comparison fails cleanly
      // instead of building an invalid range.
      ASSERT_EQ(std::vector<uint8_t>(into.begin(), into.begin() + std::max<ssize_t>(length, 0)),
                payloads[i])
          << i;
    }

    // The batched receive: the same again, then one sendto each from the other sender.
    EXPECT_EQ(receiver->RecvFromBatched(kUdpReceiveLength), EAGAIN);
    // The second round comes from another socket, so a sender address left over from the first
    // round would be noticed.
    for (int from = 0; from < 2; ++from) {
      if (from == 0) {
        EXPECT_EQ(SendAllByBatches(*senders[0], datagrams, mode.mostAtOnce),
                  std::vector<int>{kRefusedAt});
      } else {
        for (int i = 0; i < kCount; ++i) {
          int sent = -1;
          ASSERT_EQ(senders[1]->SendTo(payloads[i].data(), static_cast<int>(payloads[i].size()),
                                       to, sent),
                    0);
        }
      }
      // The loopback has them all by now; those a call brought are no longer the socket's to
      // poll.
      ASSERT_TRUE(WaitFor(receiver->GetSocketHandle(), POLLIN));
      for (int i = 0; i < kCount; ++i) {
        // Only the batched round has a gap; the sendto round addresses every datagram, this one
        // included, to the receiver.
        if (from == 0 && i == kRefusedAt) continue;
        ASSERT_EQ(receiver->RecvFromBatched(kUdpReceiveLength), 0) << from << " " << i;
        const uint8_t* data = receiver->GetRecvBufferPtr();
        EXPECT_EQ(std::vector<uint8_t>(data, data + receiver->GetRecvBufferLength()), payloads[i])
            << from << " " << i;
        EXPECT_EQ(FromNative(receiver->GetLastSender()), senders[from]->GetSockName()) << i;
      }
    }
    // Nothing may be left over or delivered twice, and the empty receive also clears the buffer
    // pointer.
    EXPECT_EQ(receiver->RecvFromBatched(kUdpReceiveLength), EAGAIN);
    EXPECT_EQ(receiver->GetRecvBufferPtr(), nullptr);
    EXPECT_EQ(receiver->RecvFromBatched(0), EINVAL);
  }
  CFastSocket::SetBatchedDatagramCalls(batchedDefault);
  CFastSocket::SetDatagramOffload(offloadDefault);
}

TEST_P(FastSocketLoopbackTest, DatagramTtlIsTemporaryAndDestinationsGuarded) {
  RefCount<CFastSocket> sender = BoundSocket(SocketType::Udp);
  RefCount<CFastSocket> receiver = BoundSocket(SocketType::Udp);
  int ttl = -1;
  ASSERT_EQ(sender->GetTtl(ttl), 0);
  const int systemTtl = ttl;

  const uint8_t bytes[] = {1, 2};
  CFragmentedBuffer buffer;
  buffer.Add(bytes, 2);
  int sent = -1;
  // A TTL of 5 is enough on loopback, where no router lowers it. The socket's own TTL must read
  // the same afterwards.
  ASSERT_EQ(sender->SendTo_TempTtl(buffer, receiver->GetSockName(), 5, sent), 0);
  EXPECT_EQ(sent, 2);
  EXPECT_EQ(ReceiveDatagram(*receiver), (std::vector<uint8_t>{1, 2}));
  ASSERT_EQ(sender->GetTtl(ttl), 0);
  EXPECT_EQ(ttl, systemTtl);

  ASSERT_EQ(sender->SetTtl(7), 0);
  ASSERT_EQ(sender->GetTtl(ttl), 0);
  EXPECT_EQ(ttl, 7);
  // The IPv6 hop limit is checked in both runs because the socket is AF_INET6 even when it sends
  // to IPv4 addresses.
  EXPECT_EQ(IntOption(*sender, IPPROTO_IPV6, IPV6_UNICAST_HOPS), 7);

  // Destinations that must be refused: port 0, the any address, the IPv4 broadcast address and the
  // unassigned address. Both send calls answer EACCES, and the count goes back to 0.
  for (const AddrPort& refused : {Address(0), FromAnyIPPort(GetParam().family, 9),
                                  FromIPPortV4("255.255.255.255", 9), AddrPort::Unassigned}) {
    EXPECT_EQ(sender->SendTo(bytes, 2, refused, sent), EACCES) << refused.ToString();
    EXPECT_EQ(sender->SendTo_TempTtl(buffer, refused, 5, sent), EACCES) << refused.ToString();
    EXPECT_EQ(sent, 0);
  }
}

TEST_P(FastSocketLoopbackTest, ReceiveInterruptedBySignalIsRepeated) {
  RefCount<CFastSocket> client, server;
  Connect(client, server);
  // The receive has to sleep in the kernel for a signal to interrupt it; a non-blocking one would
  // return EAGAIN at once.
  server->SetBlockingMode(true);
  // A handler without SA_RESTART, so the blocked receive comes back with EINTR.
  struct sigaction action {};
  action.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  const int interruptsBefore = g_intrErrorCount;
  SocketErrorCode code = -1;
  std::thread receiver([&] { code = server->Recv(100); });
  // Signal until the receive has been cut short at least once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // One signal could land before the thread has entered the receive and be lost on it, so signals
  // repeat every millisecond until the interrupt counter rises or ten seconds pass.
  while (g_intrErrorCount == interruptsBefore && std::chrono::steady_clock::now() < deadline) {
    pthread_kill(receiver.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const uint8_t byte = 'x';
  CFragmentedBuffer buffer;
  buffer.Add(&byte, 1);
  int sent = 0;
  // This byte is what finally ends the receive, which went back to waiting after each
  // interruption.
  EXPECT_EQ(client->Send(buffer, sent), 0);
  // The join must come before code is read, as the thread writes it, and before the old handler
  // returns, since the default action of SIGUSR1 ends the process.
  receiver.join();
  sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_GT(g_intrErrorCount, interruptsBefore);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(server->GetRecvBufferLength(), 1);
  EXPECT_EQ(server->GetRecvBufferPtr()[0], 'x');
}

INSTANTIATE_TEST_SUITE_P(Families, FastSocketLoopbackTest,
                         ::testing::Values(Loopback{"IPv4", AF_INET, "127.0.0.1"},
                                           Loopback{"IPv6", AF_INET6, "::1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FastSocketTest, CreatesDualStackSocketsAndRefusesUnknownTypes) {
  for (SocketType type : {SocketType::Tcp, SocketType::Udp}) {
    RefCount<CFastSocket> socket = NewSocket(type);
    EXPECT_EQ(socket->GetFamily(), AF_INET6);
    EXPECT_EQ(IntOption(*socket, IPPROTO_IPV6, IPV6_V6ONLY), 0);
    EXPECT_FALSE(socket->IsClosed());
    EXPECT_EQ(socket->GetBindAddress(), AddrPort::Unassigned);
  }
  engine::LogCapture log;
  const int before = g_TotalSocketCount;
  // A type outside the two known ones yields no socket and an empty error text; the reason goes to
  // the log, and the socket count stays as it was.
  SocketCreateResult bad = CFastSocket::Create(static_cast<SocketType>(5));
  EXPECT_FALSE(bad.socket);
  EXPECT_TRUE(bad.errorText.empty());
  EXPECT_EQ(g_TotalSocketCount, before);
  EXPECT_EQ(
      log.textsWithTag(kNetLogTag),
      std::vector<std::string>{"CreateDualStackSocketOrIPv4Socket failed. Invalid Parameter!"});
}

TEST(FastSocketTest, DescriptorZeroIsAValidSocket) {
  // -1 when the test runs without standard input: descriptor 0 is free already.
  const int savedStdin = dup(0);
  // The kernel hands out the lowest free descriptor, so with 0 closed the next socket gets it. A
  // check such as handle > 0 would wrongly treat that socket as closed.
  if (savedStdin >= 0) close(0);
  {
    SocketCreateResult created = CFastSocket::Create(SocketType::Udp);
    ASSERT_TRUE(created.socket);
    EXPECT_EQ(created.socket->GetSocketHandle(), 0);
    EXPECT_EQ(created.socket->Bind(), 0);
  }
  // Leaving the block released the socket, so descriptor 0 must be closed again before standard
  // input is put back on it.
  EXPECT_EQ(fcntl(0, F_GETFD), -1);
  if (savedStdin >= 0) {
    dup2(savedStdin, 0);
    close(savedStdin);
  }
}

TEST(FastSocketTest, IPv4OnlySocketBindsTheIPv4AnyAddressAndAccepts) {
  // Wraps a plain AF_INET descriptor, which Create did not give in the tests above, to cover the
  // IPv4-only paths.
  SocketCreateResult wrapped =
      CFastSocket::CreateFromIPv6Socket(AF_INET, socket(AF_INET, SOCK_STREAM, 0));
  ASSERT_TRUE(wrapped.socket);
  RefCount<CFastSocket> listener = wrapped.socket;
  EXPECT_EQ(listener->GetFamily(), AF_INET);
  ASSERT_EQ(listener->Bind(), 0);
  const AddrPort local = listener->GetSockName();
  EXPECT_EQ(local.address, FromAnyIPPort(AF_INET, 0).address);
  EXPECT_NE(local.port, 0);
  listener->Listen();
  // A bind address of the wrong family throws, while a send to one, at the end of this test,
  // returns EAFNOSUPPORT.
  EXPECT_THROW(listener->Bind(FromIPPortV6("::1", 0)), Exception);

  RefCount<CFastSocket> client = NewSocket(SocketType::Tcp);
  // The client is still in blocking mode, so Connect returns 0 only when the connection stands,
  // and the listener's Accept finds it queued.
  ASSERT_EQ(client->Connect(FromIPPortV4("127.0.0.1", local.port)), 0);
  SocketErrorCode code = 0;
  SocketCreateResult accepted = listener->Accept(code);
  ASSERT_TRUE(accepted.socket) << accepted.errorText;
  EXPECT_EQ(accepted.socket->GetFamily(), AF_INET);
  EXPECT_EQ(accepted.socket->GetPeerName(), client->GetSockName());

  RefCount<CFastSocket> udp =
      CFastSocket::CreateFromIPv6Socket(AF_INET, socket(AF_INET, SOCK_DGRAM, 0)).socket;
  ASSERT_TRUE(udp);
  const uint8_t byte = 1;
  int sent = -1;
  EXPECT_EQ(udp->SendTo(&byte, 1, FromIPPortV6("::1", 9), sent), EAFNOSUPPORT);
}

TEST(FastSocketTest, OptionsReadBack) {
  RefCount<CFastSocket> socket = NewSocket(SocketType::Tcp);
  int bytes = 0;
  ASSERT_EQ(socket->SetSendBufferSize(65536), 0);
  ASSERT_EQ(socket->GetSendBufferSize(bytes), 0);
  // At least, not exactly: Linux doubles the requested size for its own bookkeeping and reports
  // the doubled value.
  EXPECT_GE(bytes, 65536);
  ASSERT_EQ(socket->SetRecvBufferSize(65536), 0);
  ASSERT_EQ(socket->GetRecvBufferSize(bytes), 0);
  EXPECT_GE(bytes, 65536);

  ASSERT_EQ(socket->SetSocketReuseAddress(true), 0);
  EXPECT_EQ(IntOption(*socket, SOL_SOCKET, SO_REUSEADDR), 1);
  socket->EnableNagleAlgorithm(false);
  // TCP_NODELAY is the inverse of the Nagle setting: switching the algorithm off sets the option.
  EXPECT_NE(IntOption(*socket, IPPROTO_TCP, TCP_NODELAY), 0);
  socket->EnableNagleAlgorithm(true);
  EXPECT_EQ(IntOption(*socket, IPPROTO_TCP, TCP_NODELAY), 0);

  EXPECT_TRUE(socket->GetBlockingMode());
  socket->SetBlockingMode(false);
  EXPECT_FALSE(socket->GetBlockingMode());
  EXPECT_NE(fcntl(socket->GetSocketHandle(), F_GETFL) & O_NONBLOCK, 0);
  socket->SetBlockingMode(true);
  EXPECT_TRUE(socket->GetBlockingMode());

  RefCount<CFastSocket> fresh = NewSocket(SocketType::Tcp);
  SetTcpDefaultBehavior_Client(fresh);
  ASSERT_EQ(fresh->GetSendBufferSize(bytes), 0);
  EXPECT_GE(bytes, CNetConfig::TcpSendBufferLength);
  ASSERT_EQ(fresh->GetRecvBufferSize(bytes), 0);
  EXPECT_GE(bytes, CNetConfig::TcpRecvBufferLength);
  EXPECT_EQ(IntOption(*fresh, SOL_SOCKET, SO_KEEPALIVE), 0);

  RefCount<CFastSocket> udp = NewSocket(SocketType::Udp);
  EXPECT_EQ(udp->EnableBroadcastOption(true), 0);
  EXPECT_EQ(IntOption(*udp, SOL_SOCKET, SO_BROADCAST), 1);
}

TEST(FastSocketTest, ClosesOnceAndReportsLingeringClose) {
  const int before = g_TotalSocketCount;
  RefCount<CFastSocket> socket = NewSocket(SocketType::Tcp);
  EXPECT_EQ(g_TotalSocketCount, before + 1);
  // Linger on with 5 seconds, set past the class by a system call, so the close has to discover it
  // by itself.
  const linger option{1, 5};
  ASSERT_EQ(setsockopt(socket->GetSocketHandle(), SOL_SOCKET, SO_LINGER, &option, sizeof option),
            0);
  const int handle = socket->GetSocketHandle();

  engine::LogCapture log;
  socket->CloseSocketOnly();
  EXPECT_TRUE(socket->IsClosed());
  EXPECT_EQ(fcntl(handle, F_GETFD), -1);
  // The second close must do nothing: the log is expected to hold exactly one line for both calls.
  socket->CloseSocketOnly();
  EXPECT_EQ(
      log.textsWithTag(kNetLogTag),
      std::vector<std::string>{
          "FATAL: Socket which has behavior of some waits in closesocket() has been detected!"});
  // The total is compared after the last reference here is dropped, when the object itself is
  // gone.
  socket.reset();
  EXPECT_EQ(g_TotalSocketCount, before);
}

TEST(FastSocketTest, VerboseDiagnosticsSkipWouldBlockCodes) {
  RefCount<CFastSocket> holder = NewSocket(SocketType::Udp);
  ASSERT_EQ(holder->Bind(FromIPPortV4("127.0.0.1", 0)), 0);
  RefCount<CFastSocket> socket = NewSocket(SocketType::Udp);

  engine::LogCapture log;
  // The port is already held, so this bind fails, but without the verbose flag the failure reaches
  // the caller as a code and not the log.
  EXPECT_EQ(socket->Bind(holder->GetSockName()), EADDRINUSE);
  EXPECT_TRUE(log.textsWithTag(kNetLogTag).empty());
  socket->SetVerboseFlag(true);
  EXPECT_TRUE(socket->GetVerboseFlag());
  socket->PostSocketWarning(EAGAIN, "FS.R");
  socket->PostSocketWarning(EINPROGRESS, "FS.C");
  EXPECT_EQ(socket->Bind(holder->GetSockName()), EADDRINUSE);
  // The failed bind still leaves the requested address as the bind address, so this getter does
  // not prove that a bind succeeded.
  EXPECT_EQ(socket->GetBindAddress(), holder->GetSockName());
  // One line for three reports: EAGAIN and EINPROGRESS are normal for non-blocking sockets and are
  // left out.
  EXPECT_EQ(log.textsWithTag(kNetLogTag),
            std::vector<std::string>{"Fail from BD: " + std::to_string(EADDRINUSE)});
}

TEST(FastSocketTest, ClassifiesErrorCodes) {
  struct Case {
    SocketErrorCode code;
    bool wouldBlock, tcpStop, udpStop;
  };
  // EAGAIN and EINPROGRESS count both as would-block and as TCP stop codes, so a caller that wants
  // to retry them must test for would-block first. ECONNRESET and EMSGSIZE stop TCP but not UDP,
  // where one bad datagram does not end the socket; ENOTSOCK stops both.
  const Case cases[] = {
      {0, false, false, false},         {EAGAIN, true, true, false},
      {EINPROGRESS, true, true, false}, {ECONNRESET, false, true, false},
      {ENOTSOCK, false, true, true},    {EMSGSIZE, false, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFastSocket::IsWouldBlockError(c.code), c.wouldBlock) << c.code;
    EXPECT_EQ(CFastSocket::IsTcpStopErrorCode(c.code), c.tcpStop) << c.code;
    EXPECT_EQ(CFastSocket::IsUdpStopErrorCode(c.code), c.udpStop) << c.code;
  }
}

}  // namespace
}  // namespace Net
