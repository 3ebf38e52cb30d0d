#pragma once

#include <cstdint>

#include "net/runtime/AddrPort.h"
#include "net/runtime/ByteArray.h"
#include "net/runtime/ErrorInfo.h"
#include "net/runtime/ErrorType.h"
#include "net/HostId.h"

namespace Net {

// What a local event tells the application. The core produces HackSuspected; the client the
// others.
enum class LocalEventKind : int8_t {
  None = 0,
  JoinServerSucceeded = 1,
  JoinServerFailed = 2,
  LeftServer = 3,
  ServerOffline = 9,
  ServerOnline = 10,
  MemberOffline = 11,
  MemberOnline = 12,
  MemberJoined = 14,
  MemberLeft = 15,
  PeerDirect = 16,
  PeerRelayed = 17,
  ServerUdpChanged = 19,
  ServerTimeSynchronized = 20,
  HackSuspected = 21,
  ErrorReport = 26,
  WarningReport = 27,
};

// Why a host is suspected of hacking.
enum class HackType : int32_t {
  None = 0,
  SpeedHack = 1,
  PacketRig = 2,  // a message that does not look like what the engine builds
};

// An event the engine queues for the thread that runs user callbacks. Which fields a kind fills
// is the producer's business.
struct LocalEvent {
  LocalEventKind kind = LocalEventKind::None;
  ErrorInfoPtr errorInfo;
  HackType hackType = HackType::None;
  ByteArrayPtr replyBytes;
  HostID groupHostId = HostID_None;
  HostID memberHostId = HostID_None;
  HostID remoteHostId = HostID_None;
  ByteArray customField;
  int32_t memberCount = 0;
  AddrPort remoteAddr = AddrPort::Unassigned;
  SocketErrorCode socketError = 0;
};

}  // namespace Net
