/*
 * Runs one battle for the player: it starts the calculator for the battle kind, passes the
 * player's choices to it and updates the stage. InitBattle comes first, since it builds the decks
 * and seeds the generator. The deployment, targeting and phase methods then change the calculator
 * and call RunActionParser. m_targetWait and m_commandTargetWait together decide whether an attack
 * target, a command or a command target is accepted. Accepted targets are logged, and RQPhaseRun
 * sends that log through the session.
 */
#include "battlescene/scene/BattleMgr.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "battle/BattleCalculatorForATW.h"
#include "battle/BattleCalculatorForJointOperation.h"
#include "battle/BattleCalculatorForPVE.h"
#include "battle/BattleCalculatorForPVP.h"
#include "battlescene/scene/BattleStage.h"
#include "battlescene/scene/BattleUnitView.h"
#include "battlescene/view/BattleUnit.h"
#include "battlescene/view/DamagePopUp.h"
#include "data/DataFileLoader.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr uint8_t kSignalCorps = 4;
constexpr uint8_t kTopStatusLevel = 15;
// Bounds of the Learned table in BattleCommandSlots: groups 0 to 2, each with commands 0 to 4.
constexpr uint8_t kCommandGroups = 3;
constexpr uint8_t kCommandsPerGroup = 5;
constexpr uint8_t kDecksPerKind = 4;
constexpr unsigned kJointOperationKey = 1;
constexpr uint8_t kTutorialPicks = 3;
constexpr uint8_t kTutorialTargets = 2;

// The tutorial battle's command slots, entry by entry.
constexpr uint8_t kTutorialCommandSlots[4][8] = {{0, 4, 0, 1, 1, 0, 0, 1},
                                                 {0, 3, 0, 1, 1, 0, 1, 1},
                                                 {1, 4, 0, 1, 1, 1, 1, 0},
                                                 {2, 4, 0, 1, 1, 1, 0, 1}};

}  // namespace

CBattleMgr::CBattleMgr(const BattleServices& services) : m_services(services) { InitBattleMgr(); }

CBattleMgr::~CBattleMgr() = default;

// Each start method calls this before setting anything; a later call would wipe the mission, the
// enemy counts and the calculator.
void CBattleMgr::InitBattleMgr() {
  // The old calculator goes before EnemyDeck frees the enemy units whose pointers it was given.
  m_calculator.reset();
  m_commandLog.clear();
  m_pending = 0;
  m_targetWait = eTargetWait_None;
  m_commandTargetWait = false;
  m_attackerSlot = kNoSlot;
  m_enemyCountAtStart = 0;
  m_enemiesRemaining = 0;
  m_enemiesDestroyed = 0;
  m_realigning = false;
  m_autoPlay = 0;
  m_battleOver = false;
  m_campaign = 0;
  m_missionId = 0;
  m_mission = nullptr;
  m_jointOperation = nullptr;
  m_operationValue = 0;
  m_battleEndFlag = false;
  std::fill(&m_units[0][0], &m_units[0][0] + 18, nullptr);
  // kNoCandidate marks an empty entry, so searches of these two arrays must rule that value out
  // separately.
  std::fill(std::begin(m_candidates), std::end(m_candidates), kNoCandidate);
  std::fill(std::begin(m_commandReach), std::end(m_commandReach), kNoCandidate);
  m_tutorialAfterPicks = 0;
  m_tutorialAfterTargets = 0;
  m_turnCounter = 0;
  m_lastCutSceneTurn = 0;
  m_controlOpened = false;
}

// False means an unknown battle kind, missing mission or joint operation data, or a calculator
// that failed to load. The versus and alliance war branches return true in all cases.
bool CBattleMgr::InitBattle(const _sBattleStartInfomation& info) {
  switch (info.BattleKind) {
    case eBattleKind_Campaign: return InitBattleMgrForPVE(info);
    case eBattleKind_Versus: return InitBattleMgrForPVP(info);
    case eBattleKind_JointOperation: return InitBattleMgrForJops(info);
    case eBattleKind_AllianceWar: return InitBattleMgrForATW(info);
    default: return false;
  }
}

