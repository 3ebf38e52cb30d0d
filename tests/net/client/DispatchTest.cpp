#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClientFixture.h"
#include "net/Message.h"
#include "net/core/Zlib.h"

namespace Net {
namespace {

using Bytes = std::vector<uint8_t>;

// Messages handed to the dispatcher as from a sender, on a client joined as HostID 5.
class DispatchTest : public ClientTest {
 protected:
  void SetUp() override {
    Prepare();
    client.EnterJoinedHosts(kLocal);
    client.SetWorkerState(CNetClientWorker::Connected);
    client.GetEventFunctions().OnReceiveUserMessage = [this](HostID from, const RmiContext&,
                                                             uint8_t* data, int length) {
      sink.calls.push_back("user " + std::to_string(from) + " " + std::to_string(length) + " " +
                           std::to_string(length > 0 ? data[0] : 0));
    };
  }

  struct Outcome {
    bool handled;
    int readOffset;
  };
  Outcome Dispatch(const Bytes& bytes, HostID from, bool relayed = false) {
    CReceivedMessage received;
    received.message.UseInternalBuffer();
    received.message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
    received.remoteHostId = from;
    received.relayed = relayed;
    FavoriteLV lv;
    const bool handled = client.ProcessMessage_VuzevOvuLayer(nullptr, received, lv);
    return {handled, received.message.GetReadOffset()};
  }

  static constexpr HostID kLocal = 5;
};

// The message wrapped in that many layers of compression (47).
Bytes Compressed(Bytes inner, int times) {
  for (int i = 0; i < times; ++i) {
    unsigned long zippedLength = static_cast<unsigned long>(inner.size() * 2 + 64);
    Bytes zipped(zippedLength);
    ZlibCompress(zipped.data(), &zippedLength, inner.data(), inner.size());
    CMessage m;
    m.UseInternalBuffer();
    m.Write_POD(uint8_t{47});
    m.WriteScalar(static_cast<int64_t>(zippedLength));
    m.WriteScalar(static_cast<int64_t>(inner.size()));
    m.Write_NoTestSplitter(zipped.data(), static_cast<int>(zippedLength));
    inner.assign(m.GetData(), m.GetData() + m.GetLength());
  }
  return inner;
}

Bytes Pong() {
  CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(uint8_t{35});
  m.Write_POD(int64_t{1});
  m.Write_POD(int64_t{1000});
  m.WriteScalar(int64_t{0});
  m.Write_POD(int32_t{0});
  return Bytes(m.GetData(), m.GetData() + m.GetLength());
}

Bytes Multicast1(const std::vector<HostID>& hosts, const Bytes& payload) {
  CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(uint8_t{41});
  m.Write_POD(int8_t{3});
  m.WriteScalar(int64_t{0});
  m.WriteScalar(static_cast<int64_t>(hosts.size()));
  for (const HostID h : hosts) m.Write_POD(static_cast<int32_t>(h));
  m.WriteScalar(static_cast<int64_t>(payload.size()));
  m.Write_NoTestSplitter(payload.data(), static_cast<int>(payload.size()));
  return Bytes(m.GetData(), m.GetData() + m.GetLength());
}

Bytes Relay2(int64_t length) {
  CMessage m;
  m.UseInternalBuffer();
  m.Write_POD(uint8_t{31});
  m.Write_POD(int32_t{7});
  m.WriteScalar(length);
  Bytes payload(static_cast<size_t>(std::max<int64_t>(length, 0)), 2);
  m.Write_NoTestSplitter(payload.data(), static_cast<int>(payload.size()));
  return Bytes(m.GetData(), m.GetData() + m.GetLength());
}

TEST_F(DispatchTest, TableBySenderClass) {
  Bytes padded = Pong();
  padded.push_back(0);
  const struct {
    Bytes message;
    HostID from;
    bool handled;
    std::vector<std::string> calls;  // after a FrameMove
  } cases[] = {
      // Unknown types, byte values above 127 among them, keep their read position.
      {{99}, HostID_Server, false, {}},
      {{200, 1}, HostID_Server, false, {}},
      {{0}, HostID_Server, false, {}},
      // The types that carry nothing, and those of later paths, are read to their end.
      {{36, 1, 2}, HostID_Server, true, {}},
      {{54}, 9, true, {}},
      {{17, 1, 2, 3}, HostID_Server, true, {}},
      {{39, 1}, 9, true, {}},
      // Server-only types from a peer are ignored.
      {{4}, 9, true, {}},
      {Pong(), 9, true, {}},
      {{13, 9, 0, 0, 0}, 9, true, {}},
      // From the server the pong synchronises the time; a byte after it is reported.
      {Pong(), HostID_Server, true, {"OnSynchronizeServerTime"}},
      {padded, HostID_Server, true,
       {"OnSynchronizeServerTime", "OnError 32 NC.PNL위치에서 MessageType:35"}},
      // User messages of the server and of the client itself; a peer that is not known: none.
      {{2, 42}, HostID_Server, false, {"user 1 1 42"}},
      {{2, 42}, kLocal, false, {"user 5 1 42"}},
      {{2, 42}, 9, false, {}},
      // The server's routed multicast delivers its payload once, forwarding to no one listed;
      // from anyone else, or relayed, it is dropped, as is a peer's forwarded copy (42).
      {Multicast1({HostID_Server, kLocal, 9}, {2, 7}), HostID_Server, true, {"user 1 1 7"}},
      {Multicast1({}, {2, 7}), 9, true, {}},
      {{42, 2, 2, 7}, 9, true, {}},
      {{42, 2, 2, 7}, HostID_Server, true, {}},
      // Relays of peers that are not known are dropped, at any length.
      {Relay2(10), HostID_Server, true, {}},
      {Relay2(65536), HostID_Server, true, {}},
      {Relay2(-1), HostID_Server, true, {}},
      // Wrappers nest only so deep.
      {Compressed({2, 8}, 3), HostID_Server, false, {"user 1 1 8"}},
      {Compressed({2, 8}, 6), HostID_Server, true, {"OnError 32 NC.Depth위치에서 MessageType:47"}},
  };
  for (const auto& c : cases) {
    sink.calls.clear();
    const Outcome outcome = Dispatch(c.message, c.from);
    EXPECT_EQ(outcome.handled, c.handled) << int(c.message[0]) << " from " << c.from;
    // Queued user work (also unwrapped) counts as not handled, its message read.
    if (!c.handled && c.calls.empty()) {
      EXPECT_EQ(outcome.readOffset, 0);
    }
    if (c.handled) {
      EXPECT_EQ(outcome.readOffset, static_cast<int>(c.message.size()));
    }
    Pump();
    EXPECT_EQ(sink.calls, c.calls) << int(c.message[0]) << " from " << c.from;
  }
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connected);
}

TEST_F(DispatchTest, KitServerCallsOnlyFromTheServerAndNotRelayed) {
  // ShutdownTcpAck (63013) as a bare call.
  const Bytes ack = {1, 0x25, 0xF6};
  EXPECT_FALSE(Dispatch(ack, HostID_Server, true).handled);
  Pump();
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Connected);
  EXPECT_TRUE(Dispatch(ack, HostID_Server).handled);
  EXPECT_EQ(client.GetWorkerStateValue(), CNetClientWorker::Disconnecting);
}

