#pragma once

#include <cstdint>

#include "net/HostId.h"

namespace Net {

enum class MessageReliability : int32_t {
  Unreliable = 0,
  Reliable = 1,
  // The engine's raw messages that go straight to the sockets: never encrypted and never dropped
  // as stale by the TCP send queue. No context uses it.
  EngineRaw = 2,
};

// Lower values are served first by the send queues; Ring0 and Ring1 are the engine's urgent
// levels. Messages use 0 to 5; the TCP send queue gives its raw items RawItem.
enum class MessagePriority : int32_t {
  Ring0 = 0,
  Ring1 = 1,
  High = 2,
  Medium = 3,
  Low = 4,
  Lowest = 5,
  RawItem = 6,
};

enum class EncryptMode : int32_t {
  None = 0,
  Secure = 1,     // the AES session key
  Fast = 2,       // the fast session key
  EngineRaw = 3,  // carried by the engine's raw messages; no layer interprets it
};

// Any value but None asks the compression layer to compress.
enum class CompressMode : int32_t { None = 0, Compress = 1 };

// What the caller chooses for one remote call or raw user message, and, for a received call, what
// the stub learnt of its arrival (the fields marked "received").
struct RmiContext {
  RmiContext();

  bool cameViaRelay = false;             // received
  HostID senderHostId = HostID_None;     // received
  int32_t routedMulticastMaxRoutes = 0;  // unreliable server-to-client routed multicast
  int32_t routedMulticastMaxPingMs;      // largest ping of a route for such a multicast
  int32_t directP2PMulticastMax;         // receivers reached directly; the rest go relayed
  int64_t uniqueId = 0;                  // non-zero: replaces a still-queued send with this id
  MessagePriority priority = MessagePriority::Medium;
  MessageReliability reliability = MessageReliability::Reliable;
  bool loopbackAllowed = true;            // deliver to the sender when it is among the receivers
  void* hostTag = nullptr;                // received: the application's tag of the sender
  bool jitDirectP2PTrigger = true;        // a relayed send to a peer asks for a direct path
  bool relayAllowedForUnreliable = true;  // else an unreliable send skips a peer without a path
  double relayPreferenceRatio = 0.0;      // > 0: relay when direct ping > ratio x relayed ping
  bool engineInternal = false;            // not counted as user traffic to a peer
  bool fraggingOnNeed;                    // the UDP layer may split the message
  EncryptMode encryptMode = EncryptMode::None;
  CompressMode compressMode = CompressMode::None;
  // With an encryptMode: never sent in clear. Where the message cannot be encrypted (encryption
  // off, simple-packet mode, no session key for a receiver) it is not sent and ErrorType 5 is
  // reported.
  bool encryptionRequired = false;

  // Confines an unreliable send's priority to High..Low (Medium otherwise); called on the
  // caller's own context right before each send.
  void AssureValidation();

  // Shared presets, built at program start; proxies take them by non-const reference and
  // AssureValidation may write them.
  static RmiContext ReliableSend;
  static RmiContext UnreliableSend;
  static RmiContext FastEncryptedReliableSend;
  static RmiContext FastEncryptedUnreliableSend;
  static RmiContext SecureReliableSend;
  static RmiContext SecureUnreliableSend;
  static RmiContext UnreliableS2CRoutedMulticast;
};

// The engine's own contexts: internal, without just-in-time direct connection.
RmiContext GetReliableSendForPN(EncryptMode encryptMode);
RmiContext GetUnreliableSendForPN(EncryptMode encryptMode);
extern RmiContext g_ReliableSendForPN;
extern RmiContext g_UnreliableSendForPN;

// The send options that travel down the send layers into the queues: a plain value copied from
// the caller's context.
struct SendOpt {
  SendOpt() = default;
  explicit SendOpt(const RmiContext& context);

  MessageReliability reliability = MessageReliability::Reliable;
  int32_t routedMulticastMaxRoutes = 0;
  int32_t routedMulticastMaxPingMs = 0;
  int32_t directP2PMulticastMax = 0;
  int64_t uniqueId = 0;
  uint8_t uniqueIdQualifier = 0;  // with uniqueId, what the send queues match
  MessagePriority priority = MessagePriority::Medium;
  EncryptMode encryptMode = EncryptMode::None;
  CompressMode compressMode = CompressMode::None;
  bool jitDirectP2PTrigger = true;
  bool loopbackAllowed = true;
  bool relayAllowedForUnreliable = true;
  int32_t ttl = -1;  // UDP time-to-live for this send; below 0 the socket keeps its own
  double relayPreferenceRatio = 0.0;
  bool fraggingOnNeed = true;
  bool engineInternal = false;
  bool hasUniqueId = false;
  bool encryptionRequired = false;
};

}  // namespace Net