// The player's deck from the start information; each slot's deployed-unit id follows it.
BattleDeck CBattleMgr::PlayerDeck(const _sBattleStartInfomation& info, bool clearMissionSlots) {
  BattleDeck deck{};
  CUserInfoMgr& user = *m_services.user;
  // Walks all nine slots, not just the filled ones, so ids left from an earlier deck are reset to
  // 0.
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const auto found = info.Deck.find(slot);
    if (found == info.Deck.end()) {
      user.deployedUnitIds[slot] = 0;
      continue;
    }
    deck[slot] = user.GetUnitDBInfoByID(found->second);
    user.deployedUnitIds[slot] = found->second;
    // Where the mission places its own unit, the deployed id is cleared but deck[slot] keeps the
    // player's unit. m_mission must be set before this call.
    if (clearMissionSlots && m_mission && m_mission->fixedPlacements[slot].unitId != 0) {
      user.deployedUnitIds[slot] = 0;
    }
  }
  return deck;
}

BattleDeck CBattleMgr::EnemyDeck(const _sBattleStartInfomation& info) {
  BattleDeck deck{};
  m_enemyDeck.clear();
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const auto found = info.EnemyUnits.find(slot);
    if (found == info.EnemyUnits.end()) continue;
    // The manager owns a copy of each enemy unit and the deck points to the copies. Each copy is
    // its own heap object, so the pointers survive growth of the vector and end when EnemyDeck
    // next clears it.
    m_enemyDeck.push_back(std::make_unique<_sDBUnitInfo>(found->second));
    deck[slot] = m_enemyDeck.back().get();
  }
  // Capped to fit a byte: 300 entries give 255.
  m_enemyCountAtStart = uint8_t(std::min<std::size_t>(info.EnemyUnits.size(), 255));
  m_enemiesRemaining = m_enemyCountAtStart;
  m_enemiesDestroyed = 0;
  return deck;
}

bool CBattleMgr::InitBattleMgrForPVE(const _sBattleStartInfomation& info) {
  InitBattleMgr();
  m_battleKind = eBattleKind_Campaign;
  m_generator.SetRandSeed(info.Seed);
  m_campaign = info.CampaignId;
  m_missionId = info.MissionId;
  m_mission = m_services.loader->GetMissionData(m_campaign, m_missionId);
  if (!m_mission) return false;
  m_enemiesRemaining = m_mission->enemyUnitCount;
  const BattleDeck deck = PlayerDeck(info, true);
  if (info.SubKind == _sBattleStartInfomation::kTutorialSubKind) {
    m_tutorialAfterPicks = kTutorialPicks;
    m_tutorialAfterTargets = kTutorialTargets;
  }
  const CUserInfoMgr& user = *m_services.user;
  const _sBuildingBasicInfo& corps = user.baseCamp.Buildings[kSignalCorps];
  auto calculator = std::make_unique<CBattleCalculatorForPVE>();
  // TopStatus needs both conditions: level 15 exactly and an effect end time later than the
  // server's clock. Level 14, or level 15 with the end time reached, gives false.
  const bool loaded = calculator->InitCalculator(
      m_services.loader,
      {.BattleMode = eBattleKind_Campaign,
       .SubKind = info.SubKind,
       .Seed = info.Seed,
       .ExpRate = info.ExpRate,
       .RewardRate = info.RewardRate,
       .Deck = deck,
       .CampaignId = m_campaign,
       .MissionId = m_missionId,
       .Support = user.baseCamp.CombatSupport,
       .PlayerLevel = user.basic.Profile.Level,
       .LevelCap = user.gsSetting.UnitLevelCap,
       .StatusLevel = corps.Level,
       .TopStatus = corps.Level == kTopStatusLevel &&
                    corps.SpecialEffectEndTime > m_services.session->ServerNow(),
       .FirstClear = info.FirstClear});
  // Stored even when loaded is false, so only the return value, not a non-null m_calculator, tells
  // that the start worked.
  m_calculator = std::move(calculator);
  return loaded;
}

