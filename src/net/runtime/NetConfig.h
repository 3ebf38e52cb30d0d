#pragma once

#include <cstdint>
#include <string>

#include "net/runtime/CriticalSection.h"

namespace Net {

// The network engine's process-wide tunables. Every value is constant-initialised, so it holds
// its default even for code running during static initialisation; nothing in this system
// changes one after start-up. Writers would hold GetWriteCriticalSection(); readers take no lock.
class CNetConfig {
 private:
  // Defaults that other values are derived from.
  static constexpr int32_t kMtuLength = 1300;
  static constexpr int64_t kTcpSocketConnectTimeoutMs = 30000;
  static constexpr int64_t kUdpHolepunchIntervalMs = 7300;
  static constexpr int64_t kMaxConnectionTimeoutMs = 240000;
  static constexpr int64_t kClientConnectServerTimeoutTimeMs =
      (kTcpSocketConnectTimeoutMs + 1500) * 2;

 public:
  // Thread pools, housekeeping and timers.
  static inline int32_t HeartbeatIntervalMs = 5;
  static inline int32_t GarbageCollectIntervalMs = 10;
  static inline int32_t EveryRemoteIssueSendOnNeedIntervalMs = 1;
  static inline int64_t LongIntervalMs = 1000;
  static inline int64_t DisposeGarbagedHostsTimeoutMs = 200;
  static inline int64_t LanRemotePeerHeartBeatTimerIntervalMs = 5000;

  // Connections, time-outs and pings.
  static inline int64_t TcpSocketConnectTimeoutMs = kTcpSocketConnectTimeoutMs;
  static inline int32_t DefaultNoPingTimeoutTimeMs = 180000;
  static inline int64_t MinConnectionTimeoutMs = 15000;
  static inline int64_t DefaultGracefulDisconnectTimeoutMs = 2000;
  static inline int64_t ReliablePingIntervalMs = 4300;
  static inline int64_t UnreliablePingIntervalMs = 4300;
  static constexpr int64_t SpeedHackDetectorPingIntervalMs = 590;
  static inline bool EnableSpeedHackDetectorByDefault = false;
  static inline int32_t LagLinearProgrammingFactorPercent = 80;
  static inline int64_t TcpUnstableDetectionWaitTimeMs = 3000;
  static inline double MessageRecovery_MessageIDAckIntervalMs = 2200.0;
  // Connection recovery: how long it may take in all, the wait after a failed attempt and the
  // wait between finding a network and the first attempt.
  static inline int64_t AutoConnectionRecoveryTimeoutMs = 13000;
  static inline int64_t AutoConnectionRecoveryRetryDelayMs = 300;
  static inline int64_t AutoConnectionRecoveryNetworkWaitMs = 500;

  // Sizes and socket buffers (bytes).
  static inline int32_t MtuLength = kMtuLength;
  static constexpr int32_t MessageMaxLength = 1073741824;
  static inline int32_t StreamGrowBy = 1024;
  static inline int32_t TcpIssueRecvLength = 30720;
  static inline int32_t TcpSendBufferLength = 51200;
  static inline int32_t TcpRecvBufferLength = 51200;
  static inline int32_t UdpSendBufferLength_Client = 409600;
  static inline int32_t UdpRecvBufferLength_Client = 409600;
  static inline int32_t UdpSendBufferLength_Server = 102400;
  static inline int32_t UdpRecvBufferLength_Server = 102400;
  static inline int32_t UdpSendBufferLength_ServerStaticAssigned = 4194304;
  static inline int32_t UdpRecvBufferLength_ServerStaticAssigned = 2097152;
  static inline bool EnableSocketTcpKeepAliveOption = false;

