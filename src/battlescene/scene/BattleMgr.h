#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

#include "battle/BattleCalculator.h"
#include "battle/DeckBattleCalculator.h"
#include "battle/RandomGenerator.h"
#include "battlescene/scene/BattleObjective.h"
#include "battlescene/scene/BattleSession.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "data/CallBackHandler.h"

class CDataFileLoader;
class CSettingInfoMgr;
class CUserInfoMgr;
class IBattleStage;
class IBattleUnitView;
struct _sJointOperation_Data;
struct _sMission_Data;

// What a battle manager works with; none of it is owned.
struct BattleServices {
  const CDataFileLoader* loader = nullptr;
  CUserInfoMgr* user = nullptr;
  CSettingInfoMgr* settings = nullptr;
  IBattleSession* session = nullptr;
  IBattleStage* stage = nullptr;
};

// The battle driver: owns the calculator of the battle's kind, feeds it the decks and the
// server's seed, records the player's (or auto play's) commands of each phase, exchanges the
// phase ends and the result with the server, and plays the calculator's action nodes on the
// stage one group at a time: a node is done when what it started reports back (callback id
// eEvent_CompleteAction or CompleteAction), and the next group is taken when every node of the
// current one is done. Main thread only.
class CBattleMgr : public ICallBackHandler {
 public:
  static constexpr uint8_t kNoSlot = 9;
  static constexpr uint8_t kNoCandidate = 0xFF;
  static constexpr uint8_t kAutoBattleSeries = 2;

  enum eTargetWait : uint8_t { eTargetWait_None = 0, eTargetWait_Pick = 1, eTargetWait_Applied = 2 };

  explicit CBattleMgr(const BattleServices& services);
  ~CBattleMgr() override;
  CBattleMgr(const CBattleMgr&) = delete;
  CBattleMgr& operator=(const CBattleMgr&) = delete;

  void InitBattleMgr();
  // Set-up by kind; false when the kind's mission or joint-operation record is missing.
  bool InitBattleMgrForPVE(const _sBattleStartInfomation& info);
  bool InitBattleMgrForJops(const _sBattleStartInfomation& info);
  bool InitBattleMgrForPVP(const _sBattleStartInfomation& info);
  bool InitBattleMgrForATW(const _sBattleStartInfomation& info);
  // The set-up of the start information's kind.
  bool InitBattle(const _sBattleStartInfomation& info);

  uint8_t GetOOBType() const;
  bool IsAvailableNation(uint8_t nation) const;

  // Player input.
  void DeployUnit(uint8_t slot, uint64_t unitDBID);
  void DeployFriendUnit(uint8_t slot, const _sDBUnitInfo* unit);
  void RetreatAllUnit();
  // Ignored unless a target pick is awaited and the slot is one of its candidates (255, holding
  // fire, is always accepted while a pick is awaited).
  void SelectTarget(uint8_t targetSide, uint8_t targetSlot);
  void SetAutoPlay(uint8_t mode);
  // A deployment change or the set-up still plays: deployment input waits.
  bool IsDeploymentPlaying() const;
  // slotNumber 1 to 4, at a target pick or while a selected command's target is awaited; the
  // calculator's answer (0 selected; the selected slot again deselects it, 5).
  int SelectBattleComamnd(uint8_t slotNumber);
  // Ignored unless a battle command's target is awaited and the tile is one it reaches.
  void SelectBattleCommandTarget(uint8_t targetSide, uint8_t targetSlot, uint8_t slotNumber);
  static void SetBattleSpeed(float speed);

  // Indicators.
  void SetTargetCandidate(uint8_t side, uint8_t slot, bool preview);
  void SetIndicatorUnitInfoMode();
  bool RestoreIndicatorInfo();
  void SetBattleObject();

  // Exchange with the server.
  void FirstContactNextPhase();
  void RQPhaseRun();
  // The phase run was answered and the battle goes on: the phase end no longer waits, so a
  // re-deployment may play before the next phase starts.
  void PhaseRunAnswered();
  void RunNextPhase();
  void BattleEnd();

  // Playback. The observer sees every node as it is dispatched (replay checks, tools).
  using NodeObserver = std::function<void(const _sBattleActionNode& node)>;
  void SetNodeObserver(NodeObserver observer) { m_observer = std::move(observer); }
  void RunActionParser();
  void CompleteAction(void* data = nullptr);
  void CallbackMethod(unsigned long eventId, void* data) override;

