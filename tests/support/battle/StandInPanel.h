/*
 * Plays all the battle panels with one class, so a battle scene can run without the real ones.
 * RegisterStandInPanels puts a factory under each listed key, and each factory call makes a new
 * panel that knows its key, its report delay and the shared journal. A call from the scene adds a
 * line to the journal, stores a value in a public field or does nothing, while most queries answer
 * from fields a test can set beforehand. Play and Open report through the engine's actions, so
 * their handler hears nothing until engine time advances.
 */
#pragma once

// A stand-in for every battle panel at once, free of the test framework so that benchmarks can
// use it too.

#include <functional>
#include <string>
#include <vector>

#include "battlescene/scene/BattlePanels.h"
#include "engine/Actions.h"
#include "platform/PanelRegistry.h"
#include "ui/PanelBase.h"

namespace battle_scene_test {

// Every battle panel at once: records what the scene asked, reports like the real panel.
class StandInPanel : public CPanelBase,
                     public IBattleDashboard,
                     public IBattleCommandPanel,
                     public IBattleSceneControl,
                     public IOrderOfBattlePanel,
                     public IUnitBriefPanel,
                     public IBattlePresentationPanel,
                     public IBattleResultPanel {
 public:
  // The journal is kept by reference and shared by all panels made from one registration, so its
  // lines give the order of calls across panels. It must outlive them.
  StandInPanel(int key, std::vector<std::string>& journal, float length)
      : key(key), m_journal(journal), m_length(length) {}
  void HandlerRegisterStep() override {}

  void InitBattle(uint8_t, const _sBattleStartInfomation&) override {}
  void SetPhaseNumber(uint16_t) override {}
  void SetBattleObject(uint8_t, uint8_t, uint8_t, float) override {}
  void SetBattleStatus(uint8_t value) override { status = value; }
  void SetGainedUnit(uint16_t) override {}
  void UpdateJointOperationInfo() override {}
  void UpdateAllianceTotalWar() override {}

  void UpdateBAP() override {}
  void UpdateCommandSlot() override {}
  void UpdateBattleCommand() override {}
  void SetEnable(bool) override {}
  void InitBattleCommand(const _sBattleCommandSlotInfoList*) override {}
  void HideActionPoint(bool) override {}
  void OnSelectUnitInfo() override {}
  // Clears the choice, so ChosenCommandSlot answers 0 until a test sets chosenSlot again.
  void ExecuteCommand() override { chosenSlot = 0; }
  bool IsUnitInfoMode() const override { return unitInfoMode; }
  uint8_t ChosenCommandSlot() const override { return chosenSlot; }

  void SetEnable(bool, uint8_t) override {}
  void SetControlState(uint8_t state) override { controlState = state; }
  void SetRepeat(uint8_t, uint8_t) override {}
  bool IsEableRetreat() const override { return true; }
  void OnRetreat() override { m_journal.push_back("retreat"); }
  // The line is recorded before the hook runs, so whatever onStart causes to be recorded follows
  // "start". The hook is optional, and calling an empty std::function would throw, hence the
  // check.
  void OnBattleStart() override {
    m_journal.push_back("start");
    if (onStart) onStart();
  }

  void Bind(CBattleMgr*) override {}
  // The answer comes from slotUsed, which the test sets; the slot itself changes nothing here.
  // Slot 3 records "slot 3", as to_string takes the uint8_t as a number.
  bool UnitSlotSelected(uint8_t slot, bool) override {
    m_journal.push_back("slot " + std::to_string(slot));
    return slotUsed;
  }
  uint64_t GetSelectedUnitDBID() const override { return selectedUnit; }
  void UnSelectUnit() override {
    selectedUnit = 0;
    m_journal.push_back("unselect");
  }
  void LoadFriendFromServer() override { m_journal.push_back("friends"); }
  void SaveDeck() override {}
  void SetEnableAllContents(bool) override {}
  void UpdateUnitList() override {}
  void SetSlotChoice(uint8_t) override {}

  void Show(const CBattleUnitRevision&, uint8_t type, bool) override {
    m_journal.push_back("brief " + std::to_string(type));
  }
  void SetUndeployable(bool) override {}

  // Leaves no line in the journal, unlike Open; a test sees it only through the report to the
  // handler.
  bool Play(ICallBackHandler* handler, unsigned long id, uint16_t, uint16_t, uint16_t) override {
    ReportAfter(handler, id);
    return true;
  }
  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long id) override {
    m_journal.push_back("panel " + std::to_string(key) + "/" + std::to_string(variant));
    ReportAfter(handler, id);
    return true;
  }
  void keyBackClicked() override { m_journal.push_back("popup back"); }

  int key;
  uint8_t status = 0;
  uint8_t controlState = 0;
  uint8_t chosenSlot = 0;
  bool unitInfoMode = false;   // the command panel shows unit information on touches
  bool slotUsed = false;       // the order of battle placed, moved or removed a unit
  uint64_t selectedUnit = 0;   // the unit selected in its list
  std::function<void()> onStart;

 private:
  // Reports once after the panel's length, then leaves.
  void ReportAfter(ICallBackHandler* handler, unsigned long id) {
    // The handler is held as a plain pointer across the delay, so it must still exist when the
    // report is made.
    runAction(engine::Sequence::create(
        {engine::DelayTime::create(m_length), engine::CallFunc::create([this, handler, id] {
           ReportTo(handler, id, nullptr);
           // Closing comes after the report, so the panel is still open while the handler reacts.
           // The panel under kCommandCutSceneTag stays open after reporting.
           if (key != kCommandCutSceneTag) Close();
         })}));
  }

  std::vector<std::string>& m_journal;
  float m_length;
};

inline constexpr float kStandInCutSceneSeconds = 1.5f;
inline constexpr float kStandInIntroSeconds = 27.0f;
inline constexpr float kStandInBannerSeconds = 2.0f;  // and every other panel's report

// Registers a stand-in under every battle panel's key, recording into the journal.
inline void RegisterStandInPanels(std::vector<std::string>& journal) {
  for (int key : {kDashboardTag, kCommandPanelTag, kSceneControlTag, kOrderOfBattleTag,
                  kBriefInfoTag, kUnitCutScenePanelKey, kIntroScenarioKey, kWinTag, kLoseTag,
                  kLevelUpTag, kResultTag, kCommandCutSceneTag, kAllianceWarResultTag,
                  kJointOperationResultTag}) {
    // The key is captured by value because the loop variable is gone when the factory runs. The
    // journal is captured by reference and must last as long as the registration.
    CPanelRegistry::Instance().Register(key, [&journal, key](CSceneBase* scene) -> CPanelBase* {
      // The unit cut scene reports after 1.5 seconds and the intro after 27; the other keys get 2.
      const float length = key == kUnitCutScenePanelKey ? kStandInCutSceneSeconds
                           : key == kIntroScenarioKey   ? kStandInIntroSeconds
                                                        : kStandInBannerSeconds;
      auto* panel = new StandInPanel(key, journal, length);
      panel->initWithSceneBase(scene);
      panel->autorelease();
      return panel;
    });
  }
}

}  // namespace battle_scene_test
