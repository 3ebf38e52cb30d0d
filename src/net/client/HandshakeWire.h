#pragma once

#include <cstdint>

// The engine-layer messages of the connection handshake and of the server's keep-alive answers,
// as they travel on the TCP connection to the server (inside the ordinary stream frame). Every
// message opens with its one-byte type; fields follow without gaps, integers little-endian,
// "scalar" being the compact integer form and "bytes" a scalar length and that many bytes.
//
//   4  ConnectServerTimedout (server → client)      nothing
//   5  NotifyStartupEnvironment (server → client)   bool serverWantsClientLog
//                                                  settings: int8 fallbackMethod,
//                                                    int32 serverMessageMaxLength,
//                                                    int32 clientMessageMaxLength,
//                                                    int32 defaultTimeoutTimeMs,
//                                                    int8 directP2PStartCondition,
//                                                    int32 overSendSuspectingThresholdInBytes,
//                                                    bool enableNagleAlgorithm,
//                                                    int32 encryptedMessageKeyLength (bits),
//                                                    int32 fastEncryptedMessageKeyLength (bits),
//                                                    bool allowServerAsP2PGroupMember,
//                                                    bool enableEncryptedMessaging,
//                                                    bool enableP2PEncryptedMessaging,
//                                                    bool upnpDetectNatDevice,
//                                                    bool upnpTcpAddrPortMapping,
//                                                    bool enableLookaheadP2PSend,
//                                                    bool enablePingTest,
//                                                    bool ignoreFailedBindPort,
//                                                    int32 clientLogLevel
//                                                  bytes publicKey (DER PKCS #1 RSAPublicKey)
//                                                  int32 serverEcho
//                                                  (simple packet mode: nothing after the type)
//   6  SessionKeyReply (client → server)            int32 kSessionKeyReplyConstant   ┐ not in
//                                                  bool autoConnectionRecovery       │ simple
//                                                  bytes aesKey (RSA-OAEP wrapped)  ┐│ packet
//                                                  bytes fastKey (AES-encrypted)    ││ mode
//                                                  bytes credential (RSA-OAEP)      ┘│ (keys:
//                                                  int32 serverEcho                  ┘ field 11)
//                                                  bytes userData
//                                                  16 bytes protocolVersion (Guid)
//                                                  int32 internalVersion
//  11  NotifyProtocolVersionMismatch                nothing
//  12  NotifyServerDeniedConnection                 bytes replyData
//  13  NotifyServerConnectSuccess                   int32 hostId, bytes replyData,
//                                                  string tcpAddrHost, uint16 tcpAddrPort,
//                                                  and, not in simple packet mode:
//                                                  16 bytes serverInstanceGuid,
//                                                  int32 recoveryNumber1, int32 recoveryNumber2,
//                                                  int32 initialPingMs (0: none)
//  31  UnreliableRelay2 (server → client)          int32 senderHostId, scalar length L, L bytes
//                                                  (one whole engine message of the peer)
//  33  UnreliablePing (client → server)             int64 clientTimeMs, int32 recentUdpPingMs,
//                                                  scalar int64 receiveSpeed, int32 lossPercent
//  35  UnreliablePong (server → client)             int64 echoedClientTimeMs,
//                                                  int64 serverTimeMs, scalar int64
//                                                  receiveSpeed, int32 receiveSpeedCounter
//  41  S2CRoutedMulticast1 (server → client)        int8 priority, scalar int64 uniqueId,
//                                                  scalar count N, N × int32 HostID,
//                                                  bytes payload (one engine message)
//  42  S2CRoutedMulticast2 (peer → client)          bytes payload (one engine message)
namespace Net {

enum class ClientMessageType : uint8_t {
  ConnectServerTimedout = 4,
  NotifyStartupEnvironment = 5,
  SessionKeyReply = 6,
  NotifyProtocolVersionMismatch = 11,
  NotifyServerDeniedConnection = 12,
  NotifyServerConnectSuccess = 13,
  AutoConnectionRecoveryRequest = 14,
  NotifyAutoConnectionRecoverySuccess = 15,
  NotifyAutoConnectionRecoveryFailed = 16,
  RequestStartServerHolepunch = 17,
  ServerHolepunch = 18,
  ServerHolepunchAck = 19,
  ServerHolepunchResult = 20,
  NotifyClientServerUdpMatched = 21,
  PeerUdp_ServerHolepunch = 22,
  PeerUdp_ServerHolepunchAck = 23,
  PeerUdp_ServerHolepunchResult = 24,
  UnreliableRelay1 = 27,
  UnreliableRelay1_CompressedDestList = 28,
  UnreliableRelay2 = 31,
  UnreliablePing = 33,
  SpeedHackDetectorPing = 34,
  UnreliablePong = 35,
  Reserved36 = 36,
  PeerUdp_PeerHolepunch = 37,
  PeerHolepunchAck = 38,
  P2PUnreliablePing = 39,
  P2PUnreliablePong = 40,
  S2CRoutedMulticast1 = 41,
  S2CRoutedMulticast2 = 42,
  Reserved54 = 54,
  P2PReliablePing = 55,
  P2PReliablePong = 56,
};

// Opens every session-key reply; a server drops a reply that does not start with it.
inline constexpr int32_t kSessionKeyReplyConstant = 0x5a17c0de;

// Key lengths, in bits, a server may ask for; a fast length of 0 asks for no fast key.
inline constexpr int32_t kAesKeyLengthsBits[] = {128, 192, 256};
inline constexpr int32_t kFastKeyLengthsBits[] = {512, 1024, 2048};

// Sizes the format fixes.
inline constexpr int kGuidWireLength = 16;
inline constexpr int kStartupSettingsFixedLength = 1 + 4 + 4 + 4 + 1 + 4 + 1 + 4 + 4 + 8 + 4;
static_assert(kStartupSettingsFixedLength == 39, "the settings record is 39 bytes on the wire");
inline constexpr int kUnreliablePongFixedLength = 8 + 8 + 4;  // without the speed scalar
static_assert(kUnreliablePongFixedLength == 20);

}  // namespace Net
