/*
 * Pins the option values that travel with an RMI call: the defaults of Net::RmiContext, its
 * ready-made presets, and the Net::SendOpt built from a context for sending. These values decide
 * reliability, priority, encryption and relaying, so a changed default would alter calls that
 * never set the field. One default comes from the global Net::CNetConfig, which the last test
 * changes and puts back.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "net/RmiContext.h"
#include "net/runtime/NetConfig.h"

namespace {

using Net::EncryptMode;
using Net::MessagePriority;
using Net::MessageReliability;
using Net::RmiContext;

TEST(RmiContext, DefaultConstructorValues) {
  const RmiContext context;
  EXPECT_FALSE(context.cameViaRelay);
  EXPECT_EQ(context.senderHostId, Net::HostID_None);
  EXPECT_EQ(context.routedMulticastMaxRoutes, 0);
  EXPECT_EQ(context.routedMulticastMaxPingMs, 100);
  // This default is read from CNetConfig::DefaultMaxDirectP2PMulticastCount, so the check relies
  // on no other test leaving that setting changed.
  EXPECT_EQ(context.directP2PMulticastMax, 2147483647);
  EXPECT_EQ(context.uniqueId, 0);
  EXPECT_EQ(context.priority, MessagePriority::Medium);
  EXPECT_EQ(context.reliability, MessageReliability::Reliable);
  EXPECT_TRUE(context.loopbackAllowed);
  EXPECT_EQ(context.hostTag, nullptr);
  EXPECT_TRUE(context.jitDirectP2PTrigger);
  EXPECT_TRUE(context.relayAllowedForUnreliable);
  EXPECT_EQ(context.relayPreferenceRatio, 0.0);
  EXPECT_FALSE(context.engineInternal);
  EXPECT_TRUE(context.fraggingOnNeed);
  EXPECT_EQ(context.encryptMode, EncryptMode::None);
  EXPECT_EQ(context.compressMode, Net::CompressMode::None);
}

// The reliable presets go out at High priority and the unreliable ones at Medium. Only the routed
// multicast preset allows routes, and only the two engine presets are marked as internal.
TEST(RmiContext, Presets) {
  struct Case {
    const char* name;
    // A reference, so the checks look at the shared preset object itself and not at a copy.
    const RmiContext& context;
    MessageReliability reliability;
    MessagePriority priority;
    EncryptMode encryptMode;
    int32_t routes;
    bool engine;  // engineInternal set, jitDirectP2PTrigger clear
  };
  const auto reliable = MessageReliability::Reliable;
  const auto unreliable = MessageReliability::Unreliable;
  const Case cases[] = {
      {"ReliableSend", RmiContext::ReliableSend, reliable, MessagePriority::High, EncryptMode::None,
       0, false},
      {"UnreliableSend", RmiContext::UnreliableSend, unreliable, MessagePriority::Medium,
       EncryptMode::None, 0, false},
      {"FastEncryptedReliableSend", RmiContext::FastEncryptedReliableSend, reliable,
       MessagePriority::High, EncryptMode::Fast, 0, false},
      {"FastEncryptedUnreliableSend", RmiContext::FastEncryptedUnreliableSend, unreliable,
       MessagePriority::Medium, EncryptMode::Fast, 0, false},
      {"SecureReliableSend", RmiContext::SecureReliableSend, reliable, MessagePriority::High,
       EncryptMode::Secure, 0, false},
      {"SecureUnreliableSend", RmiContext::SecureUnreliableSend, unreliable,
       MessagePriority::Medium, EncryptMode::Secure, 0, false},
      {"UnreliableS2CRoutedMulticast", RmiContext::UnreliableS2CRoutedMulticast, unreliable,
       MessagePriority::Medium, EncryptMode::None, 4, false},
      {"g_ReliableSendForPN", Net::g_ReliableSendForPN, reliable, MessagePriority::High,
       EncryptMode::None, 0, true},
      {"g_UnreliableSendForPN", Net::g_UnreliableSendForPN, unreliable, MessagePriority::Medium,
       EncryptMode::None, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.context.reliability, c.reliability);
    EXPECT_EQ(c.context.priority, c.priority);
    EXPECT_EQ(c.context.encryptMode, c.encryptMode);
    EXPECT_EQ(c.context.routedMulticastMaxRoutes, c.routes);
    EXPECT_EQ(c.context.engineInternal, c.engine);
    // Engine traffic must not set off a direct P2P connection by itself, so this flag is the
    // opposite of engineInternal in each preset.
    EXPECT_EQ(c.context.jitDirectP2PTrigger, !c.engine);
    EXPECT_EQ(c.context.directP2PMulticastMax, 2147483647);
    EXPECT_TRUE(c.context.loopbackAllowed);
  }
}

// Both functions yield the matching engine preset with only the encryption chosen by the caller; a
// new engine option has to hold for these contexts as well as for the presets.
TEST(RmiContext, EngineContextsCarryTheGivenEncryption) {
  const RmiContext reliable = Net::GetReliableSendForPN(EncryptMode::Fast);
  EXPECT_EQ(reliable.encryptMode, EncryptMode::Fast);
  EXPECT_EQ(reliable.reliability, MessageReliability::Reliable);
  EXPECT_EQ(reliable.priority, MessagePriority::High);
  EXPECT_TRUE(reliable.engineInternal);
  EXPECT_FALSE(reliable.jitDirectP2PTrigger);
  const RmiContext unreliable = Net::GetUnreliableSendForPN(EncryptMode::Secure);
  EXPECT_EQ(unreliable.encryptMode, EncryptMode::Secure);
  EXPECT_EQ(unreliable.reliability, MessageReliability::Unreliable);
  EXPECT_EQ(unreliable.priority, MessagePriority::Medium);
  EXPECT_TRUE(unreliable.engineInternal);
}

TEST(RmiContext, AssureValidationConfinesOnlyUnreliablePriorities) {
  struct Case {
    MessageReliability reliability;
    int priority;
    int expected;
  };
  // Unreliable sends keep priorities 2 to 4, and a value outside that range becomes 3 rather than
  // the nearest bound: 0 turns into 3, not 2. Reliable sends keep even 0 and 5.
  const Case cases[] = {
      {MessageReliability::Unreliable, 0, 3}, {MessageReliability::Unreliable, 1, 3},
      {MessageReliability::Unreliable, 2, 2}, {MessageReliability::Unreliable, 3, 3},
      {MessageReliability::Unreliable, 4, 4}, {MessageReliability::Unreliable, 5, 3},
      {MessageReliability::Reliable, 0, 0},   {MessageReliability::Reliable, 5, 5},
  };
  for (const Case& c : cases) {
    // The cases have no names, so the trace is put together from their inputs.
    SCOPED_TRACE(testing::Message() << "reliability " << static_cast<int>(c.reliability)
                                    << ", priority " << c.priority);
    RmiContext context;
    context.reliability = c.reliability;
    context.priority = static_cast<MessagePriority>(c.priority);
    context.AssureValidation();
    EXPECT_EQ(static_cast<int>(context.priority), c.expected);
  }
}

// Each field set here differs from the RmiContext default, so a field that SendOpt forgot to copy
// shows up as a mismatch. A new field that is copied should be given such a value too.
TEST(RmiContext, SendOptCopiesTheContext) {
  RmiContext context;
  context.reliability = MessageReliability::Unreliable;
  context.routedMulticastMaxRoutes = 3;
  context.routedMulticastMaxPingMs = 250;
  context.directP2PMulticastMax = 9;
  context.uniqueId = -7;
  context.priority = MessagePriority::Low;
  context.encryptMode = EncryptMode::Secure;
  context.compressMode = Net::CompressMode::Compress;
  context.jitDirectP2PTrigger = false;
  context.loopbackAllowed = false;
  context.relayAllowedForUnreliable = false;
  context.relayPreferenceRatio = 1.5;
  context.fraggingOnNeed = false;
  context.engineInternal = true;
  const Net::SendOpt opt(context);
  EXPECT_EQ(opt.reliability, MessageReliability::Unreliable);
  EXPECT_EQ(opt.routedMulticastMaxRoutes, 3);
  EXPECT_EQ(opt.routedMulticastMaxPingMs, 250);
  EXPECT_EQ(opt.directP2PMulticastMax, 9);
  EXPECT_EQ(opt.uniqueId, -7);
  // The qualifier, like ttl further down, is not set through the context; the constructor supplies
  // 0 and -1.
  EXPECT_EQ(opt.uniqueIdQualifier, 0);
  EXPECT_EQ(opt.priority, MessagePriority::Low);
  EXPECT_EQ(opt.encryptMode, EncryptMode::Secure);
  EXPECT_EQ(opt.compressMode, Net::CompressMode::Compress);
  EXPECT_FALSE(opt.jitDirectP2PTrigger);
  EXPECT_FALSE(opt.loopbackAllowed);
  EXPECT_FALSE(opt.relayAllowedForUnreliable);
  EXPECT_EQ(opt.ttl, -1);
  EXPECT_EQ(opt.relayPreferenceRatio, 1.5);
  EXPECT_FALSE(opt.fraggingOnNeed);
  EXPECT_TRUE(opt.engineInternal);
  // hasUniqueId is derived from uniqueId: a nonzero value counts, even the negative -7, while 0
  // means that there is none.
  EXPECT_TRUE(opt.hasUniqueId);

  context.uniqueId = 0;
  EXPECT_FALSE(Net::SendOpt(context).hasUniqueId);
}

TEST(RmiContext, NewContextsFollowTheConfigurationButPresetsDoNot) {
  // The setting is global to the process, so it is saved here and restored at the end; otherwise
  // later tests of the defaults would see 5.
  const int32_t saved = Net::CNetConfig::DefaultMaxDirectP2PMulticastCount;
  Net::CNetConfig::DefaultMaxDirectP2PMulticastCount = 5;
  // EXPECT rather than ASSERT, because a failed ASSERT would return before the setting is
  // restored.
  EXPECT_EQ(RmiContext().directP2PMulticastMax, 5);
  // The preset keeps its own value, so changing the configuration affects only contexts
  // constructed afterwards.
  EXPECT_EQ(RmiContext::ReliableSend.directP2PMulticastMax, 2147483647);
  Net::CNetConfig::DefaultMaxDirectP2PMulticastCount = saved;
}

}  // namespace
