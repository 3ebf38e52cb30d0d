#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "battle/ActionListMgr.h"
#include "battle/BattleCommandRevision.h"
#include "battle/BattleResult.h"
#include "battle/BattleUnitRevision.h"
#include "battle/ObjectMatrix9.h"
#include "battle/RandomGenerator.h"
#include "battle/UnitAbility.h"
#include "data/records/BaseCampRecords.h"
#include "data/records/BattleRecords.h"
#include "data/records/UnitRecords.h"

class CDataFileLoader;
struct _sAIUnit_Deploy_Data;
struct _sCommandHitEffect;

using BattleDeck = OBJECT_MATRIX9<const _sDBUnitInfo*>;

// What a player's unit achieved in the battle.
struct _sBattleRecord {
  uint32_t Damage = 0;
  uint32_t Kills[kUnitTypeCount] = {};  // by target unit type
  bool FullyLevelled = false;
};

// Battle-command points of one side.
struct _sBattleActionPoints {
  uint16_t Bap = 0;  // 0 to 100
  float GainRate = 1.0f;
  uint16_t GainRateEndTurn = 0;
  uint8_t LastCommandSlot = 4;
  uint16_t LastCommandPhase = 0;
};

// The deterministic rules engine of a battle: both sides' units on two 3 × 3 grids, the order of
// fire, shots, turns, phases, battle-command points and the end of the battle. Every consequence
// is written as action nodes for the battle manager; every random number comes from the
// calculator's own generator, seeded with the server's seed, so that the server replays the
// same battle from the same seed and player commands. Each per-side loop runs side 0 first and
// slots 0 to 8 in order, which fixes the order of the draws.
//
// The battle kinds (campaign, player versus player, joint operation, alliance total war)
// derive from this class: they build the opening position in their InitCalculator overload and
// add their end conditions, reinforcements and rewards through the virtual operations.
class CBattleCalculator {
 public:
  static constexpr uint8_t kSideCount = 2;
  static constexpr uint8_t kSlotCount = 9;
  static constexpr uint8_t kNoAttackerSlot = 9;
  static constexpr uint8_t kNoCommandSlot = 4;
  static constexpr uint16_t kMaxBap = 100;
  // The turn count at which a phase ends: five turns of fire per phase.
  static constexpr uint16_t kPhaseEndTurn = 6;

  CBattleCalculator();
  CBattleCalculator(const CBattleCalculator&) = delete;
  CBattleCalculator& operator=(const CBattleCalculator&) = delete;
  virtual ~CBattleCalculator();

  // The placement record that a computer-controlled unit of this slot is built from, or null.
  virtual const _sAIUnit_Deploy_Data* PickAIUnitForDeploy(uint8_t side, uint8_t slot);
  // Builds a player's unit into the slot (replacing what stood there); null without a unit.
  virtual CBattleUnitRevision* GenerateUnitRevision(uint8_t side, uint8_t slot,
                                                    const _sDBUnitInfo* unit, uint8_t levelCap,
                                                    bool friendSupport, bool emitDeployNode);
  // Builds the computer-controlled unit that PickAIUnitForDeploy names, with its deploy node.
  virtual CBattleUnitRevision* GenerateUnitRevision(uint8_t side, uint8_t slot);
  // The computer's target rules for a repair, a cleansing and any other battle command of the
  // current attacker's side: each writes a kind-2 command and returns nonzero when it found a
  // target. go is the computer's readiness draw (a repair below 30 % goes ahead without it).
  virtual int SelectBattleCommandRestore(_sUserCommand* command, uint8_t slot, bool go);
  virtual int SelectBattleCommandRemoveDebuff(_sUserCommand* command, uint8_t slot);
  virtual int SelectBattleCommandOther(_sUserCommand* command, uint8_t slot);
  virtual void AfterPhaseStart();
  // A unit's durability reached 0; nonzero when that ends the battle.
  virtual int DestroyUnitProcess(uint8_t side, uint8_t slot);
  virtual void AfterDmgProcess(CBattleUnitRevision* unit, uint32_t damage);
  // Fills empty enemy slots with reinforcements.
  virtual void AIUnitRealignmentStep();
  virtual void IncreaseTurn();
  // 1 when the phase or the battle has ended, else 0.
  virtual int IncreasePhase();
  // 0 the player wins, 1 the player loses, 2 not decided.
  virtual int CheckMissionComplete();
  virtual void CalcReward();
  // The base set-up that every kind's own InitCalculator runs first.
  virtual void InitCalculator(const CDataFileLoader* loader, uint8_t battleMode, uint8_t subKind,
                              uint32_t seed, uint16_t expRate, uint16_t rewardRate,
                              uint8_t commandLevel, uint8_t levelCap,
                              const _sCombatSupportInfo& playerSupport);

