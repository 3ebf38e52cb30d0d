/*
 * Creates the client's UDP socket to the server, tests it with punches and moves non-reliable
 * messages onto it, while TCP carries everything else. Creation starts from the client's request
 * or the server's, and both lead to CreateServerUdpSocketFor. Punches then go out, an accepted
 * answer is reported back over TCP, and the server's match notice enables the road until a
 * fall-back ends it. The shared state sits in m_remoteServer and its udpLayer. Methods holding
 * m_mainLock call others that take it again, so the lock must be re-entrant.
 */
#include <cstdio>
#include <string>

#include "net/client/NetClientImpl.h"
#include "net/client/ServerHolepunchWire.h"
#include "net/runtime/Clock.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/SystemInfo.h"
#include "net/transport/udp/UdpDatagram.h"

// The UDP road to the server: the socket the server's answer makes, the hole punch that proves
// the road (17-21), the switch of unreliable traffic to it and the fall-back to TCP.
namespace Net {
namespace {

constexpr char kListenFailureComment[] = "UDP socket for server connection";

// The filter tag of what the client sends the server: its HostID's low nibble, then the
// server's.
uint8_t ToServerFilterTag(HostID local) {
  // Only four bits of the ID survive, so clients 19 and 35 both contribute 3: the tag filters
  // datagrams but does not identify a client.
  return UdpFilterTag(static_cast<uint8_t>(local & 0xF), static_cast<uint8_t>(HostID_Server));
}

}  // namespace

bool CNetClientImpl::IsServerUdpSocket(const RefCount<ICoreSocket>& socket) {
  // The null test on socket matters: before the UDP socket exists, a null argument would otherwise
  // compare equal to the null member.
  return m_remoteServer && socket && m_remoteServer->toServerUdpSocket == socket;
}

// Repeated calls do nothing once a socket exists or an attempt has failed. Success is not
// returned; callers look at toServerUdpSocket afterwards.
void CNetClientImpl::New_ToServerUdpSocket() {
  CriticalSectionLock lock(m_mainLock, true);
  CRemoteServer_C* const server = m_remoteServer.get();
  if (server == nullptr || server->toServerUdpSocket || server->udpSocketCreationFailed ||
      !server->toServerTcpSocket) {
    return;
  }
  const HostID local = m_localHostId.load();
  const auto fail = [&](const std::string& comment) {
    // The flag blocks further attempts, here and in RequestServerUdpSocketReady_FirstTimeOnly, so
    // one failure does not bring a warning for each unreliable send.
    server->udpSocketCreationFailed = true;
    EnqueWarning(ErrorInfo::From(ErrorType::ClientSocketListenFailure, local, comment));
  };
  // The UDP socket is bound to the local IP the TCP connection uses; only the port is chosen anew.
  const AddrPort tcpLocal = server->toServerTcpSocket->GetLocalAddr();
  if (!tcpLocal.IsUnicastEndpoint()) {
    fail(kListenFailureComment);
    return;
  }
  const SuperSocketCreateResult made = CSuperSocket::New(this, SocketType::Udp);
  if (!made.socket) {
    fail(made.errorText);
    return;
  }
  CThreadPoolImpl* const pool = m_netWorkerPool.load();
  ErrorInfoPtr refused;
  // Binding comes first, so a missing pool or a refused association can leave a pool port already
  // taken.
  if (BindUdpSocketToAddrAndAnyUnusedPort(made.socket, tcpLocal) == UdpBindResult::Failed ||
      pool == nullptr || !pool->AssociateSocket(made.socket, &refused)) {
    made.socket->RequestStopIo();
    // Called by hand to put that port back among the free ones. After a failed bind there is none
    // to return.
    OnSocketGarbageCollected(made.socket);
    fail(kListenFailureComment);
    return;
  }
  // Stored only after bind and association have both succeeded, so a non-null member is a bound
  // socket attached to the worker pool.
  server->toServerUdpSocket = made.socket;
  SocketToHostsMap_SetForAnyAddr(made.socket, m_remoteServer);
}

// Tries the configured ports in ascending order, then lets the system choose. With 5000 and 5001
// free and 5000 occupied by another program, 5000 fails and stays in the free set, trials becomes
// 1, and 5001 is bound and moved to the used set.
CNetClientImpl::UdpBindResult CNetClientImpl::BindUdpSocketToAddrAndAnyUnusedPort(
    const RefCount<CSuperSocket>& socket, AddrPort address) {
  CriticalSectionLock lock(m_mainLock, true);
  int trials = 0;
  for (auto port = m_freeUdpPorts.begin(); port != m_freeUdpPorts.end(); ++port, ++trials) {
    address.port = *port;
    if (socket->Bind(address) == 0) {
      // Insert before erase: erasing invalidates the iterator that *port reads.
      m_usedUdpPorts.insert(*port);
      m_freeUdpPorts.erase(port);
      return UdpBindResult::PoolPort;
    }
  }
  // Port 0 asks the operating system for an unused port.
  address.port = 0;
  if (socket->Bind(address) != 0) return UdpBindResult::Failed;
  // With both sets empty no pool was configured, so a system port is normal and brings no warning.
  if (!m_usedUdpPorts.empty() || !m_freeUdpPorts.empty()) {
    char comment[96];
    std::snprintf(comment, sizeof comment, "Trial count:%d, Arbitrary port number used: %d", trials,
                  static_cast<int>(socket->GetLocalAddr().port));
    EnqueWarning(ErrorInfo::From(ErrorType::PortPoolExhausted, m_localHostId.load(), comment));
  }
  return UdpBindResult::SystemPort;
}

void CNetClientImpl::OnSocketGarbageCollected(const RefCount<ICoreSocket>& socket) {
  auto* const udp = dynamic_cast<CSuperSocket*>(socket.get());
  // TCP sockets are left out because a TCP port may carry the same number as a used UDP port.
  if (udp == nullptr || udp->GetSocketType() != SocketType::Udp) return;
  const uint16_t port = udp->GetLocalAddr().port;
  CriticalSectionLock lock(m_mainLock, true);
  // Only a port recorded as used goes back, so one picked by the system never enters the pool.
  if (m_usedUdpPorts.erase(port) != 0) m_freeUdpPorts.insert(port);
}

std::set<uint16_t> CNetClientImpl::GetFreeUdpPorts() {
  CriticalSectionLock lock(m_mainLock, true);
  // Returns a copy, which the caller can walk without the lock.
  return m_freeUdpPorts;
}

// Send_ToServer_Directly_Copy can call this for each unreliable message. The udpSocketRequested
// flag holds it to one outstanding request until S2C_CreateUdpSocketAck clears it.
void CNetClientImpl::RequestServerUdpSocketReady_FirstTimeOnly() {
  CriticalSectionLock lock(m_mainLock, true);
  CRemoteServer_C* const server = m_remoteServer.get();
  if (server == nullptr || server->toServerUdpSocket || server->udpLayer.udpSocketRequested ||
      server->udpSocketCreationFailed ||
      static_cast<int32_t>(m_settings.fallbackMethod) > 1 || m_localHostId.load() == HostID_None) {
    return;
  }
  server->udpLayer.udpSocketRequested = true;
  RmiContext context = g_ReliableSendForPN;
  m_c2sProxy.C2S_RequestCreateUdpSocket(HostID_Server, context);
}

void CNetClientImpl::CreateServerUdpSocketFor(const NamedAddrPort& serverUdpAddr) {
  // An unspecified host names the address the TCP connection reached.
  const std::string& host = serverUdpAddr.host;
  AddrPort address = FromLiteral(host, serverUdpAddr.port);
  // Only the IP is borrowed: a host of "::" with port 7000 becomes the IP in m_serverAddr with
  // port 7000, not the TCP port.
  if (host.empty() || host == "0.0.0.0" || host == "::") {
    address = m_serverAddr;
    address.port = serverUdpAddr.port;
  }
  if (!address.IsUnicastEndpoint()) return;
  New_ToServerUdpSocket();
  CRemoteServer_C* const server = m_remoteServer.get();
  // Tested again because New_ToServerUdpSocket reports nothing. A socket that already existed is
  // kept and only its server address is renewed.
  if (server == nullptr || !server->toServerUdpSocket) return;
  server->udpLayer.serverUdpAddr = address;
  server->toServerUdpSocket->ReceivedAddrPortToVolatileHostIDMap_Set(address, HostID_Server);
}

bool CNetClientImpl::S2CStub::S2C_RequestCreateUdpSocket(HostID, RmiContext&,
                                                         const NamedAddrPort& serverUdpAddr) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  m_owner.CreateServerUdpSocketFor(serverUdpAddr);
  // Tells the server whether a socket exists now, so one made by an earlier request also counts as
  // true.
  const bool made = m_owner.m_remoteServer && m_owner.m_remoteServer->toServerUdpSocket;
  RmiContext context = g_ReliableSendForPN;
  m_owner.m_c2sProxy.C2S_CreateUdpSocketAck(HostID_Server, context, made);
  return true;
}