bool CBattleMgr::InitBattleMgrForJops(const _sBattleStartInfomation& info) {
  InitBattleMgr();
  m_battleKind = eBattleKind_JointOperation;
  m_generator.SetRandSeed(info.Seed);
  m_jointOperation = static_cast<const _sJointOperation_Data*>(
      m_services.loader->GetDataDeposit().GetData(kJointOperationKey, eDataType_JointOperation));
  if (!m_jointOperation) return false;
  m_enemiesRemaining = m_jointOperation->enemyUnitCount;
  const BattleDeck deck = PlayerDeck(info, false);
  const CUserInfoMgr& user = *m_services.user;
  auto calculator = std::make_unique<CBattleCalculatorForJointOperation>();
  const bool loaded = calculator->InitCalculator(
      m_services.loader, {.BattleMode = eBattleKind_JointOperation,
                          .SubKind = info.SubKind,
                          .Seed = info.Seed,
                          .Deck = deck,
                          .Support = user.baseCamp.CombatSupport,
                          .PlayerLevel = user.basic.Profile.Level,
                          .LevelCap = user.gsSetting.UnitLevelCap,
                          .JointOperationId = kJointOperationKey});
  m_calculator = std::move(calculator);
  return loaded;
}

// Fills what versus and alliance war share. It also writes the deployed ids and replaces the enemy
// units and counts, so it must run after InitBattleMgr, which would zero the counts.
_sDeckBattleInfo CBattleMgr::DeckBattle(const _sBattleStartInfomation& info, uint8_t mode) {
  const CUserInfoMgr& user = *m_services.user;
  _sDeckBattleInfo decks;
  decks.BattleMode = mode;
  decks.SubKind = _sBattleStartInfomation::kDeckSubKind;
  decks.Seed = info.Seed;
  decks.ExpRate = info.ExpRate;
  decks.RewardRate = info.RewardRate;
  decks.PlayerDeck = PlayerDeck(info, false);
  decks.PlayerSupport = user.baseCamp.CombatSupport;
  decks.PlayerLevel = user.basic.Profile.Level;
  decks.LevelCap = user.gsSetting.UnitLevelCap;
  decks.EnemyDeck = EnemyDeck(info);
  decks.EnemySupport = info.EnemySupport;
  decks.EnemyLevel = info.EnemyLevel;
  decks.EnemyCommands = info.EnemyCommands;
  return decks;
}

bool CBattleMgr::InitBattleMgrForPVP(const _sBattleStartInfomation& info) {
  InitBattleMgr();
  m_battleKind = eBattleKind_Versus;
  m_generator.SetRandSeed(info.Seed);
  m_operationValue = uint16_t(info.OperationValue);
  auto calculator = std::make_unique<CBattleCalculatorForPVP>();
  calculator->InitCalculator(m_services.loader, {.Decks = DeckBattle(info, eBattleKind_Versus),
                                                 .DeckCostBudget = info.DeckCostBudget});
  m_calculator = std::move(calculator);
  return true;
}

bool CBattleMgr::InitBattleMgrForATW(const _sBattleStartInfomation& info) {
  InitBattleMgr();
  m_battleKind = eBattleKind_AllianceWar;
  m_generator.SetRandSeed(info.Seed);
  auto calculator = std::make_unique<CBattleCalculatorForATW>();
  calculator->InitCalculator(m_services.loader,
                             {.Decks = DeckBattle(info, eBattleKind_AllianceWar),
                              .WarScoreBase = info.ThirdRate,
                              .StartingFlags = info.StartingFlags});
  m_calculator = std::move(calculator);
  return true;
}

// Index into the user's saved decks and command slots: 1 for versus and alliance war, 0 for the
// rest.
uint8_t CBattleMgr::GetOOBType() const {
  return m_battleKind == eBattleKind_Versus || m_battleKind == eBattleKind_AllianceWar ? 1 : 0;
}

// Only a campaign mission with a nonzero nationLimit restricts nations; in other cases each nation
// passes.
bool CBattleMgr::IsAvailableNation(uint8_t nation) const {
  if (m_battleKind != eBattleKind_Campaign || !m_mission || m_mission->nationLimit == 0) {
    return true;
  }
  return std::find(std::begin(m_mission->allowedNations), std::end(m_mission->allowedNations),
                   nation) != std::end(m_mission->allowedNations);
}

// True while actions are open, either counted in m_pending or left in the calculator's list.
// DeployUnit, DeployFriendUnit and RetreatAllUnit then drop the request rather than queue it.
bool CBattleMgr::IsDeploymentPlaying() const {
  return m_pending != 0 ||
         (m_calculator && m_calculator->GetActionList().PendingCount() != 0);
}