  // Battle commands. A side uses at most one command per phase, while one of its units acts.
  // 0 when the player's command slot could be selected now, else the reason (a
  // eBattleCommandRefusal); no side effects.
  int IsUsableBattleCommand(uint8_t slot) const;
  // Selects the player's command for its target and appends the node of the slots it can
  // reach (0); the same slot again deselects it (5); else the refusal, deselected.
  int SelectBattleCommand(uint8_t slot);
  // Applies the selected command of the user side to the area around the target slot and
  // spends its points. Nothing without a selected command, or for a side outside 0 and 1.
  void SelectBattleCommandTarget(uint8_t userSide, uint8_t targetSide, uint8_t targetSlot);
  // The computer's choice for the current attacker's side (the battle manager's auto play
  // passes its own generator): writes a kind-2 command, selects it and returns nonzero.
  int SelectBattleCommandByAI(_sUserCommand* command, CRandomGenerator& generator);
  // Null for a side or slot out of range.
  const _sBattleCommandRevision* GetBattleCommand(uint8_t side, uint8_t slot) const;

  // The player's deck during deployment. Deploys a unit into a slot: a unit already on the
  // grid moves (swapping with the slot's unit), one in the reserve comes back as it left, any
  // other is built; null withdraws the slot's unit. 1 when something changed.
  int DeployUnitForOOB(uint8_t slot, const _sDBUnitInfo* unit, bool friendSupport);
  // Replaces every unit of the player's own by the deck (friend and mission units stay);
  // only before the first contact (else 0).
  int ChangeUnitDeckForOOB(const BattleDeck& deck);
  // 1 when the deck's units that are not on the grid fit the new-unit allowance.
  int CheckRealignmentUnitCount(const BattleDeck& deck) const;

  // Phase 1: realigns the player's side from the deck (null = as it stands), notes the
  // friend's slot (9 = none) and prepares the player's battle commands.
  void FirstContactOOB(const BattleDeck* deck, uint8_t friendSlot,
                       const _sBattleCommandSlotInfoList& commands);
  // The next phase, after the server's reply.
  void StartPhaseOOB(const BattleDeck* deck);
  // Plays the phase until the player's target is needed, the phase ends or the battle ends.
  void RunPhase();
  // The same, taking the player's inputs from the commands instead of stopping for them.
  void RunPhase(const std::vector<_sUserCommand>& commands);
  // The player's pick for the waiting attacker (0xFF holds fire); the turn then goes on.
  // Ignored when no pick is awaited.
  void SelectAttackTarget(uint8_t targetSlot);

