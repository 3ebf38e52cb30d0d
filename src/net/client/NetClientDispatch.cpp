#include <cstdio>
#include <string>

#include "net/client/HandshakeWire.h"
#include "net/client/MessageTypeSpace.h"
#include "net/client/NetClientImpl.h"
#include "net/core/MessageByteArray.h"
#include "net/core/MessageType.h"

// The dispatcher of the engine-layer messages that reach the client: the type byte picks the
// handler. Messages only the server may send are ignored from peers. A dropped or ignored
// message counts as handled and is read to its end.
namespace Net {
namespace {

constexpr char kTrailingBytesFormat[] = "%s위치에서 MessageType:%d";

bool IsFromRemoteClientPeer(const CReceivedMessage& received) {
  return static_cast<uint32_t>(received.remoteHostId) > static_cast<uint32_t>(HostID_Server);
}

void SkipRest(CMessage& message) { message.SetReadOffset(message.GetLength()); }

// The next length bytes as a message of their own; false when they are not all there.
bool ReadOwnedBytes(CMessage& message, int64_t length, CMessage& out) {
  if (length < 0 || length > message.GetRemainingLength()) return false;
  out.UseInternalBuffer();
  out.Write_NoTestSplitter(message.GetData() + message.GetReadOffset(), static_cast<int>(length));
  return message.SkipRead(static_cast<int>(length));
}

std::string TypeText(const char* where, int type) {
  char text[96];
  std::snprintf(text, sizeof text, kTrailingBytesFormat, where, type);
  return text;
}

ByteArray WholeMessage(const CMessage& message) {
  return ByteArray(message.GetData(), message.GetLength());
}

}  // namespace

bool CNetClientImpl::ProcessMessage_VuzevOvuLayer(const RefCount<ICoreSocket>& socket,
                                                CReceivedMessage& received, FavoriteLV& lv) {
  return Dispatch(socket, received, lv, 0);
}

RefCount<CHostBase> CNetClientImpl::GetLivePeer_NOLOCK(HostID host) {
  if (static_cast<uint32_t>(host) <= static_cast<uint32_t>(HostID_Server)) return nullptr;
  const auto found = m_authedHosts.find(host);
  if (found == m_authedHosts.end() || found->second->garbaged ||
      found->second->GetLeanType() != LeanType::RemotePeer) {
    return nullptr;
  }
  return found->second;
}

bool CNetClientImpl::IgnoredAfterJoin(int type) {
  if (m_localHostId.load() == HostID_None) return false;
  // A joined client is never re-keyed, re-joined or failed by a late handshake message.
  EnqueError(ErrorInfo::From(ErrorType::InvalidPacketFormat, HostID_Server,
                             TypeText("NC.AfterJoin", type)));
  return true;
}

bool CNetClientImpl::Dispatch(const RefCount<ICoreSocket>& socket, CReceivedMessage& received,
                              FavoriteLV& lv, int depth) {
  CMessage& m = received.message;
  // Every count a handler reads is in the connection's form, the handshake's included.
  m.SetSimplePacketMode(m_simplePacketModeFlag.load());
  const int start = m.GetReadOffset();
  int8_t signedType = 0;
  if (!m.Read(signedType)) {
    m.SetReadOffset(start);
    return false;
  }
  const int type = signedType;
  const bool fromServer = !IsFromRemoteClientPeer(received);
  bool handled = true;
  bool wrapper = false;
  bool dropped = false;  // its handler did not run: the body is skipped, not reported
  // A handler only the server may call; handshake messages also only before the join, and
  // not once a refusal or failure has begun the disconnect (a later success must not join).
  const auto fromServerOnly = [&](auto handler) {
    if (fromServer) handler();
    else dropped = true;
  };
  const auto handshake = [&](auto handler) {
    // The server opens a recovery's new connection as a new one: that opening means nothing.
    if (IsAcrCandidateSocket(socket)) {
      dropped = true;
      return;
    }
    if (fromServer && !IgnoredAfterJoin(type) &&
        GetWorkerStateValue() < CNetClientWorker::Disconnecting) {
      handler();
    } else {
      dropped = true;
    }
  };
  if ((type == static_cast<int>(MessageType::Rmi) ||
       type == static_cast<int>(MessageType::UserMessage)) && !fromServer) {
    // A message of the peer's: interest in a direct path, and a count when it came directly.
    if (const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(received.remoteHostId)) {
      MarkJitDirectP2P(*peer);
      if (!received.relayed) ++peer->udpReceiveReportCount;
    }
  }
  switch (type) {
    case static_cast<int>(MessageType::Rmi):
      handled = ProcessMessage_Rmi(received);
      break;
    case static_cast<int>(MessageType::UserMessage):
      handled = QueueUserWork(FinalUserWorkItemType::UserMessage, received);
      break;
    case static_cast<int>(MessageType::Hla):
      handled = QueueUserWork(FinalUserWorkItemType::Hla, received);
      break;
    case static_cast<int>(ClientMessageType::ConnectServerTimedout):
      fromServerOnly([&] { ProcessMessage_ConnectServerTimedout(); });
      break;
    case static_cast<int>(ClientMessageType::NotifyStartupEnvironment):
      handshake([&] { ProcessMessage_NotifyStartupEnvironment(m); });
      break;
    case static_cast<int>(ClientMessageType::NotifyProtocolVersionMismatch):
      handshake([&] { ProcessMessage_NotifyProtocolVersionMismatch(); });
      break;
    case static_cast<int>(ClientMessageType::NotifyServerDeniedConnection):
      handshake([&] { ProcessMessage_NotifyServerDeniedConnection(m); });
      break;
    case static_cast<int>(ClientMessageType::NotifyServerConnectSuccess):
      handshake([&] { ProcessMessage_NotifyServerConnectSuccess(m); });
      break;
    case static_cast<int>(ClientMessageType::UnreliableRelay2):
      fromServerOnly([&] { ProcessMessage_UnreliableRelay2(socket, received, lv, depth); });
      break;
    case static_cast<int>(ClientMessageType::UnreliablePong):
      fromServerOnly([&] { ProcessMessage_UnreliablePong(m); });
      break;
    case static_cast<int>(ClientMessageType::S2CRoutedMulticast1):
      if (received.remoteHostId == HostID_Server && !received.relayed) {
        ProcessMessage_S2CRoutedMulticast1(socket, received, lv, depth);
      } else {
        dropped = true;
      }
      break;
    case static_cast<int>(ClientMessageType::S2CRoutedMulticast2):
      ProcessMessage_S2CRoutedMulticast2(socket, received, lv, depth);
      break;
    case static_cast<int>(ClientMessageType::RequestStartServerHolepunch):
      fromServerOnly([&] { ProcessMessage_RequestStartServerHolepunch(m); });
      break;
    case static_cast<int>(ClientMessageType::ServerHolepunchAck):
      fromServerOnly([&] { ProcessMessage_ServerHolepunchAck(received); });
      break;
    case static_cast<int>(ClientMessageType::NotifyClientServerUdpMatched):
      fromServerOnly([&] { ProcessMessage_NotifyClientServerUdpMatched(m); });
      break;
    case static_cast<int>(ClientMessageType::NotifyAutoConnectionRecoverySuccess):
      fromServerOnly([&] { ProcessMessage_NotifyAutoConnectionRecoverySuccess(); });
      break;
    case static_cast<int>(ClientMessageType::NotifyAutoConnectionRecoveryFailed):
      fromServerOnly([&] { ProcessMessage_NotifyAutoConnectionRecoveryFailed(m); });
      break;
    // The peers' roads: reliable UDP direct and relayed, hole punches, pings. Their handlers
    // read what they need and drop a short message silently.
    case static_cast<int>(MessageType::ReliableUdp_Frame):
      ProcessMessage_ReliableUdp_Frame(socket, received, lv, depth);
      dropped = true;
      break;
    case static_cast<int>(MessageType::ReliableRelay2):
      fromServerOnly([&] { ProcessMessage_RelayedFrame(socket, received, lv, depth); });
      dropped = true;
      break;
    case static_cast<int>(MessageType::LingerDataFrame2):
      if (received.remoteHostId == HostID_Server) ProcessMessage_RelayedFrame(socket, received, lv, depth);
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::PeerUdp_ServerHolepunchAck):
      fromServerOnly([&] { ProcessMessage_PeerUdp_ServerHolepunchAck(received); });
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::PeerUdp_PeerHolepunch):
      if (!received.relayed) ProcessMessage_PeerUdp_PeerHolepunch(received);
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::PeerHolepunchAck):
      if (!received.relayed) ProcessMessage_PeerHolepunchAck(received);
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::P2PUnreliablePing):
      if (!received.relayed) ProcessMessage_P2PUnreliablePing(received);
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::P2PUnreliablePong):
      if (!received.relayed) ProcessMessage_P2PUnreliablePong(received);
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::P2PReliablePing):
      if (!fromServer) ProcessMessage_P2PReliablePing(received);
      dropped = true;
      break;
    case static_cast<int>(ClientMessageType::P2PReliablePong):
      if (!fromServer) ProcessMessage_P2PReliablePong(received);
      dropped = true;
      break;
    // The two types that carry nothing.
    case static_cast<int>(ClientMessageType::Reserved36):
    case static_cast<int>(ClientMessageType::Reserved54):
      dropped = true;
      break;
    case static_cast<int>(MessageType::Encrypted_Reliable_EM_Secure):
    case static_cast<int>(MessageType::Encrypted_Reliable_EM_Fast):
    case static_cast<int>(MessageType::Encrypted_UnReliable_EM_Secure):
    case static_cast<int>(MessageType::Encrypted_UnReliable_EM_Fast):
    case static_cast<int>(MessageType::Compressed): {
      wrapper = true;
      if (depth >= kMaxWrapperDepth) {
        EnqueError(ErrorInfo::From(ErrorType::InvalidPacketFormat, received.remoteHostId,
                                   TypeText("NC.Depth", type), WholeMessage(m)));
        break;
      }
      CReceivedMessage inner;
      const bool compressed = type == static_cast<int>(MessageType::Compressed);
      const bool unwrapped =
          compressed ? ProcessMessage_Compressed(received, inner.message)
                     : ProcessMessage_Encrypted(static_cast<MessageType>(type), received,
                                                inner.message);
      if (!unwrapped) {
        handled = false;
        break;
      }
      inner.remoteHostId = received.remoteHostId;
      inner.remoteAddr = received.remoteAddr;
      inner.relayed = received.relayed;
      inner.compressMode = received.compressMode;
      const bool aes = type == static_cast<int>(MessageType::Encrypted_Reliable_EM_Secure) ||
                       type == static_cast<int>(MessageType::Encrypted_UnReliable_EM_Secure);
      inner.encryptMode = compressed ? received.encryptMode
                                     : static_cast<int32_t>(
                                           aes ? EncryptMode::Secure : EncryptMode::Fast);
      handled = Dispatch(socket, inner, lv, depth + 1);
      break;
    }
    default:
      handled = false;
      break;
  }
  if (!handled) {
    m.SetReadOffset(start);
    return false;
  }
  if (!wrapper && !dropped && m.GetRemainingLength() > 0) {
    EnqueError(ErrorInfo::From(ErrorType::InvalidPacketFormat, received.remoteHostId,
                               TypeText("NC.PNL", type), WholeMessage(m)));
  }
  SkipRest(m);
  return true;
}

