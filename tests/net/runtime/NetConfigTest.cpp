/*
 * Locks down the configuration constants and the few functions next to them. Each constant becomes
 * a ValueCase through the macros, which check its type at compile time, and ExpectAll then
 * compares the values at run time. Changing a default or a member's type therefore needs a
 * matching edit in these tables. The remaining tests cover the message length check, the shared
 * write lock and the warning about short timeouts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ReliableUdpConfig.h"
#include "system/PlatformLog.h"

namespace {

using Net::CNetConfig;
using Net::ReliableUdpConfig;

// One common row type for integers, booleans and doubles alike, which is why both values are held
// as double. A boolean arrives as 1.0 or 0.0.
struct ValueCase {
  const char* name;
  double actual;
  double expected;
};

// Every value fits a double exactly; the member's type is checked at compile time.
template <typename Expected, typename Actual>
constexpr double Checked(const Actual& value) {
  // Conversion to double would hide a member changing from int32_t to int64_t, so the exact type
  // is compared before it is lost. A mismatch stops the build instead of failing a test.
  static_assert(std::is_same_v<Expected, std::remove_cv_t<Actual>>, "unexpected member type");
  return static_cast<double>(value);
}

// Turns a member into its name, its checked value and its expected value. CFG(MtuLength, int32_t,
// 1300) gives a row named "MtuLength" that holds CNetConfig::MtuLength as a double beside 1300.0.
// Since the name comes from the same token as the value, a failure message cannot name the wrong
// member.
#define NET_CASE(owner, member, type, expected) \
  ValueCase { #member, Checked < type>(owner::member), static_cast < double>(expected) }
// Separate short forms for the two owners keep the tables readable, and a member looked up in the
// wrong class does not compile unless that class has one of the same name.
#define CFG(member, type, expected) NET_CASE(CNetConfig, member, type, expected)
#define RUDP(member, type, expected) NET_CASE(ReliableUdpConfig, member, type, expected)

// Uses EXPECT so that one run reports all differing values, each with its member name. Exact
// comparison is right here because neither side goes through any arithmetic in the test.
void ExpectAll(const std::vector<ValueCase>& cases) {
  for (const ValueCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// A few of these numbers come back in later tests and should be looked at together.
// MessageMaxLength, 1073741824, is also the greatest length the range check accepts, and
// MinConnectionTimeoutMs, 15000, is the shortest timeout that passes without a warning. MtuLength,
// UdpHolepunchIntervalMs and P2PHolepunchMaxTurnCount fit the products listed among the derived
// values.
TEST(NetConfigTest, EveryValueHasItsDefault) {
  // Expected values are written out as literals instead of being computed from other members, so a
  // wrong constant cannot confirm itself. The largest, 2147483647, is the int32_t maximum and far
  // below 2 to the power 53, up to which a double holds every integer exactly.
  ExpectAll({
      CFG(HeartbeatIntervalMs, int32_t, 5),
      CFG(GarbageCollectIntervalMs, int32_t, 10),
      CFG(EveryRemoteIssueSendOnNeedIntervalMs, int32_t, 1),
      CFG(LongIntervalMs, int64_t, 1000),
      CFG(DisposeGarbagedHostsTimeoutMs, int64_t, 200),
      CFG(LanRemotePeerHeartBeatTimerIntervalMs, int64_t, 5000),
      CFG(TcpSocketConnectTimeoutMs, int64_t, 30000),
      CFG(DefaultNoPingTimeoutTimeMs, int32_t, 180000),
      CFG(MinConnectionTimeoutMs, int64_t, 15000),
      CFG(DefaultGracefulDisconnectTimeoutMs, int64_t, 2000),
      CFG(ReliablePingIntervalMs, int64_t, 4300),
      CFG(UnreliablePingIntervalMs, int64_t, 4300),
      CFG(SpeedHackDetectorPingIntervalMs, int64_t, 590),
      CFG(EnableSpeedHackDetectorByDefault, bool, false),
      CFG(LagLinearProgrammingFactorPercent, int32_t, 80),
      CFG(TcpUnstableDetectionWaitTimeMs, int64_t, 3000),
      CFG(MessageRecovery_MessageIDAckIntervalMs, double, 2200.0),
      CFG(MtuLength, int32_t, 1300),
      CFG(MessageMaxLength, int32_t, 1073741824),
      CFG(StreamGrowBy, int32_t, 1024),
      CFG(TcpIssueRecvLength, int32_t, 30720),
      CFG(TcpSendBufferLength, int32_t, 51200),
      CFG(TcpRecvBufferLength, int32_t, 51200),
      CFG(UdpSendBufferLength_Client, int32_t, 409600),
      CFG(UdpRecvBufferLength_Client, int32_t, 409600),
      CFG(UdpSendBufferLength_Server, int32_t, 102400),
      CFG(UdpRecvBufferLength_Server, int32_t, 102400),
      CFG(UdpSendBufferLength_ServerStaticAssigned, int32_t, 4194304),
      CFG(UdpRecvBufferLength_ServerStaticAssigned, int32_t, 2097152),
      CFG(EnableSocketTcpKeepAliveOption, bool, false),
      CFG(NormalizePacketIntervalMs, int32_t, 5000),
      CFG(CleanUpOldPacketIntervalMs, int32_t, 10000),
      CFG(SendQueueHeavyWarningCapacity, int32_t, 10485760),
      CFG(SendQueueHeavyWarningTimeMs, int64_t, 30000),
      CFG(SendQueueHeavyWarningCheckCoolTimeMs, int64_t, 10000),
      CFG(MessageOverloadWarningLimit, int32_t, 100),
      CFG(MessageOverloadWarningLimitTimeMs, int32_t, 5000),
      CFG(FraggingOnNeedByDefault, bool, true),
      CFG(DefaultMaxDirectP2PMulticastCount, int32_t, 2147483647),
      CFG(UnreliableS2CRoutedMulticastMaxPingDefaultMs, int32_t, 100),
      CFG(MaxS2CMulticastRouteCount, int32_t, 4),
      CFG(UseIsSameLanToLocalForMaxDirectP2PMulticast, bool, true),
      CFG(ForceCompressedRelayDestListOnly, bool, false),
      CFG(EnableMessagePriority, bool, true),
      CFG(AssembleFraggedPacketTimeoutMs, int64_t, 10000),
      CFG(RecentAssemblyingPacketIDsClearIntervalMs, int64_t, 3000),
      CFG(RemoveTooOldUdpSendPacketQueueTimeoutMs, int64_t, 180000),
      CFG(EnablePacketDefragWarning, bool, false),
      CFG(UdpHolepunchIntervalMs, int64_t, 7300),
      CFG(ServerUdpHolepunchMaxTrialCount, int32_t, 5),
      CFG(ServerUdpRepunchMaxTrialCount, int32_t, 1),
      CFG(P2PHolepunchMaxTurnCount, int32_t, 30),
      CFG(P2PShotgunStartTurn, int32_t, 10),
      CFG(ShotgunTrialCount, int32_t, 3),
      CFG(ShotgunRange, int32_t, 0),
      CFG(P2PFallbackTcpRelayResendTimeIntervalMs, int32_t, 20000),
      CFG(RecyclePairReuseTimeMs, int32_t, 10000),
      CFG(ReportRealUdpCountIntervalMs, int64_t, 30000),
      CFG(UseReportRealUdpCount, bool, true),
      CFG(ReportP2PPeerPingTestIntervalMs, int64_t, 30000),
      CFG(InternalNetVersion, int32_t, 197137),
      CFG(ReliableUdpHeartbeatIntervalMs_Real, int64_t, 1),
      CFG(ReliableUdpHeartbeatIntervalMs_ForDummyTest, int64_t, 5),
      CFG(EnablePeriodicDetectingTransitionNetwork, bool, true),
      CFG(ConcealDeadlockOnDisconnect, bool, false),
      CFG(EnableStarvationWarning, bool, false),
      CFG(EnableSendBrake, bool, false),
      CFG(MinSendSpeed, int64_t, 300),
      CFG(UdpCongestionControl_MinPacketLossPercent, int32_t, 20),
      CFG(DefaultOverSendSuspectingThresholdInBytes, int32_t, 15360),
      CFG(DefaultDirectP2PStartCondition, int32_t, 0),
      CFG(UpnpDetectNatDeviceByDefault, bool, true),
      CFG(UpnpTcpAddPortMappingByDefault, bool, false),
      CFG(AllowOutputDebugString, bool, true),
      CFG(UserMisuseErrorReaction, int32_t, 0),
      CFG(AllowUseTls, bool, true),
      CFG(ForceUnsafeHeapToSafeHeap, bool, false),
      CFG(TcpSendMaxAmount, int32_t, 104857600),
      CFG(EnableTestSplitter, bool, false),
      CFG(DefensiveCustomValueEvent, bool, true),
      CFG(DefensiveSendReadyListAdd, bool, false),
      CFG(ListenSocket_RetryOnInvalidArgError, bool, true),
      CFG(MessageOverloadTimerIntervalMs, int64_t, 5000),
      CFG(ManagerAverageElapsedTimeCollectCount, int32_t, 20),
      CFG(ManagerGarbageFreeTimeMs, int64_t, 1000),
      CFG(UpdateNetClientStatCloneCoolTimeMs, int64_t, 3000),
      CFG(HostIDRecycleAllowTimeMs, int64_t, 300000),
      CFG(SuperPeerSelectionPremiumMs, int64_t, 200),
      CFG(ElectSuperPeerIntervalMs, int64_t, 10000),
      CFG(ReportLanP2PPeerPingIntervalMs, int64_t, 5000),
      CFG(ReportServerTimeAndPingIntervalMs, int64_t, 30000),
      CFG(MeasureSendSpeedDurationMs, int64_t, 500),
      CFG(MeasureClientSendSpeedIntervalMs, int64_t, 120000),
      CFG(NetworkerThreadPriorityIsHigh, bool, true),
      CFG(CatchUnhandledException, bool, true),
      CFG(CheckDeadLock, bool, false),
      CFG(EnableErrorReportToZivedidura, bool, false),
      CFG(InternalLanVersion, int32_t, 315),
      CFG(PauseUdpSendDurationOnTcpInDangerMs, int64_t, 2000),
      CFG(TcpInDangerThresholdMs, int64_t, 5000),
      CFG(ServerUdpSocketLatentCloseMs, int32_t, 5000),
      CFG(GarbageTooOldRecyclableUdpSocketsIntervalMs, int64_t, 3000),
      CFG(RemoveLookaheadMessageTimeoutIntervalMs, int64_t, 1000),
      CFG(PurgeTooOldJoiningTimeOutIntervalMs, int64_t, 10000),
      CFG(PurgeTooOldAddMemberAckTimeoutMs, int64_t, 15300),
      CFG(PurgeTooOldUnmatureClientTimeoutMs, int64_t, 12200),
      CFG(LanPeerConnectPeerTimeoutTimeMs, int64_t, 20000),
      CFG(LanClientHeartbeatIntervalMs, int32_t, 5),
      CFG(WaitCompletionTimeoutMs, int32_t, 10),
      CFG(MaxConnectionTimeoutMs, int64_t, 240000),
      CFG(DefaultConnectionTimeoutMs, int64_t, 30000),
  });
}

// The same check for the other owner class. SimulatedUDPReliabilityRatio has no exact binary form,
// yet equality holds because 0.7 rounds to the same double on both sides; a float member would
// differ in value and is already refused by the type check. FirstStreamValue is a uint8_t, and
// going through double makes a failure print it as a number and not as a character.
TEST(NetConfigTest, ReliableUdpValuesHaveTheirDefaults) {
  ExpectAll({
      RUDP(DelayedAckIntervalMs, int32_t, 300),
      RUDP(MinThreadholdSlowStartRestartTimeout, int32_t, 60000),
      RUDP(MaxResendLimitCount, int32_t, 3000),
      RUDP(MinResendLimitCount, int32_t, 1000),
      RUDP(ResendLimitRatio, int32_t, 10),
      RUDP(HighPriorityDataFrame, bool, true),
      RUDP(HighPriorityAckFrame, bool, true),
      RUDP(StreamToSenderWindowCoalesceIntervalMs_ForDummyTest, int64_t, 30),
      RUDP(StreamToSenderWindowCoalesceIntervalMs_Real, int64_t, 1),
      RUDP(BrakeMaxSendSpeedThreshold, int32_t, 8),
      RUDP(CalcRecentReceiveInterval, int64_t, 1000),
      RUDP(ReceiveSpeedBeforeUpdate, int32_t, 100),
      RUDP(ShowUIInterval, int64_t, 400),
      RUDP(FrameMoveInterval, int64_t, 1),
      RUDP(TooOldFrameNumberThreshold, int32_t, 16777216),
      RUDP(SimulatedUDPReliabilityRatio, double, 0.7),
      RUDP(EnlargeResendCoolTimeRatioPercent, int32_t, 110),
      RUDP(MaxResendCoolTimeMs, int64_t, 8000),
      RUDP(MinResendCoolTimeMs, int64_t, 300),
      RUDP(IsResendCoolTimeRelatedToPing, bool, true),
      RUDP(FirstResendCoolTimeMs, int64_t, 2000),
      RUDP(MaxRandomStreamLength, int32_t, 2000),
      RUDP(FirstStreamValue, uint8_t, 33),
  });
}

// Several values here are multiples of defaults tested above: 2600 is twice the MtuLength of 1300,
// 21900 is three times the holepunch interval of 7300, and 219000 is 30 turns of 7300 ms. When one
// of those defaults changes, these rows are the place to see whether the dependent value moved
// with it.
TEST(NetConfigTest, DerivedValuesAndCeilings) {
  // The row for GetP2PHolepunchEndTimeMs is written by hand because the macro takes a data member
  // and not a call. It therefore has no compile-time check of its type.
  ExpectAll({
      CFG(UdpIssueRecvLength, int32_t, 2600),
      CFG(ClientConnectServerTimeoutTimeMs, int64_t, 63000),
      CFG(ServerHolepunchIntervalMs, int64_t, 7300),
      CFG(ServerUdpRepunchIntervalMs, int64_t, 21900),
      CFG(P2PHolepunchIntervalMs, int64_t, 7300),
      CFG(VizReconnectTryIntervalMs, int64_t, 66000),
      {"GetP2PHolepunchEndTimeMs", static_cast<double>(CNetConfig::GetP2PHolepunchEndTimeMs()),
       219000},
      CFG(ServerMessageMaxLengthCeiling, int32_t, 16777216),
      CFG(ServerNoPingTimeoutCeilingMs, int32_t, 240000),
      CFG(ServerAesKeyLengthCeilingBits, int32_t, 256),
      CFG(ServerFastKeyLengthCeilingBits, int32_t, 2048),
  });
  // Compared as a whole, suffix included, so any change to the version string has to be made here
  // too.
  EXPECT_EQ(CNetConfig::GetVersion(), "1.7.37626-rel-KelmWorks");
}

// Accepted lengths run from 129 to 1073741824 with both ends included. The table holds the values
// on either side of each end, plus zero, a negative length and the int32_t extremes.
TEST(NetConfigTest, MessageLengthMustLieWithinItsRange) {
  struct LengthCase {
    int32_t length;
    bool accepted;
  };
  // 128 and 129 differ only in which side of the lower end they fall, as do 1073741825 and
  // 1073741824 at the upper one, so an off-by-one in either comparison breaks a row.
  const LengthCase cases[] = {{129, true},         {1073741824, true}, {128, false},
                              {1073741825, false}, {0, false},         {-1, false},
                              {INT32_MIN, false},  {INT32_MAX, false}};
  for (const LengthCase& c : cases) {
    // Adds the length to any failure below, as the messages themselves do not contain it.
    SCOPED_TRACE(c.length);
    if (c.accepted) {
      EXPECT_NO_THROW(CNetConfig::ThrowExceptionIfMessageLengthOutOfRange(c.length));
      // Leaves the row here, since the code below expects an exception.
      continue;
    }
    try {
      CNetConfig::ThrowExceptionIfMessageLengthOutOfRange(c.length);
      // Runs only when a length that should be refused came through without an exception.
      ADD_FAILURE() << "accepted";
    } catch (const Net::Exception& e) {
      // The same text that ThrowInvalidArgumentException produces, so callers see no special
      // message for a bad length.
      EXPECT_STREQ(e.what(), "An invalid argument is detected!");
    }
  }
}

TEST(NetConfigTest, WritersShareOneLock) {
  // Compares addresses, not contents. Writers exclude each other only if each call returns the
  // very same lock object; a getter that made a new one per call would protect nothing.
  EXPECT_EQ(&CNetConfig::GetWriteCriticalSection(), &CNetConfig::GetWriteCriticalSection());
}

TEST(NetConfigTest, WarnsAboutTimeoutsBelowTheMinimum) {
  // Has to exist before the calls, since it is meant to collect the log lines they write.
  engine::LogCapture capture;
  // Exactly the minimum is still long enough, so the limit itself must stay silent.
  CNetConfig::AssertTimeoutTimeAppropriate(15000);
  // Looks at lines of any tag, which also rules out a warning logged under a different one.
  EXPECT_TRUE(capture.lines().empty());
  // One millisecond below the limit is the first value that warns.
  CNetConfig::AssertTimeoutTimeAppropriate(14999);
  // Comparing the complete list demands exactly one line under this tag, so a repeated warning
  // fails as well as a missing one.
  EXPECT_EQ(capture.textsWithTag("NET_LOG"),
            std::vector<std::string>{
                "WARNING: Too short timeout value. It may cause unfair disconnection."});
}

}  // namespace