bool CNetClientImpl::S2CStub::S2C_CreateUdpSocketAck(HostID, RmiContext&, const bool& ok,
                                                     const NamedAddrPort& serverUdpAddr) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  if (!m_owner.m_remoteServer) return true;
  if (ok) m_owner.CreateServerUdpSocketFor(serverUdpAddr);
  // Cleared on refusal as well, so a later unreliable send may ask again.
  m_owner.m_remoteServer->udpLayer.udpSocketRequested = false;
  return true;
}

bool CNetClientImpl::S2CStub::NotifyUdpToTcpFallbackByServer(HostID, RmiContext&) {
  CriticalSectionLock lock(m_owner.m_mainLock, true);
  FallbackParam param;
  param.reason = ErrorType::ServerUdpBlocked;
  m_owner.FirstChanceFallbackServerUdpToTcp(param);
  return true;
}

void CNetClientImpl::TEST_FallbackUdpToTcp() {
  FallbackParam param;
  param.reason = ErrorType::UserRequested;
  param.notifyServer = true;
  FirstChanceFallbackServerUdpToTcp(param);
}

// Common path of every fall-back here. The layer decides whether the switch happens; if it
// declines, neither the event nor the notice to the server goes out, so repeated triggers stay
// silent.
void CNetClientImpl::FirstChanceFallbackServerUdpToTcp(const FallbackParam& param) {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer ||
      !m_remoteServer->udpLayer.FirstChanceFallback(param, GetPreciseCurrentTimeMs())) {
    return;
  }
  EnqueServerUdpChanged(param.reason);
  if (param.notifyServer) {
    RmiContext context = g_ReliableSendForPN;
    m_c2sProxy.NotifyUdpToTcpFallbackByClient(HostID_Server, context);
  }
}

