#pragma once

// The game server's half of a battle for the scene's tests: every request the recording session
// sent is answered through the battle server stand-in's request-level API, and its reply reaches
// the scene as the session routes it (the lock released first).

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "battlescene/scene/BattleScene.h"
#include "devserver/BattleRunnerScenarios.h"
#include "devserver/BattleServer.h"
#include "engine/Director.h"
#include "support/battle/BattleDoubles.h"

namespace battle_scene_test {

// The player's grid as the order of battle sends it with the first contact: every slot, the
// mission's own units left out, and the slot of a friend's lent unit.
inline BattleRequest FirstContactRequest(const CBattleMgr& manager) {
  BattleRequest request(eBattleRequest::FirstContactOOB);
  const CBattleCalculator& calculator = *manager.GetCalculator();
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const CBattleUnitRevision* unit = calculator.GetUnit(kPlayerSide, slot);
    const bool own = unit && !unit->IsComputerControlled();
    request.formation.emplace(slot, own ? unit->UnitDBID() : 0);
    if (own && unit->IsFriendSupport()) request.friendSlot = slot;
  }
  request.commandSlots = manager.BattleCommandSlots();
  return request;
}

// What the game server knows of the battle the client starts with the start information: the
// set-up of its kind, the same seed and decks, the player's units and the battle runner's
// commands.
inline devserver::BattleStart ServerStart(const _sBattleStartInfomation& info,
                                          devserver::BattleSetUp setUp,
                                          std::vector<_sDBUnitInfo> units,
                                          std::vector<_sDBUnitInfo> lendable = {}) {
  devserver::BattleStart start;
  start.setUp = std::move(setUp);
  start.seed = info.Seed;
  for (const auto& [slot, id] : info.Deck) start.formation.emplace(slot, id);
  for (const auto& [slot, unit] : info.EnemyUnits) start.enemyUnits.emplace(slot, unit);
  start.units = std::move(units);
  start.lendable = std::move(lendable);
  start.commands = battle_scenarios::PlayerCommands();
  return start;
}

// What a battle's manager dispatched: the CRC-32 and count of its nodes while `counting` is set,
// and the virtual time of the last node either way (what a wait for the next one is bounded by).
struct NodeTally {
  void Watch(CBattleMgr& manager, const engine::Director& director) {
    manager.SetNodeObserver([this, &director](const _sBattleActionNode& node) {
      lastNode = director.getTotalTime();
      if (!counting) return;
      crc = uint32_t(crc32(crc, node.Data, _sBattleActionNode::kSize));
      ++nodes;
    });
  }

  uint32_t crc = uint32_t(crc32(0, nullptr, 0));
  std::size_t nodes = 0;
  bool counting = false;
  double lastNode = 0;
};

class ServedBattle {
 public:
  ServedBattle(RecordingSession& session, devserver::BattleServer& server)
      : m_session(session), m_server(server) {}

  // A request was sent that is not answered yet.
  bool Waiting() const { return m_answered < m_session.sent.size(); }
  // Answers the oldest request not answered yet and returns it; none when none waits.
  std::optional<BattleRequest> AnswerOne(CBattleScene& scene) {
    if (!Waiting()) return std::nullopt;
    const BattleRequest request = m_session.sent[m_answered++].request;
    const devserver::BattleReply reply = Reply(request);
    m_session.UnLock();
    switch (request.kind) {
      case eBattleRequest::FirstContactOOB:
        if (reply.error) {
          scene.RS_FirstContaceOOBError(reply.error);
        } else {
          scene.RS_FirstContactOOB();
        }
        break;
      case eBattleRequest::PhaseStartOOB:
        if (!reply.error) scene.RS_PhaseStartOOB();
        break;
      case eBattleRequest::PhaseRun:
        if (!reply.error) scene.RS_PhaseRun(reply.value);
        break;
      case eBattleRequest::BattleResult:
        resultAsked = true;
        scene.RS_BattleResult(!reply.error && reply.value);
        break;
      case eBattleRequest::SaveOOB:
        scene.RS_SaveOOB();
        break;
      case eBattleRequest::FriendList:
      case eBattleRequest::FriendRecommendList:
        break;  // the battle's own exchange only: no friends to list
    }
    if (reply.error) ++errors;
    return request;
  }

  bool resultAsked = false;
  int errors = 0;

 private:
  devserver::BattleReply Reply(const BattleRequest& request) {
    devserver::BattleFormation formation;
    for (const auto& [slot, id] : request.formation) formation.emplace(slot, id);
    switch (request.kind) {
      case eBattleRequest::FirstContactOOB:
        return m_server.FirstContact(request.deck, formation, request.friendSlot);
      case eBattleRequest::PhaseStartOOB:
        return m_server.PhaseStart(formation);
      case eBattleRequest::PhaseRun: {
        Net::CFastMap<uint16_t, _sUserCommand> commands;
        for (const auto& [sequence, command] : request.commands) commands.emplace(sequence, command);
        return m_server.PhaseRun(commands);
      }
      case eBattleRequest::BattleResult:
        return m_server.Result();
      case eBattleRequest::SaveOOB:
      case eBattleRequest::FriendList:
      case eBattleRequest::FriendRecommendList:
        break;
    }
    return {};  // not the stand-in's: answered as accepted
  }

  RecordingSession& m_session;
  devserver::BattleServer& m_server;
  std::size_t m_answered = 0;
};

}  // namespace battle_scene_test
