#pragma once

#include <array>
#include <cstdint>

#include "app/BaseCampPanels.h"
#include "data/records/UnitRecords.h"
#include "panels/kit/KitPanel.h"

class CKillmarkViewLayer;
struct _sUnit_Spec_Data;

// One unit in full (tag 400017, layout "ui/xml/panelunitdetailinfo.xml"): its stat sheet
// (node 3000), the upgrade view (1000 > 1200: research resources 1210, picture 1220 > 1221,
// slot buttons 1222 > 1..9 with step label 1001, upgradable mark 1002 and reserved marker
// 1003), the battle record (1300: record 1301, kill counts 1302..1306, kill marks in
// 1310..1314), the detail view (1400: ratings 1401..1405) and, from the museum, the max-level
// reward (6000). Opened from a list it steps through it: 400017 (previous) and 400018 (next)
// reach the list, which answers with UpdateUnitInfo; 400019 after an upgrade refreshed it.
// Controls: 1 tabs, 2 an upgrade slot (owned: its upgrade panel, 400018, or the finished step;
// otherwise the upgrade's information), 3 close, 4 a research resource icon (tags 1..5: where
// it is farmed, 400056, or for the third and fourth its description), 5 previous (node 4000),
// 6 next (node 5000), 7 the museum's max-level reward, 8 unit type (3000 > 3100). The detail
// view's scroll view 1400 > 1406 holds the unit description.
class CPanelUnitDetailInfo : public CKitPanel, public IPanelUnitDetailInfo {
 public:
  static constexpr const char* kLayout = "ui/xml/panelunitdetailinfo.xml";
  static constexpr int kUnitTypeTag = 400116;
  static constexpr int kUpgradePanelTag = 400018;
  static constexpr int kFarmingTag = 400056;
  // 0 an owned unit from a list, 1 a museum entry, 2 a season-list entry.
  enum eDetailInfoOpenMode : uint8_t { eOwned = 0, eMuseum = 1, eSeason = 2 };

  // An owned unit (none: the layout only).
  static CPanelUnitDetailInfo* create(CSceneBase* scene, uint64_t dbId);
  // A given record (copied), in the museum's or the season list's mode.
  static CPanelUnitDetailInfo* create(CSceneBase* scene, const _sDBUnitInfo& unit, eDetailInfoOpenMode mode);
  bool initWithUnitInfo(CSceneBase* scene, const _sDBUnitInfo* unit, eDetailInfoOpenMode mode);
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;
  engine::Node* FindChild(int id) override;

  // IPanelUnitDetailInfo.
  void ShowUnit(uint64_t dbId, ICallBackHandler* handler, bool stepping) override;
  void UpdateUnitInfo(uint64_t dbId) override;

  void SetCallbackHandler(ICallBackHandler* handler) { handler_ = handler; }
  const _sDBUnitInfo& GetUnit() const { return unit_; }

  void OnChangeUpgradeView(engine::Ref* sender);
  void OnSelectUpgrade(engine::Ref* sender);
  void OnPrev(engine::Ref*);
  void OnNext(engine::Ref*);
  void OnClose(engine::Ref*) { Close(); }
  void OnUnitTypeInfo(engine::Ref*);
  void OnIconClicked(engine::Ref* sender);
  void OnMuseumMaxLevelReward(engine::Ref*);

 private:
  void UpdateUnitInfo(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec);
  void ShowView(int tab);
  void UpdateProfile();
  void UpdateUpgrade();
  void UpdateRecord();
  void UpdateDetail();
  void UpdateMaxLevelReward();

  ICallBackHandler* handler_ = nullptr;  // not owned
  _sDBUnitInfo unit_;
  const _sUnit_Spec_Data* spec_ = nullptr;  // the loaded table's
  eDetailInfoOpenMode mode_ = eOwned;
  std::array<CKillmarkViewLayer*, 5> killmarks_{};  // descendants
};
