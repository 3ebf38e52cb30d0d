/*
 * Carries the client's send entry point and the per-host lookups that sending and encryption lean
 * on: session keys, message counters, host tags, socket handles and coalesce intervals. Send
 * checks the connection and the size, then hands the payload to the compress layer. The public
 * lookups take m_mainLock and call helpers ending in _NOLOCK, which expect the caller to hold it
 * already. Where a lookup covers several kinds of host, it tries the server first, then the local
 * host, then the others.
 */
#include <algorithm>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/runtime/NetConfig.h"

namespace Net {
namespace {

// Sums in 64 bits and clamps, so an oversized payload cannot wrap round and pass the size check in
// Send. Two fragments of 1,500,000,000 bytes give 2,147,483,647 here; a 32-bit sum would wrap to
// -1,294,967,296 and look short.
int TotalLength(const CSendFragRefs& fragments) {
  int64_t total = 0;
  for (const CSendFragRefs::CFrag& piece : fragments) total += piece.length;
  return static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
}

}  // namespace

bool CNetClientImpl::Send(const CSendFragRefs& payload, const SendOpt& options,
                          const HostID* receivers, int count, int& compressedPayloadLength,
                          FavoriteLV& lv) {
  compressedPayloadLength = 0;
  // Without a worker the send fails quietly; the size failure below also queues an error event.
  if (!m_worker.load()) return false;
  const int length = TotalLength(payload);
  // The limit applies to the length before compression and is inclusive: a message of exactly
  // m_messageMaxLength bytes goes on.
  if (length > m_messageMaxLength.load()) {
    EnqueError(
        ErrorInfo::From(ErrorType::TooLargeMessage, HostID_None,
                        "Too long message cannot be sent. length=" + std::to_string(length)));
    return false;
  }
  return Send_CompressLayer(payload, options, receivers, count, compressedPayloadLength, lv);
}

// On failure, error separates the two cases: false for an unknown host, true for a known host
// without an AES key. On success only key is written, so read errorText and error only after a
// false return.
bool CNetClientImpl::TryGetCryptSessionKey(HostID host, RefCount<CSessionKey>& key,
                                           std::string& errorText, bool& error) {
  CriticalSectionLock lock(m_mainLock, true);
  const HostID local = m_localHostId.load();
  RefCount<CSessionKey> found;
  // The local ID is compared only once it is assigned. Until then it equals HostID_None, and a
  // query for HostID_None would be answered with the self key.
  if (host == HostID_Server)
    found = m_serverSessionKey;
  else if (local != HostID_None && host == local)
    found = m_selfSessionKey;
  else if (const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(host))
    found = peer->sessionKey;
  if (!found) {
    errorText = "Peer " + std::to_string(host) + " does not exist!";
    error = false;
    return false;
  }
  // A connection without a fast-cipher key still has its AES key: fast sends then fail alone.
  if (!found->aesKey.KeyExists()) {
    errorText = "Key does not exist. Note that P2P encryption can be enabled on NetServer.Start().";
    error = true;
    return false;
  }
  key = found;
  return true;
}

// The pointer leads into the client or into a peer object, so use it only while m_mainLock is
// held.
CNetClientImpl::CryptCounters* CNetClientImpl::CryptCountersOf_NOLOCK(HostID host) {
  if (host == HostID_Server) return &m_serverCryptCounters;
  const HostID local = m_localHostId.load();
  if (local != HostID_None && host == local) return &m_selfCryptCounters;
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(host);
  return peer ? &peer->cryptCounters : nullptr;
}

// Stricter than the decrypt side: no number is handed out until there is a TCP socket to the
// server and an assigned local ID.
CNetClientImpl::CryptCounters* CNetClientImpl::EncryptCountersOf_NOLOCK(HostID host) {
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket ||
      m_localHostId.load() == HostID_None) {
    return nullptr;
  }
  return CryptCountersOf_NOLOCK(host);
}

bool CNetClientImpl::NextEncryptCount(HostID host, uint16_t& out) {
  CriticalSectionLock lock(m_mainLock, true);
  CryptCounters* counters = EncryptCountersOf_NOLOCK(host);
  if (counters == nullptr) return false;
  // The caller gets the value before the increment: at 7 it receives 7, and the next call 8.
  out = counters->encrypt++;
  return true;
}

// Takes back one step of NextEncryptCount. It does not know which number is being returned, so it
// fits only when no later number was taken for that host.
void CNetClientImpl::PrevEncryptCount(HostID host) {
  CriticalSectionLock lock(m_mainLock, true);
  if (CryptCounters* counters = EncryptCountersOf_NOLOCK(host)) --counters->encrypt;
}

