/*
 * Plays one battle on a calculator held here and answers requests from that calculator's state.
 * Start builds a Battle before taking the lock, then swaps it in; the four request methods go
 * through Answer, which locks, takes an armed fault and calls the matching handler. The first
 * contact and phase handlers check the stage before they touch the calculator, so a request sent
 * again gets its reply without a second replay. The stage goes from Deploying to Playing, then
 * alternates with Ran until a run makes it Decided, and Result ends it. Drain gathers the
 * calculator's nodes into the checksums that Status returns.
 */
#include "devserver/BattleServer.h"

#include <zlib.h>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace devserver {
namespace {

using namespace battle_errors;
using Formation = BattleFormation;
using Commands = Net::CFastMap<uint16_t, _sUserCommand>;

constexpr uint8_t kDecks = 4;
// One past the last slot, 8, so no slot that DeckOf accepts can equal it, and passing it keeps the
// lendable units out of the lookup.
constexpr uint8_t kNoFriendSlot = 9;
// More waits than a phase can hold (five turns of at most nine attackers), a guard only.
constexpr int kMaxWaits = 1000;

// Compares the five fields listed and no others. Passing both ends makes lists of different
// lengths unequal instead of reading past the shorter one.
bool Same(const std::vector<_sUserCommand>& a, const std::vector<_sUserCommand>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.Kind == y.Kind && x.Side == y.Side && x.TargetSide == y.TargetSide &&
           x.TargetSlot == y.TargetSlot && x.CommandSlot == y.CommandSlot;
  });
}

// The commands in the order of their sequence numbers, which must be 0, 1, 2, ...; none when
// they are not.
std::optional<std::vector<_sUserCommand>> InOrder(const Commands& commands) {
  // With n commands, n different keys below n can only be 0 to n - 1, so no search for gaps is
  // needed. Keys 2, 0, 1 are sorted; keys 0, 2 fail, because 2 is not below the size 2.
  std::vector<std::optional<_sUserCommand>> bySequence(commands.size());
  for (const auto& [sequence, command] : commands) {
    if (sequence >= bySequence.size() || bySequence[sequence]) return std::nullopt;
    bySequence[sequence] = command;
  }
  std::vector<_sUserCommand> log;
  for (const auto& command : bySequence) log.push_back(*command);
  return log;
}

// The result points into the vector, so it holds only while that vector is neither resized nor
// destroyed.
const _sDBUnitInfo* Find(const std::vector<_sDBUnitInfo>& units, uint64_t id) {
  const auto found = std::find_if(units.begin(), units.end(),
                                  [id](const _sDBUnitInfo& unit) { return unit.UnitDBID == id; });
  return found == units.end() ? nullptr : &*found;
}

// The calculator of the set-up's kind, set up; null when its tables lack what it names.
struct CalculatorMaker {
  const CDataFileLoader* tables;
  uint32_t seed;
  const BattleDeck& player;
  const BattleDeck& enemy;

  // The set-up is taken by value, so overwriting its seed and deck leaves the caller's BattleStart
  // as it was. This kind and the joint operation use the player's deck only; the enemy deck goes
  // to the versus kinds.
  std::unique_ptr<CBattleCalculator> operator()(_sCampaignBattleInfo info) const {
    info.Seed = seed;
    info.Deck = player;
    return Made<CBattleCalculatorForPVE>(info);
  }
  std::unique_ptr<CBattleCalculator> operator()(_sJointOperationBattleInfo info) const {
    info.Seed = seed;
    info.Deck = player;
    return Made<CBattleCalculatorForJointOperation>(info);
  }
  std::unique_ptr<CBattleCalculator> operator()(_sPvpBattleInfo info) const {
    Decks(info.Decks);
    return Made<CBattleCalculatorForPVP>(info);
  }
  std::unique_ptr<CBattleCalculator> operator()(_sAllianceWarBattleInfo info) const {
    Decks(info.Decks);
    return Made<CBattleCalculatorForATW>(info);
  }
  // The kinds whose set-up can fail report it; the others always succeed.
  template <class Calculator, class Info>
  std::unique_ptr<CBattleCalculator> Made(const Info& info) const {
    auto calculator = std::make_unique<Calculator>();
    // The return type of InitCalculator picks the branch at compile time: a bool is checked, and
    // any other return type counts as success.
    if constexpr (std::is_same_v<decltype(calculator->InitCalculator(tables, info)), bool>) {
      if (!calculator->InitCalculator(tables, info)) return nullptr;
    } else {
      calculator->InitCalculator(tables, info);
    }
    return calculator;
  }
  void Decks(_sDeckBattleInfo& decks) const {
    decks.Seed = seed;
    decks.PlayerDeck = player;
    decks.EnemyDeck = enemy;
  }
};

