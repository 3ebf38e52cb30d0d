/*
 * Carries the client through the handshake by answering the server's messages. The startup message
 * brings settings and a public key; the client makes session keys if encryption is on, sends them
 * wrapped in its reply, and then waits for success, denial or a version mismatch. Success enters
 * the joined hosts and queues the join event, while the failing roads queue a failure and set the
 * worker to Disconnecting. In simple-packet mode settings, keys and recovery numbers are left out,
 * and both sides must agree on that since the fields carry no tags.
 */
#include <algorithm>
#include <iterator>
#include <string>

#include "net/client/HandshakeWire.h"
#include "net/client/NetClientImpl.h"
#include "net/client/NetSettingsReader.h"
#include "net/core/MessageByteArray.h"
#include "net/core/MessageGuid.h"
#include "net/runtime/Clock.h"
#include "net/runtime/CryptoRsa.h"
#include "net/runtime/NetConfig.h"
#include "net/transport/AddrPortConv.h"

namespace Net {
namespace {

constexpr char kCreateSessionKeyFailedText[] = "Failed to create SessionKey.";
constexpr char kCreateCredentialFailedText[] = "Failed to create credential.";
constexpr char kBadConnectSuccessText[] = "Bad format in NotifyServerConnectSuccess";
// A measured time above this is not believed as a ping and is replaced by 0.
constexpr int64_t kSimplePacketPingLimitMs = 100000;

// N is deduced from the table passed in, so a table can grow or shrink without a count to keep in
// step.
template <size_t N>
bool IsOneOf(int32_t value, const int32_t (&allowed)[N]) {
  return std::find(std::begin(allowed), std::end(allowed), value) != std::end(allowed);
}

// A random block of bits / 8 bytes expanded into the key; AES when aes, else the fast cipher.
bool MakeKeyPart(ByteArray& block, int32_t bits, bool aes, CSessionKey& key) {
  // The raw block stays with the caller as well as being expanded, because CreateSessionKeys must
  // still wrap it for the server.
  if (!CCryptoRsa::CreateRandomBlock(block, bits)) return false;
  return aes ? CCryptoAes::ExpandFrom(key.aesKey, block.GetData(), block.GetCount(),
                                      CCryptoAes::kBlockLength)
             : CCryptoFast::ExpandFrom(key.fastKey, block.GetData(), block.GetCount());
}

// A session key; with fastBits 0 it has no fast-cipher key.
bool MakeSessionKey(CSessionKey& key, int32_t aesBits, int32_t fastBits) {
  return MakeKeyPart(key.aesKeyBlock, aesBits, true, key) &&
         (fastBits == 0 || MakeKeyPart(key.fastKeyBlock, fastBits, false, key));
}

ByteArrayPtr SharedCopy(const ByteArray& bytes) {
  // The pointer needs an array of its own before it can be assigned through. An empty input thus
  // gives a non-null pointer to an empty array.
  ByteArrayPtr shared;
  shared.UseInternalBuffer();
  *shared = bytes;
  return shared;
}

// Starts a message with its type byte; the caller appends the body after it, in the order the
// server reads.
CMessage NewMessage(ClientMessageType type, bool simplePacketMode) {
  CMessage message;
  message.UseInternalBuffer();
  message.SetSimplePacketMode(simplePacketMode);
  message.Write_POD(static_cast<uint8_t>(type));
  return message;
}

}  // namespace

// Before a HostID is assigned this reaches the application as a failed join, because
// EnqueueDisconnectionEvent chooses by the HostID. The comment is the only trace of which step
// failed.
void CNetClientImpl::FailHandshake(ErrorType type, const std::string& comment) {
  EnqueueDisconnectionEvent(type, ErrorType::TcpConnectFailure, comment);
  SetWorkerState(CNetClientWorker::Disconnecting);
}

// Every field is read into a local first and adopted only when the whole message has proved well
// formed, so a broken message changes no settings. The fields have to be read in this order.
void CNetClientImpl::ProcessMessage_NotifyStartupEnvironment(CMessage& m) {
  const bool simple = m_simplePacketModeFlag.load();
  bool wantsClientLog = false;
  CNetSettings settings;
  ByteArray publicKey;
  int32_t echo = 0;
  if (!simple) {
    if (!m.Read(wantsClientLog)) return FailHandshake(ErrorType::ProtocolMismatch, "NSE-R1");
    if (!Message_Read(m, settings)) return FailHandshake(ErrorType::ProtocolMismatch, "NSE-R2");
    if (!Read(m, publicKey)) return FailHandshake(ErrorType::ProtocolMismatch, "NSE-R3");
    if (!m.Read(echo)) return FailHandshake(ErrorType::ProtocolMismatch, "");
  }
  // Bytes left over mean that the two sides disagree about the format. In simple-packet mode
  // nothing has been read, so there the body must be empty. Moving the offset to the end marks the
  // rest as consumed.
  if (m.GetRemainingLength() > 0) {
    m.SetReadOffset(m.GetLength());
    return FailHandshake(ErrorType::ProtocolMismatch, "NSE-R4");
  }
  const int64_t now = GetPreciseCurrentTimeMs();
  if (!simple) {
    m_clientLogEnabled = wantsClientLog;
    AdoptServerSettings(settings);
    m_serverPublicKeyBlob = publicKey;
  }
  m_reliablePingAlarm = CTimeAlarm(kReliablePingTimerIntervalMs);
  m_reliablePingAlarm.Reset(now);
  // This must follow AdoptServerSettings, as the value used is the one the server just sent.
  m_remoteServer->toServerTcpSocket->SetEnableNagleAlgorithm(m_settings.enableNagleAlgorithm);

  ByteArray wrappedAes, encryptedFast, wrappedCredential;
  if (!simple && m_settings.enableEncryptedMessaging &&
      !CreateSessionKeys(wrappedAes, encryptedFast, wrappedCredential)) {
    // CreateSessionKeys has already queued the failure and changed the state, so the handler only
    // has to stop before sending a reply.
    return;
  }
  // In simple-packet mode the success message brings no ping, so the time since this moment is
  // used: a reply at 5000 and a success at 5080 give 80.
  m_replyBuildTimeMs = now;
  SendSessionKeyReply(wrappedAes, encryptedFast, wrappedCredential, echo);
}

// Makes two session keys and a credential. The server key's AES block and the credential are
// wrapped with the server's public key, and its fast block is encrypted with the new AES key. The
// members are set only after every step has succeeded, so a failure leaves the earlier keys in
// place. The output arrays may be partly filled on failure and must then be ignored.
bool CNetClientImpl::CreateSessionKeys(ByteArray& wrappedAes, ByteArray& encryptedFast,
                                       ByteArray& wrappedCredential) {
  const int32_t aesBits = m_settings.encryptedMessageKeyLength;
  const int32_t fastBits = m_settings.fastEncryptedMessageKeyLength;
  // Reports a failure twice: a disconnection event with the short code, and an error with readable
  // text. It returns false so that each caller can fail in one statement.
  const auto fail = [&](const char* comment, const char* text) {
    EnqueueDisconnectionEvent(ErrorType::EncryptFail, ErrorType::TcpConnectFailure, comment);
    EnqueError(ErrorInfo::From(ErrorType::EncryptFail, HostID_None, text));
    SetWorkerState(CNetClientWorker::Disconnecting);
    return false;
  };
  // Lengths are checked before any block is made: a hostile one would otherwise allocate at
  // will. A fast length of 0 means no fast-cipher key.
  if (!IsOneOf(aesBits, kAesKeyLengthsBits) ||
      (fastBits != 0 && !IsOneOf(fastBits, kFastKeyLengthsBits))) {
    return fail("ENC1", kCreateSessionKeyFailedText);
  }
  auto self = std::make_shared<CSessionKey>();
  if (!MakeSessionKey(*self, aesBits, fastBits)) return fail("ENC1", kCreateSessionKeyFailedText);
  // Unlike the server key's blocks, these are not sent anywhere. The expanded keys are enough from
  // here on, so the raw blocks are dropped.
  self->aesKeyBlock = ByteArray();
  self->fastKeyBlock = ByteArray();

  auto server = std::make_shared<CSessionKey>();
  // The order matters: MakeSessionKey must have expanded the AES key before the fast block can be
  // encrypted with it. With no fast key, encryptedFast stays empty.
  if (!MakeSessionKey(*server, aesBits, fastBits) ||
      !CCryptoRsa::EncryptSessionKeyByPublicKey(wrappedAes, server->aesKeyBlock,
                                                m_serverPublicKeyBlob) ||
      (fastBits != 0 &&
       !CCryptoAes::EncryptByteArray(server->aesKey, server->fastKeyBlock, encryptedFast))) {
    return fail("ENC2", kCreateSessionKeyFailedText);
  }
  ByteArray credential;
  // The credential takes the AES key's length, so 128 bits would give 16 random bytes.
  if (!CCryptoRsa::CreateRandomBlock(credential, aesBits) ||
      !CCryptoRsa::EncryptSessionKeyByPublicKey(wrappedCredential, credential,
                                                m_serverPublicKeyBlob)) {
    return fail("ENC3", kCreateCredentialFailedText);
  }
  // New records rather than changed ones: a send on another thread may hold the old keys.
  m_selfSessionKey = self;
  m_serverSessionKey = server;
  m_credential = credential;
  return true;
}

void CNetClientImpl::SendSessionKeyReply(const ByteArray& wrappedAes,
                                         const ByteArray& encryptedFast,
                                         const ByteArray& wrappedCredential, int32_t echo) {
  const bool simple = m_simplePacketModeFlag.load();
  CMessage reply = NewMessage(ClientMessageType::SessionKeyReply, simple);
  if (!simple) {
    reply.Write_POD(kSessionKeyReplyConstant);
    reply.Write_POD(m_param.enableAutoConnectionRecovery);
    if (m_settings.enableEncryptedMessaging) {
      // All three are written even when encryptedFast is empty, so the fields after them keep
      // their places. The server can tell whether they are present because the encryption setting
      // came from it.
      reply << wrappedAes << encryptedFast << wrappedCredential;
    }
    // The number from the startup message goes back unchanged.
    reply.Write_POD(echo);
  }
  reply << m_param.userData << m_param.protocolVersion;
  reply.Write_POD(m_internalVersion);
  SendToServerTcp(reply, MessagePriority::RawItem);
}

// Tries the text as IPv4, then as IPv6. A parser that throws only means that the text is not of
// its family, so the exception is swallowed and the next one gets its turn. Text that suits
// neither, or that is no unicast endpoint, gives Unassigned.
AddrPort CNetClientImpl::FromLiteral(const std::string& host, uint16_t port) {
  for (const auto parse : {&FromIPPortV4, &FromIPPortV6}) {
    try {
      const AddrPort address = parse(host, port);
      if (address.IsUnicastEndpoint()) return address;
    } catch (const Exception&) {
    }
  }
  return AddrPort::Unassigned;
}

// Handshake messages go out with neither encryption nor compression; the reply that carries the
// keys could not be read if it were encrypted with them.
SendOpt CNetClientImpl::EngineRawOptions(MessagePriority priority) {
  SendOpt options;
  options.reliability = MessageReliability::EngineRaw;
  options.priority = priority;
  options.encryptMode = EncryptMode::None;
  options.compressMode = CompressMode::None;
  options.engineInternal = true;
  return options;
}

// Needs a remote server with a TCP socket; neither is tested here, so callers must hold a live
// connection.
void CNetClientImpl::SendToServerTcp(const CMessage& message, MessagePriority priority) {
  CSendFragRefs fragments;
  fragments.Add(message.GetData(), message.GetLength());
  m_remoteServer->toServerTcpSocket->AddToSendQueueWithSplitterAndSignal_Copy(
      fragments, EngineRawOptions(priority), m_simplePacketModeFlag.load());
}

// Completes the join. The hosts are entered and the state is Connected before the event is queued,
// so a handler told of the success finds the client already joined.
void CNetClientImpl::ProcessMessage_NotifyServerConnectSuccess(CMessage& m) {
  const bool simple = m_simplePacketModeFlag.load();
  const int64_t now = GetPreciseCurrentTimeMs();
  if (simple) {
    const int64_t elapsed = now - m_replyBuildTimeMs;
    ServerTcpPing_UpdateValues(elapsed <= kSimplePacketPingLimitMs ? elapsed : 0);
  }
  // The starting zeros matter in simple-packet mode, where the last fields are not read:
  // initialPingMs stays 0 and the ping measured above is kept.
  int32_t hostId = 0;
  ByteArray reply;
  std::string host;
  uint16_t port = 0;
  Guid instance;
  int32_t recovery1 = 0, recovery2 = 0, initialPingMs = 0;
  // The chain stops at the first field that fails, so nothing after a broken field is read.
  bool ok = m.Read(hostId) && Read(m, reply) && m.ReadString(host) && m.Read(port);
  if (ok && !simple) {
    ok = Read(m, instance) && m.Read(recovery1) && m.Read(recovery2) && m.Read(initialPingMs);
  }
  // HostID 0 is no HostID and 1 is the server's own.
  if (!ok || hostId == HostID_None || hostId == HostID_Server) {
    m.SetReadOffset(m.GetLength());
    // No HostID has been entered yet, so this is reported directly as a failed connect.
    EnqueueConnectFailEvent(ErrorType::InvalidPacketFormat, kBadConnectSuccessText, 0,
                            ByteArrayPtr());
    SetWorkerState(CNetClientWorker::Disconnecting);
    return;
  }
  // Zero means no measurement. Otherwise one value seeds both the TCP and the UDP ping, which
  // gives each a start before its own samples arrive.
  if (initialPingMs != 0) {
    ServerTcpPing_UpdateValues(initialPingMs);
    ServerUdpPing_UpdateValues(initialPingMs);
  }
  // The simple-packet frame carries no number: no store on such a connection.
  if (m_acrEnabled && !simple) {
    m_remoteServer->toServerTcpSocket->AcrMessageRecovery_Init(recovery1, recovery2);
  }
  EnterJoinedHosts(hostId);
  // The join may outrun the heartbeat that finishes the connect: a joined client is connected.
  SetWorkerState(CNetClientWorker::Connected);
  const AddrPort publicAddress = FromLiteral(host, port);
  m_remoteServer->toServerTcpSocket->SetAddrAtServer(publicAddress);
  // The text is kept only if it parsed as a usable address; otherwise the public address reads as
  // empty.
  m_publicAddressText = publicAddress.IsUnicastEndpoint() ? host : std::string();
  LocalEvent event;
  event.kind = LocalEventKind::JoinServerSucceeded;
  event.remoteHostId = HostID_Server;
  event.remoteAddr = m_serverAddr;
  event.replyBytes = SharedCopy(reply);
  EnqueLocalEvent(event, m_remoteServer);
  m_serverInstanceGuid = instance;
  if (IsClientLogEnabled()) {
    Log(0, LogCategory::System,
        "Connecting to server successful. serverIP=" + m_param.serverIP +
            ", serverPort=" + std::to_string(m_param.serverPort));
  }
}

void CNetClientImpl::ProcessMessage_NotifyServerDeniedConnection(CMessage& m) {
  ByteArray reply;
  // A reply that cannot be read is replaced by an empty one: the denial itself is still certain
  // and must reach the application.
  if (!Read(m, reply)) reply = ByteArray();
  m.SetReadOffset(m.GetLength());
  EnqueueConnectFailEvent(ErrorType::ServerDeniedConnection, "NPDC", 0, SharedCopy(reply));
  SetWorkerState(CNetClientWorker::Disconnecting);
}

void CNetClientImpl::ProcessMessage_NotifyProtocolVersionMismatch() {
  EnqueueConnectFailEvent(ErrorType::ProtocolMismatch, "NPVM1", 0, ByteArrayPtr());
  SetWorkerState(CNetClientWorker::Disconnecting);
}

}  // namespace Net