  // Send queues and send options.
  static inline int32_t NormalizePacketIntervalMs = 5000;
  static inline int32_t CleanUpOldPacketIntervalMs = 10000;
  static inline int32_t SendQueueHeavyWarningCapacity = 10485760;
  static inline int64_t SendQueueHeavyWarningTimeMs = 30000;
  static inline int64_t SendQueueHeavyWarningCheckCoolTimeMs = 10000;
  static inline int32_t MessageOverloadWarningLimit = 100;
  static inline int32_t MessageOverloadWarningLimitTimeMs = 5000;
  static inline bool FraggingOnNeedByDefault = true;
  static inline int32_t DefaultMaxDirectP2PMulticastCount = 2147483647;
  static inline int32_t UnreliableS2CRoutedMulticastMaxPingDefaultMs = 100;
  static inline int32_t MaxS2CMulticastRouteCount = 4;
  static inline bool UseIsSameLanToLocalForMaxDirectP2PMulticast = true;
  static inline bool ForceCompressedRelayDestListOnly = false;
  static inline bool EnableMessagePriority = true;

  // UDP reassembly and packet queues.
  static inline int64_t AssembleFraggedPacketTimeoutMs = 10000;
  static inline int64_t RecentAssemblyingPacketIDsClearIntervalMs = 3000;
  static inline int64_t RemoveTooOldUdpSendPacketQueueTimeoutMs = 180000;
  static inline bool EnablePacketDefragWarning = false;

  // Hole punching and peers.
  static inline int64_t UdpHolepunchIntervalMs = kUdpHolepunchIntervalMs;
  static inline int32_t ServerUdpHolepunchMaxTrialCount = 5;
  static inline int32_t ServerUdpRepunchMaxTrialCount = 1;
  static inline int32_t P2PHolepunchMaxTurnCount = 30;
  static inline int32_t P2PShotgunStartTurn = 10;
  static inline int32_t ShotgunTrialCount = 3;
  static inline int32_t ShotgunRange = 0;
  static inline int32_t P2PFallbackTcpRelayResendTimeIntervalMs = 20000;
  static inline int32_t RecyclePairReuseTimeMs = 10000;
  static inline int64_t ReportRealUdpCountIntervalMs = 30000;
  static inline bool UseReportRealUdpCount = true;
  static inline int64_t ReportP2PPeerPingTestIntervalMs = 30000;

  // Client behaviour.
  static inline int32_t InternalNetVersion = 197137;
  static inline int64_t ReliableUdpHeartbeatIntervalMs_Real = 1;
  static inline int64_t ReliableUdpHeartbeatIntervalMs_ForDummyTest = 5;
  static inline bool EnablePeriodicDetectingTransitionNetwork = true;
  static inline bool ConcealDeadlockOnDisconnect = false;
  static inline bool EnableStarvationWarning = false;

  // Send throttling.
  static inline bool EnableSendBrake = false;
  static inline int64_t MinSendSpeed = 300;  // bytes/s
  static inline int32_t UdpCongestionControl_MinPacketLossPercent = 20;

  // Seeds of the per-connection settings the server sends.
  static inline int32_t DefaultOverSendSuspectingThresholdInBytes = 15360;
  static inline int32_t DefaultDirectP2PStartCondition = 0;
  static inline bool UpnpDetectNatDeviceByDefault = true;
  static inline bool UpnpTcpAddPortMappingByDefault = false;

  // Diagnostics and allocator.
  static inline bool AllowOutputDebugString = true;
  static inline int32_t UserMisuseErrorReaction = 0;
  static constexpr bool AllowUseTls = true;
  static inline bool ForceUnsafeHeapToSafeHeap = false;

  // Derived at start-up from the defaults above; changing a base later does not recompute them.
  static inline int32_t UdpIssueRecvLength = kMtuLength * 2;
  static inline int64_t ClientConnectServerTimeoutTimeMs = kClientConnectServerTimeoutTimeMs;
  static inline int64_t ServerHolepunchIntervalMs = kUdpHolepunchIntervalMs;
  static inline int64_t ServerUdpRepunchIntervalMs = kUdpHolepunchIntervalMs * 3;
  static inline int64_t P2PHolepunchIntervalMs = kUdpHolepunchIntervalMs;
  static inline int64_t VizReconnectTryIntervalMs = kClientConnectServerTimeoutTimeMs + 3000;