void CBattleMgr::DeployUnit(uint8_t slot, uint64_t unitDBID) {
  if (!m_calculator || IsDeploymentPlaying()) return;
  const _sDBUnitInfo* unit = unitDBID ? m_services.user->GetUnitDBInfoByID(unitDBID) : nullptr;
  m_calculator->DeployUnitForOOB(slot, unit, false);
  RunActionParser();
}

void CBattleMgr::DeployFriendUnit(uint8_t slot, const _sDBUnitInfo* unit) {
  if (!m_calculator || IsDeploymentPlaying()) return;
  m_calculator->DeployUnitForOOB(slot, unit, true);
  RunActionParser();
}

void CBattleMgr::RetreatAllUnit() {
  if (!m_calculator || IsDeploymentPlaying()) return;
  const CUserInfoMgr& user = *m_services.user;
  const uint8_t kind = GetOOBType();
  // A stored index of 4 or more falls back to deck 0.
  const uint8_t deckIndex = user.lastDeck[kind] < kDecksPerKind ? user.lastDeck[kind] : 0;
  // The new deck comes from the saved formation, with null where the id is 0, so despite the
  // method's name the calculator is not simply handed an empty deck.
  BattleDeck deck{};
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const uint64_t id = user.oob.UnitDBIDs[kind][deckIndex][slot];
    deck[slot] = id ? user.GetUnitDBInfoByID(id) : nullptr;
  }
  m_calculator->ChangeUnitDeckForOOB(deck);
  RunActionParser();
}

void CBattleMgr::AppendCommand(uint8_t kind, uint8_t targetSide, uint8_t targetSlot,
                               uint8_t commandSlot) {
  // Order matters, because CommandMap uses the position in the log as the key. Kind 1 is an attack
  // target, logged with command slot 0; kind 2 is a command target with its slot counted from 0.
  m_commandLog.push_back({kind, kPlayerSide, targetSide, targetSlot, commandSlot});
}

bool CBattleMgr::IsCandidate(uint8_t slot) const {
  return slot != kNoCandidate &&
         std::find(std::begin(m_candidates), std::end(m_candidates), slot) !=
             std::end(m_candidates);
}

// Lowers the counter only when a tutorial step is taken, so targets chosen while no tutorial runs
// don't use it up.
void CBattleMgr::AdvanceTutorial(uint8_t& counter) {
  if (counter == 0 || !TutorialHook::IsRunning()) return;
  TutorialHook::NextStepIfRunning(1);
  --counter;
}

// Checks the player's choice for ApplyTarget. kNoCandidate is accepted with any side and means no
// attack target; other slots must be on the enemy side and among m_candidates.
void CBattleMgr::SelectTarget(uint8_t targetSide, uint8_t targetSlot) {
  if (m_targetWait != eTargetWait_Pick || m_commandTargetWait) return;
  if (targetSlot != kNoCandidate && (targetSide != kEnemySide || !IsCandidate(targetSlot))) return;
  ApplyTarget(targetSide, targetSlot);
}

// Does no checks itself: callers must make sure that the target is valid and m_calculator exists.
// Manual, automatic and empty choices all pass through here, so they are logged alike.
void CBattleMgr::ApplyTarget(uint8_t targetSide, uint8_t targetSlot) {
  IBattleStage& stage = *m_services.stage;
  stage.SetCommandSlotsEnabled(false);
  stage.UpdateBattleCommand(true);
  m_calculator->SelectAttackTarget(targetSlot);
  AppendCommand(1, targetSide, targetSlot, 0);
  // Reset before RunActionParser, since a reset afterwards would erase any new wait set during
  // that call.
  m_targetWait = eTargetWait_None;
  RunActionParser();
  AdvanceTutorial(m_tutorialAfterTargets);
}

// The index-th candidate whose enemy unit the calculator holds; the count when index is past.
std::size_t CBattleMgr::ValidCandidates(std::size_t index, uint8_t* found) const {
  std::size_t count = 0;
  for (uint8_t candidate : m_candidates) {
    // Candidates whose unit is gone are not counted: with candidates 2, 5 and 7 and slot 5 empty,
    // index 1 finds 7 and the result is 2.
    if (candidate == kNoCandidate || !m_calculator->GetUnit(kEnemySide, candidate)) continue;
    if (count == index && found) *found = candidate;
    ++count;
  }
  return count;
}