bool CNetClientImpl::DispatchInner(const RefCount<ICoreSocket>& socket,
                                   const CReceivedMessage& outer, CMessage bytes, HostID sender,
                                   bool relayed, FavoriteLV& lv, int depth) {
  if (bytes.GetLength() < 1) return false;
  if (depth >= kMaxWrapperDepth) {
    EnqueError(ErrorInfo::From(ErrorType::InvalidPacketFormat, outer.remoteHostId,
                               TypeText("NC.Depth", bytes.GetData()[0]), WholeMessage(bytes)));
    return true;
  }
  CReceivedMessage inner;
  inner.message = std::move(bytes);
  inner.remoteHostId = sender;
  inner.remoteAddr = outer.remoteAddr;
  inner.relayed = relayed;
  inner.encryptMode = outer.encryptMode;
  inner.compressMode = outer.compressMode;
  return Dispatch(socket, inner, lv, depth + 1);
}

void CNetClientImpl::ProcessMessage_UnreliableRelay2(const RefCount<ICoreSocket>& socket,
                                                     CReceivedMessage& received, FavoriteLV& lv,
                                                     int depth) {
  CMessage& m = received.message;
  int32_t sender = 0;
  int64_t length = 0;
  CMessage payload;
  // The payload must be shorter than the message limit; relays of unknown peers are dropped.
  if (!m.Read(sender) || !m.ReadScalar(length) || length >= GetMessageMaxLength() ||
      !ReadOwnedBytes(m, length, payload) || !GetLivePeer_NOLOCK(sender)) {
    SkipRest(m);
    return;
  }
  DispatchInner(socket, received, std::move(payload), sender, true, lv, depth);
}