TEST_F(ClientTest, ConnectSuccessAfterARefusalDoesNotJoin) {
  Prepare();
  CMessage success;
  success.UseInternalBuffer();
  success.Write_POD(uint8_t{13});
  success.Write_POD(int32_t{7});
  success.WriteScalar(int64_t{0});
  success.WriteString("127.0.0.1");
  success.Write_POD(uint16_t{1});
  const Guid instance = Guid::RandomGuid();
  success.Write_NoTestSplitter(instance.Data(), Guid::Length);
  for (int i = 0; i < 3; ++i) success.Write_POD(int32_t{0});
  for (const Bytes& bytes : {Bytes{12, 0}, Bytes(success.GetData(), success.GetData() +
                                                                      success.GetLength())}) {
    CReceivedMessage received;
    received.message.UseInternalBuffer();
    received.message.Write_NoTestSplitter(bytes.data(), static_cast<int>(bytes.size()));
    received.remoteHostId = HostID_Server;
    FavoriteLV lv;
    EXPECT_TRUE(client.ProcessMessage_VuzevOvuLayer(nullptr, received, lv));
  }
  Pump();
  EXPECT_EQ(sink.calls, (std::vector<std::string>{"OnJoinServerComplete 9 NPDC"}));
  EXPECT_EQ(client.GetLocalHostID(), HostID_None);
}

}  // namespace
}  // namespace Net
