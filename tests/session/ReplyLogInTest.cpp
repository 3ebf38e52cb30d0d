#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "ReplyFixture.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"

namespace {

using Calls = std::vector<std::string>;

class ReplyLogIn : public ReplyFixture {
 protected:
  ReplyLogIn() { InstallJavaPlatform(&java); }
  ~ReplyLogIn() override {
    InstallJavaPlatform(nullptr);
    singleton<CRuntimeBridge>::DestroyInstance();
  }
  CRecordingJavaPlatform java;
};

// The game server's address goes to the session core with the user and session, the login
// scene connects, and the push id is the user GUID's text form.
TEST_F(ReplyLogIn, TheGameServerAddressKeepsTheUserAndSendsThePushId) {
  LogInLayer* login = Run<LogInLayer>();
  Net::Guid user;
  for (int i = 0; i < Net::Guid::Length; ++i) user.Data()[i] = static_cast<uint8_t>(0x10 + i);
  session.Lock();
  EXPECT_TRUE(session.RS_GSAddress(Net::HostID_Server, context, "gs.example", 7000, user, "session"));
  EXPECT_FALSE(session.IsLock());
  EXPECT_EQ(session.UserGuid(), user);
  EXPECT_EQ(login->calls, Calls{"login.RS_GSAddress"});
  EXPECT_EQ(java.CallLines(), Calls{"SetPushID(\"" + Net::Guid::GetString(user) + "\")"});
}

// A server clock ahead of the local one gives a negative offset, so server now runs ahead.
TEST_F(ReplyLogIn, LoginSetsTheServerTimeOffsetBeforeTheSceneLearnsOfIt) {
  LogInLayer* login = Run<LogInLayer>();
  const long long ahead = 3600;
  const long long before = static_cast<long long>(std::time(nullptr));
  EXPECT_TRUE(session.RS_LogInGS(Net::HostID_Server, context, before + ahead));
  const long long after = static_cast<long long>(std::time(nullptr));
  EXPECT_GE(session.ServerTimeOffset(), before - (before + ahead));
  EXPECT_LE(session.ServerTimeOffset(), after - (before + ahead));
  EXPECT_LT(session.ServerTimeOffset(), 0);
  EXPECT_EQ(login->calls, Calls{"login.RS_LogInGS"});
  login->calls.clear();
  EXPECT_TRUE(session.RS_CreateNewUser(Net::HostID_Server, context, before));
  EXPECT_EQ(login->calls, Calls{"login.RS_CreateNewUser"});
}

// The account GUID reaches the login scene as its text; a base camp layer gets nothing.
TEST_F(ReplyLogIn, LoginRepliesGoOnlyToTheLoginScene) {
  BaseCampLayer* camp = Run<BaseCampLayer>();
  session.Lock();
  session.RS_LogInGS(Net::HostID_Server, context, 0);
  session.RS_CreateAccount(Net::HostID_Server, context, Net::Guid{});
  EXPECT_FALSE(session.IsLock());
  EXPECT_TRUE(camp->calls.empty());
}

}  // namespace