  // Read by the scene and the panels.
  CBattleCalculator* GetCalculator() const { return m_calculator.get(); }
  const std::vector<_sUserCommand>& GetCommandLog() const { return m_commandLog; }
  // The command log as RQ_PhaseRun carries it.
  BattleCommandMap CommandMap() const;
  std::optional<BattleObjective> CurrentObjective() const;
  IBattleUnitView* GetUnit(uint8_t side, uint8_t slot) const;
  uint16_t Pending() const { return m_pending; }
  uint8_t TargetWait() const { return m_targetWait; }
  bool IsAwaitingCommandTarget() const { return m_commandTargetWait; }
  // The slots the selected battle command reaches (then 255) and their side.
  const uint8_t* CommandReach() const { return m_commandReach; }
  uint8_t CommandReachSide() const { return m_commandReachSide; }
  uint8_t AttackerSlot() const { return m_attackerSlot; }
  const uint8_t* TargetCandidates() const { return m_candidates; }
  uint8_t AutoPlay() const { return m_autoPlay; }
  bool IsBattleOver() const { return m_battleOver; }
  bool BattleEndByAnnihilation() const { return m_battleEndFlag; }
  uint8_t BattleKind() const { return m_battleKind; }
  const _sMission_Data* MissionData() const { return m_mission; }
  const _sJointOperation_Data* JointOperationData() const { return m_jointOperation; }
  uint16_t EnemiesRemaining() const { return m_enemiesRemaining; }
  uint16_t EnemiesDestroyed() const { return m_enemiesDestroyed; }
  uint16_t TurnCounter() const { return m_turnCounter; }
  uint8_t TutorialStepsAfterPicks() const { return m_tutorialAfterPicks; }
  uint8_t TutorialStepsAfterTargets() const { return m_tutorialAfterTargets; }
  // The battle-command slot list of the first contact.
  _sBattleCommandSlotInfoList BattleCommandSlots() const;
  // The stage's layer move ended: every unit back to stand-by facing forward.
  void StandByAll();

 private:
  BattleDeck PlayerDeck(const _sBattleStartInfomation& info, bool clearMissionSlots);
  BattleDeck EnemyDeck(const _sBattleStartInfomation& info);
  _sDeckBattleInfo DeckBattle(const _sBattleStartInfomation& info, uint8_t mode);
  void ApplyTarget(uint8_t targetSide, uint8_t targetSlot);
  // Back to the attacker's pick with its candidates shown; with none left it holds fire.
  void ResumeAttackPick();
  // Counts the candidates whose enemy unit the calculator holds; *found := the index-th.
  std::size_t ValidCandidates(std::size_t index, uint8_t* found) const;
  // Auto play's pick among the valid candidates; 255 (no draw) when there is none.
  uint8_t DrawCandidate();
  void DispatchAction(const _sBattleActionNode& node);
  // False when nothing was started (the node then completes at once).
  bool DispatchDeploy(const _sBattleActionNode& node);
  void DispatchSelectTarget(const _sBattleActionNode& node);
  // False under auto play, which does not wait for the player's pick.
  bool DispatchCommandTargets(const _sBattleActionNode& node);
  void DispatchCommandDone();
  void DispatchPhaseStart(const _sBattleActionNode& node);
  bool DispatchPhaseEnd(const _sBattleActionNode& node);
  void DispatchDestroyed(const _sBattleActionNode& node);
  // A battle decided mid-turn closes that turn after its end node: the turn is counted there,
  // as nothing plays after the end.
  void TakeTrailingTurns();
  void SetSceneAction(uint8_t side, uint8_t action);
  void SetMoveStatus(uint8_t side, bool move, bool faceForward, bool run);
  void PlayCutScene(uint16_t unitSpecId, bool flag);
  // After a hit: the objective of a target-unit mission, the dashboard.
  void AfterHit(bool updateDashboard);
  // Units whose slot the calculator no longer holds leave the array.
  void DropVacatedUnits(uint8_t side);
  void AppendCommand(uint8_t kind, uint8_t targetSide, uint8_t targetSlot, uint8_t commandSlot);
  bool IsCandidate(uint8_t slot) const;
  void AdvanceTutorial(uint8_t& counter);
  bool IsTargetMission() const;

  BattleServices m_services;
  NodeObserver m_observer;
  std::unique_ptr<CBattleCalculator> m_calculator;
  IBattleUnitView* m_units[2][9] = {};
  std::vector<_sUserCommand> m_commandLog;
  CRandomGenerator m_generator;
  uint16_t m_pending = 0;
  uint8_t m_battleKind = 0;
  uint8_t m_enemyCountAtStart = 0;
  uint16_t m_enemiesRemaining = 0;
  uint16_t m_enemiesDestroyed = 0;
  uint8_t m_targetWait = eTargetWait_None;
  bool m_commandTargetWait = false;
  uint8_t m_commandReach[9] = {};  // slots the selected battle command reaches, then 255
  uint8_t m_commandReachSide = 0;
  bool m_controlOpened = false;
  uint8_t m_attackerSlot = kNoSlot;
  uint8_t m_candidates[9] = {};
  bool m_realigning = false;
  uint8_t m_autoPlay = 0;
  bool m_battleOver = false;
  uint16_t m_campaign = 0;
  uint16_t m_missionId = 0;
  const _sMission_Data* m_mission = nullptr;
  uint16_t m_operationValue = 0;
  const _sJointOperation_Data* m_jointOperation = nullptr;
  bool m_battleEndFlag = false;
  uint8_t m_tutorialAfterPicks = 0;
  uint8_t m_tutorialAfterTargets = 0;
  uint16_t m_lastCutSceneTurn = 0;
  uint16_t m_turnCounter = 0;
  // The enemy deck copies of the deck battles, which the manager owns.
  std::vector<std::unique_ptr<_sDBUnitInfo>> m_enemyDeck;
};
