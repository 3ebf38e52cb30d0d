#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

struct _sDBUnitInfo;
struct _sUnit_Spec_Data;
struct _sUpgrade_Spec_Data;

// One upgrade slot of an owned unit (tag 400018, layout "ui/xml/panelunitupgrade.xml"): the
// information group 1000 (current step 1010..1032, next step 1040..1062, requirement label in
// 1070, requirement row menu 1080, signs 1110 and 1120, description 1071), the effect group
// 2000 shown while an animation runs, the button group 3000 (states 3100 ready, 3200 not ready,
// 3300 not ready and reserved, 3400 support unit) and the resource bar 4000. Controls: 1 start,
// 2 close, 3 reserve, 4 cancel the reservation, 5 a requirement item, 6 why it is impossible.
// The unit is read from the player state by its DB id at every refresh (replies replace its
// record); a unit that left the player state closes the panel. The opener hears 400018 (null
// data) whenever the unit may have changed.
class CPanelUnitUpgrade : public CKitPanel, public IPanelUnitUpgrade {
 public:
  static constexpr const char* kLayout = "ui/xml/panelunitupgrade.xml";
  static constexpr int kModalTag = 400022;
  static constexpr int kDescriptionTag = 400035;
  static constexpr int kFarmingTag = 400056;
  static constexpr int kCreditItem = 9908;
  static constexpr unsigned long kReserveAnswer = 3;

  // Null when the layout is missing or the slot (0 to 8) has no upgrade record.
  static CPanelUnitUpgrade* create(CSceneBase* scene, uint64_t dbId, uint8_t slot);
  bool initWithUnit(CSceneBase* scene, uint64_t dbId, uint8_t slot);
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onEnterTransitionDidFinish() override;
  engine::Node* FindChild(int id) override;

  // IPanelUnitUpgrade.
  void StartAnimation(bool success) override;
  void UpdateUpgradeInfomation() override;

  void SetOpenerHandler(ICallBackHandler* handler) { opener_ = handler; }
  void EnableAllContents(bool enabled);
  bool ContentsEnabled() const { return contentsEnabled_; }
  // True when each prerequisite of the slot names none or a slot already upgraded.
  static bool CheckUpgradePrevCondition(const _sDBUnitInfo& unit, const _sUnit_Spec_Data& spec, uint8_t slot);

  void OnStartUpgrade(engine::Ref*);
  void OnClose(engine::Ref*) { Close(); }
  void OnUpgradeReserve(engine::Ref*);
  void OnCancelUpgradeReserve(engine::Ref*);
  void OnIconClicked(engine::Ref* sender);
  void OnConfirm(engine::Ref*);

 private:
  const _sDBUnitInfo* Unit() const;
  void Report();
  // False (and the panel closed) when the unit is gone or its slot finished.
  bool RefreshInformation(const _sDBUnitInfo& unit);
  void FillRequirementRow(const _sDBUnitInfo& unit, unsigned cur, bool& resourcesShort, bool& creditShort);
  void FillResourceBar();
  void AnimationEnded();

  ICallBackHandler* opener_ = nullptr;  // not owned
  uint64_t dbId_ = 0;
  const _sUnit_Spec_Data* spec_ = nullptr;        // the loaded tables'
  const _sUpgrade_Spec_Data* upgrade_ = nullptr;  // the loaded tables'
  uint8_t slot_ = 0;
  bool success_ = false;
  bool contentsEnabled_ = true;
};
