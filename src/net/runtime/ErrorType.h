/*
 * Defines the engine's error codes and the type that carries socket error numbers. The values are
 * written out because ErrorInfo::TypeToString uses them as indices into its text table, so a new
 * code needs its text at the matching position.
 */
#pragma once

#include <cstdint>

namespace Net {

// The operating system's socket error number (errno).
using SocketErrorCode = int32_t;

// Values 46 and 47 exist on the wire and in records but carry no meaning.
enum class ErrorType : int32_t {
  // Also the initial value of both code fields in ErrorInfo, where it marks the detail as not set.
  Ok = 0,
  Unexpected = 1,
  AlreadyConnected = 2,
  TcpConnectFailure = 3,
  InvalidSessionKey = 4,
  EncryptFail = 5,
  DecryptFail = 6,
  ConnectServerTimeout = 7,
  ProtocolMismatch = 8,
  ServerDeniedConnection = 9,
  ConnectServerSuccessful = 10,
  DisconnectFromRemote = 11,
  DisconnectFromLocal = 12,
  DangerousParameters = 13,
  UnknownAddress = 14,
  ServerNotReady = 15,
  ServerListenFailure = 16,
  AlreadyExists = 17,
  PermissionDenied = 18,
  BadSessionGuid = 19,
  InvalidCredential = 20,
  InvalidPlayerName = 21,
  UnlockedLoadingCorruption = 22,
  AdjustedGamerIdNotFilled = 23,
  NoPlayerCharacter = 24,
  UnitTestFailed = 25,
  P2PUdpBlocked = 26,
  P2PReliableUdpFailed = 27,
  ServerUdpBlocked = 28,
  NoCommonP2PGroup = 29,
  ExceptionFromUserFunction = 30,
  UserRequested = 31,
  InvalidPacketFormat = 32,
  TooLargeMessage = 33,
  UnreliableCannotEncrypt = 34,
  ValueNotExist = 35,
  WorkTimeout = 36,
  LoadDataNotFound = 37,
  SendQueueTooLarge = 38,
  SlowHeartbeat = 39,
  UncompressFail = 40,
  ClientSocketListenFailure = 41,
  PortPoolExhausted = 42,
  InvalidPortPool = 43,
  InvalidHostId = 44,
  IncomingPacketOverload = 45,
  ConnectionRecoveryFailed = 48,
};

}  // namespace Net
