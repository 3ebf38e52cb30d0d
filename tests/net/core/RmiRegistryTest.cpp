/*
 * Attaches and detaches small hand-made proxies and stubs on a registry and checks which ones it
 * refuses, with which text, and what it holds afterwards. One table of attach cases runs for both
 * kinds through ProxySide and StubSide, so a shared rule is written once. The registry keeps plain
 * pointers to the halves, so they must be detached before they are destroyed: either the host is
 * declared last and goes first, or the registry is cleaned up by hand. The last tests use the
 * engine's own interfaces and follow one received call through the attached stubs.
 */
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "MessageTestUtil.h"
#include "net/core/DadivA2D.h"
#include "net/core/DorozU2R.h"
#include "net/core/RmiRegistry.h"
#include "net/core/ZedidE2R.h"
#include "support/RmiLoopbackHost.h"

namespace {

using Net::RmiID;
using test_support::RmiLoopbackHost;

// Halves with any id list.
template <class Base>
class ListedHalf : public Base {
 public:
  // The list is stored here because GetRmiIDList hands out a bare pointer into it, which holds
  // good only while the half lives. With no ids the count is 0 and the pointer may be null.
  explicit ListedHalf(std::vector<RmiID> ids) : ids_(std::move(ids)) {}
  const RmiID* GetRmiIDList() const override { return ids_.data(); }
  int GetRmiIDListCount() const override { return static_cast<int>(ids_.size()); }