BattleDelivery DeliveryOf(BattleFault fault) {
  switch (fault) {
    case BattleFault::Hold:
      return BattleDelivery::Hold;
    case BattleFault::Repeat:
      return BattleDelivery::Repeat;
    case BattleFault::Drop:
      return BattleDelivery::Drop;
    case BattleFault::Refuse:
      break;
  }
  return BattleDelivery::Send;
}

}  // namespace

struct BattleServer::Battle {
  // Playing waits for a phase run, Ran for the next phase start, Decided for the result. Finished
  // accepts no further first contact or phase request.
  enum class Stage : uint8_t { Deploying, Playing, Ran, Decided, Finished };

  // The records the calculator points at, never resized while it lives.
  std::vector<_sDBUnitInfo> units;
  std::vector<_sDBUnitInfo> lendable;
  std::array<std::optional<_sDBUnitInfo>, 9> enemy;
  _sBattleCommandSlotInfoList commands;
  // Declared after the records it points at, so it is destroyed before them.
  std::unique_ptr<CBattleCalculator> calculator;

  Stage stage = Stage::Deploying;
  const _sDBUnitInfo* friendUnit = nullptr;  // lent at the first contact
  std::vector<_sUserCommand> lastRun;        // the last phase run's commands
  bool inPhases = false;                     // from the first contact on
  BattleStatus status;

  // Nine slots of records from a formation: the player's units, and in the friend slot (or
  // wherever the friend's unit already fights) a lendable unit. None when the formation names
  // a slot past 8, a unit twice or one the player may not field.
  std::optional<BattleDeck> DeckOf(const Formation& formation, uint8_t friendSlot) const {
    BattleDeck deck{};
    std::vector<uint64_t> named;
    for (const auto& [slot, id] : formation) {
      if (slot >= CBattleCalculator::kSlotCount) return std::nullopt;
      // An id of 0 leaves the slot null and may occur more than once. The slot check above still
      // applies to it.
      if (id == 0) continue;
      if (std::find(named.begin(), named.end(), id) != named.end()) return std::nullopt;
      named.push_back(id);
      const _sDBUnitInfo* unit = Find(units, id);
      // The player's own units come first. A lendable unit counts only in the friend slot, but
      // once lent it is found through friendUnit in whatever slot a later formation puts it.
      if (!unit && slot == friendSlot) unit = Find(lendable, id);
      if (!unit && friendUnit && friendUnit->UnitDBID == id) unit = friendUnit;
      if (!unit) return std::nullopt;
      deck[slot] = unit;
    }
    return deck;
  }

  // Takes every node the calculator wrote into the digest.
  void Drain() {
    while (const _sBattleActionNode* node = calculator->GetActionList().GetAction(true)) {
      // Each checksum continues from its former value, so it depends on the order of the nodes and
      // not on how many Drain calls took them.
      status.crc = uint32_t(crc32(status.crc, node->Data, _sBattleActionNode::kSize));
      ++status.nodes;
      if (inPhases) {
        status.phaseCrc = uint32_t(crc32(status.phaseCrc, node->Data, _sBattleActionNode::kSize));
        ++status.phaseNodes;
      }
    }
  }
};

BattleServer::BattleServer(const CDataFileLoader& tables) : m_tables(tables) {}

BattleServer::~BattleServer() = default;