uint8_t CBattleMgr::DrawCandidate() {
  // No index reaches SIZE_MAX, so this pass only counts; the second pass turns the drawn index
  // into a slot.
  const std::size_t count = ValidCandidates(SIZE_MAX, nullptr);
  if (count == 0) return kNoCandidate;  // holds fire without a draw
  uint8_t target = kNoCandidate;
  ValidCandidates(m_generator.GetValue(uint32_t(count)), &target);
  return target;
}

void CBattleMgr::SetAutoPlay(uint8_t mode) {
  m_autoPlay = mode;
  // Turning auto play on settles a waiting attack pick at once, but not a command target being
  // awaited.
  if (mode == 0 || m_targetWait != eTargetWait_Pick || m_commandTargetWait || !m_calculator) {
    return;
  }
  ApplyTarget(kEnemySide, DrawCandidate());
  m_services.stage->SetBattleStatus(0);
}

// Slot numbers 1 to 4 become 0 to 3 for the calculator: 3 selects index 2. Returns 0 when a
// command is now selected, 1 when refused here, otherwise the calculator's result.
int CBattleMgr::SelectBattleComamnd(uint8_t slotNumber) {
  constexpr int kNoUnitActing = 1;
  const bool picking = m_targetWait == eTargetWait_Pick && !m_commandTargetWait;
  // While a command's target is awaited the player may take the command back or choose another.
  const bool aiming = m_targetWait == eTargetWait_Applied && m_commandTargetWait;
  if (!m_calculator || !(picking || aiming) || slotNumber < 1 || slotNumber > 4) {
    return kNoUnitActing;
  }
  const int result = m_calculator->SelectBattleCommand(uint8_t(slotNumber - 1));
  if (result == 0) {
    m_targetWait = eTargetWait_Applied;
    // Ends the wait for the former command's target when the player switches commands; until a new
    // wait begins, SelectBattleCommandTarget refuses input.
    m_commandTargetWait = false;
    RunActionParser();  // the reach node: the command's targets are shown
  } else if (aiming) {
    m_commandTargetWait = false;  // no command is selected any more: back to the attack pick
    ResumeAttackPick();
  }
  return result;
}

// Goes back from a command to the attack pick. With no attacker or candidate left, nothing could
// end the wait, so the empty target is applied at once.
void CBattleMgr::ResumeAttackPick() {
  if (!RestoreIndicatorInfo()) {
    m_targetWait = eTargetWait_Pick;
    ApplyTarget(kEnemySide, kNoCandidate);  // the phase goes on without an attack target
  }
}

void CBattleMgr::SelectBattleCommandTarget(uint8_t targetSide, uint8_t targetSlot,
                                           uint8_t slotNumber) {
  // The separate kNoCandidate test is needed because empty entries of m_commandReach hold that
  // value and the search alone would accept it.
  if (!m_commandTargetWait || targetSide != m_commandReachSide || slotNumber < 1 ||
      slotNumber > 4 ||
      std::find(std::begin(m_commandReach), std::end(m_commandReach), targetSlot) ==
          std::end(m_commandReach) ||
      targetSlot == kNoCandidate) {
    return;
  }
  IBattleStage& stage = *m_services.stage;
  stage.SetCommandSlotsEnabled(false);
  stage.UpdateBattleCommand(true);
  m_commandTargetWait = false;
  m_calculator->SelectBattleCommandTarget(kPlayerSide, targetSide, targetSlot);
  AppendCommand(2, targetSide, targetSlot, uint8_t(slotNumber - 1));
  RunActionParser();
}

// Both calls are static, so the speed outlasts this battle and InitBattleMgr doesn't reset it.
void CBattleMgr::SetBattleSpeed(float speed) {
  CBattleUnit::SetAnimationSpeed(speed);
  CDamagePopUp::SetSpeedFactor(speed);
}

