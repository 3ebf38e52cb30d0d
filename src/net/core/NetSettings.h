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

// The per-connection settings: these defaults until the server sends its own.
struct CNetSettings {
  FallbackMethod fallbackMethod = FallbackMethod::None;
  int32_t clientMessageMaxLength = 65536;  // bytes; also the largest type-47 plain length
  int32_t directP2PStartCondition = CNetConfig::DefaultDirectP2PStartCondition;
  int32_t overSendSuspectingThresholdInBytes =
      CNetConfig::DefaultOverSendSuspectingThresholdInBytes;
  // The server allows session keys: without it the secure layer passes messages unencrypted.
  bool enableEncryptedMessaging = false;
};

}  // namespace Net