// Serves both directions: ErrorType::Ok announces that UDP came into use, any other reason that
// traffic went back to TCP.
void CNetClientImpl::EnqueServerUdpChanged(ErrorType reason) {
  LocalEvent event;
  event.kind = LocalEventKind::ServerUdpChanged;
  event.errorInfo = ErrorInfo::From(reason, HostID_Server);
  event.remoteHostId = HostID_Server;
  EnqueLocalEvent(event, m_remoteServer);
}

void CNetClientImpl::FallbackServerUdpToTcpOnNeed(int64_t nowMs) {
  if (!m_remoteServer || !m_remoteServer->udpLayer.IsServerUdpSilent(nowMs)) return;
  const CFallbackableUdpLayer_C layer = m_remoteServer->udpLayer;  // as it was before the switch
  FallbackParam param;
  param.reason = ErrorType::ServerUdpBlocked;
  param.notifyServer = true;
  FirstChanceFallbackServerUdpToTcp(param);
  // Built when logging is asked for; sent only while the server enabled it.
  if (m_clientLogEnabled) {
    ReportServerUdpLoss(layer, nowMs);
  }
}

void CNetClientImpl::ReportServerUdpLoss(const CFallbackableUdpLayer_C& layer, int64_t nowMs) {
  const RefCount<CSuperSocket>& udp = m_remoteServer->toServerUdpSocket;
  // Milliseconds to seconds, 2500 becoming 2.5; without a socket the report shows 0.
  const double sinceReceive = udp ? static_cast<double>(nowMs - udp->GetLastReceivedTime()) / 1000.0 : 0.0;
  char text[1024];
  // snprintf cuts the text at 1023 characters plus the terminator, so a long statistic or process
  // name costs the end of the report.
  std::snprintf(text, sizeof text,
                "(first chance) to-server UDP punch lost##Reason:%d##CliInstCount=%d##"
                "DisconnedCount=%d##recv count=%d##last ok recv interval=%3.3lf##Recurred:%d##"
                "LocalIP:%s##UDP kept time:%3.3lf##Time diff since RecvIssue:%3.3lf##NAT name=%s##"
                "%s##Process=%s",
                static_cast<int>(ErrorType::ServerUdpBlocked), m_manager->GetLiveWorkerCount(), 0,
                layer.udpReceiveCount, static_cast<double>(layer.lastUdpReceiveInterval) / 1000.0,
                layer.repunchCount, Get_ToServerUdpSocketLocalAddr().ToString().c_str(),
                static_cast<double>(nowMs - layer.realUdpEnabledTime) / 1000.0, sinceReceive,
                "Not support", GetTrafficStatText().c_str(), GetProcessName().c_str());
  bool behindNat = false;
  // Rank 2 needs both a successful lookup and the answer "no NAT"; an unknown result ranks 1, like
  // being behind one. The call fills behindNat before the right side of && reads it.
  const int rank = IsLocalHostBehindNat(behindNat) && !behindNat ? 2 : 1;
  RmiContext context = g_ReliableSendForPN;
  m_c2sProxy.NotifyLogHolepunchFreqFail(HostID_Server, context, rank, text);
}

