/*
 * Turns the battle's requests into queued sends on the app's server session, and answers the
 * battle's questions about lock, queue, time and user from that same session. RequestWhenUnlocked
 * picks the proxy method by the request's kind and converts the ordered maps to the wire's map
 * type first. Nothing is stored here, so the lock and the queue are those of the session.
 */
#include "battlescene/scene/NetworkBattleSession.h"

#include <utility>

#include "data/Singleton.h"
#include "net/FastMap.h"
#include "session/NetworkMgr.h"
#include "session/Session.h"

namespace {

CNetworkMgr& Session() { return *singleton<CNetworkMgr>::InstancePtr(); }

// The wire's map of the message's own value type (unit ids are unsigned long long there).
template <class WireValue, class K, class V>
Net::CFastMap<K, WireValue> ToWire(const std::map<K, V>& ordered) {
  // WireValue comes first so that callers name it alone and K and V are deduced: a formation of
  // uint16_t to uint64_t becomes a wire map of uint16_t to unsigned long long, even where those
  // two 64-bit types differ. Entries are added in ascending key order.
  Net::CFastMap<K, WireValue> wire;
  for (const auto& [key, value] : ordered) wire.Add(key, value);
  return wire;
}

}  // namespace

bool CNetworkBattleSession::IsLock() const { return Session().IsLock(); }

void CNetworkBattleSession::UnLock() { Session().UnLock(); }

void CNetworkBattleSession::RequestWhenUnlocked(BattleRequest request) {
  ISession& session = ServerSession();
  // Just the fields that belong to the kind are read; whatever else the request carries is
  // ignored.
  switch (request.kind) {
    case eBattleRequest::FirstContactOOB:
      // The request was taken by value, so its command slots can be moved out instead of copied.
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_FirstContactOOB, request.deck,
                                      ToWire<unsigned long long>(request.formation),
                                      request.saveFormation, request.friendSlot,
                                      std::move(request.commandSlots));
      break;
    case eBattleRequest::PhaseRun:
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_PhaseRun,
                                      ToWire<_sUserCommand>(request.commands));
      break;
    case eBattleRequest::PhaseStartOOB:
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_PhaseStartOOB,
                                      ToWire<unsigned long long>(request.formation));
      break;
    case eBattleRequest::BattleResult:
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_BattleResult);
      break;
    case eBattleRequest::SaveOOB:
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_SaveOOB, request.deck,
                                      ToWire<unsigned long long>(request.formation));
      break;
    case eBattleRequest::FriendList:
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_FriendList);
      break;
    case eBattleRequest::FriendRecommendList:
      session.SendRequestWhenUnlocked(&C2GS::Proxy::RQ_FriendRecommendList);
      break;
  }
}

size_t CNetworkBattleSession::QueuedRequestCount() const { return Session().QueuedRequestCount(); }

int64_t CNetworkBattleSession::ServerNow() const { return Session().ServerNow(); }

const Net::Guid& CNetworkBattleSession::UserGuid() const { return Session().UserGuid(); }

void CNetworkBattleSession::DisconnectServer() { Session().DisconnectServer(); }

void CNetworkBattleSession::ReconnectServer(bool retransmit) { Session().ReconnectServer(retransmit); }