  // Further values, kept at their defaults.
  static constexpr int32_t TcpSendMaxAmount = 104857600;
  static constexpr bool EnableTestSplitter = false;
  static inline bool DefensiveCustomValueEvent = true;
  static inline bool DefensiveSendReadyListAdd = false;
  static inline bool ListenSocket_RetryOnInvalidArgError = true;
  static inline int64_t MessageOverloadTimerIntervalMs = 5000;
  static inline int32_t ManagerAverageElapsedTimeCollectCount = 20;
  static inline int64_t ManagerGarbageFreeTimeMs = 1000;
  static inline int64_t UpdateNetClientStatCloneCoolTimeMs = 3000;
  static inline int64_t HostIDRecycleAllowTimeMs = 300000;
  static inline int64_t SuperPeerSelectionPremiumMs = 200;
  static inline int64_t ElectSuperPeerIntervalMs = 10000;
  static inline int64_t ReportLanP2PPeerPingIntervalMs = 5000;
  static inline int64_t ReportServerTimeAndPingIntervalMs = 30000;
  static inline int64_t MeasureSendSpeedDurationMs = 500;
  static inline int64_t MeasureClientSendSpeedIntervalMs = 120000;
  static inline bool NetworkerThreadPriorityIsHigh = true;
  static inline bool CatchUnhandledException = true;
  static inline bool CheckDeadLock = false;
  static inline bool EnableErrorReportToZivedidura = false;
  static inline int32_t InternalLanVersion = 315;
  static inline int64_t PauseUdpSendDurationOnTcpInDangerMs = 2000;
  static inline int64_t TcpInDangerThresholdMs = 5000;
  static inline int32_t ServerUdpSocketLatentCloseMs = 5000;
  static inline int64_t GarbageTooOldRecyclableUdpSocketsIntervalMs = 3000;
  static inline int64_t RemoveLookaheadMessageTimeoutIntervalMs = 1000;
  static inline int64_t PurgeTooOldJoiningTimeOutIntervalMs = 10000;
  static inline int64_t PurgeTooOldAddMemberAckTimeoutMs = 15300;
  static inline int64_t PurgeTooOldUnmatureClientTimeoutMs = 12200;
  static inline int64_t LanPeerConnectPeerTimeoutTimeMs = 20000;
  static inline int32_t LanClientHeartbeatIntervalMs = 5;
  static inline int32_t WaitCompletionTimeoutMs = 10;
  static inline int64_t MaxConnectionTimeoutMs = kMaxConnectionTimeoutMs;
  static inline int64_t DefaultConnectionTimeoutMs = 30000;

  // Ceilings on the per-connection settings a server sends (message length limits, no-ping
  // time-out, session key lengths): whoever adopts a server value takes
  // std::min(value, ceiling), so a faulty or hostile server cannot make the client accept
  // giant messages, allocate giant keys or never notice a dead connection.
  static constexpr int32_t ServerMessageMaxLengthCeiling = 16 * 1024 * 1024;
  static constexpr int32_t ServerNoPingTimeoutCeilingMs = kMaxConnectionTimeoutMs;
  static constexpr int32_t ServerAesKeyLengthCeilingBits = 256;
  static constexpr int32_t ServerFastKeyLengthCeilingBits = 2048;

  // P2PHolepunchIntervalMs × P2PHolepunchMaxTurnCount: when a peer hole-punch trial gives up.
  static int64_t GetP2PHolepunchEndTimeMs();
  // Warns through ShowUserMisuseError when timeoutMs is below MinConnectionTimeoutMs.
  static void AssertTimeoutTimeAppropriate(int64_t timeoutMs);
  // Accepts 129 … MessageMaxLength; throws Net::Exception (invalid argument) otherwise.
  static void ThrowExceptionIfMessageLengthOutOfRange(int32_t length);
  // The engine's version text.
  static std::string GetVersion();
  // The lock that run-time writers of these values hold.
  static CriticalSection& GetWriteCriticalSection();
};

}  // namespace Net