void CNetClientImpl::ReportRealUdpCount(int64_t nowMs) {
  if (!CNetConfig::UseReportRealUdpCount || m_localHostId.load() == HostID_None ||
      nowMs - m_lastRealUdpReportTimeMs <= CNetConfig::ReportRealUdpCountIntervalMs) {
    return;
  }
  m_lastRealUdpReportTimeMs = nowMs;
  RmiContext context = g_ReliableSendForPN;
  m_c2sProxy.ReportC2SUdpMessageTrialCount(HostID_Server, context, m_toServerUdpSendCount);
}

// Sends on the UDP socket even while real UDP is disabled, since the punch is what proves the
// road. An assigned local ID is required because the filter tag is built from it.
void CNetClientImpl::SendServerHolePunchOnNeed(int64_t nowMs) {
  CRemoteServer_C* const server = m_remoteServer.get();
  const HostID local = m_localHostId.load();
  if (server == nullptr || m_settings.fallbackMethod == FallbackMethod::ServerUdpToTcp ||
      !server->toServerUdpSocket || server->toServerUdpSocket->StopIoRequested() ||
      local == HostID_None || !server->udpLayer.MustDoServerHolepunch(nowMs)) {
    return;
  }
  CFallbackableUdpLayer_C& layer = server->udpLayer;
  ServerHolepunchMessage punch;
  punch.magic = layer.holepunchMagicNumber;
  // Only the low 32 bits of the clock travel; the answer echoes them and
  // ProcessMessage_ServerHolepunchAck subtracts modulo 2^32.
  punch.sendTime = static_cast<int32_t>(nowMs);
  punch.lastUdpPingMs = m_serverUdpPing.lastMs;
  if (IsClientLogEnabled()) {
    Log(0, LogCategory::P2P, "Sending ServerHolepunch: " + layer.serverUdpAddr.ToString());
  }
  server->toServerUdpSocket->AddToSendQueueWithSplitterAndSignal_Copy(
      HostID_Server, ToServerFilterTag(local), layer.serverUdpAddr, Write(punch), nowMs,
      EngineRawOptions(MessagePriority::Lowest));
}

void CNetClientImpl::ProcessMessage_RequestStartServerHolepunch(CMessage& m) {
  Guid magic;
  const bool whole = Read(m, magic);
  // A message too short for the magic is marked as read to its end, and StartHolepunch is still
  // called, with null.
  if (!whole) m.SetReadOffset(m.GetLength());
  m_remoteServer->udpLayer.StartHolepunch(whole ? &magic : nullptr);
}

void CNetClientImpl::ProcessMessage_ServerHolepunchAck(CReceivedMessage& received) {
  CMessage& m = received.message;
  ServerHolepunchAckMessage ack;
  if (!Read(m, ack)) {
    m.SetReadOffset(m.GetLength());
    return;
  }
  CRemoteServer_C& server = *m_remoteServer;
  // Only the exchange of this punch, from the server's own UDP address, counts: a forged
  // answer neither moves the ping nor reports an address.
  if (ack.magic != server.udpLayer.holepunchMagicNumber ||
      received.remoteAddr != server.udpLayer.serverUdpAddr || !server.toServerUdpSocket) {
    return;
  }
  // Unsigned subtraction survives a wrap of the 32-bit clock. Sent at 4294967290 and answered when
  // the low bits read 10, the difference is 16 and the ping, half the round trip, is 8.
  const uint32_t elapsed = static_cast<uint32_t>(GetPreciseCurrentTimeMs()) -
                           static_cast<uint32_t>(ack.echoedSendTime);
  const int32_t ping = static_cast<int32_t>(elapsed) / 2;
  // At least 1 is recorded: an elapsed time of 0 or 1 halves to 0, and an echoed time ahead of the
  // clock gives a negative value.
  ServerUdpPing_UpdateValues(ping < 1 ? 1 : ping);
  ServerHolepunchResultMessage result;
  result.magic = server.udpLayer.holepunchMagicNumber;
  result.localAddr = Get_ToServerUdpSocketLocalAddr();
  result.addrAtServer = ack.addrAtServer;
  server.toServerUdpSocket->SetAddrAtServer(ack.addrAtServer);
  // Goes over TCP, so the result does not depend on the road still being tested. It pairs the
  // socket's local address with the one the server saw, which differ behind a NAT.
  SendToServerTcp(Write(result), MessagePriority::RawItem);
  if (IsClientLogEnabled()) {
    Log(0, LogCategory::P2P,
        "Message_ServerHolepunchAck. AddrOfHereAtServer=" + ack.addrAtServer.ToString());
  }
}