 private:
  std::vector<RmiID> ids_;
};

// Takes no call at all, so it suits the tests that look only at attaching and detaching.
class ListedStub : public ListedHalf<Net::IRmiStub> {
 public:
  using ListedHalf::ListedHalf;
  bool ProcessReceivedMessage(Net::CReceivedMessage&, void*) override { return false; }
};
using ListedProxy = ListedHalf<Net::IRmiProxy>;

// What attaching a proxy or a stub touches, so one table checks both.
struct ProxySide {
  using Half = ListedProxy;
  static void Attach(Net::CRmiRegistry& r, Half* h, RmiLoopbackHost* host, bool async) {
    r.AttachProxy(h, host, async);
  }
  static const auto& Ids(const Net::CRmiRegistry& r) { return r.GetProxyRmiIds(); }
  static size_t Count(const Net::CRmiRegistry& r) { return r.GetProxies().size(); }
};
struct StubSide {
  using Half = ListedStub;
  // Attaching a stub has no such flag, so the last argument is dropped; it is in the signature
  // only so that RunAttachCases can call both sides alike.
  static void Attach(Net::CRmiRegistry& r, Half* h, RmiLoopbackHost* host, bool) {
    r.AttachStub(h, host);
  }
  static const auto& Ids(const Net::CRmiRegistry& r) { return r.GetStubRmiIds(); }
  static size_t Count(const Net::CRmiRegistry& r) { return r.GetStubs().size(); }
};

// One attach and its outcome: a refusal is given by its text, a success by a null error.
struct AttachCase {
  const char* name;
  std::vector<RmiID> attachedBefore;  // one half holding these, attached first
  std::vector<RmiID> ids;             // the half under test
  bool asyncCallbackMayOccur;
  bool nullHalf;
  const char* error;  // null: attached
};

// In three rows the bad id stands behind a good one, which would catch a registry that stores ids
// while still checking them. With {20001, 99, 20003} the refusal at 99 must leave 20001
// unregistered as well, and with {300, 301, 300} neither 300 nor 301 may stay. The rows with 100
// and 99 mark the two sides of the lower limit.
const AttachCase kAttachCases[] = {
    {"lowest id and an engine id", {}, {100, 64001}, false, false, nullptr},
    {"no ids", {}, {}, false, false, nullptr},
    {"id 99", {}, {20001, 99, 20003}, false, false, Net::BadRmiIDErrorText},
    {"id 0", {}, {0}, false, false, Net::BadRmiIDErrorText},
    {"id of an attached half",
     {20001},
     {20002, 20001},
     false,
     false,
     Net::DuplicatedRmiIDErrorText},
    {"id twice in its own list", {}, {300, 301, 300}, false, false, Net::DuplicatedRmiIDErrorText},
    {"null", {}, {}, false, true, Net::RmiInterfaceErrorText},
    {"after connect", {}, {20001}, true, false, Net::AsyncCallbackMayOccurErrorText},
};

// Runs the table for one side, with a new host per row so that no row sees another's ids. When
// stubsIgnoreConnect is set, the row that refuses a proxy after connect has to succeed instead.
template <class Side>
void RunAttachCases(bool stubsIgnoreConnect) {
  for (const AttachCase& c : kAttachCases) {
    SCOPED_TRACE(c.name);
    RmiLoopbackHost host;
    Net::CRmiRegistry& registry = host.registry;
    typename Side::Half before(c.attachedBefore);
    if (!c.attachedBefore.empty()) Side::Attach(registry, &before, &host, false);
    typename Side::Half half(c.ids);
    // A copy, because Ids returns a reference to the live set; comparing that set with itself
    // later would pass whatever the attach had done.
    const std::unordered_set<RmiID> idsBefore = Side::Ids(registry);
    const size_t countBefore = Side::Count(registry);

    const char* error = c.error;
    // This compares pointers, not text, and works because the table row was filled from the same
    // constant.
    if (stubsIgnoreConnect && error == Net::AsyncCallbackMayOccurErrorText) error = nullptr;
    const std::string thrown = message_test::ThrownText([&] {
      Side::Attach(registry, c.nullHalf ? nullptr : &half, &host, c.asyncCallbackMayOccur);
    });
    if (error == nullptr) {
      EXPECT_EQ(thrown, "(no exception)");
      EXPECT_EQ(half.core, &host);
      // Halves are counted, not ids: the row without ids registers no id and still adds one half.
      EXPECT_EQ(Side::Count(registry), countBefore + 1);
      for (RmiID id : c.ids) EXPECT_EQ(Side::Ids(registry).count(id), 1u) << id;
    } else {
      EXPECT_EQ(thrown, error);
      EXPECT_EQ(half.core, nullptr);
      EXPECT_EQ(Side::Count(registry), countBefore);
      EXPECT_EQ(Side::Ids(registry), idsBefore);  // none of its ids stays
    }
    // The halves are declared after the host and are destroyed before it, so they have to leave
    // the registry here or it would go on pointing at dead objects.
    registry.CleanupEveryProxyAndStub();
  }
}

TEST(RmiRegistry, AttachProxyRules) { RunAttachCases<ProxySide>(false); }

TEST(RmiRegistry, AttachStubRulesAllowAttachingAfterConnect) { RunAttachCases<StubSide>(true); }

// Detaching a half that was never attached changes nothing, while detaching the middle one frees
// its ids and leaves both neighbours in attach order.
TEST(RmiRegistry, DetachKeepsTheOthersInOrder) {
  ListedProxy a({1001}), b({1002, 1003}), c({1004}), never({1005});
  ListedStub s1({2001}), s2({2002}), s3({2003});
  RmiLoopbackHost host;  // after the halves: it goes first and detaches them
  for (ListedProxy* proxy : {&a, &b, &c}) host.AttachProxy(proxy);
  host.DetachProxy(&never);
  EXPECT_EQ(host.registry.GetProxies().size(), 3u);

  host.DetachProxy(&b);
  EXPECT_EQ(host.registry.GetProxies(), (std::vector<Net::IRmiProxy*>{&a, &c}));
  EXPECT_EQ(host.registry.GetProxyRmiIds(), (std::unordered_set<RmiID>{1001, 1004}));
  EXPECT_EQ(b.core, nullptr);
  host.AttachProxy(&b);  // its ids are free again
  // A half that is attached again goes to the end and not to its old place, so the order is now a,
  // c, b.
  EXPECT_EQ(host.registry.GetProxies().back(), &b);

  for (ListedStub* stub : {&s1, &s2, &s3}) host.AttachStub(stub);
  host.DetachStub(&s2);
  EXPECT_EQ(host.registry.GetStubs(), (std::vector<Net::IRmiStub*>{&s1, &s3}));
  EXPECT_EQ(host.registry.GetStubRmiIds(), (std::unordered_set<RmiID>{2001, 2003}));
  EXPECT_EQ(s2.core, nullptr);
}

// The host's flag stands for a running connection: from then on a proxy has to stay, while a stub
// may still leave. The refused proxy keeps its core pointer, so a refusal leaves the attachment
// whole.
TEST(RmiRegistry, OnlyProxyDetachIsRefusedAfterConnect) {
  ListedProxy proxy({1001});
  ListedStub stub({2001});
  RmiLoopbackHost host;
  host.AttachProxy(&proxy);
  host.AttachStub(&stub);
  host.asyncCallbackMayOccur = true;
  EXPECT_EQ(message_test::ThrownText([&] { host.DetachProxy(&proxy); }),
            Net::AsyncCallbackMayOccurErrorText);
  EXPECT_EQ(proxy.core, &host);
  host.DetachStub(&stub);
  EXPECT_EQ(stub.core, nullptr);
  EXPECT_TRUE(host.registry.GetStubRmiIds().empty());
}

TEST(RmiRegistry, CleanupDetachesEverything) {
  ListedProxy proxy({1001});
  ListedStub stub({1001});  // proxies and stubs keep separate id sets
  RmiLoopbackHost host;
  host.AttachProxy(&proxy);
  host.AttachStub(&stub);
  host.registry.CleanupEveryProxyAndStub();
  EXPECT_EQ(proxy.core, nullptr);
  EXPECT_EQ(stub.core, nullptr);
  EXPECT_TRUE(host.registry.GetProxies().empty());
  EXPECT_TRUE(host.registry.GetStubs().empty());
  EXPECT_TRUE(host.registry.GetProxyRmiIds().empty());
  EXPECT_TRUE(host.registry.GetStubRmiIds().empty());
}

TEST(RmiRegistry, ErrorInfoFormsReportInsteadOfThrowing) {
  ListedProxy first({20001}), second({20001});
  ListedStub stub({20001});
  RmiLoopbackHost host;
  // Non-null from the start, so that the first successful attach can be seen to empty it.
  Net::ErrorInfoPtr error = Net::ErrorInfo::From(Net::ErrorType::TooLargeMessage);
  host.AttachProxy(&first, error);
  EXPECT_EQ(error, nullptr);  // success empties it

  host.AttachProxy(&second, error);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->errorType, Net::ErrorType::Unexpected);
  EXPECT_EQ(error->comment, Net::DuplicatedRmiIDErrorText);
  EXPECT_EQ(error->remote, Net::HostID_None);

