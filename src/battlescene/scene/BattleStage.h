#pragma once

#include <cstdint>

class CBattleUnitRevision;
class ICallBackHandler;
class IBattleUnitView;
struct _sUnit_Spec_Data;

// The battle scene as its manager reaches it: indicators, panels, the units' slots and the
// presentation pieces that action nodes start. Every piece that holds a node (delay, layer
// move, cut scene, directing, prologue) ends with the manager's CompleteAction exactly once.
class IBattleStage {
 public:
  virtual ~IBattleStage() = default;

  // Units. CreateUnit makes the unit, attaches it to the slot and keeps it alive until it is
  // removed and its last report is done; null when it cannot be made.
  virtual IBattleUnitView* CreateUnit(uint8_t side, uint8_t slot, const _sUnit_Spec_Data& spec,
                                      uint8_t level, uint8_t limitRaise, uint8_t origin,
                                      bool targetFlag, ICallBackHandler* handler) = 0;
  virtual void RemoveUnit(IBattleUnitView* unit) = 0;

  // Tile indicators.
  virtual void SetAttacker(uint8_t side, uint8_t slot) = 0;
  virtual void ClearAttacker() = 0;
  virtual void SetTargetCandidate(uint8_t side, uint8_t slot) = 0;
  virtual void ClearTargetCandidate() = 0;
  virtual void SetTarget(uint8_t side, uint8_t slot) = 0;
  virtual void ClearTarget(uint8_t side, uint8_t slot) = 0;
  virtual void ClearTileIndicator(uint8_t side) = 0;

  // Dashboard.
  virtual void SetPhaseNumber(uint16_t phase) = 0;
  virtual void SetBattleObject(uint8_t kind, uint8_t count, uint8_t phasesLeft,
                               float percentage) = 0;
  virtual void SetGainedUnit(uint16_t unitId) = 0;
  virtual void SetBattleStatus(uint8_t status) = 0;
  virtual void UpdateDashBoard() = 0;

  // Command and control panels.
  virtual void UpdateBattleCommand(bool withSlots) = 0;
  virtual void SetCommandSlotsEnabled(bool enabled) = 0;
  virtual void SetEnableBattleCommand(bool enabled) = 0;
  virtual void SetEnableSceneControl(bool enabled) = 0;
  virtual void SetEnableAllControl(bool enabled) = 0;
  virtual void SwitchControlLayer(uint8_t state) = 0;
  // The control panel's start: the first-contact request.
  virtual void StartBattle() = 0;
  virtual bool IsDeploying() const = 0;
  virtual void onDeployComplete() = 0;
  virtual void SetPhaseRunState(uint8_t state) = 0;

  // Presentation pieces that hold a node; false when the piece cannot play (the manager then
  // completes the node itself).
  virtual bool SetDelayAction(float seconds) = 0;
  virtual bool MoveUnitLayer(uint8_t side, bool forward) = 0;
  virtual bool PlayCutScene(uint16_t unitSpecId, bool flag) = 0;
  virtual bool PlayBattleCommandCutScene(uint8_t group, uint8_t number, uint8_t side) = 0;
  virtual bool RunScreenDirecting(uint8_t kind) = 0;
  virtual bool RunPrologueDirecting(uint8_t kind) = 0;
  virtual void RunBattleCommandWarning(uint8_t group, uint8_t number) = 0;
  virtual void EndBattleCommandWarning() = 0;

  // Playback is over: the result (node 28 passes false).
  virtual void RS_BattleResult(bool won) = 0;
};