bool BattleServer::Start(const BattleStart& start) {
  auto battle = std::make_unique<Battle>();
  battle->units = start.units;
  battle->lendable = start.lendable;
  battle->commands = start.commands;
  const std::optional<BattleDeck> player = battle->DeckOf(start.formation, kNoFriendSlot);
  BattleDeck enemy{};
  for (const auto& [slot, unit] : start.enemyUnits) {
    // An enemy slot past 8 is skipped and does not fail the start, unlike a bad slot in the
    // player's formation.
    if (slot >= enemy.size()) continue;
    battle->enemy[slot] = unit;
    // Points at the battle's own copy, because the caller's start information may be gone while
    // the calculator still reads the record.
    enemy[slot] = &*battle->enemy[slot];
  }
  if (player) {
    battle->calculator =
        std::visit(CalculatorMaker{&m_tables, start.seed, *player, enemy}, start.setUp);
  }
  // The work above touches only the new battle and the tables, so the lock is needed just for the
  // swap. A formation that DeckOf rejects leaves the calculator null and fails here too.
  std::lock_guard lock(m_mutex);
  if (!battle->calculator) {
    m_battle.reset();
    return false;
  }
  battle->status.started = true;
  // Both checksums begin at zlib's initial value. The set-up nodes drained next enter crc alone,
  // since inPhases is still false.
  battle->status.crc = battle->status.phaseCrc = uint32_t(crc32(0, nullptr, 0));
  battle->Drain();
  m_battle = std::move(battle);
  return true;
}

BattleReply BattleServer::FirstContact(uint8_t deck, const Formation& formation,
                                       uint8_t friendSlot) {
  return Answer(BattleStep::FirstContact,
                [&] { return OnFirstContact(deck, formation, friendSlot); });
}

BattleReply BattleServer::PhaseStart(const Formation& formation) {
  return Answer(BattleStep::PhaseStart, [&] { return OnPhaseStart(formation); });
}

BattleReply BattleServer::PhaseRun(const Commands& commands) {
  return Answer(BattleStep::PhaseRun, [&] { return OnPhaseRun(commands); });
}

BattleReply BattleServer::Result() {
  return Answer(BattleStep::Result, [&] { return OnResult(); });
}

void BattleServer::Arm(BattleStep step, BattleFault fault) {
  std::lock_guard lock(m_mutex);
  // The queues belong to the server and not to the battle: Start leaves them alone, so a fault
  // armed beforehand meets the next battle's request.
  m_faults[size_t(step)].push_back(fault);
}

BattleStatus BattleServer::Status() {
  std::lock_guard lock(m_mutex);
  if (!m_battle) return {};
  BattleStatus status = m_battle->status;
  status.result = m_battle->calculator->BattleResult();
  if (const auto* war = dynamic_cast<const CBattleCalculatorForATW*>(m_battle->calculator.get())) {
    status.warFlags = war->FlagsTaken();
    status.warScore = war->WarScore();
  }
  return status;
}

BattleReply BattleServer::Answer(BattleStep step, const std::function<BattleReply()>& handle) {
  std::lock_guard lock(m_mutex);
  std::deque<BattleFault>& faults = m_faults[size_t(step)];
  std::optional<BattleFault> fault;
  if (!faults.empty()) {
    // A fault is used up even when the request then fails for want of a battle.
    fault = faults.front();
    faults.pop_front();
  }
  if (fault == BattleFault::Refuse) return {kSupportGone};
  if (!m_battle) return {kNoBattle};
  // The handler runs with m_mutex held, which is not recursive, so it must not call a method that
  // locks, such as Status or Arm. The delivery set below applies to failure replies as well.
  BattleReply reply = handle();
  if (fault) reply.delivery = DeliveryOf(*fault);
  return reply;
}