void CNetClientImpl::ProcessMessage_NotifyClientServerUdpMatched(CMessage& m) {
  CRemoteServer_C& server = *m_remoteServer;
  Guid magic;
  // Read before the tests below, so the magic is renewed even when the switch itself is skipped. A
  // short message keeps the old magic.
  if (Read(m, magic)) server.udpLayer.holepunchMagicNumber = magic;
  else m.SetReadOffset(m.GetLength());
  // Without a socket there is no road to switch to; a repeated match (one per answered punch)
  // changes nothing.
  if (!server.toServerUdpSocket || server.udpLayer.IsRealUdpEnabled()) return;
  server.udpLayer.Set_RealUdpEnabled(true, GetPreciseCurrentTimeMs());
  EnqueServerUdpChanged(ErrorType::Ok);
  if (IsClientLogEnabled()) Log(0, LogCategory::P2P, "Holepunch to server UDP successful.");
}

// Reliable messages always take TCP. Others take UDP only while it is enabled and its socket is
// running; otherwise they also go by TCP, so traffic flows before the punch succeeds and after a
// fall-back.
void CNetClientImpl::Send_ToServer_Directly_Copy(const CSendFragRefs& fragments,
                                                 const SendOpt& options, bool requestSocket) {
  CRemoteServer_C& server = *m_remoteServer;
  if (options.reliability != MessageReliability::Reliable) {
    if (requestSocket) RequestServerUdpSocketReady_FirstTimeOnly();
    const RefCount<CSuperSocket>& udp = server.toServerUdpSocket;
    const HostID local = m_localHostId.load();
    if (server.udpLayer.IsRealUdpEnabled() && udp && !udp->StopIoRequested() &&
        local != HostID_None) {
      // Counts only messages not marked engineInternal; ReportRealUdpCount sends this running
      // total.
      if (!options.engineInternal) ++m_toServerUdpSendCount;
      udp->AddToSendQueueWithSplitterAndSignal_Copy(HostID_Server, ToServerFilterTag(local),
                                                    server.udpLayer.serverUdpAddr, fragments,
                                                    GetPreciseCurrentTimeMs(), options);
      return;
    }
  }
  server.toServerTcpSocket->AddToSendQueueWithSplitterAndSignal_Copy(
      fragments, options, m_simplePacketModeFlag.load());
}

void CNetClientImpl::ProcessServerUdpMessages(CReceivedMessageList& messages,
                                              const RefCount<ICoreSocket>& socket,
                                              FavoriteLV& lv) {
  for (CReceivedMessage& received : messages) {
    // Checked for each message, and the layer fetched anew, because handling the previous one may
    // have changed the connection or its socket.
    if (!IsServerUdpSocket(socket)) return;
    CFallbackableUdpLayer_C& layer = m_remoteServer->udpLayer;
    // Datagrams from other addresses are dropped before the receive time is updated, so they
    // cannot hide the server's silence from FallbackServerUdpToTcpOnNeed.
    if (received.remoteAddr != layer.serverUdpAddr) continue;
    layer.UpdateServerUdpReceivedTime(GetPreciseCurrentTimeMs());
    received.remoteHostId = HostID_Server;
    ProcessMessage_VuzevOvuLayer(socket, received, lv);
  }
}

AddrPort CNetClientImpl::Get_ToServerUdpSocketLocalAddr() {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer || !m_remoteServer->toServerUdpSocket) return AddrPort::Unassigned;
  return m_remoteServer->toServerUdpSocket->GetLocalAddr();
}

AddrPort CNetClientImpl::Get_ToServerUdpSocketAddrAtServer() {
  CriticalSectionLock lock(m_mainLock, true);
  if (!m_remoteServer || !m_remoteServer->toServerUdpSocket) return AddrPort::Unassigned;
  // This is the address ProcessMessage_ServerHolepunchAck stored from the server's answer.
  return m_remoteServer->toServerUdpSocket->GetAddrAtServer();
}

}  // namespace Net
