#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/RandomGenerator.h"
#include "battlescene/scene/BattleMgr.h"
#include "battlescene/scene/BattlePanels.h"
#include "battlescene/scene/BattleStage.h"
#include "platform/PanelRegistry.h"
#include "platform/SceneHost.h"
#include "protocol/SceneSinks.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

class CBattleTile;
class CBattleUnitAdapter;
namespace engine {
class Scene;
class Sprite;
}  // namespace engine

// The scene layer of a battle (tag 600000): the battlefield from its layout, the 18 tiles and
// unit slots, the battle manager by value, the four permanent panels, touches on tiles, the
// indicators and presentation pieces the manager asks for, the server's replies, the panels'
// reports and the result panels. Main thread only.
class CBattleScene : public CSceneBase,
                     public IBattleStage,
                     public ISceneHost,
                     public IBattleSceneSink {
 public:
  static constexpr const char* kLayoutFile = "ui/xml/battlescene.xml";

  // The engine scene with the battle layer set up for the start information; null when the
  // layer cannot be made or the battle cannot be set up. services.stage is the layer itself.
  static engine::Scene* scene(const _sBattleStartInfomation& info, const BattleServices& services);
  static CBattleScene* create(const BattleServices& services);

  explicit CBattleScene(const BattleServices& services);
  ~CBattleScene() override;

  bool init() override;
  void update(float dt) override;
  void onEnterTransitionDidFinish() override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void registerWithTouchDispatcher() override;
  void keyBackClicked() override;
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long eventId, void* data) override;
  engine::Node* FindChild(int id) override;
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}

  // Set-up by the start information's kind; false when the manager cannot be set up.
  bool InitBattleMgr(const _sBattleStartInfomation& info);

  // Replies of the server session.
  void RS_FirstContactOOB() override;
  void RS_FirstContaceOOBError(int code) override;
  void RS_PhaseStartOOB() override;
  void RS_PhaseRun(bool battleOver) override;
  void RS_BattleResult(bool won) override;
  void RS_SaveOOB() override;
  void RS_FriendList(const protocol::OrderedMap<Net::Guid, _sFriendInfo>& friends) override;
  void RS_FriendRecommendList(
      const protocol::OrderedMap<Net::Guid, _sFriendInfo>& recommended) override;
  // The player goes on to the next phase after the re-deployment controls, with the formation
  // the order of battle re-deployed (slot -> unit DB id; empty when it was not opened).
  void ContinueBattle(BattleFormationMap formation = {});

  // Deployment.
  void OpenBattleOrder();
  void SetAssignStatus(bool enabled);
  void OnSelectedTile(CBattleTile* tile);
  bool IsBattleStartable() const;
  bool BattleCommandUseCheck() const;
  bool BattleCommandLearnCheck() const;
  void CloseBriefPanel();
  // The brief panel's remove: the order of battle takes the own unit of that DB id out of its
  // slot; nothing without the panel or such a unit.
  void RemoveDeployedUnit(uint64_t unitDBID);
  // Replaces the brief panel by one for the unit (deploy type as IUnitBriefPanel::Show); null
  // when none is made.
  IUnitBriefPanel* OpenBriefInfoByOOB(const CBattleUnitRevision& unit, uint8_t deployType, bool flag);
  bool HasSelectedTile() const { return m_selectedTile != nullptr; }
  void UnSelectTile();
  // Refreshes the unit UI of the nine own units (state 2: deployment).
  void SetUnitIndicateInfo(uint8_t state);
  // Counts the battle scenes made in this process: panels keep per-battle options by it.
  uint32_t Generation() const { return m_generation; }

  // IBattleStage.
  IBattleUnitView* CreateUnit(uint8_t side, uint8_t slot, const _sUnit_Spec_Data& spec,
                              uint8_t level, uint8_t limitRaise, uint8_t origin, bool targetFlag,
                              ICallBackHandler* handler) override;
  void RemoveUnit(IBattleUnitView* unit) override;
  void SetAttacker(uint8_t side, uint8_t slot) override;
  void ClearAttacker() override;
  void SetTargetCandidate(uint8_t side, uint8_t slot) override;
  void ClearTargetCandidate() override;
  void SetTarget(uint8_t side, uint8_t slot) override;
  void ClearTarget(uint8_t side, uint8_t slot) override;
  void ClearTileIndicator(uint8_t side) override;
  void SetPhaseNumber(uint16_t phase) override;
  void SetBattleObject(uint8_t kind, uint8_t count, uint8_t phasesLeft, float percentage) override;
  void SetGainedUnit(uint16_t unitId) override;
  void SetBattleStatus(uint8_t status) override;
  void UpdateDashBoard() override;
  void UpdateBattleCommand(bool withSlots) override;
  // The battle-command arrangement (400058) closed: the command bar reads it again.
  void ChangedBattleCommand();
  void SetCommandSlotsEnabled(bool enabled) override { m_commandSlotsEnabled = enabled; }
  void SetEnableBattleCommand(bool enabled) override;
  void SetEnableSceneControl(bool enabled) override;
  void SetEnableAllControl(bool enabled) override;
  void SwitchControlLayer(uint8_t state) override;
  void StartBattle() override;
  bool IsDeploying() const override { return m_deploying; }
  void onDeployComplete() override { SetAssignStatus(true); }
  void SetPhaseRunState(uint8_t state) override { m_phaseRunState = state; }
  bool SetDelayAction(float seconds) override;
  bool MoveUnitLayer(uint8_t side, bool forward) override;
  bool PlayCutScene(uint16_t unitSpecId, bool flag) override;
  bool PlayBattleCommandCutScene(uint8_t group, uint8_t number, uint8_t side) override;
  bool RunScreenDirecting(uint8_t kind) override;
  bool RunPrologueDirecting(uint8_t kind) override;
  void RunBattleCommandWarning(uint8_t group, uint8_t number) override;
  void EndBattleCommandWarning() override;

  // ISceneHost.
  void SetExplainVisible(bool visible) override;
  void CloseAllOpenedPanel() override;
  void OpenBuildingInfoPanel(uint8_t) override {}

  // The layer animation of a phase start ended.
  void SceneAnimationEnd();

  const BattleServices& Services() const { return m_services; }
  const _sBattleStartInfomation& StartInfo() const { return m_info; }
  CBattleMgr& Manager() { return m_manager; }
  const CBattleMgr& Manager() const { return m_manager; }
  CBattleTile* Tile(uint8_t side, uint8_t slot) const;
  bool CommandSlotsEnabled() const { return m_commandSlotsEnabled; }
  bool IsBattleEnded() const { return m_battleEnded; }
  uint8_t PhaseRunState() const { return m_phaseRunState; }
  uint8_t ResultState() const { return m_resultState; }
  bool IsWon() const { return m_won; }
  uint32_t DeploymentPoints() const { return m_deploymentPoints; }
  bool DeploymentBoost() const { return m_deploymentBoost; }
  // Where the prologue's bombs fell, in order: effect type, x, y, scale, delay (s).
  struct Bomb {
    uint16_t type;
    float x, y, scale, delay;
  };
  const std::vector<Bomb>& Bombs() const { return m_bombs; }

 private:
  void InitSP();
  void InitBattleTile();
  void InitBattleSlot();
  void InitBattleBack(uint16_t background);
  void InitBattleCommandCutScene();
  void AttachUnit(uint8_t side, uint8_t slot, engine::Node* unit);
  void OpenBriefInfoByTile(CBattleTile* tile, bool fromBattle);
  void OnSelectTarget(CBattleTile* tile);
  void OnDeploymentTile(CBattleTile* tile);
  void EndCutScene();
  void EndScreenDirecting();
  void ImmediatelyBattleOver();
  void BattleResultPanelOpenFSM();
  bool CheckAutoBattleRetry() const;
  void ReturnToBaseCamp(bool afterRetry);
  void RemovePanel(int tag);
  void SendPhaseStart(BattleFormationMap formation = {});
  // The phase run's reply, also redone after a restore in phase-run state 2.
  void HandlePhaseRun(bool battleOver);
  void CreateAircraftShadowAnimation(int tag, float x, float y, float scale, uint8_t opacity,
                                     bool last);
  void CreateBombingAnimation();
  // The open panel of the tag behind its contract, or null.
  template <class Contract>
  Contract* Panel(int tag) const {
    return dynamic_cast<Contract*>(getChildByTag(tag));
  }
  // Replaces the panel of the tag by a new one from the registry; null when none is made.
  template <class Contract>
  Contract* OpenPanel(int key, int tag) {
    RemovePanel(tag);
    auto* contract = CPanelRegistry::Instance().CreateAs<Contract>(key, this);
    if (!contract) return nullptr;
    addChild(dynamic_cast<CPanelBase*>(contract), 1, tag);
    return contract;
  }

  BattleServices m_services;
  uint32_t m_generation;
  bool m_assignmentEnabled = false;
  CBattleMgr m_manager;
  _sBattleStartInfomation m_info;
  engine::Node* m_field = nullptr;
  engine::Node* m_explain = nullptr;
  engine::Node* m_slots[2][9] = {};
  CBattleTile* m_tiles[2][9] = {};
  CBattleTile* m_touchedTile = nullptr;
  CBattleTile* m_selectedTile = nullptr;
  bool m_deploying = true;
  bool m_commandSlotsEnabled = false;
  bool m_tutorialAtEntry = false;
  uint8_t m_candidateSide = 2;
  uint8_t m_attackerSide = 2;
  uint8_t m_attackerSlot = 9;
  uint32_t m_deploymentPoints = 0;  // wider than a byte: bonuses add up past 255
  bool m_deploymentBoost = false;
  bool m_battleEnded = false;
  uint8_t m_phaseRunState = 0;
  // The background dropped an outstanding request with the connection: the foreground's
  // restore retransmits it.
  bool m_requestDropped = false;
  CRandomGenerator m_presentation;
  uint8_t m_bombingWave = 0;
  bool m_won = false;
  uint8_t m_resultState = 0;
  bool m_resultsShown = false;
  std::vector<std::unique_ptr<CBattleUnitAdapter>> m_units;
  std::vector<Bomb> m_bombs;
};
