/*
 * Sends sample calls through a generated proxy into a loopback host and hands the recorded bytes
 * to a generated stub, checking both halves on the way. On the sending side it looks at the exact
 * bytes, the send options and the summary for the notification hook; on the receiving side at the
 * context, the order of the hooks and the calls a stub must leave alone. NotedProxy and NotedStub
 * record what reaches them, and the fixture attaches both to one host. Misuse of a half shows up
 * only in the log, so those tests start a LogCapture before the faulty step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/core/DadivA2D.h"
#include "net/core/RmiSample.h"
#include "net/runtime/Clock.h"
#include "net/runtime/DebugOutput.h"
#include "support/RmiLoopbackHost.h"
#include "system/PlatformLog.h"

namespace {

using Bytes = std::vector<uint8_t>;
using test_support::RmiLoopbackHost;

// Filtered by tag so that unrelated log lines cannot upset the exact comparisons.
std::vector<std::string> MisuseTexts(const engine::LogCapture& log) {
  return log.textsWithTag(Net::kNetLogTag);
}

// Keeps what the proxy base hands to the send notification.
class NotedProxy : public RmiSample::Proxy {
 public:
  void NotifySendByProxy(const Net::HostID* remotes, int remoteCount,
                         const Net::MessageSummary& summary, const Net::RmiContext&,
                         const Net::CMessage&) override {
    summaries.push_back(summary);
    // Holds only the receivers of the latest notification, whereas the summaries pile up.
    receivers.assign(remotes, remotes + remoteCount);
  }
  std::vector<Net::MessageSummary> summaries;
  std::vector<Net::HostID> receivers;
};

// Keeps every hook call and the context of each handled call.
class NotedStub : public RmiSample::Stub {
 public:
  bool Empty(Net::HostID remote, Net::RmiContext& context) override {
    events.push_back("handler");
    handledBy = remote;
    // A copy, so that the tests can look at the context after the call has ended.
    handledContext = context;
    // Moves the test clock inside the handler, which makes the measured duration exact. Set
    // advanceClockMs only while a ScopedTestClock is in place.
    if (advanceClockMs > 0) Net::TestClock::Advance(advanceClockMs);
    return handlerResult;
  }
  bool Texts(Net::HostID, Net::RmiContext&, const std::string& text, const std::wstring&,
             const Net::ByteArray&) override {
    events.push_back("texts " + text);
    return true;
  }
  void NotifyCallFromStub(Net::HostID remote, Net::RmiID rmiId, const std::string& rmiName,
                          const std::string& arguments) override {
    events.push_back("notify " + std::to_string(remote) + " " + std::to_string(rmiId) + " " +
                     rmiName + " [" + arguments + "]");
  }
  void BeforeRmiInvocation(const Net::BeforeRmiSummary& summary) override {
    events.push_back("before " + std::to_string(summary.rmiId) + " " + summary.rmiName + " " +
                     std::to_string(summary.hostId));
    beforeTag = summary.hostTag;
  }
  void AfterRmiInvocation(const Net::AfterRmiSummary& summary) override {
    events.push_back("after " + std::to_string(summary.rmiId) + " " +
                     std::to_string(summary.elapsedTimeMs));
  }

  std::vector<std::string> events;
  // Starts at an id that no test sends from, so that a handler called with HostID_None can be told
  // from one that did not run.
  Net::HostID handledBy = 12345;
  Net::RmiContext handledContext;
  void* beforeTag = nullptr;
  bool handlerResult = true;
  int64_t advanceClockMs = 0;
};

class RmiProxyStub : public testing::Test {
 protected:
  RmiProxyStub() {
    host.AttachProxy(&proxy);
    host.AttachStub(&stub);
  }
  // Hands the last sent call to the stub as from the given sender.
  bool Deliver(Net::HostID from = 5) {
    // Receive has to come first: it fills the message that the stub then reads.
    host.Receive(received, from);
    return stub.ProcessReceivedMessage(received, &hostTag);
  }

  NotedProxy proxy;
  NotedStub stub;
  RmiLoopbackHost host;
  Net::CReceivedMessage received;
  // Only its address matters; the stub passes it on to the context and the before-summary.
  int hostTag = 0;
};

TEST_F(RmiProxyStub, CallWithoutArgumentsIsThreeBytes) {
  Net::DadivA2D::Proxy peer;
  host.AttachProxy(&peer);
  EXPECT_TRUE(peer.HolsterP2PHolepunchTrial(9, Net::g_ReliableSendForPN));
  // The id is little-endian: E9 FD is 0xFDE9, which is 65001.
  EXPECT_EQ(host.sent, (Bytes{0x01, 0xE9, 0xFD}));  // 65001
  EXPECT_EQ(host.receivers, std::vector<Net::HostID>{9});
  EXPECT_TRUE(host.lastSendOpt.engineInternal);
  // The peer is destroyed before the fixture's host, and a proxy destroyed while attached reports
  // misuse.
  host.DetachProxy(&peer);
}

TEST_F(RmiProxyStub, BothOverloadsSendTheSameBytes) {
  ASSERT_TRUE(proxy.Texts(3, Net::RmiContext::ReliableSend, "AB", L"", Net::ByteArray()));
  const Bytes single = host.sent;
  // 20003; text AB in UTF-16; empty wide text; empty byte array.
  EXPECT_EQ(single, (Bytes{0x01, 0x23, 0x4E, 0x04, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00}));
  const Net::HostID receivers[] = {3, 4};
  // With a count of 1 only host 3 is addressed, which must give the same bytes as the overload for
  // a single receiver.
  ASSERT_TRUE(
      proxy.Texts(receivers, 1, Net::RmiContext::ReliableSend, "AB", L"", Net::ByteArray()));
  EXPECT_EQ(host.sent, single);
  ASSERT_TRUE(
      proxy.Texts(receivers, 2, Net::RmiContext::ReliableSend, "AB", L"", Net::ByteArray()));
  EXPECT_EQ(host.receivers, (std::vector<Net::HostID>{3, 4}));
}

TEST_F(RmiProxyStub, SimplePacketModeWidensCounts) {
  host.simplePacketMode = true;
  ASSERT_TRUE(proxy.Texts(1, Net::RmiContext::ReliableSend, "", L"", Net::ByteArray()));
  // Three bytes before the arguments, then three counts of 8 bytes each. In the normal mode an
  // empty value's count takes one byte.
  EXPECT_EQ(host.sent.size(), 3u + 3 * 8);
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(stub.events, std::vector<std::string>{"texts "});
}

TEST_F(RmiProxyStub, DetachedProxyReportsMisuseAndSendsNothing) {
  RmiSample::Proxy detached;
  // Must exist before the call, or the report would be missed.
  engine::LogCapture log;
  EXPECT_FALSE(detached.Empty(1, Net::RmiContext::ReliableSend));
  EXPECT_EQ(MisuseTexts(log), std::vector<std::string>{Net::ProxyNotAttachedErrorText});
  EXPECT_EQ(host.sendCount, 0);
}

TEST_F(RmiProxyStub, SendValidatesTheCallersContextAndPassesTheResult) {
  // A copy of the preset, because the send corrects the context in place. Ring0 is replaced by
  // Medium both in the caller's object and in what the host receives.
  Net::RmiContext context = Net::RmiContext::UnreliableSend;
  context.priority = Net::MessagePriority::Ring0;
  context.uniqueId = 77;
  // The host's refusal must come back as the proxy's own result.
  host.sendResult = false;
  EXPECT_FALSE(proxy.Empty(1, context));
  EXPECT_EQ(context.priority, Net::MessagePriority::Medium);
  EXPECT_EQ(host.lastSendOpt.priority, Net::MessagePriority::Medium);
  EXPECT_EQ(host.lastSendOpt.uniqueId, 77);
  // The test sets uniqueId alone; the flag is filled in on the way to the host.
  EXPECT_TRUE(host.lastSendOpt.hasUniqueId);
}

TEST_F(RmiProxyStub, SendSummary) {
  Net::RmiContext context = Net::RmiContext::SecureReliableSend;
  context.compressMode = Net::CompressMode::Compress;
  // A fixed answer from the host, so that the summary's compressed length can be told from the
  // real payload length.
  host.compressedLength = 42;
  ASSERT_TRUE(proxy.Texts(8, context, "A", L"", Net::ByteArray()));
  ASSERT_EQ(proxy.summaries.size(), 1u);
  const Net::MessageSummary& summary = proxy.summaries[0];
  EXPECT_EQ(summary.payloadLength, static_cast<int>(host.sent.size()));
  EXPECT_EQ(summary.compressedPayloadLength, 42);
  EXPECT_EQ(summary.rmiId, RmiSample::Rmi_Texts);
  EXPECT_STREQ(summary.rmiName, "Texts");
  EXPECT_EQ(summary.encryptMode, Net::EncryptMode::Secure);
  EXPECT_EQ(summary.compressMode, Net::CompressMode::Compress);
  EXPECT_EQ(proxy.receivers, std::vector<Net::HostID>{8});

  // Two separate ways to silence the notification: the switch, then engineInternal with the switch
  // on again. All three calls are still sent, but only the first leaves a summary.
  proxy.notifySendEnabled = false;
  ASSERT_TRUE(proxy.Empty(8, context));
  proxy.notifySendEnabled = true;
  proxy.engineInternal = true;
  ASSERT_TRUE(proxy.Empty(8, context));
  EXPECT_EQ(proxy.summaries.size(), 1u);
  EXPECT_EQ(host.sendCount, 3);
}

TEST_F(RmiProxyStub, ReceivedContextDescribesTheArrival) {
  ASSERT_TRUE(proxy.Empty(1, Net::RmiContext::ReliableSend));
  host.Receive(received, 6);
  // Set by hand between receiving and processing, which is why Deliver is not used here. The raw
  // numbers must arrive as enum values: 2 as Fast and 1 as Compress.
  received.relayed = true;
  received.encryptMode = 2;
  received.compressMode = 1;
  ASSERT_TRUE(stub.ProcessReceivedMessage(received, &hostTag));
  EXPECT_EQ(stub.handledBy, 6u);
  EXPECT_TRUE(stub.handledContext.cameViaRelay);
  EXPECT_EQ(stub.handledContext.senderHostId, 6u);
  EXPECT_EQ(stub.handledContext.encryptMode, Net::EncryptMode::Fast);
  EXPECT_EQ(stub.handledContext.compressMode, Net::CompressMode::Compress);
  EXPECT_EQ(stub.handledContext.hostTag, &hostTag);
  EXPECT_EQ(host.postChecks, 1);
}

TEST_F(RmiProxyStub, CallFromNoHostIsStillDispatched) {
  ASSERT_TRUE(proxy.Empty(1, Net::RmiContext::ReliableSend));
  EXPECT_TRUE(Deliver(Net::HostID_None));
  EXPECT_EQ(stub.handledBy, Net::HostID_None);
}

TEST_F(RmiProxyStub, OtherInterfacesAndShortIdsAreLeftUnread) {
  // These ids lie on both sides of the interface's range: 20 4E is 0x4E20, or 20000, and 28 4E is
  // 20008.
  const Bytes cases[] = {
      {0x20},                    // shorter than an id
      {0x20, 0x4E},              // 20000: just below the interface
      {0x28, 0x4E},              // 20008: just above it
      {0xE9, 0xFD, 0x00, 0x00},  // 65001: another interface's call
  };
  for (const Bytes& wire : cases) {
    SCOPED_TRACE(testing::Message() << "first byte " << int{wire[0]} << ", length " << wire.size());
    received.message.UseInternalBuffer();
    received.message.SetLength(0);
    received.message.SetReadOffset(0);
    received.message << uint8_t{0x77};  // a byte before the call, already read
    received.message.Write_NoTestSplitter(wire.data(), static_cast<int>(wire.size()));
    // Reading starts at 1, not 0, so a stub that rewound to the beginning of the message instead
    // of to where it started would be noticed. The false result and the untouched offset let the
    // caller offer the call to another stub.
    received.message.SetReadOffset(1);
    EXPECT_FALSE(stub.ProcessReceivedMessage(received, nullptr));
    EXPECT_EQ(received.message.GetReadOffset(), 1);
  }
  EXPECT_TRUE(stub.events.empty());
}

TEST_F(RmiProxyStub, HandlerThatReturnsFalseIsReportedAsNotImplemented) {
  stub.handlerResult = false;
  ASSERT_TRUE(proxy.Empty(1, Net::RmiContext::ReliableSend));
  // The call still counts as taken; the false result only makes the stub name the method to the
  // host.
  EXPECT_TRUE(Deliver());
  EXPECT_EQ(host.notImplemented, std::vector<std::string>{"Empty"});
}

TEST_F(RmiProxyStub, NotificationAndProfilingWrapTheHandler) {
  // The clock stands still except for the 7 ms added by the handler, so the after-summary must say
  // exactly 7.
  Net::ScopedTestClock clock(1000);
  stub.notifyCallEnabled = true;
  stub.profilingEnabled = true;
  stub.handlerResult = false;
  stub.advanceClockMs = 7;
  ASSERT_TRUE(proxy.Empty(1, Net::RmiContext::ReliableSend));
  ASSERT_TRUE(Deliver(5));
  EXPECT_EQ(stub.events,
            (std::vector<std::string>{"notify 5 20001 Empty []", "before 20001 Empty 5", "handler",
                                      "after 20001 7"}));
  EXPECT_EQ(stub.beforeTag, &hostTag);
  EXPECT_EQ(host.notImplemented.size(), 1u);  // reported before the after-summary

  // The events pile up, so front() would otherwise still be the notification of the first call.
  stub.events.clear();
  ASSERT_TRUE(proxy.Texts(1, Net::RmiContext::ReliableSend, "x", L"y", Net::ByteArray()));
  ASSERT_TRUE(Deliver(5));
  EXPECT_EQ(stub.events.front(), "notify 5 20003 Texts ['x', 'y', <ByteArray length=0>]");
}

TEST_F(RmiProxyStub, EngineInternalStubNeitherNotifiesNorProfiles) {
  stub.notifyCallEnabled = true;
  stub.profilingEnabled = true;
  // Overrides both switches above, leaving the handler as the only event.
  stub.engineInternal = true;
  ASSERT_TRUE(proxy.Empty(1, Net::RmiContext::ReliableSend));
  ASSERT_TRUE(Deliver());
  EXPECT_EQ(stub.events, std::vector<std::string>{"handler"});
}

TEST(RmiHalves, SignatureCheckAndDestructionWhileAttached) {
  engine::LogCapture log;
  RmiSample::Proxy proxy;
  Net::CheckProxySignature(proxy);
  EXPECT_TRUE(MisuseTexts(log).empty());
  // Any damage to the signature should be noticed; here the field is simply overwritten.
  proxy.signature = 2;
  Net::CheckProxySignature(proxy);
  EXPECT_EQ(MisuseTexts(log), std::vector<std::string>{Net::ProxyBadSignatureErrorText});

  log.clear();
  RmiLoopbackHost host;
  {
    RmiSample::Proxy stillAttached;
    RmiSample::Stub alsoAttached;
    // The host does not know these two halves, so it keeps no pointer to them after the scope
    // ends. They are destroyed in reverse order, the stub first, which is why its text leads the
    // expected list.
    stillAttached.core = &host;  // as attach leaves it, without registering the half
    alsoAttached.core = &host;
  }
  EXPECT_EQ(MisuseTexts(log),
            (std::vector<std::string>{Net::StubInUseErrorText, Net::ProxyInUseErrorText}));
}

}  // namespace