  CActionListMgr& GetActionList() { return m_actionList; }
  // Null for an empty slot or a side or slot out of range.
  CBattleUnitRevision* GetUnit(uint8_t side, uint8_t slot) const;
  const CBattleUnitRevision* CurrentAttacker() const { return m_currentAttacker; }
  // The turn waits for SelectAttackTarget (the attacker may have left the grid since).
  bool IsPickAwaited() const { return m_pickAwaited && !m_battleOver; }
  const std::vector<uint8_t>& TargetCandidates() const { return m_targetCandidates; }
  uint16_t GetBAP(uint8_t side) const { return side < kSideCount ? m_bap[side].Bap : 0; }
  uint8_t BattleMode() const { return m_battleMode; }
  uint8_t SubKind() const { return m_subKind; }
  uint16_t Phase() const { return m_phase; }
  uint16_t TurnInPhase() const { return m_turnInPhase; }
  uint16_t BattleClock() const { return m_battleClock; }
  uint8_t Stage() const { return m_stage; }
  uint8_t MissionByte() const { return m_missionByte; }
  void SetMissionByte(uint8_t value) { m_missionByte = value; }
  bool IsBattleOver() const { return m_battleOver; }
  bool IsPlayerWon() const { return m_playerWon; }
  bool IsFriendPresent() const { return m_friendPresent; }
  uint32_t TotalDamage() const { return m_totalDamage; }
  const std::map<uint64_t, _sBattleRecord>& AttackRecords() const { return m_attackRecords; }
  const uint8_t* KillsByType() const { return m_killsByType; }
  const uint8_t* NationalBonusFlags() const { return m_nationalBonusFlags; }
  uint8_t NewUnitAllowance() const { return m_newUnitAllowance; }
  uint8_t EnemyReinforcements() const { return m_enemyReinforcements; }
  const _sBattleResult& BattleResult() const { return m_battleResult; }

 protected:
  static constexpr int kNationCount = 69;
  static constexpr int kCommandGroupCount = 3;

  // Deployment, run by every phase start in this order: the player's grid rebuilt from a deck
  // (null = no change); the player's units registered (each new one lowers the new-unit
  // allowance after the first contact) and their states reported.
  void UserUnitRealignmentStep(const BattleDeck* deck);
  void CheckUserRealignment(bool firstContact);
  // A player's unit taken off the grid: into the reserve once it has fought, else deleted.
  void ReleasePlayerUnit(uint8_t slot);
  // The grid slot of the player's own or friend's unit with this DB id, or kNoSlot.
  uint8_t FindPlayerUnit(uint64_t unitDBID) const;
  // Deploy node of a unit moved within the deck (always the second look).
  void CreateMoveActionNode(const CBattleUnitRevision& unit);
  // Sums the side's national bonus by unit type into m_nationalBonus[side] (and for the
  // player's side the flags of the active nations); ApplyNationalBonus then gives each unit
  // of the side the bonus of its type.
  void CalcNationalBonus(uint8_t side);
  void ApplyNationalBonus(uint8_t side);

  // Enemy reinforcements: every empty enemy slot with placements left gets its next unit while
  // reinforcements remain; a placement taken for a slot counts off its placements left and,
  // when it holds a unit, off the reinforcements.
  void DeployEnemyReinforcements();
  void CountEnemyPlacement(uint8_t slot, bool withUnit);

  // Fills the side's four command slots from its slot list at the command level.
  void CreateBattleCommandRevisionData(uint8_t side, uint16_t level,
                                       const _sBattleCommandSlotInfoList& commands);
  // A kind-2 command of the player's replayed command log, checked like a new one: selected
  // (which appends its target node) and applied only when the selection and the target would
  // have been accepted.
  void ReplayBattleCommand(const _sUserCommand& command);
  // The reason the player's command slot cannot be selected now (0 = it can), leaving out the
  // one-per-phase rule; the BAP-gain rule only when asked for.
  int PlayerCommandRefusal(uint8_t slot, bool checkGainRate) const;
  bool HasUsedBattleCommandThisPhase(uint8_t side) const;
  // The slots of the command's aimed side whose unit the command can affect, in slot order.
  std::vector<uint8_t> BattleCommandReach(uint8_t side,
                                          const _sBattleCommandRevision& command) const;
  void ApplyBattleCommandEffect(uint8_t userSide, uint8_t targetSide,
                                const _sBattleCommandRevision& command,
                                const _sBattleCommandEffectData& effect,
                                const BattleCommandArea& area);
  // Durability in percent of the maximum (integer); a unit without a maximum counts as wrecked.
  static uint32_t DurabilityPercent(const CBattleUnitRevision& unit);
  // Target finders of the computer's command rules (kNoSlot when none): the allowed unit with
  // the lowest durability percentage (every unit with allowed = null); the unit with the most
  // debuffs (the later on equal counts) and how many carry one; the unit an AI target rule
  // names, skipping units that carry skipBuff (0 = none).
  uint8_t FindWeakestUnit(uint8_t side, const _sBattleCommandRevision* allowed,
                          uint32_t* totalPercent = nullptr) const;
  uint8_t FindMostDebuffedUnit(uint8_t side, int* debuffedUnits = nullptr) const;
  uint8_t FindCommandTarget(uint8_t side, const _sBattleCommandRevision& command,
                            uint8_t skipBuff) const;
  // Writes a kind-2 command of the side's slot at a target.
  static void WriteBattleCommand(_sUserCommand* command, uint8_t side, uint8_t slot,
                                 uint8_t targetSide, uint8_t targetSlot);