BattleReply BattleServer::OnFirstContact(uint8_t deck, const Formation& formation,
                                         uint8_t friendSlot) {
  Battle& battle = *m_battle;
  using Stage = Battle::Stage;
  if (battle.stage == Stage::Playing && battle.status.phasesRun == 0) return {};  // again
  if (battle.stage != Stage::Deploying) return {kOutOfOrder};
  if (deck >= kDecks || friendSlot > kNoFriendSlot) return {kBadRequest};
  const _sDBUnitInfo* lent = nullptr;
  if (friendSlot != kNoFriendSlot) {
    const auto named = formation.find(friendSlot);
    // The friend slot must be named in the formation and hold a lendable unit. Both this and the
    // grid are checked before the calculator is touched, so a failure changes nothing.
    lent = named == formation.end() ? nullptr : Find(battle.lendable, named->second);
    if (!lent) return {kSupportGone};
  }
  const std::optional<BattleDeck> grid = battle.DeckOf(formation, friendSlot);
  if (!grid) return {kBadRequest};
  CBattleCalculator& calculator = *battle.calculator;
  if (lent) {
    // Drained before inPhases is set, so the nodes of this deployment count in crc but not in
    // phaseCrc.
    calculator.DeployUnitForOOB(friendSlot, lent, true);
    battle.Drain();
  }
  battle.friendUnit = lent;
  battle.inPhases = true;
  calculator.FirstContactOOB(&*grid, friendSlot, battle.commands);
  battle.Drain();
  battle.stage = Stage::Playing;
  return {};
}

BattleReply BattleServer::OnPhaseStart(const Formation& formation) {
  Battle& battle = *m_battle;
  using Stage = Battle::Stage;
  // Playing with no phase run yet comes from the first contact, not from a phase start, and so
  // falls through to kOutOfOrder.
  if (battle.stage == Stage::Playing && battle.status.phasesRun > 0) return {};  // again
  if (battle.stage != Stage::Ran) return {kOutOfOrder};
  CBattleCalculator& calculator = *battle.calculator;
  if (formation.empty()) {
    calculator.StartPhaseOOB(nullptr);
  } else {
    const std::optional<BattleDeck> grid = battle.DeckOf(formation, kNoFriendSlot);
    if (!grid) return {kBadRequest};
    calculator.StartPhaseOOB(&*grid);
  }
  battle.Drain();
  battle.stage = Stage::Playing;
  return {};
}

BattleReply BattleServer::OnPhaseRun(const Commands& commands) {
  Battle& battle = *m_battle;
  using Stage = Battle::Stage;
  // Sorted before the stage is checked, because a map sent again is recognised by comparing it
  // with lastRun. After a run, a malformed map therefore gets kOutOfOrder and not kBadRequest.
  const std::optional<std::vector<_sUserCommand>> log = InOrder(commands);
  if (battle.stage == Stage::Ran || battle.stage == Stage::Decided) {
    if (log && Same(*log, battle.lastRun)) return {0, battle.stage == Stage::Decided};  // again
    return {kOutOfOrder};
  }
  if (battle.stage != Stage::Playing) return {kOutOfOrder};
  if (!log) return {kBadRequest};
  CBattleCalculator& calculator = *battle.calculator;
  calculator.RunPhase(*log);
  // A map that runs out (or breaks off) while a player's unit waits for its target leaves the
  // phase unfinished: every such wait holds fire, so that the phase ends and the map costs its
  // sender only those shots.
  for (int wait = 0; calculator.IsPickAwaited() && wait < kMaxWaits; ++wait) {
    calculator.SelectAttackTarget(kNoSlot);
  }
  battle.Drain();
  battle.lastRun = *log;
  ++battle.status.phasesRun;
  battle.status.over = calculator.IsBattleOver();
  battle.status.won = battle.status.over && calculator.IsPlayerWon();
  battle.stage = battle.status.over ? Stage::Decided : Stage::Ran;
  return {0, battle.status.over};
}

BattleReply BattleServer::OnResult() {
  Battle& battle = *m_battle;
  // Asked for before the battle was decided: the player gave it up.
  battle.status.resultGiven = true;
  // Accepted at any stage. won is false until a phase run sets it, so giving up reports defeat,
  // and asking again repeats the same answer.
  battle.stage = Battle::Stage::Finished;
  return {0, battle.status.won};
}

}  // namespace devserver
