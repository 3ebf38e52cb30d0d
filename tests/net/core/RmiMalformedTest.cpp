/*
 * Feeds the generated sample stub calls that are cut short, malformed or followed by extra bytes,
 * and checks whether the handler runs and what the host is told. A call is either written by the
 * real proxy and fetched with Wire, or built by hand with Call. Deliver then wraps the bytes as a
 * received message for the stub, and ExpectRefused compares the handler count and the error list
 * before and after. The fixture's proxy, stub and host are shared by the steps of a test, so the
 * checks work with differences rather than totals where calls repeat.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MessageTestUtil.h"
#include "net/core/RmiSample.h"
#include "support/RmiLoopbackHost.h"

// Received calls whose arguments are cut short, malformed or followed by more bytes.
namespace {

using Bytes = std::vector<uint8_t>;
using H = Net::HostID;
using C = Net::RmiContext;
using test_support::RmiLoopbackHost;

// Its handlers end in Ran, so the counter tells a dispatched call from a refused one. They return
// true because false would mean that the handler is not implemented.
class CountingStub : public RmiSample::Stub {
 public:
  bool Empty(H, C&) override { return Ran(); }
  bool Scalars(H, C&, const bool&, const signed char&, const unsigned char&, const short&,
               const unsigned short&, const int&, const unsigned int&, const long long&,
               const unsigned long long&, const float&, const double&, const H&,
               const Net::ErrorType&, const Net::LogCategory&) override {
    return Ran();
  }
  bool Texts(H, C&, const std::string&, const std::wstring&, const Net::ByteArray&) override {
    return Ran();
  }
  bool Addresses(H, C&, const Net::Guid&, const Net::AddrPort&,
                 const Net::NamedAddrPort&) override {
    return Ran();
  }
  bool OneRecord(H, C&, const _sSampleRecord&) override { return Ran(); }
  bool Maps(H, C&, const Net::CFastMap<unsigned short, unsigned long long>& a,
            const Net::CFastMap<unsigned long long, _sSampleRecord>&,
            const Net::CFastMap<Net::Guid, unsigned int>&) override {
    // Kept so that a test can see which value survived for a repeated key.
    counters = a;
    return Ran();
  }
  bool Arrays(H, C&, const std::vector<H>&, const std::vector<_sSampleRecord>&) override {
    return Ran();
  }

  bool Ran() {
    ++runs;
    return true;
  }
  int runs = 0;
  Net::CFastMap<unsigned short, unsigned long long> counters;
};

class RmiMalformed : public testing::Test {
 protected:
  RmiMalformed() {
    host.AttachProxy(&proxy);
    host.AttachStub(&stub);
  }

  // The id and arguments that the proxy writes for the call.
  Bytes Wire(const std::function<bool()>& send) {
    EXPECT_TRUE(send());
    return host.SentCall();
  }

  // Hands the bytes to the stub as a call from HostID 5; true when it took them.
  bool Deliver(const Bytes& wire) {
    received.message = message_test::MessageOf(wire);
    received.remoteHostId = 5;
    // True means only that the call belonged to this stub. It is also returned for refused
    // arguments, so look at stub.runs to learn whether the handler ran.
    return stub.ProcessReceivedMessage(received, nullptr);
  }

  // The call was taken, its handler did not run and the host heard of an invalid packet.
  void ExpectRefused(const Bytes& wire) {
    // Taken first because the callers use this check in loops on the same stub and host.
    const int runs = stub.runs;
    const size_t errors = host.errors.size();
    EXPECT_TRUE(Deliver(wire));
    EXPECT_EQ(stub.runs, runs);
    // An assertion that stops here, since back() on an empty list would be undefined.
    ASSERT_EQ(host.errors.size(), errors + 1);
    const Net::ErrorInfo& error = *host.errors.back();
    EXPECT_EQ(error.errorType, Net::ErrorType::InvalidPacketFormat);
    EXPECT_EQ(error.remote, 5u);
    // The report must carry the whole call, id included, not just the part that failed to read.
    EXPECT_EQ(Bytes(error.lastReceivedMessage.GetData(),
                    error.lastReceivedMessage.GetData() + error.lastReceivedMessage.GetCount()),
              wire);
    // The rest of a refused call is skipped, so that the caller does not take the leftover bytes
    // for another call.
    EXPECT_EQ(received.message.GetReadOffset(), received.message.GetLength());
  }

  RmiSample::Proxy proxy;
  CountingStub stub;
  // Members are destroyed in reverse order, so the host goes while the proxy and stub attached to
  // it still exist.
  RmiLoopbackHost host;
  Net::CReceivedMessage received;
  // A reference to the shared preset, not a copy.
  C& context = Net::RmiContext::ReliableSend;
};

// Every argument kind, each with content, so that every cut lands inside some value.
std::vector<std::pair<const char*, std::function<bool(RmiSample::Proxy&)>>> FullCalls() {
  Net::Guid guid;
  EXPECT_TRUE(Net::Guid::ConvertStringToUUID("00112233-4455-6677-8899-AABBCCDDEEFF", guid));
  Net::NamedAddrPort named;
  named.host = "host";
  named.port = 80;
  Net::ByteArray bytes;
  bytes.SetCount(3);
  const _sSampleRecord record{-1, 2, {3, 4}};
  // The locals are captured by value because the calls run after this function has returned. The
  // sample's Empty call is left out: without arguments there is nothing to cut.
  return {
      {"Scalars",
       [](RmiSample::Proxy& p) {
         return p.Scalars(1, Net::RmiContext::ReliableSend, true, -1, 2, -3, 4, -5, 6, -7, 8, 9.5f,
                          10.5, 11, Net::ErrorType::Unexpected, Net::LogCategory::Udp);
       }},
      {"Texts",
       [=](RmiSample::Proxy& p) {
         return p.Texts(1, Net::RmiContext::ReliableSend, "ab", L"c", bytes);
       }},
      {"Addresses",
       [=](RmiSample::Proxy& p) {
         return p.Addresses(1, Net::RmiContext::ReliableSend, guid, Net::AddrPort::Unassigned,
                            named);
       }},
      {"OneRecord",
       [=](RmiSample::Proxy& p) { return p.OneRecord(1, Net::RmiContext::ReliableSend, record); }},
      {"Maps",
       [=](RmiSample::Proxy& p) {
         return p.Maps(1, Net::RmiContext::ReliableSend, {{7, 100}, {9, 200}}, {{1, record}},
                       {{guid, 5}});
       }},
      {"Arrays",
       [=](RmiSample::Proxy& p) {
         return p.Arrays(1, Net::RmiContext::ReliableSend, {1, 2}, {record, record});
       }},
  };
}

TEST_F(RmiMalformed, CallCutShortAnywhereIsRefused) {
  for (const auto& [name, send] : FullCalls()) {
    SCOPED_TRACE(name);
    // The init capture gives the lambda an ordinary name for send; C++17 does not let a lambda
    // capture a structured binding itself.
    const Bytes full = Wire([&, &send = send] { return send(proxy); });
    // Starts at 2, the size of the id. With fewer bytes the stub would not recognise the call and
    // would return false instead of refusing it. Length 2 is the id with no arguments at all.
    for (size_t length = 2; length < full.size(); ++length) {
      SCOPED_TRACE(testing::Message() << "cut to " << length << " of " << full.size());
      ExpectRefused(Bytes(full.begin(), full.begin() + length));
    }
    // The uncut call must still run, which shows that the refusals came from the cuts.
    const int runs = stub.runs;
    EXPECT_TRUE(Deliver(full));
    EXPECT_EQ(stub.runs, runs + 1);
  }
}

TEST_F(RmiMalformed, BytesAfterTheLastArgumentAreLeftToTheCaller) {
  for (const auto& [name, send] : FullCalls()) {
    SCOPED_TRACE(name);
    Bytes wire = Wire([&, &send = send] { return send(proxy); });
    // The end of the real call, where reading has to stop although two more bytes follow.
    const int end = static_cast<int>(wire.size());
    wire.insert(wire.end(), {0xAA, 0xBB});
    const int runs = stub.runs;
    EXPECT_TRUE(Deliver(wire));
    EXPECT_EQ(stub.runs, runs + 1);
    EXPECT_EQ(received.message.GetReadOffset(), end);
  }
  EXPECT_TRUE(host.errors.empty());
}

// An id and then whatever the writer puts.
Bytes Call(Net::RmiID rmiId, const std::function<void(Net::CMessage&)>& write) {
  Net::CMessage message = message_test::EmptyMessage();
  // The id comes first because the stub uses it to pick the call before it reads any argument.
  message.Write_POD(rmiId);
  write(message);
  return message_test::ContentOf(message);
}

TEST_F(RmiMalformed, MalformedArgumentsAreRefused) {
  using Net::CMessage;
  const Net::RmiID texts = RmiSample::Rmi_Texts;
  const Net::RmiID maps = RmiSample::Rmi_Maps;
  const Net::RmiID arrays = RmiSample::Rmi_Arrays;
  // Two zero lengths fill the string and the wide string, so that reading gets as far as the byte
  // array.
  const auto emptyTexts = [](CMessage& m) { m.WriteScalar(0), m.WriteScalar(0); };
  // Text lengths count bytes, two per UTF-16 unit, so 3 is odd, while 1048578 is even and fails
  // for another reason. 4294967297 is 2^32 + 1: cut to 32 bits it would be 1, and the one element
  // and empty second array that follow would then read as a valid call. In the last case two
  // elements need 8 bytes and only 6 are there.
  const struct {
    const char* name;
    Bytes wire;
  } cases[] = {
      {"negative text length", Call(texts, [](CMessage& m) { m.WriteScalar(-1); })},
      {"text over its limit",
       Call(texts, [](CMessage& m) { m.WriteScalar(1048578), m.Write_NoTestSplitter("ab", 2); })},
      {"odd text length",
       Call(texts, [](CMessage& m) { m.WriteScalar(3), m << 'a' << 'b' << 'c'; })},
      {"negative byte count", Call(texts, [&](CMessage& m) { emptyTexts(m), m.WriteScalar(-1); })},
      {"byte count past the end",
       Call(texts, [&](CMessage& m) { emptyTexts(m), m.WriteScalar(2), m << uint8_t{1}; })},
      {"negative map count", Call(maps, [](CMessage& m) { m.WriteScalar(-1); })},
      {"map count past the end",
       Call(maps, [](CMessage& m) { m.WriteScalar(5), m << uint8_t{1} << uint8_t{2}; })},
      {"map entry without its value",
       Call(maps, [](CMessage& m) { m.WriteScalar(1), m << uint16_t{7}; })},
      {"negative array count", Call(arrays, [](CMessage& m) { m.WriteScalar(-1); })},
      {"array count past the end",
       Call(arrays, [](CMessage& m) { m.WriteScalar(9), m << uint32_t{1}; })},
      {"array count beyond 32 bits",
       Call(arrays,
            [](CMessage& m) { m.WriteScalar(4294967297), m << uint32_t{1}, m.WriteScalar(0); })},
      {"array short of an element",
       Call(arrays, [](CMessage& m) { m.WriteScalar(2), m << uint32_t{1} << uint16_t{0}; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.wire);
  }
}

TEST_F(RmiMalformed, RepeatedMapKeyKeepsItsFirstValue) {
  const Bytes wire = Call(RmiSample::Rmi_Maps, [](Net::CMessage& m) {
    // Two entries, both with key 7. The second value is read but dropped, and the call is not
    // refused. The two zero counts at the end are the other two maps, without which the call would
    // be cut short.
    m.WriteScalar(2);
    m << uint16_t{7} << uint64_t{100} << uint16_t{7} << uint64_t{200};
    m.WriteScalar(0);
    m.WriteScalar(0);
  });
  EXPECT_TRUE(Deliver(wire));
  EXPECT_EQ(stub.runs, 1);
  EXPECT_EQ(stub.counters, (Net::CFastMap<unsigned short, unsigned long long>{{7, 100}}));
}

TEST_F(RmiMalformed, RefusalWithoutAHostStillDropsTheCall) {
  // Only the stub is detached; the proxy still needs the host to write the call. With no host to
  // report to, the stub must still take the damaged call and keep its handler from running.
  host.DetachStub(&stub);
  const Bytes wire = Wire([&] { return proxy.OneRecord(1, context, _sSampleRecord{}); });
  EXPECT_TRUE(Deliver(Bytes(wire.begin(), wire.end() - 1)));
  EXPECT_EQ(stub.runs, 0);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(RmiMalformed, OverlongTextIsRefusedBeforeSending) {
  // One character over the limit of 1048576. The exception leaves the proxy while the arguments
  // are being written, so nothing reaches the host.
  const std::string text = message_test::ThrownText(
      [&] { proxy.Texts(1, context, std::string(1048577, 'x'), L"", Net::ByteArray()); });
  EXPECT_EQ(text, "Message.WriteString failed! length=1048577,max=1048576");
  EXPECT_EQ(host.sendCount, 0);
}

}  // namespace