  // Appends a node; every node of the calculator goes through here.
  void PutAction(std::unique_ptr<_sBattleActionNode> node);
  uint16_t GetSerialNumber() { return ++m_serialCounter; }
  // The server sees only the grid a deployment ends with: a unit that stood on the grid when the
  // deployment began keeps its serial however it was moved, taken off, put back or rebuilt by a
  // deck change, and the serials the other units took are given back at the phase start and
  // handed out again in slot order.
  void MarkDeploymentSerials();
  void RenumberDeployedUnits();
  // A new player unit for a deployment move, with the serial it had when the deployment began.
  void BuildDeployedUnit(uint8_t slot, const _sDBUnitInfo* unit, bool friendSupport);
  // Puts a unit into a slot; the unit that stood there is deleted. Returns the placed unit.
  CBattleUnitRevision* PlaceUnit(uint8_t side, uint8_t slot,
                                 std::unique_ptr<CBattleUnitRevision> unit);
  // A computer-controlled unit built from a mission or joint-operation placement into the slot,
  // with its deploy node.
  template <class Placement>
  CBattleUnitRevision* PlaceComputerUnit(uint8_t side, uint8_t slot, const Placement& placement) {
    CBattleUnitRevision* placed =
        PlaceUnit(side, slot,
                  std::make_unique<CBattleUnitRevision>(m_loader, placement, side, slot,
                                                        GetSerialNumber(), m_battleClock));
    if (placed) CreateDeployActionNode(*placed, false);
    return placed;
  }
  // Takes a unit off the grid (out of this turn's attackers too); null for an empty slot.
  std::unique_ptr<CBattleUnitRevision> TakeUnit(uint8_t side, uint8_t slot);
  OBJECT_MATRIX9<CBattleUnitRevision*> SideUnits(uint8_t side) const;
  // Deploy node (type 3): style 3 at battle clock 0 unless placed by the player, else 2 for
  // a spec with the second look, else 1.
  void CreateDeployActionNode(const CBattleUnitRevision& unit, bool placedByPlayer);
  // The deploy fields of nodes 3 and 5 (bytes 5 to 19).
  static void FillDeployFields(_sBattleActionNode& node, const CBattleUnitRevision& unit);
  // Deletes the reserve's units.
  void ClearOOBUnitRevisionMap();
  // A destroyed node with the unit the player gains (0 = none); the unit leaves the grid.
  void RemoveDestroyedUnit(uint8_t side, uint8_t slot, uint16_t gainedUnit);

  // Phase start of the first contact (with the player's commands) or of a later phase.
  void StartPhase(const BattleDeck* deck, const _sBattleCommandSlotInfoList* firstContactCommands,
                  uint8_t friendSlot);
  // Directing (tutorial battle), then the first contact's phase start and phase end nodes.
  void FirstContactSceneDirecting();
  void PhaseStart();
  void Run();
  void SelectAttacker();
  void AttackStep();
  void ClearCurrentAttack();
  void PhaseEnd();
  // 1 the player lost, 0 the player won, 2 not decided.
  int CheckAnnihilation() const;
  // Decides the battle for result 0 or 1 (1 returned); other results change nothing (0).
  int BattleEnd(int result, uint8_t reason);
  void SetBAP(uint8_t side, bool add, uint32_t amount);
  void CheckBAPGainRate();
  void CheckBuff();