void CBattleMgr::SetTargetCandidate(uint8_t side, uint8_t slot, bool preview) {
  m_services.stage->SetTargetCandidate(side, slot);
  IBattleUnitView* unit = GetUnit(side, slot);
  // The preview is worked out against the unit in m_attackerSlot, so m_calculator must exist when
  // preview is true.
  if (side == kEnemySide && preview && unit) {
    unit->SetPreviewDamage(m_calculator->GetUnit(kPlayerSide, m_attackerSlot));
  }
}

// Marks each occupied slot on both sides, attackable or not, and switches scene control off.
// RestoreIndicatorInfo clears the marks and switches control on again.
void CBattleMgr::SetIndicatorUnitInfoMode() {
  if (!m_calculator) return;
  for (uint8_t side = 0; side < 2; ++side) {
    for (uint8_t slot = 0; slot < 9; ++slot) {
      if (m_calculator->GetUnit(side, slot)) SetTargetCandidate(side, slot, false);
    }
  }
  m_services.stage->SetEnableSceneControl(false);
  m_services.stage->SetBattleStatus(6);
}

// Redraws the attack pick from m_candidates and sets m_targetWait to Pick when at least one still
// stands, otherwise to None. Returns whether a pick is open; m_calculator must exist.
bool CBattleMgr::RestoreIndicatorInfo() {
  IBattleStage& stage = *m_services.stage;
  stage.ClearTileIndicator(kPlayerSide);
  stage.ClearTileIndicator(kEnemySide);
  if (m_attackerSlot != kNoSlot && GetUnit(kPlayerSide, m_attackerSlot)) {
    stage.SetAttacker(kPlayerSide, m_attackerSlot);
  }
  m_targetWait = eTargetWait_None;
  bool restored = false;
  // A command that took the waiting attacker off the grid leaves it nothing to pick.
  const bool attackerStands = m_calculator->CurrentAttacker() != nullptr;
  for (uint8_t candidate : m_candidates) {
    if (!attackerStands || candidate == kNoCandidate ||
        !m_calculator->GetUnit(kEnemySide, candidate)) {
      continue;
    }
    SetTargetCandidate(kEnemySide, candidate, true);
    m_targetWait = eTargetWait_Pick;
    restored = true;
  }
  stage.SetEnableSceneControl(true);
  // Without an open pick, status 3 needs both no attacker and a phase other than 0; an attacker
  // with nothing to pick gives 0.
  if (restored) {
    stage.SetBattleStatus(8);
  } else if (m_attackerSlot == kNoSlot) {
    stage.SetBattleStatus(m_calculator->Phase() != 0 ? 3 : 0);
  } else {
    stage.SetBattleStatus(0);
  }
  return restored;
}

std::optional<BattleObjective> CBattleMgr::CurrentObjective() const {
  if (!m_calculator) return std::nullopt;
  BattleObjectiveInput input{.battleKind = m_battleKind,
                             .phase = m_calculator->Phase(),
                             .enemiesRemaining = m_enemiesRemaining,
                             .enemiesDestroyed = m_enemiesDestroyed,
                             .enemyCountAtStart = m_enemyCountAtStart};
  // At most one branch applies, since each start method clears both pointers and sets only its
  // own. Versus and alliance war set neither and keep the input's defaults.
  if (m_mission) {
    input.objective = m_mission->objectiveKind;
    input.phaseLimit = m_mission->phaseLimit;
    input.objectiveValue = m_mission->objectiveValue;
    input.missionEnemyCount = m_mission->enemyUnitCount;
    // The byte counts slots from 1: a value of 5 checks enemy slot 4.
    const uint8_t target = m_mission->objectiveValue;
    // A target byte of 0 or above 9 names no slot: nothing to destroy, the objective stands.
    input.targetStanding = target == 0 || target > 9 || GetUnit(kEnemySide, uint8_t(target - 1));
  } else if (m_jointOperation) {
    input.phaseLimit = m_jointOperation->phaseLimit;
  }
  return ComputeBattleObjective(input);
}

void CBattleMgr::SetBattleObject() {
  if (const std::optional<BattleObjective> objective = CurrentObjective()) {
    m_services.stage->SetBattleObject(objective->kind, objective->count, objective->phasesLeft,
                                      objective->percentage);
  }
}

