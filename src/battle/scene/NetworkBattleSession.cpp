/*
 * Connects the battle scene to the shared network session. Plain calls are passed straight on. A
 * battle request is first turned into a function that carries its own data, and the session
 * receives that function together with the wish to send once unlocked; host, context and serial
 * are filled in by whoever calls it.
 */
#include "battle/scene/NetworkBattleSession.h"

#include <utility>

#include "data/Singleton.h"
#include "net/FastMap.h"
#include "session/NetworkMgr.h"

namespace {

// Looked up on every call, so no pointer to the session is kept here.
CNetworkMgr& Session() { return *singleton<CNetworkMgr>::InstancePtr(); }

// The wire's map of the message's own value type (unit ids are unsigned long long there).
template <class WireValue, class K, class V>
Net::CFastMap<K, WireValue> ToWire(const std::map<K, V>& ordered) {
  // Only the wire's value type is named by the caller; the key and source types follow from the
  // map passed in. Keys are already unique there, so no Add meets an earlier one.
  Net::CFastMap<K, WireValue> wire;
  for (const auto& [key, value] : ordered) wire.Add(key, value);
  return wire;
}

}  // namespace

bool CNetworkBattleSession::IsLock() const { return Session().IsLock(); }

void CNetworkBattleSession::UnLock() { Session().UnLock(); }

void CNetworkBattleSession::RequestWhenUnlocked(BattleRequest request) {
  using Send = CSessionCore::GameRequest;
  // Every case below fills this in. There is no default, so a new request kind needs its own case
  // or the function is handed on as constructed.
  Send send;
  switch (request.kind) {
    case eBattleRequest::FirstContactOOB:
      // Everything is captured by value, because the function may run after this method has
      // returned and its request is gone. The formation is converted now, so the message holds it
      // as it was when requested.
      send = [formation = ToWire<unsigned long long>(request.formation), deck = request.deck,
              save = request.saveFormation, friendSlot = request.friendSlot,
              slots = request.commandSlots](C2GS::Proxy& gs, Net::HostID host,
                                            Net::RmiContext& context, uint32_t serial) {
        gs.RQ_FirstContactOOB(host, context, serial, deck, formation, save, friendSlot, slots);
      };
      break;
    case eBattleRequest::PhaseRun:
      // Commands keep their own value type on the wire, unlike the unit ids of a formation.
      send = [commands = ToWire<_sUserCommand>(request.commands)](C2GS::Proxy& gs, Net::HostID host,
                                                   Net::RmiContext& context, uint32_t serial) {
        gs.RQ_PhaseRun(host, context, serial, commands);
      };
      break;
    case eBattleRequest::PhaseStartOOB:
      // Sends the formation alone, without the deck or the save choice that the first contact
      // carries.
      send = [formation = ToWire<unsigned long long>(request.formation)](C2GS::Proxy& gs, Net::HostID host,
                                                     Net::RmiContext& context, uint32_t serial) {
        gs.RQ_PhaseStartOOB(host, context, serial, formation);
      };
      break;
    case eBattleRequest::BattleResult:
      // Captures nothing: the message has no battle data beyond the serial.
      send = [](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
        gs.RQ_BattleResult(host, context, serial);
      };
      break;
    case eBattleRequest::SaveOOB:
      // Captured as formation and deck, but the call below takes the deck first.
      send = [formation = ToWire<unsigned long long>(request.formation), deck = request.deck](
                 C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
        gs.RQ_SaveOOB(host, context, serial, deck, formation);
      };
      break;
    case eBattleRequest::FriendList:
      send = [](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
        gs.RQ_FriendList(host, context, serial);
      };
      break;
    case eBattleRequest::FriendRecommendList:
      send = [](C2GS::Proxy& gs, Net::HostID host, Net::RmiContext& context, uint32_t serial) {
        gs.RQ_FriendRecommendList(host, context, serial);
      };
      break;
  }
  // Moved because the function may own whole maps; send must not be used after this.
  Session().RequestGSWhenUnlocked(std::move(send));
}

int64_t CNetworkBattleSession::ServerNow() const { return Session().ServerNow(); }

// Returned by reference, so a caller that needs the id for longer should keep a copy.
const Net::Guid& CNetworkBattleSession::UserGuid() const { return Session().UserGuid(); }

void CNetworkBattleSession::DisconnectServer() { Session().DisconnectServer(); }

void CNetworkBattleSession::ReconnectServer() { Session().ReconnectServer(); }