  // Targeting.
  void MakeTargetCandidate();
  // The shot of the current attacker at a slot, with interception and a second shot.
  void FireAtTarget(uint8_t targetSlot);

  // Damage and hit rules.
  int CalcDamage(CBattleUnitRevision* attacker, uint8_t targetSlot, bool intercepted, bool fire);
  int CalcBattleCommandDamage(uint8_t userSide, uint8_t targetSide, uint8_t targetSlot,
                              uint16_t commandLevel, const _sCommandHitEffect& effect,
                              uint8_t commandNumber);
  void CalcBattleCommandRestore(uint8_t userSide, uint8_t targetSide, uint8_t targetSlot,
                                uint16_t commandLevel, const _sCommandHitEffect& effect);
  int CalcDebuffDamage(CBattleUnitRevision* unit, uint32_t amount);
  // The block test of a hit (draws: block, then its amount): the damage left; sets the result
  // to blocked or fully blocked.
  uint32_t ApplyBlock(const CBattleUnitRevision& target, uint32_t damage, uint16_t& result);
  // The critical test of a battle command (draws: critical, then its multiplier); true when
  // critical, with the amount raised.
  bool ApplyCommandCritical(uint16_t criticalRate, uint8_t userSide, uint32_t& amount);
  void AddAttackRecord(const CBattleUnitRevision* unit, uint32_t damage, bool destroyed,
                       uint8_t targetType);

  CActionListMgr m_actionList;
  const CDataFileLoader* m_loader = nullptr;
  CRandomGenerator m_generator;
  uint8_t m_battleMode = 0;
  uint8_t m_subKind = 0;
  uint8_t m_commandLevel = 0;
  uint8_t m_levelCap = 0;
  uint16_t m_phase = 0;
  uint16_t m_turnInPhase = 0;
  uint16_t m_battleClock = 0;
  uint8_t m_stage = 0;
  uint8_t m_missionByte = 0;
  uint8_t m_newUnitAllowance = 0;
  uint8_t m_enemyReinforcements = 0;
  uint8_t m_reinforcementsPerSlot[kSlotCount] = {};
  bool m_playerWon = false;
  bool m_battleOver = false;
  uint16_t m_serialCounter = 0;
  uint16_t m_deploymentSerials = 0;  // the counter when the deployment began
  bool m_deploymentMarked = false;
  // By unit DB id, the player's units on the grid when the deployment began.
  std::map<uint64_t, uint16_t> m_deploymentGridSerials;
  std::unique_ptr<CBattleUnitRevision> m_units[kSideCount][kSlotCount];
  _sIncreaseAbility m_nationalBonus[kSideCount][kUnitTypeCount];
  _sCombatSupportInfo m_combatSupport[kSideCount];
  std::map<uint64_t, std::unique_ptr<CBattleUnitRevision>> m_reserve;  // by unit DB id
  uint32_t m_totalDamage = 0;
  std::map<uint64_t, _sBattleRecord> m_attackRecords;  // by unit DB id
  uint16_t m_expRate = 10000;
  uint16_t m_rewardRate = 10000;
  std::vector<CBattleUnitRevision*> m_attackers;  // this turn's, in firing order
  CBattleUnitRevision* m_currentAttacker = nullptr;
  // The turn stopped for the player's pick (its attacker may since have left the grid).
  bool m_pickAwaited = false;
  std::vector<uint8_t> m_targetCandidates;
  std::deque<_sUserCommand> m_commandLog;
  uint8_t m_selectedCommandSlot = kNoCommandSlot;
  bool m_friendPresent = false;
  uint8_t m_commandUses[kCommandGroupCount] = {};
  uint8_t m_killsByType[kUnitTypeCount] = {};
  uint8_t m_nationalBonusFlags[kNationCount] = {};
  _sBattleActionPoints m_bap[kSideCount];
  _sBattleCommandRevision m_commands[kSideCount][kCommandSlotsPerSide];
  _sBattleResult m_battleResult;
};
