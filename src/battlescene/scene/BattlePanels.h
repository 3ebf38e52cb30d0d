#pragma once

// What the battle scene asks of the battle panels. The scene makes each panel through the panel
// registry by its key (CPanelRegistry::CreateAs with the contract), adds it to itself under its
// node tag, and calls only these operations; the panels' own library registers the real ones.

#include <cstdint>

struct _sBattleCommandSlotInfoList;
struct _sBattleStartInfomation;
class CBattleMgr;
class CBattleUnitRevision;
class ICallBackHandler;

// Node tags of the battle scene and its panels, also the registry keys of the panels.
enum eBattlePanelTag : int {
  kBattleSceneTag = 600000,
  kDashboardTag = 600001,
  kCommandPanelTag = 600002,
  kSceneControlTag = 600003,
  kOrderOfBattleTag = 600004,
  kBriefInfoTag = 600005,
  kUnitCutScenePanelKey = 600006,  // registry key; on screen the panel carries tag 2
  kIntroScenarioKey = 600007,
  kWinTag = 600009,
  kLoseTag = 600010,
  kLevelUpTag = 600011,
  kResultTag = 600012,
  kCommandCutSceneTag = 600014,
  kAllianceWarResultTag = 600015,
  kJointOperationResultTag = 600016,
  kRetreatPopupTag = 400047,
  kUnitCutSceneTag = 2
};

// Callback ids the panels report to the battle scene.
enum eBattleSceneCallback : unsigned long {
  kRetreatConfirmed = 1,
  kCutSceneEnded = 2,  // the unit cut scene (its tag) and the battle-command cut scene
  kResultPanelClosed = 3,
  kRetreatConfirmedAlso = 4,
  kScreenDirectingEnded = 5,
  kBattleOverPopup = 6
};

class IBattleDashboard {
 public:
  virtual ~IBattleDashboard() = default;
  virtual void InitBattle(uint8_t kind, const _sBattleStartInfomation& info) = 0;
  virtual void SetPhaseNumber(uint16_t phase) = 0;
  virtual void SetBattleObject(uint8_t kind, uint8_t count, uint8_t phasesLeft,
                               float percentage) = 0;
  virtual void SetBattleStatus(uint8_t status) = 0;  // 0 to 8
  virtual void SetGainedUnit(uint16_t unitId) = 0;
  virtual void UpdateJointOperationInfo() = 0;
  virtual void UpdateAllianceTotalWar() = 0;
};

class IBattleCommandPanel {
 public:
  virtual ~IBattleCommandPanel() = default;
  virtual void UpdateBAP() = 0;
  // Reads the scene's command-slots-enabled flag.
  virtual void UpdateCommandSlot() = 0;
  virtual void UpdateBattleCommand() = 0;
  virtual void SetEnable(bool enabled) = 0;
  virtual void InitBattleCommand(const _sBattleCommandSlotInfoList* slots) = 0;
  // True hides the action-point display and unselects the slot menu.
  virtual void HideActionPoint(bool hide) = 0;
  virtual void OnSelectUnitInfo() = 0;
  virtual void ExecuteCommand() = 0;
  virtual bool IsUnitInfoMode() const = 0;
  // The chosen battle-command slot number, 1 to 4; 0 when none.
  virtual uint8_t ChosenCommandSlot() const = 0;
};

class IBattleSceneControl {
 public:
  virtual ~IBattleSceneControl() = default;
  virtual void SetEnable(bool enabled, uint8_t controlState) = 0;
  // 2 the re-deployment controls, 3 the battle controls, 5 the auto-battle controls.
  virtual void SetControlState(uint8_t controlState) = 0;
  virtual void SetRepeat(uint8_t done, uint8_t total) = 0;
  virtual bool IsEableRetreat() const = 0;
  // Opens the retreat confirmation (tag kRetreatPopupTag), which reports 1 or 4.
  virtual void OnRetreat() = 0;
  // Starts the battle: the first-contact request.
  virtual void OnBattleStart() = 0;
};

class IOrderOfBattlePanel {
 public:
  virtual ~IOrderOfBattlePanel() = default;
  virtual void Bind(CBattleMgr* manager) = 0;
  // True when the touch placed, moved or removed a unit.
  virtual bool UnitSlotSelected(uint8_t slot, bool remove) = 0;
  // The unit selected in its list; 0 when none.
  virtual uint64_t GetSelectedUnitDBID() const = 0;
  virtual void UnSelectUnit() = 0;
  virtual void LoadFriendFromServer() = 0;
  virtual void SaveDeck() = 0;
  virtual void SetEnableAllContents(bool enabled) = 0;
  virtual void UpdateUnitList() = 0;
  // 255 = none.
  virtual void SetSlotChoice(uint8_t slot) = 0;
};

class IUnitBriefPanel {
 public:
  virtual ~IUnitBriefPanel() = default;
  // deployType 0 own, 1 enemy, 2 a friend's unit used before, 3 a lent or mission unit.
  virtual void Show(const CBattleUnitRevision& unit, uint8_t deployType, bool flag) = 0;
  virtual void SetUndeployable(bool shown) = 0;
};

// A presentation panel that reports `callbackId` to the handler once when it ends: the unit
// cut scene (after its length), the battle-command cut scene and the intro scenario.
class IBattlePresentationPanel {
 public:
  virtual ~IBattlePresentationPanel() = default;
  // The unit cut scene: unit spec and flag; the battle-command cut scene: group, number, side;
  // the intro: nothing. False when it cannot play (it then reports nothing).
  virtual bool Play(ICallBackHandler* handler, unsigned long callbackId, uint16_t a, uint16_t b,
                    uint16_t c) = 0;
};

// The result panels (win, lose, level-up, results of each kind): each reports `callbackId` to
// the handler once when it is closed.
class IBattleResultPanel {
 public:
  virtual ~IBattleResultPanel() = default;
  virtual bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) = 0;
};
