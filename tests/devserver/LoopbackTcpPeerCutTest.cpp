#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "support/Loopback.h"
#include "devserver/LoopbackTcpPeer.h"
#include "net/core/CompactScalar.h"

// A cut link of the loopback TCP peer: once it is closed or reset here, nothing more goes out
// on it, so the stream ends exactly where the cut put it (half a frame at most), whatever the
// engine sends after the cut and whatever the peer's hooks reply to that.
namespace devserver {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(const Bytes& payload) {
  Bytes frame{0x13, 0x57};
  uint8_t length[Net::kCompactScalarMaxLength];
  frame.insert(frame.end(), length, length + Net::EncodeCompactScalar(payload.size(), length));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

// A blocking client socket with small buffers, so that what the peer sends waits in its queue
// until the test reads.
class SlowReader {
 public:
  explicit SlowReader(uint16_t port) : m_fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    const int small = 4096;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~SlowReader() { close(m_fd); }
  SlowReader(const SlowReader&) = delete;
  SlowReader& operator=(const SlowReader&) = delete;

  bool Send(const Bytes& bytes) {
    return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // Everything up to the end of the stream; false when it did not end within the bounded wait.
  bool ReadToEnd(Bytes& out) {
    uint8_t buffer[65536];
    for (;;) {
      if (!test_support::WaitFor(m_fd, POLLIN)) return false;
      const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
      if (n < 0) return false;
      if (n == 0) return true;
      out.insert(out.end(), buffer, buffer + n);
    }
  }

  bool connected = false;

 private:
  int m_fd;
};

TEST(LoopbackTcpPeerCutTest, NothingFollowsTheHalfFrameOfACloseThatWaitsForItsQueue) {
  LoopbackTcpPeer::Options options;
  options.echo = true;
  options.socketBufferBytes = 4096;
  int replied = 0;
  options.onFrame = [&replied](int, const Bytes& payload, std::vector<Bytes>& replies) {
    ++replied;
    replies.push_back(payload);
  };
  LoopbackTcpPeer peer(options);
  SlowReader client(peer.GetPort());
  ASSERT_TRUE(client.connected);
  ASSERT_TRUE(peer.WaitAccepted(1));
  // Far more than the buffers hold: the close waits behind it while the engine still sends.
  const Bytes queued = Frame(Bytes(1 << 20, 0x5A));
  peer.SendRaw(1, queued);
  const Bytes half{0x14, 0x57, 0x01};
  peer.Close(1, half);
  ASSERT_TRUE(client.Send(Frame({1, 2, 3})));
  ASSERT_TRUE(peer.WaitFrames(1, 1));  // received, echoed and replied to, all after the cut
  peer.SendRaw(1, Frame({4, 5, 6}));
  EXPECT_EQ(replied, 1);

  Bytes expected = queued;
  expected.insert(expected.end(), half.begin(), half.end());
  Bytes stream;
  ASSERT_TRUE(client.ReadToEnd(stream));
  EXPECT_EQ(stream.size(), expected.size());
  EXPECT_TRUE(stream == expected);
}

}  // namespace
}  // namespace devserver
