/*
 * Checks which bytes and send options the C2AS and C2GS proxies produce for their requests. The
 * RequestProxy fixture attaches both to a loopback host that keeps the last bytes, options and
 * receivers and gathers the errors, so a test makes a call and then reads the host. The
 * RequestEncryption tests attach a proxy to a fake core instead, whose session keys and settings
 * govern whether a request leaves wrapped, in clear or not at all. Taking the broadcasts or errors
 * from the core empties its list, so each step there counts only its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/C2AS.h"
#include "protocol/C2GS.h"
#include "protocol/ProtocolVersion.h"
#include "support/FakeCoreOwner.h"
#include "support/RmiLoopbackHost.h"

namespace {

using Bytes = std::vector<uint8_t>;
using test_support::RmiLoopbackHost;

// The sixteen bytes are 1 to 16, all different, so a group written in the wrong order shows up in
// the comparison.
const Net::Guid kUser{Net::PNGUID{0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}}};

class RequestProxy : public testing::Test {
 protected:
  RequestProxy() {
    host.AttachProxy(&account);
    host.AttachProxy(&game);
  }
  // Members are destroyed in reverse order, so the host goes first, while the proxies attached to
  // it are still alive. Keep it declared last.
  C2AS::Proxy account;
  C2GS::Proxy game;
  RmiLoopbackHost host;
};

TEST_F(RequestProxy, SignInRequestBytes) {
  ASSERT_TRUE(account.RQ_CreateAccount(1, Net::RmiContext::ReliableSend));
  // The leading 0x01 is the message type; the id follows with its low byte first, so 10001, or
  // 0x2711, becomes 11 27.
  EXPECT_EQ(host.sent, (Bytes{0x01, 0x11, 0x27}));  // 10001, no serial
  // The text's length prefix counts bytes, not characters: two UTF-16 units of two bytes give
  // 0x04.
  ASSERT_TRUE(account.RQ_LogInAS(1, Net::RmiContext::ReliableSend, "AB", 1, ""));
  // 10002, "AB" in UTF-16, type 1, the empty text as one 00.
  EXPECT_EQ(host.sent, (Bytes{0x01, 0x12, 0x27, 0x04, 'A', 0, 'B', 0, 1, 0, 0, 0, 0x00}));
}

TEST_F(RequestProxy, BothOverloadsSendTheSameBytes) {
  ASSERT_TRUE(game.RQ_LogInGS(1, Net::RmiContext::ReliableSend, 1u, kUser, "s", 1));
  const Bytes single = host.sent;
  // 20001, serial 1, the Guid's 16 bytes as stored (its groups little-endian).
  Bytes expected{0x01, 0x21, 0x4E, 1, 0, 0, 0, 4, 3, 2, 1, 6, 5, 8, 7};
  // The Guid's last eight bytes are an array and keep their order, while 0x01020304 above turns
  // into 4, 3, 2, 1.
  for (int i = 9; i <= 16; ++i) expected.push_back(static_cast<uint8_t>(i));
  // "s" takes two bytes in UTF-16, hence 0x02 before it; the last argument takes a single byte.
  expected.insert(expected.end(), {0x02, 's', 0, 0x01});
  EXPECT_EQ(single, expected);
  // The array overload takes a count, here 1, so host 9 lies beyond it and must not appear among
  // the receivers.
  const Net::HostID servers[] = {1, 9};
  ASSERT_TRUE(game.RQ_LogInGS(servers, 1, Net::RmiContext::ReliableSend, 1u, kUser, "s", 1));
  EXPECT_EQ(host.sent, single);
  EXPECT_EQ(host.receivers, std::vector<Net::HostID>{1});
}

// The requests carrying credentials go with the AES session key whatever the context; the
// others keep the context they are given.
TEST_F(RequestProxy, CredentialsAlwaysTravelEncrypted) {
  // Each case passes the same unencrypted context, so a Secure mode seen by the host must come
  // from the request itself.
  const struct {
    const char* what;
    std::function<bool()> send;
    bool secure;
  } cases[] = {
      {"RQ_CreateAccount", [&] { return account.RQ_CreateAccount(1, Net::RmiContext::ReliableSend); },
       false},
      {"RQ_LogInAS",
       [&] { return account.RQ_LogInAS(1, Net::RmiContext::ReliableSend, "id", 1, ""); }, true},
      {"RQ_IntegrateAS",
       [&] { return account.RQ_IntegrateAS(1, Net::RmiContext::ReliableSend, "id", 2); }, true},
      {"RQ_GSAddress", [&] { return account.RQ_GSAddress(1, Net::RmiContext::ReliableSend); },
       false},
      {"RQ_LogInGS",
       [&] { return game.RQ_LogInGS(1, Net::RmiContext::ReliableSend, 1u, kUser, "s", 1); },
       true},
      {"RQ_IntegrateGS",
       [&] { return game.RQ_IntegrateGS(1, Net::RmiContext::ReliableSend, 2u, "id", 3); }, true},
      {"RQ_CreateNewUser",
       [&] { return game.RQ_CreateNewUser(1, Net::RmiContext::ReliableSend, 3u); }, false},
      {"RQ_RestoreConnection",
       [&] { return game.RQ_RestoreConnection(1, Net::RmiContext::ReliableSend, kUser, "s"); },
       true},
      {"RQ_RetransmitLastPacket",
       [&] { return game.RQ_RetransmitLastPacket(1, Net::RmiContext::ReliableSend, 3u); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The assertion ends the test on a failed send; otherwise the checks below could read the
    // options of the case before.
    ASSERT_TRUE(c.send());
    EXPECT_EQ(host.lastSendOpt.encryptMode,
              c.secure ? Net::EncryptMode::Secure : Net::EncryptMode::None);
    EXPECT_EQ(host.lastSendOpt.encryptionRequired, c.secure);
    EXPECT_EQ(host.lastSendOpt.reliability, Net::MessageReliability::Reliable);
  }
  // ReliableSend is one shared object. A proxy has to raise the encryption on a copy, or every
  // later request using this context would be marked Secure too.
  EXPECT_EQ(Net::RmiContext::ReliableSend.encryptMode, Net::EncryptMode::None);
}

TEST_F(RequestProxy, UnwritableTextsAreReportedNotSent) {
  const int sends = host.sendCount;
  // One character over the limit fails, while the last call of this test, with exactly the limit,
  // succeeds; together they fix the boundary.
  EXPECT_FALSE(account.RQ_LogInAS(1, Net::RmiContext::ReliableSend,
                                  std::string(Net::kMessageMaxStringLength + 1, 'a'), 1, ""));
  EXPECT_FALSE(game.RQ_IntegrateGS(1, Net::RmiContext::ReliableSend, 2u, "ab\xC3", 3));  // ends inside a character
  EXPECT_EQ(host.sendCount, sends);
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(host.errors[0]->errorType, Net::ErrorType::Unexpected);
  // The error's comment carries the request's id, so 20002 ties the second error to RQ_IntegrateGS
  // and shows that errors keep the order of the calls.
  EXPECT_NE(host.errors[1]->comment.find("RMI (ID=20002)"), std::string::npos);
  EXPECT_TRUE(account.RQ_LogInAS(1, Net::RmiContext::ReliableSend,
                                 std::string(Net::kMessageMaxStringLength, 'a'), 1, ""));
}

// Through the core's secure layer: with the server's key a credential request leaves
// encrypted; without one, or with encryption off, it does not leave at all and error 5 is
// reported; an ordinary request leaves in clear.
TEST(RequestEncryption, SecureRequestsNeverLeaveInClear) {
  C2AS::Proxy account;
  test_support::FakeCoreOwner core;
  core.Settings().enableEncryptedMessaging = true;
  core.AttachProxy(&account);

  // Encryption is enabled but host 1 has no key yet, so it is the missing key that stops this
  // request.
  EXPECT_FALSE(account.RQ_LogInAS(1, Net::RmiContext::ReliableSend, "id", 1, ""));
  EXPECT_TRUE(core.TakeBroadcasts().empty());
  auto errors = core.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->errorType, Net::ErrorType::EncryptFail);

  ASSERT_TRUE(account.RQ_GSAddress(1, Net::RmiContext::ReliableSend));
  auto broadcasts = core.TakeBroadcasts();
  ASSERT_EQ(broadcasts.size(), 1u);
  EXPECT_FALSE(broadcasts[0].hasWrapped);

  // Keys are looked up by the receiving host, and 1 is the id these requests are sent to.
  core.keys[1] = test_support::MakeSessionKey(4);
  ASSERT_TRUE(account.RQ_LogInAS(1, Net::RmiContext::ReliableSend, "id", 1, ""));
  broadcasts = core.TakeBroadcasts();
  ASSERT_EQ(broadcasts.size(), 1u);
  ASSERT_TRUE(broadcasts[0].hasWrapped);
  EXPECT_EQ(broadcasts[0].options.encryptMode, Net::EncryptMode::Secure);

  // The key stays in place, so the next failure comes from the setting alone: a secure request is
  // refused, not downgraded to clear.
  core.Settings().enableEncryptedMessaging = false;
  EXPECT_FALSE(account.RQ_LogInAS(1, Net::RmiContext::ReliableSend, "id", 1, ""));
  EXPECT_TRUE(core.TakeBroadcasts().empty());
  errors = core.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->errorType, Net::ErrorType::EncryptFail);
  core.DetachProxy(&account);
}

// A coupon code is redeemable by whoever reads it, a store receipt spendable: both always go
// encrypted, and not at all without a session key.
TEST(RequestEncryption, CouponAndStoreReceiptsNeverLeaveInClear) {
  C2GS::Proxy game;
  test_support::FakeCoreOwner core;
  core.Settings().enableEncryptedMessaging = true;
  core.AttachProxy(&game);
  Net::RmiContext& context = Net::RmiContext::ReliableSend;

  EXPECT_FALSE(game.RQ_UseCoupon(1, context, 3, "ABCD1234"));
  EXPECT_TRUE(core.TakeBroadcasts().empty());
  const auto errors = core.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->errorType, Net::ErrorType::EncryptFail);

  core.keys[1] = test_support::MakeSessionKey(4);
  const std::function<bool()> secureCalls[] = {
      [&] { return game.RQ_UseCoupon(1, context, 4, "ABCD1234"); },
      [&] { return game.RQ_IABPurchaseItem(1, context, 5, 301, "receipt", "signature", 2); },
      [&] {
        return game.RQ_IABPurchaseItemForBBM(1, context, 6, 301, "a", "b", "c", "d", "e", 1.5f);
      },
  };
  for (const auto& call : secureCalls) {
    // Each call must leave exactly one broadcast; since the list is taken every time, a message
    // left from the previous call cannot count for this one.
    ASSERT_TRUE(call());
    const auto broadcasts = core.TakeBroadcasts();
    ASSERT_EQ(broadcasts.size(), 1u);
    ASSERT_TRUE(broadcasts[0].hasWrapped);
    EXPECT_EQ(broadcasts[0].options.encryptMode, Net::EncryptMode::Secure);
  }
  // The key for host 1 is still set, yet this request goes unwrapped: the request decides on
  // encryption, not the presence of a key.
  ASSERT_TRUE(game.RQ_PurchaseItem(1, context, 7, 301));
  const auto plain = core.TakeBroadcasts();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_FALSE(plain[0].hasWrapped);
  core.DetachProxy(&game);
}

TEST(ProtocolVersion, IsOneFixedValue) {
  // The whole text form is compared, so a change to the constant has to be made here as well.
  EXPECT_EQ(protocol::kProtocolVersion.ToString(), "EF90AD87-A904-47A2-9CAF-191BEA3B4FA4");
}

}  // namespace
