#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "battle/ActionListMgr.h"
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
// add their end conditions, reinforcements and rewards through the virtual operations. The
// deployment and battle-command rules plug in through the hooks marked below.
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

  // Hooks of the battle-command rules. SelectBattleCommandTarget applies the selected command
  // of the user side; SelectBattleCommandByAI writes a kind-2 command for the current
  // attacker's side and returns nonzero when it picked one. Base: nothing, 0.
  virtual void SelectBattleCommandTarget(uint8_t userSide, uint8_t targetSide, uint8_t targetSlot);
  virtual int SelectBattleCommandByAI(_sUserCommand* command, CRandomGenerator& generator);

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
  // Ignored when no attacker waits.
  void SelectAttackTarget(uint8_t targetSlot);

  CActionListMgr& GetActionList() { return m_actionList; }
  // Null for an empty slot or a side or slot out of range.
  CBattleUnitRevision* GetUnit(uint8_t side, uint8_t slot) const;
  const CBattleUnitRevision* CurrentAttacker() const { return m_currentAttacker; }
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

 protected:
  static constexpr int kNationCount = 69;
  static constexpr int kCommandGroupCount = 3;

  // Hooks of the deployment rules, run by every phase start in this order (base: nothing):
  // the player's grid rebuilt from a deck (null = no change), the player's units registered,
  // and the side's national bonus summed into m_nationalBonus[side]; the phase start then gives
  // each player unit the bonus of its type.
  virtual void UserUnitRealignmentStep(const BattleDeck* deck);
  virtual void CheckUserRealignment(bool firstContact);
  virtual void CalcNationalBonus(uint8_t side);
  // Hook of the battle-command rules: fills the side's four command slots (base: nothing).
  virtual void CreateBattleCommandRevisionData(uint8_t side, uint16_t level,
                                               const _sBattleCommandSlotInfoList& commands);

  // Appends a node; every node of the calculator goes through here.
  void PutAction(std::unique_ptr<_sBattleActionNode> node);
  uint16_t GetSerialNumber() { return ++m_serialCounter; }
  // Puts a unit into a slot; the unit that stood there is deleted. Returns the placed unit.
  CBattleUnitRevision* PlaceUnit(uint8_t side, uint8_t slot,
                                 std::unique_ptr<CBattleUnitRevision> unit);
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
  std::vector<uint8_t> m_targetCandidates;
  std::deque<_sUserCommand> m_commandLog;
  uint8_t m_selectedCommandSlot = kNoCommandSlot;
  bool m_friendPresent = false;
  uint8_t m_commandUses[kCommandGroupCount] = {};
  uint8_t m_killsByType[kUnitTypeCount] = {};
  uint8_t m_nationalBonusFlags[kNationCount] = {};
  _sBattleActionPoints m_bap[kSideCount];
};