void CNetClientImpl::ProcessMessage_S2CRoutedMulticast1(const RefCount<ICoreSocket>& socket,
                                                        CReceivedMessage& received,
                                                        FavoriteLV& lv, int depth) {
  CMessage& m = received.message;
  int8_t priority = 0;
  int64_t uniqueId = 0;
  int64_t count = 0;
  if (!m.Read(priority) || !m.ReadScalar(uniqueId) || !m.ReadScalar(count) || count < 0 ||
      count > m.GetRemainingLength() / static_cast<int64_t>(sizeof(int32_t))) {
    SkipRest(m);
    return;
  }
  // The listed peers get their copies from the peers' own UDP paths, which come with them;
  // until then no listed HostID finds a peer to forward to.
  if (!m.SkipRead(static_cast<int>(count * sizeof(int32_t)))) return SkipRest(m);
  int64_t length = 0;
  CMessage payload;
  if (!m.ReadScalar(length) || !ReadOwnedBytes(m, length, payload)) return SkipRest(m);
  DispatchInner(socket, received, std::move(payload), HostID_Server, received.relayed, lv, depth);
}

void CNetClientImpl::ProcessMessage_S2CRoutedMulticast2(const RefCount<ICoreSocket>& socket,
                                                        CReceivedMessage& received,
                                                        FavoriteLV& lv, int depth) {
  CMessage& m = received.message;
  int64_t length = 0;
  CMessage payload;
  // Only a live peer forwards the server's multicast, and only a remote call or a user
  // message: nothing it carries reaches the kit's server calls (the copy counts as relayed).
  if (!GetLivePeer_NOLOCK(received.remoteHostId) || !m.ReadScalar(length) ||
      !ReadOwnedBytes(m, length, payload) || payload.GetLength() < 1) {
    return SkipRest(m);
  }
  const uint8_t inner = payload.GetData()[0];
  if (inner != static_cast<uint8_t>(MessageType::Rmi) &&
      inner != static_cast<uint8_t>(MessageType::UserMessage)) {
    return;
  }
  DispatchInner(socket, received, std::move(payload), HostID_Server, true, lv, depth);
}