// Reading and advancing are separate calls, so a caller can compare a message with the expected
// count and call NextDecryptCount only afterwards.
bool CNetClientImpl::GetExpectedDecryptCount(HostID host, uint16_t& out) {
  CriticalSectionLock lock(m_mainLock, true);
  CryptCounters* counters = CryptCountersOf_NOLOCK(host);
  if (counters == nullptr) return false;
  out = counters->expectedDecrypt;
  return true;
}

bool CNetClientImpl::NextDecryptCount(HostID host) {
  CriticalSectionLock lock(m_mainLock, true);
  CryptCounters* counters = CryptCountersOf_NOLOCK(host);
  if (counters == nullptr) return false;
  ++counters->expectedDecrypt;
  return true;
}

bool CNetClientImpl::IsValidHostID_NOLOCK(HostID host) {
  // Refused first, because an unassigned local ID is also HostID_None and would match the next
  // test.
  if (host == HostID_None) return false;
  if (host == HostID_Server || host == m_localHostId.load()) return true;
  return m_authedHosts.count(host) != 0;
}

RefCount<CHostBase> CNetClientImpl::GetTaskSubjectByHostID_NOLOCK(HostID host) {
  if (host == HostID_None) return nullptr;
  if (host == HostID_Server) return m_remoteServer;
  if (host == m_localHostId.load()) return m_loopbackHost;
  const auto found = m_authedHosts.find(host);
  return found == m_authedHosts.end() ? nullptr : found->second;
}

bool CNetClientImpl::SetHostTag(HostID host, void* tag) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> subject = GetTaskSubjectByHostID_NOLOCK(host);
  if (!subject) return false;
  subject->hostTag = tag;
  return true;
}

void* CNetClientImpl::GetHostTag(HostID host) {
  CriticalSectionLock lock(m_mainLock, true);
  const RefCount<CHostBase> subject = GetTaskSubjectByHostID_NOLOCK(host);
  // Null can mean an unknown host or a null tag.
  return subject ? subject->hostTag : nullptr;
}

// The host argument is ignored: the handles are those of the server connection.
bool CNetClientImpl::GetSocketInfo(HostID, CSocketInfo& info) {
  info = CSocketInfo();
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer || !m_remoteServer->toServerTcpSocket) return false;
  info.tcpSocket = m_remoteServer->toServerTcpSocket->GetSocketHandle();
  // Without a UDP socket the answer is false, with the TCP handle filled in.
  if (!m_remoteServer->toServerUdpSocket) return false;
  info.udpSocket = m_remoteServer->toServerUdpSocket->GetSocketHandle();
  return true;
}

ErrorType CNetClientImpl::SetCoalesceIntervalMs(HostID host, int intervalMs) {
  if (intervalMs < 0 || intervalMs > 1000) {
    ThrowException("Coalesce interval out of range! Only 0~1000 is acceptable.");
  }
  return SetCoalesceInterval(host, false, intervalMs);
}

ErrorType CNetClientImpl::SetCoalesceIntervalToAuto(HostID host) {
  return SetCoalesceInterval(host, true, 0);
}

ErrorType CNetClientImpl::SetCoalesceInterval(HostID host, bool automatic, int manualMs) {
  CriticalSectionLock lock(m_mainLock, true);
  // The mode flag is stored before SetManualOrAutoCoalesceInterval, which is passed only the
  // number. If the server object is absent, HostID_Server falls through to the peer lookup.
  if (host == HostID_Server && m_remoteServer) {
    m_remoteServer->autoCoalesce = automatic;
    m_remoteServer->SetManualOrAutoCoalesceInterval(manualMs);
    ApplyServerCoalesceInterval();
    return ErrorType::Ok;
  }
  const RefCount<CRemotePeer_C> peer = GetPeerByHostID_NOLOCK(host);
  if (!peer) return ErrorType::InvalidHostId;
  peer->autoCoalesce = automatic;
  peer->SetManualOrAutoCoalesceInterval(manualMs);
  ApplyPeerCoalesceInterval(*peer);
  return ErrorType::Ok;
}

void CNetClientImpl::ApplyPeerCoalesceInterval(CRemotePeer_C& peer) {
  if (!peer.udpSocket) return;
  // Automatic, the interval follows the peer's smoothed ping; set by hand, it stays.
  peer.SetManualOrAutoCoalesceInterval(peer.coalesceIntervalMs);
  peer.udpSocket->SetCoalesceInterval(peer.sendToAddr, peer.coalesceIntervalMs);
}

void CNetClientImpl::ApplyServerCoalesceInterval() {
  // Dereferenced untested, so the caller must have checked m_remoteServer, as SetCoalesceInterval
  // does.
  CRemoteServer_C& server = *m_remoteServer;
  if (!server.toServerUdpSocket) return;
  server.toServerUdpSocket->SetCoalesceInterval(server.udpLayer.serverUdpAddr,
                                                server.coalesceIntervalMs);
}

}  // namespace Net
