#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

class CBattleScene;

// What the brief shows of a unit's fight: which of the attack values against the five target
// classes are the best (ties are all best), and the shots per 100 turns of a fire delay as
// "%.2f" ("0.00" for a unit without a fire delay).
struct BriefFightValues {
  std::array<bool, 5> best{};
  std::string fireRate;

  bool operator==(const BriefFightValues&) const = default;
};
BriefFightValues BriefFightValuesOf(const std::array<uint32_t, 5>& attack, float fireDelay);

// The small unit card over the battlefield (tag 600005): card, name, type and class, hit
// points, attack values with the best highlighted, fire rate, targeting priorities, the
// deploy type, a help overlay and, for a deployed unit of the player's side, the remove area.
class CPanelUnitBriefInfo : public CPanelBase, public IUnitBriefPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelunitbriefinfo.xml";
  enum eNode : int {
    eCardHolder = 1000,
    eName = 2000,
    eTypeIcon = 3000,
    eClassLabel = 3001,
    eHitPointGauge = 4000,
    eHitPointLabel = 4001,
    eStats = 5000,
    eFirstAttack = 5001,  // 5001 to 5005
    eFireRate = 5006,
    eFirstPriority = 5007,  // 5007 + target class
    eDeployTypes = 6100,
    eRemoveArea = 6200,
    eHelp = 7000,
    eHelpButton = 8002
  };
  static constexpr uint8_t kBestColour[3] = {255, 130, 47};
  static constexpr uint8_t kPlainColour[3] = {235, 235, 235};

  static CPanelUnitBriefInfo* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  // IUnitBriefPanel: deployType 0 own, 1 enemy, 2 a friend's, 3 a recommended player's or a
  // computer's unit on the player's side; `removable` shows the remove area.
  void Show(const CBattleUnitRevision& unit, uint8_t deployType, bool removable) override;
  void SetUndeployable(bool shown) override;

  void SetDeployType(uint8_t type);
  void SetHelpVisible(bool visible);
  bool IsHelpVisible() const { return m_helpVisible; }
  uint64_t UnitDBID() const { return m_unitDBID; }

  void OnRemove(engine::Ref* = nullptr);
  void OnClose(engine::Ref* = nullptr);
  void OnHelp(engine::Ref* = nullptr);

 private:
  void UpdateProfile(const CBattleUnitRevision& unit);
  void UpdateInfo(const CBattleUnitRevision& unit);

  CBattleScene* m_scene = nullptr;  // not owned
  uint64_t m_unitDBID = 0;
  bool m_helpVisible = false;
};