bool CNetClientImpl::ProcessMessage_Rmi(CReceivedMessage& received) {
  CMessage& message = received.message;
  const int callStart = message.GetReadOffset();
  void* const hostTag = GetHostTag(received.remoteHostId);
  // The kit's server calls act on the client itself: only the server's own, never relayed.
  if (received.remoteHostId == HostID_Server && !received.relayed &&
      m_s2cStub.ProcessReceivedMessage(received, hostTag)) {
    return true;
  }
  message.SetReadOffset(callStart);
  if (GetLivePeer_NOLOCK(received.remoteHostId) &&
      m_c2cStub.ProcessReceivedMessage(received, hostTag)) {
    return true;
  }
  message.SetReadOffset(callStart);
  return QueueUserWork(FinalUserWorkItemType::Rmi, received);
}

bool CNetClientImpl::QueueUserWork(FinalUserWorkItemType type, CReceivedMessage& received) {
  CReceivedMessage content;
  content.message = MessageAfterTypeByte(received.message, received.message.GetReadOffset());
  content.remoteHostId = received.remoteHostId;
  content.remoteAddr = received.remoteAddr;
  content.relayed = received.relayed;
  content.encryptMode = received.encryptMode;
  content.compressMode = received.compressMode;
  received.message.SetReadOffset(received.message.GetLength());
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> host = GetTaskSubjectByHostID_NOLOCK(received.remoteHostId);
  // Queued work is not "handled" here: the user thread runs it later.
  if (host) EnqueUserWorkItem(host, std::make_shared<CFinalUserWorkItem>(type, content));
  return false;
}

}  // namespace Net