  // The previous refusal is still in error at this point, so the new comment shows that a later
  // failure replaces it.
  host.AttachStub(nullptr, error);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->comment, Net::RmiInterfaceErrorText);

  host.asyncCallbackMayOccur = true;
  host.DetachProxy(&first, error);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->comment, Net::AsyncCallbackMayOccurErrorText);
  host.asyncCallbackMayOccur = false;
  host.DetachProxy(&first, error);
  EXPECT_EQ(error, nullptr);
  // This stub was never attached, and detaching it still counts as a success.
  host.DetachStub(&stub, error);
  EXPECT_EQ(error, nullptr);
}

// Attaching throws on a duplicate id, so getting to the counts already shows that the two
// interfaces on each side share no id. DadivA2D is attached on both sides, which works because
// proxies and stubs have separate id sets.
TEST(RmiRegistry, TheEngineInterfacesAttachSideBySide) {
  Net::ZedidE2R::Stub serverCalls;
  Net::DadivA2D::Stub peerCalls;
  Net::DorozU2R::Proxy toServer;
  Net::DadivA2D::Proxy toPeer;
  RmiLoopbackHost host;
  host.AttachStub(&serverCalls);
  host.AttachStub(&peerCalls);
  host.AttachProxy(&toServer);
  host.AttachProxy(&toPeer);
  EXPECT_EQ(host.registry.GetStubRmiIds().size(), 21u);
  EXPECT_EQ(host.registry.GetProxyRmiIds().size(), 19u);
}

// A stub that notes where the reading of each call offered to it started.
template <class Stub>
class Watched : public Stub {
 public:
  bool ProcessReceivedMessage(Net::CReceivedMessage& received, void* hostTag) override {
    // Noted before the base class runs, since reading the call moves the offset.
    offeredAt.push_back(received.message.GetReadOffset());
    return Stub::ProcessReceivedMessage(received, hostTag);
  }
  std::vector<int> offeredAt;
};

// The stub that takes the call stands in the middle, so the offer to the last one shows that the
// round does not stop at the first taker.
TEST(RmiRegistry, ACallIsOfferedToEveryStubInAttachOrder) {
  Watched<Net::DadivA2D::Stub> first;
  Watched<Net::DorozU2R::Stub> taker;
  Watched<Net::ZedidE2R::Stub> last;
  Net::DorozU2R::Proxy proxy;
  RmiLoopbackHost host;
  // The vector type is spelled out because the three pointers have different types and a bare
  // braced list could not deduce one.
  for (Net::IRmiStub* stub : std::vector<Net::IRmiStub*>{&first, &taker, &last}) {
    host.AttachStub(stub);
  }
  host.AttachProxy(&proxy);
  ASSERT_TRUE(proxy.ReliablePing(Net::HostID_Server, Net::g_ReliableSendForPN, 1.0, 2, 3, 4));
  Net::CReceivedMessage received;
  host.Receive(received, 7);
  std::vector<Net::IRmiStub*> offered;
  const auto offer = [&](Net::IRmiStub* stub) {
    offered.push_back(stub);
    return stub->ProcessReceivedMessage(received, nullptr);
  };
  EXPECT_TRUE(host.registry.OfferToStubs(received, offer));
  EXPECT_EQ(offered, (std::vector<Net::IRmiStub*>{&first, &taker, &last}));
  // The taker reads the message before last gets its turn, so a start at 0 for last means that the
  // position is set back between offers.
  for (const std::vector<int>* starts : {&first.offeredAt, &taker.offeredAt, &last.offeredAt}) {
    EXPECT_EQ(*starts, std::vector<int>{0});
  }
  EXPECT_EQ(host.notImplemented.size(), 1u);  // the taker ran its (default) handler once
  // The position ends where the taker left it, even though last was offered the call afterwards
  // from offset 0.
  EXPECT_EQ(received.message.GetReadOffset(), received.message.GetLength());

  // Nobody takes the call once its interface is gone; the read position goes back.
  host.DetachStub(&taker);
  // The first round left the position at the end of the message; the second has to start from the
  // beginning again.
  received.message.SetReadOffset(0);
  offered.clear();
  EXPECT_FALSE(host.registry.OfferToStubs(received, offer));
  EXPECT_EQ(offered, (std::vector<Net::IRmiStub*>{&first, &last}));
  EXPECT_EQ(received.message.GetReadOffset(), 0);
}

}  // namespace