_sBattleCommandSlotInfoList CBattleMgr::BattleCommandSlots() const {
  _sBattleCommandSlotInfoList list;
  static_assert(sizeof(list.Entries[0]) == sizeof(kTutorialCommandSlots[0]));
  // The tutorial battle uses the fixed table instead of the user's commands.
  if (m_calculator && m_calculator->SubKind() == _sBattleStartInfomation::kTutorialSubKind) {
    for (int i = 0; i < 4; ++i) {
      std::memcpy(&list.Entries[i], kTutorialCommandSlots[i], sizeof(list.Entries[i]));
    }
    return list;
  }
  const CUserInfoMgr& user = *m_services.user;
  for (int i = 0; i < 4; ++i) {
    _sBattleCommandSlotInfoList::Entry& entry = list.Entries[i];
    entry.Command = user.battleCommandSlot.Slots[GetOOBType()][i];
    const uint8_t group = entry.Command.Tree;
    const uint8_t number = entry.Command.Command;
    // A group of 3 or a number of 5 would index past the Learned table, so such a slot keeps its
    // command but gets no levels copied.
    if (group >= kCommandGroups || number >= kCommandsPerGroup) continue;
    for (int level = 0; level < 4; ++level) {
      entry.LearnedLevels[level] = user.battleCommand.Learned[group][number][level];
    }
  }
  return list;
}

void CBattleMgr::FirstContactNextPhase() {
  if (!m_calculator) return;
  uint8_t supportSlot = kNoSlot;
  // The lowest slot with a friend support unit wins; with none, kNoSlot is passed on.
  for (uint8_t slot = 0; slot < 9; ++slot) {
    const CBattleUnitRevision* unit = m_calculator->GetUnit(kPlayerSide, slot);
    if (unit && unit->IsFriendSupport()) {
      supportSlot = slot;
      break;
    }
  }
  m_calculator->FirstContactOOB(nullptr, supportSlot, BattleCommandSlots());
  m_calculator->RunPhase();
  RunActionParser();
}

BattleCommandMap CBattleMgr::CommandMap() const {
  BattleCommandMap map;
  // Keys are 16 bits wide, so entries after the first 65536 are left out rather than wrapped round
  // to a used key.
  for (std::size_t i = 0; i < m_commandLog.size() && i <= UINT16_MAX; ++i) {
    map.emplace(uint16_t(i), m_commandLog[i]);
  }
  return map;
}

// Only sends the request and marks the stage; the phase itself is run by FirstContactNextPhase or
// RunNextPhase.
void CBattleMgr::RQPhaseRun() {
  BattleRequest request(eBattleRequest::PhaseRun);
  request.commands = CommandMap();
  m_services.session->RequestWhenUnlocked(std::move(request));
  m_services.stage->SetPhaseRunState(1);
}

void CBattleMgr::PhaseRunAnswered() {
  // With actions still pending the answer changes nothing, so IsDeploymentPlaying stays true and
  // unit changes are still refused.
  if (m_calculator && m_calculator->GetActionList().PendingCount() == 0) m_pending = 0;
}

// Counterpart of FirstContactNextPhase: StartPhaseOOB replaces the first contact, and no command
// slots are handed over.
void CBattleMgr::RunNextPhase() {
  if (!m_calculator) return;
  m_calculator->StartPhaseOOB(nullptr);
  m_calculator->RunPhase();
  RunActionParser();
}

// Sets m_battleOver in the same call that asks for the result, not when the answer arrives.
void CBattleMgr::BattleEnd() {
  m_services.stage->ClearTileIndicator(kPlayerSide);
  m_services.stage->ClearTileIndicator(kEnemySide);
  m_services.session->RequestWhenUnlocked(BattleRequest(eBattleRequest::BattleResult));
  m_battleOver = true;
}

// Null stands for both an empty slot and an index out of range, so callers need to test only the
// result.
IBattleUnitView* CBattleMgr::GetUnit(uint8_t side, uint8_t slot) const {
  return side < 2 && slot < 9 ? m_units[side][slot] : nullptr;
}

void CBattleMgr::StandByAll() {
  for (auto& side : m_units) {
    for (IBattleUnitView* unit : side) {
      if (!unit) continue;
      unit->Look(0);
      unit->StandBy();
    }
  }
}
