/*
 * Lets peer objects reach the client through the IRemotePeerOwner interface instead of the client
 * class itself. A call from a peer lands on an override here, which reads from or forwards to the
 * one client given at construction; that reference is the only state the adapter holds. Being
 * nested in CNetClientImpl, it can use the client's private members.
 */
#pragma once

#include "net/client/NetClientImpl.h"
#include "net/transport/remote/RemotePeerOwner.h"

namespace Net {

// The client's services to its peer objects and their hole-punch trials.
class CNetClientImpl::CPeerServices final : public IRemotePeerOwner {
 public:
  explicit CPeerServices(CNetClientImpl& client) : m_client(client) {}

  HostID GetVolatileLocalHostID() override;
  int32_t RandomNext(int32_t max) override;
  int32_t GetDirectP2PStartCondition() override;
  FallbackMethod GetFallbackMethod() override;
  int32_t GetMessageMaxLength() override;
  int64_t GetReliableUdpHeartbeatIntervalMs() override;
  int64_t GetStreamToSenderWindowIntervalMs() override;
  int64_t GetP2PHolepunchIntervalMs() override;
  int64_t GetP2PHolepunchTrialLengthMs() override;
  Guid GetServerInstanceGuid() override;
  AddrPort GetServerUdpAddr() override;
  bool ServerHasUdpSocket() override;
  AddrPort GetServerTcpLocalAddr() override;
  AddrPort GetToServerUdpAddrAtServer() override;
  // Returned by value, so the caller's text stays as it is if the client's own changes later.
  std::string GetPublicAddressText() override { return m_client.m_publicAddressText; }
  bool MayAddDirectPeer() override;
  RefCount<CSuperSocket> NewPeerUdpSocket(const AddrPort& local, const RefCount<CHostBase>& peer,
                                          std::string& errorText) override;
  void MapUdpSocketToPeer(const RefCount<CSuperSocket>& socket,
                          const RefCount<CHostBase>& peer) override;
  void SendToServerTcp(const CSendFragRefs& message, const SendOpt& options) override;
  void NotifyJitDirectP2PTriggered(HostID peer) override;
  void NotifyDirectP2PDisconnected(HostID peer, ErrorType reason) override;
  void NotifyP2PHolepunchSuccess(HostID peer, const AddrPort& abSend, const AddrPort& abRecv,
                                 const AddrPort& baSend, const AddrPort& baRecv,
                                 int32_t reliablePingMs, int32_t unreliablePingMs) override;
  void HolsterP2PHolepunchTrial(HostID peer) override;
  void EnqueFallbackP2PToRelayEvent(HostID peer, ErrorType reason) override;
  // Taken by value and moved on, so the adapter keeps no hold on the error.
  void EnqueError(ErrorInfoPtr error) override { m_client.EnqueError(std::move(error)); }
  void EnqueWarning(ErrorInfoPtr warning) override { m_client.EnqueWarning(std::move(warning)); }
  // Worth asking before building a text for LogP2P, which forwards whatever it gets without this
  // test.
  bool IsClientLogEnabled() override { return m_client.IsClientLogEnabled(); }
  void LogP2P(const std::string& text) override { m_client.Log(0, LogCategory::P2P, text); }
  void LogHolepunchFreqFail(int32_t rank, const std::string& text) override;
  PeerFallbackDiagnostics GetFallbackDiagnostics() override;

 private:
  // Not owned: the client must outlive this object, or the overrides that touch it would use a
  // dangling reference.
  CNetClientImpl& m_client;
};

}  // namespace Net
