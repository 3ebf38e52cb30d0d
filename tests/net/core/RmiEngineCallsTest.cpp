/*
 * Drives the three generated RMI interfaces, server to client, client to server and peer to peer,
 * through a loopback host. A proxy call leaves its bytes in RmiLoopbackHost, which turns them into
 * a received message for the stub; the stub decodes it and calls a handler, and the handler
 * encodes the arguments again through Recorder. RoundTrip compares those bytes with the sent ones
 * and finally checks that each id of the interface was seen, in order. The suite runs in both
 * packet modes, and a separate test fixes one layout byte by byte, since a round trip cannot
 * notice a change made on both sides.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "net/core/DadivA2D.h"
#include "net/core/DorozU2R.h"
#include "net/core/ZedidE2R.h"
#include "support/RmiLoopbackHost.h"

// Every engine-internal call sent through its generated proxy, with argument values at their
// limits, and read back by the generated stub of the receiving side.
namespace {

using Bytes = std::vector<uint8_t>;
using H = Net::HostID;
using C = Net::RmiContext;
using BA = Net::ByteArray;
using AP = Net::AddrPort;
using NAP = Net::NamedAddrPort;
using Net::Guid;
using test_support::RmiLoopbackHost;

// Writes back what a handler received, so that it can be compared with what the proxy sent:
// equal bytes mean every argument arrived as sent, in its place.
class Recorder {
 public:
  // One handled call, kept as bytes so that calls with quite different parameter lists fit in one
  // vector.
  struct Call {
    Net::RmiID rmiId;
    H remote;
    Bytes wire;  // id and arguments
  };

  // Encodes the id and then the arguments in the order given, so a handler must pass its
  // parameters exactly as declared. The overrides return this result as their own.
  template <class... Args>
  bool Record(Net::RmiID rmiId, H remote, const Args&... args) {
    Net::CMessage message;
    message.UseInternalBuffer();
    // The mode has to be set before anything is written, because it changes how counts are
    // encoded: an empty string takes one byte normally and eight in simple mode.
    message.SetSimplePacketMode(simplePacketMode);
    message.Write_POD(rmiId);
    Net::RmiWriteArguments(message, args...);
    // The bytes are copied out because the message ends with this function.
    calls.push_back(
        {rmiId, remote, Bytes(message.GetData(), message.GetData() + message.GetLength())});
    return true;
  }

  // Must match the mode of the sending host, or equal arguments would give different bytes;
  // RoundTrip sets both.
  bool simplePacketMode = false;
  // Grows in order of arrival. RoundTrip uses the last entry for the call just made and the whole
  // list for the check of the ids.
  std::vector<Call> calls;
};

// The client's side of the server's calls.
class ServerCallsStub : public Net::ZedidE2R::Stub, public Recorder {
 public:
  // Several neighbouring parameters share a type, so the compiler would not catch two of them
  // being swapped. The comparison of bytes does, provided that the test sends different values for
  // them.
  bool P2PGroup_MemberJoin(H r, C&, const H& a, const H& b, const BA& c, const int& d, const BA& e,
                           const BA& f, const int& g, const Guid& h, const bool& i, const bool& j,
                           const int& k, const int& l) override {
    return Record(Net::ZedidE2R::Rmi_P2PGroup_MemberJoin, r, a, b, c, d, e, f, g, h, i, j, k, l);
  }
  // From here on the overrides follow one pattern: the id constant must be the one that belongs to
  // the method, since the id is part of the compared bytes and of the final id list.
  bool RequestP2PHolepunch(H r, C&, const H& a, const AP& b, const AP& c) override {
    return Record(Net::ZedidE2R::Rmi_RequestP2PHolepunch, r, a, b, c);
  }
  bool P2P_NotifyDirectP2PDisconnected2(H r, C&, const H& a, const Net::ErrorType& b) override {
    return Record(Net::ZedidE2R::Rmi_P2P_NotifyDirectP2PDisconnected2, r, a, b);
  }
  bool P2P_NotifyP2PMemberOffline(H r, C&, const H& a) override {
    return Record(Net::ZedidE2R::Rmi_P2P_NotifyP2PMemberOffline, r, a);
  }
  bool P2P_NotifyP2PMemberOnline(H r, C&, const H& a) override {
    return Record(Net::ZedidE2R::Rmi_P2P_NotifyP2PMemberOnline, r, a);
  }
  bool P2PGroup_MemberLeave(H r, C&, const H& a, const H& b) override {
    return Record(Net::ZedidE2R::Rmi_P2PGroup_MemberLeave, r, a, b);
  }
  bool NotifyDirectP2PEstablish(H r, C&, const H& a, const H& b, const AP& c, const AP& d,
                                const AP& e, const AP& f, const int& g, const int& h) override {
    return Record(Net::ZedidE2R::Rmi_NotifyDirectP2PEstablish, r, a, b, c, d, e, f, g, h);
  }
  bool ReliablePong(H r, C&, const int& a, const int& b) override {
    return Record(Net::ZedidE2R::Rmi_ReliablePong, r, a, b);
  }
  // Without arguments only the id is recorded, so the comparison still proves that the right
  // handler was reached.
  bool EnableLog(H r, C&) override { return Record(Net::ZedidE2R::Rmi_EnableLog, r); }
  bool DisableLog(H r, C&) override { return Record(Net::ZedidE2R::Rmi_DisableLog, r); }
  bool NotifyUdpToTcpFallbackByServer(H r, C&) override {
    return Record(Net::ZedidE2R::Rmi_NotifyUdpToTcpFallbackByServer, r);
  }
  bool NotifySpeedHackDetectorEnabled(H r, C&, const bool& a) override {
    return Record(Net::ZedidE2R::Rmi_NotifySpeedHackDetectorEnabled, r, a);
  }
  bool ShutdownTcpAck(H r, C&) override { return Record(Net::ZedidE2R::Rmi_ShutdownTcpAck, r); }
  bool RequestAutoPrune(H r, C&) override { return Record(Net::ZedidE2R::Rmi_RequestAutoPrune, r); }
  bool NewDirectP2PConnection(H r, C&, const H& a) override {
    return Record(Net::ZedidE2R::Rmi_NewDirectP2PConnection, r, a);
  }
  bool RequestMeasureSendSpeed(H r, C&, const bool& a) override {
    return Record(Net::ZedidE2R::Rmi_RequestMeasureSendSpeed, r, a);
  }
  bool S2C_RequestCreateUdpSocket(H r, C&, const NAP& a) override {
    return Record(Net::ZedidE2R::Rmi_S2C_RequestCreateUdpSocket, r, a);
  }
  bool S2C_CreateUdpSocketAck(H r, C&, const bool& a, const NAP& b) override {
    return Record(Net::ZedidE2R::Rmi_S2C_CreateUdpSocketAck, r, a, b);
  }
  bool NotifyChangedTimeoutTime(H r, C&, const int& a) override {
    return Record(Net::ZedidE2R::Rmi_NotifyChangedTimeoutTime, r, a);
  }
};

// The server's side of the client's calls.
class ClientCallsStub : public Net::DorozU2R::Stub, public Recorder {
 public:
  bool ReliablePing(H r, C&, const double& a, const int& b, const int& c, const int& d) override {
    return Record(Net::DorozU2R::Rmi_ReliablePing, r, a, b, c, d);
  }
  bool P2P_NotifyDirectP2PDisconnected(H r, C&, const H& a, const Net::ErrorType& b) override {
    return Record(Net::DorozU2R::Rmi_P2P_NotifyDirectP2PDisconnected, r, a, b);
  }
  bool NotifyUdpToTcpFallbackByClient(H r, C&) override {
    return Record(Net::DorozU2R::Rmi_NotifyUdpToTcpFallbackByClient, r);
  }
  bool P2PGroup_MemberJoin_Ack(H r, C&, const H& a, const H& b, const int& c) override {
    return Record(Net::DorozU2R::Rmi_P2PGroup_MemberJoin_Ack, r, a, b, c);
  }
  bool NotifyP2PHolepunchSuccess(H r, C&, const H& a, const H& b, const AP& c, const AP& d,
                                 const AP& e, const AP& f, const int& g, const int& h) override {
    return Record(Net::DorozU2R::Rmi_NotifyP2PHolepunchSuccess, r, a, b, c, d, e, f, g, h);
  }
  bool ShutdownTcp(H r, C&, const BA& a) override {
    return Record(Net::DorozU2R::Rmi_ShutdownTcp, r, a);
  }
  // Mixes widths on the wire: the category takes one byte while the integers take four, so a wrong
  // width for one argument shifts everything after it.
  bool NotifyLog(H r, C&, const int& a, const Net::LogCategory& b, const H& c, const std::string& d,
                 const std::string& e, const int& f) override {
    return Record(Net::DorozU2R::Rmi_NotifyLog, r, a, b, c, d, e, f);
  }
  bool NotifyLogHolepunchFreqFail(H r, C&, const int& a, const std::string& b) override {
    return Record(Net::DorozU2R::Rmi_NotifyLogHolepunchFreqFail, r, a, b);
  }
  bool NotifyNatDeviceName(H r, C&, const std::string& a) override {
    return Record(Net::DorozU2R::Rmi_NotifyNatDeviceName, r, a);
  }
  bool NotifyJitDirectP2PTriggered(H r, C&, const H& a) override {
    return Record(Net::DorozU2R::Rmi_NotifyJitDirectP2PTriggered, r, a);
  }
  bool NotifyNatDeviceNameDetected(H r, C&, const std::string& a) override {
    return Record(Net::DorozU2R::Rmi_NotifyNatDeviceNameDetected, r, a);
  }
  bool NotifySendSpeed(H r, C&, const double& a) override {
    return Record(Net::DorozU2R::Rmi_NotifySendSpeed, r, a);
  }
  bool ReportP2PPeerPing(H r, C&, const H& a, const int& b) override {
    return Record(Net::DorozU2R::Rmi_ReportP2PPeerPing, r, a, b);
  }
  bool C2S_RequestCreateUdpSocket(H r, C&) override {
    return Record(Net::DorozU2R::Rmi_C2S_RequestCreateUdpSocket, r);
  }
  bool C2S_CreateUdpSocketAck(H r, C&, const bool& a) override {
    return Record(Net::DorozU2R::Rmi_C2S_CreateUdpSocketAck, r, a);
  }
  bool ReportC2CUdpMessageCount(H r, C&, const H& a, const int& b, const int& c) override {
    return Record(Net::DorozU2R::Rmi_ReportC2CUdpMessageCount, r, a, b, c);
  }
  bool ReportC2SUdpMessageTrialCount(H r, C&, const int& a) override {
    return Record(Net::DorozU2R::Rmi_ReportC2SUdpMessageTrialCount, r, a);
  }
};

// The receiving side of the calls that peers send to each other.
class PeerCallsStub : public Net::DadivA2D::Stub, public Recorder {
 public:
  bool HolsterP2PHolepunchTrial(H r, C&) override {
    return Record(Net::DadivA2D::Rmi_HolsterP2PHolepunchTrial, r);
  }
  bool ReportUdpMessageCount(H r, C&, const int& a) override {
    return Record(Net::DadivA2D::Rmi_ReportUdpMessageCount, r, a);
  }
};

// Argument values at their limits.
struct Limits {
  // Fills the members that need calls to build them; those with an initializer are set before this
  // body runs.
  Limits() {
    big.SetCount(70000);  // a three-byte count
    // The product is cut to a byte, so i = 37 gives 259 and is stored as 3. Because 7 is odd, the
    // pattern goes through all 256 values before it repeats, and neighbouring bytes differ, so
    // lost or shifted bytes are noticed.
    for (int i = 0; i < big.GetCount(); ++i) big[i] = static_cast<uint8_t>(i * 7);
    // EXPECT is needed here: a fatal ASSERT contains a return statement with a value, which a
    // constructor does not allow.
    EXPECT_TRUE(Guid::ConvertStringToUUID("FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", onesGuid));
    const uint8_t zeros[16] = {};
    zeroAddr.SetIPv6Address(zeros, sizeof zeros);
    zeroAddr.port = 0;
    // All bits set, so the value is the same in either byte order.
    broadcastV4.SetIPv4MappedIPv6Address(0xFFFFFFFF);
    broadcastV4.port = 65535;
    // The sixteen bytes of ::1, the same address that namedV6 holds as text.
    const uint8_t loopbackV6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    v6.SetIPv6Address(loopbackV6, sizeof loopbackV6);
    v6.port = 1;
    // Only the port is changed; the host stays empty from the default constructor, which would
    // otherwise leave 65535 as the port.
    emptyName.port = 0;
    namedV6.host = "::1";
    namedV6.port = 65535;
  }

  const H maxHost = 0xFFFFFFFF;
  const int lo = INT_MIN;
  const int hi = INT_MAX;
  // lowest() is the most negative finite value, whereas min() would be the smallest positive
  // normal one.
  const double lowest = std::numeric_limits<double>::lowest();
  const double tiny = std::numeric_limits<double>::denorm_min();
  // NaN never compares equal to itself, so it can only be checked because the round trip compares
  // bytes and not values.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const BA empty;
  BA big;
  const Guid nilGuid;
  Guid onesGuid;
  const AP unassigned = AP::Unassigned;
  AP zeroAddr, broadcastV4, v6;
  NAP emptyName, namedV6;
  // The longest text a reader accepts: 1048576 bytes of UTF-16.
  const std::string longest = std::string(524288, 'x');
  // Holds UTF-8 sequences of one to four bytes. The longest one needs a surrogate pair in UTF-16,
  // so each length of sequence is converted in both directions.
  const std::string unicode = "\xED\x95\x9C\xEA\xB8\x80 \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
};

// One proxy call, stored so that RoundTrip can run it at the right moment. The lambdas capture the
// test's locals by reference, which is fine because RoundTrip calls them before it returns.
struct Send {
  const char* name;
  std::function<bool()> call;
};

// The test parameter is the simple packet mode. GoogleTest builds a new fixture for each test and
// mode, so the limits and the context start fresh every time.
class RmiEngineCalls : public testing::TestWithParam<bool> {
 protected:
  // Sends each call, hands it to the stub as from `from` and compares what the handler got.
  template <class Stub>
  void RoundTrip(Stub& stub, RmiLoopbackHost& sender, H from, const std::vector<Send>& sends) {
    // Both sides switch mode before the first send, as the encoding of sender and recorder has to
    // agree.
    sender.simplePacketMode = GetParam();
    stub.simplePacketMode = GetParam();
    for (const Send& send : sends) {
      SCOPED_TRACE(send.name);
      // Fatal, because the checks below would otherwise look at what the previous call left
      // behind.
      ASSERT_TRUE(send.call());
      // The flag comes from the fixture's context, so this shows that the context reached the host
      // through the proxy.
      EXPECT_TRUE(sender.lastSendOpt.engineInternal);
      Net::CReceivedMessage received;
      // Builds the message as the other side would get it, with from as its sender; the handler
      // must then see that id as its remote.
      sender.Receive(received, from);
      ASSERT_TRUE(stub.ProcessReceivedMessage(received, nullptr));
      // The stub must consume the message to its last byte. A remainder would mean that the proxy
      // wrote an argument the stub did not read.
      EXPECT_EQ(received.message.GetReadOffset(), received.message.GetLength());
      // Calling back() on an empty vector is undefined, so this check has to stop the test.
      ASSERT_FALSE(stub.calls.empty());
      EXPECT_EQ(stub.calls.back().remote, from);
      // Equal bytes cover the id, the number of arguments, their order and their values in one
      // comparison.
      EXPECT_EQ(stub.calls.back().wire, sender.SentCall());
    }
    // Every call of the interface, in id order.
    std::vector<Net::RmiID> ids;
    // A call that is left out, listed twice or out of place makes the two lists differ. Whoever
    // adds a call to an interface must therefore add it to the list of sends at the same position.
    for (const Recorder::Call& call : stub.calls) ids.push_back(call.rmiId);
    EXPECT_EQ(ids, std::vector<Net::RmiID>(stub.GetRmiIDList(),
                                           stub.GetRmiIDList() + stub.GetRmiIDListCount()));
  }

  Limits v;
  // A copy of the engine preset, which has engineInternal set as RoundTrip expects.
  C context = Net::g_ReliableSendForPN;
};

// The proxy is named after the side that calls and the stub after the side that handles; one host
// carries both.
TEST_P(RmiEngineCalls, ServerToClient) {
  ServerCallsStub client;
  Net::ZedidE2R::Proxy server;
  RmiLoopbackHost host;
  host.AttachProxy(&server);
  host.AttachStub(&client);
  // The destination of the send only. The handler sees the id passed to RoundTrip as from, here
  // the server's.
  const H to = 7;
  RoundTrip(
      client, host, Net::HostID_Server,
      {
          {"P2PGroup_MemberJoin",
           [&] {
             // Neighbours of one type get different values: the highest host id before 0, true
             // before false, lo before hi. The empty array stands right after an integer and
             // before a full one, so an empty count must not disturb what follows.
             return server.P2PGroup_MemberJoin(to, context, v.maxHost, 0, v.big, v.lo, v.empty,
                                               v.big, v.hi, v.onesGuid, true, false, v.lo, v.hi);
           }},
          {"RequestP2PHolepunch",
           [&] {
             return server.RequestP2PHolepunch(to, context, v.maxHost, v.unassigned, v.zeroAddr);
           }},
          {"P2P_NotifyDirectP2PDisconnected2",
           [&] {
             // The value is cast from a bare number to show that the enum travels at full width
             // and is not limited to small values.
             return server.P2P_NotifyDirectP2PDisconnected2(to, context, v.maxHost,
                                                            static_cast<Net::ErrorType>(INT_MIN));
           }},
          {"P2P_NotifyP2PMemberOffline",
           [&] { return server.P2P_NotifyP2PMemberOffline(to, context, v.maxHost); }},
          {"P2P_NotifyP2PMemberOnline",
           [&] { return server.P2P_NotifyP2PMemberOnline(to, context, 0); }},
          {"P2PGroup_MemberLeave",
           [&] { return server.P2PGroup_MemberLeave(to, context, 0, v.maxHost); }},
          {"NotifyDirectP2PEstablish",
           [&] {
             // The addresses cover IPv4-mapped and IPv6 forms as well as the ports 0, 1 and 65535.
             return server.NotifyDirectP2PEstablish(to, context, 0, v.maxHost, v.unassigned,
                                                    v.zeroAddr, v.broadcastV4, v.v6, v.lo, v.hi);
           }},
          {"ReliablePong", [&] { return server.ReliablePong(to, context, v.hi, v.lo); }},
          {"EnableLog", [&] { return server.EnableLog(to, context); }},
          {"DisableLog", [&] { return server.DisableLog(to, context); }},
          {"NotifyUdpToTcpFallbackByServer",
           [&] { return server.NotifyUdpToTcpFallbackByServer(to, context); }},
          {"NotifySpeedHackDetectorEnabled",
           [&] { return server.NotifySpeedHackDetectorEnabled(to, context, true); }},
          {"ShutdownTcpAck", [&] { return server.ShutdownTcpAck(to, context); }},
          {"RequestAutoPrune", [&] { return server.RequestAutoPrune(to, context); }},
          {"NewDirectP2PConnection",
           [&] { return server.NewDirectP2PConnection(to, context, v.maxHost); }},
          {"RequestMeasureSendSpeed",
           [&] { return server.RequestMeasureSendSpeed(to, context, false); }},
          {"S2C_RequestCreateUdpSocket",
           [&] { return server.S2C_RequestCreateUdpSocket(to, context, v.namedV6); }},
          {"S2C_CreateUdpSocketAck",
           [&] { return server.S2C_CreateUdpSocketAck(to, context, true, v.emptyName); }},
          {"NotifyChangedTimeoutTime",
           [&] { return server.NotifyChangedTimeoutTime(to, context, v.lo); }},
      });
}

// The same path with the roles turned round: the client owns the proxy, and the handlers see host
// 7 as the sender.
TEST_P(RmiEngineCalls, ClientToServer) {
  ClientCallsStub server;
  Net::DorozU2R::Proxy client;
  RmiLoopbackHost host;
  host.AttachProxy(&client);
  host.AttachStub(&server);
  const H to = Net::HostID_Server;
  RoundTrip(
      server, host, 7,
      {
          {"ReliablePing",
           [&] { return client.ReliablePing(to, context, v.lowest, v.lo, v.hi, 0); }},
          {"P2P_NotifyDirectP2PDisconnected",
           [&] {
             return client.P2P_NotifyDirectP2PDisconnected(
                 to, context, v.maxHost, Net::ErrorType::ConnectionRecoveryFailed);
           }},
          {"NotifyUdpToTcpFallbackByClient",
           [&] { return client.NotifyUdpToTcpFallbackByClient(to, context); }},
          {"P2PGroup_MemberJoin_Ack",
           [&] { return client.P2PGroup_MemberJoin_Ack(to, context, v.maxHost, 0, v.hi); }},
          {"NotifyP2PHolepunchSuccess",
           [&] {
             // The two integers are sent as hi, lo, the reverse of the server's matching call.
             return client.NotifyP2PHolepunchSuccess(to, context, 0, v.maxHost, v.unassigned,
                                                     v.zeroAddr, v.broadcastV4, v.v6, v.hi, v.lo);
           }},
          {"ShutdownTcp", [&] { return client.ShutdownTcp(to, context, v.big); }},
          {"NotifyLog",
           [&] {
             // 255 is the largest value that fits the single byte of the category. The first text
             // is exactly as long as a reader accepts, so one more character would make the stub
             // fail to read it.
             return client.NotifyLog(to, context, v.lo, static_cast<Net::LogCategory>(255),
                                     v.maxHost, v.longest, v.unicode, v.hi);
           }},
          {"NotifyLogHolepunchFreqFail",
           [&] { return client.NotifyLogHolepunchFreqFail(to, context, 3, ""); }},
          {"NotifyNatDeviceName",
           [&] { return client.NotifyNatDeviceName(to, context, v.unicode); }},
          {"NotifyJitDirectP2PTriggered",
           [&] { return client.NotifyJitDirectP2PTriggered(to, context, v.maxHost); }},
          {"NotifyNatDeviceNameDetected",
           [&] { return client.NotifyNatDeviceNameDetected(to, context, ""); }},
          {"NotifySendSpeed", [&] { return client.NotifySendSpeed(to, context, v.nan); }},
          {"ReportP2PPeerPing", [&] { return client.ReportP2PPeerPing(to, context, 0, v.hi); }},
          {"C2S_RequestCreateUdpSocket",
           [&] { return client.C2S_RequestCreateUdpSocket(to, context); }},
          {"C2S_CreateUdpSocketAck",
           [&] { return client.C2S_CreateUdpSocketAck(to, context, false); }},
          {"ReportC2CUdpMessageCount",
           [&] { return client.ReportC2CUdpMessageCount(to, context, v.maxHost, v.lo, v.hi); }},
          {"ReportC2SUdpMessageTrialCount",
           [&] { return client.ReportC2SUdpMessageTrialCount(to, context, v.hi); }},
      });
}

// Both directions of addressing use host 9, since peers have no fixed id like the server's.
TEST_P(RmiEngineCalls, PeerToPeer) {
  PeerCallsStub peer;
  Net::DadivA2D::Proxy self;
  RmiLoopbackHost host;
  host.AttachProxy(&self);
  host.AttachStub(&peer);
  RoundTrip(
      peer, host, 9,
      {
          {"HolsterP2PHolepunchTrial", [&] { return self.HolsterP2PHolepunchTrial(9, context); }},
          {"ReportUdpMessageCount", [&] { return self.ReportUdpMessageCount(9, context, v.lo); }},
      });
}

// Bool() supplies false and true, so each of the three tests runs once per packet mode.
INSTANTIATE_TEST_SUITE_P(PacketModes, RmiEngineCalls, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           // These names become part of the test names, where GoogleTest allows
                           // only letters, digits and underscores.
                           return info.param ? "SimplePacket" : "Normal";
                         });

// Fixes the actual bytes in normal mode. No stub is attached, because only what the proxy sends
// matters.
TEST(RmiEngineCallWire, NotifyLogLayout) {
  Net::DorozU2R::Proxy client;
  RmiLoopbackHost host;
  host.AttachProxy(&client);
  ASSERT_TRUE(
      client.NotifyLog(1, Net::g_ReliableSendForPN, 2, Net::LogCategory::P2P, 5, "a", "", 0));
  // sent holds one byte in front of the id, which Recorder does not write. The id 64007 is 0xFA07
  // and goes out low byte first, as 07 FA. "a" is one UTF-16 unit, hence the count 2, and the
  // empty text is just its count.
  EXPECT_EQ(host.sent, (Bytes{0x01, 0x07, 0xFA,           // RMI 64007
                              0x02, 0x00, 0x00, 0x00,     // level
                              0x03,                       // category: one byte
                              0x05, 0x00, 0x00, 0x00,     // HostID
                              0x02, 0x61, 0x00,           // "a"
                              0x00,                       // ""
                              0x00, 0x00, 0x00, 0x00}));  // line
}

}  // namespace
