#pragma once

#include <cstdint>

#include "net/runtime/NetConfig.h"

namespace Net {

// How the client falls back when UDP does not get through.
enum class FallbackMethod : int32_t {
  None = 0,
  PeersUdpToTcp = 1,
  ServerUdpToTcp = 2,
  CloseUdpSocket = 3,
};

// The per-connection settings: these defaults until the server sends its own. The fields stand
// in the order of their wire form in the server's startup environment (the client's handshake
// header); the server replaces the whole record.
struct CNetSettings {
  FallbackMethod fallbackMethod = FallbackMethod::None;  // int8 on the wire
  int32_t serverMessageMaxLength = 65536;                // bytes; stored, not used by the client
  int32_t clientMessageMaxLength = 65536;  // bytes; also the largest type-47 plain length
  int32_t defaultTimeoutTimeMs = CNetConfig::DefaultNoPingTimeoutTimeMs;  // no-receive time-out
  int32_t directP2PStartCondition = CNetConfig::DefaultDirectP2PStartCondition;  // int8 on wire
  int32_t overSendSuspectingThresholdInBytes =
      CNetConfig::DefaultOverSendSuspectingThresholdInBytes;
  bool enableNagleAlgorithm = true;     // of the server TCP socket
  int32_t encryptedMessageKeyLength = 128;      // AES session key, bits
  int32_t fastEncryptedMessageKeyLength = 0;    // fast-cipher session key, bits; 0: none
  bool allowServerAsP2PGroupMember = false;     // stored
  // The server allows session keys: the client makes them, and without it the secure layer
  // passes messages unencrypted.
  bool enableEncryptedMessaging = false;
  bool enableP2PEncryptedMessaging = true;      // stored
  bool upnpDetectNatDevice = CNetConfig::UpnpDetectNatDeviceByDefault;
  bool upnpTcpAddrPortMapping = CNetConfig::UpnpTcpAddPortMappingByDefault;
  bool enableLookaheadP2PSend = true;           // stored
  bool enablePingTest = false;                  // the server wants peer ping reports
  bool ignoreFailedBindPort = false;            // stored
  int32_t clientLogLevel = 0;  // > 0: the client offers its log lines to the server
};

}  // namespace Net
