#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"
#include "session/PanelContracts.h"

struct _sDBUnitInfo;
struct _sUpgrade_Spec_Data;

// The upgrade feature's popup (layout "ui/xml/panelpopup_unitupgrade.xml", under node 1000):
// background switch 1100 (1101, 1102), button switch 1300 (1310, 1320) and content switch 1200
// holding a confirmation text (1210 > 1), a finished step with its effect (1220: title 1, icon 2
// with its step label 1, effect 3, description 4), an upgrade's information or the museum
// reward (1230: title 1, icon 2, text 3) and the impossible notice (1240: heading 1, reason 2).
// OK (control 1) and Cancel (control 2, the back key too) leave first and then report 1 or 2
// under the callback id to the handler, when one is set; a hidden popup ignores them.
class CPanelPopup_UnitUpgrade : public CKitPanel, public IPanelPopupUnitUpgrade {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_unitupgrade.xml";
  enum ePopupStyle : uint8_t { ePopupStyle_1 = 1, ePopupStyle_2 = 2 };
  enum ePopupBtnStyle : uint8_t { ePopupBtnStyle_1 = 1, ePopupBtnStyle_2 = 2 };

  static CPanelPopup_UnitUpgrade* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { OnCancel(nullptr); }

  void SelectBgStyle(ePopupStyle style);
  void SelectBtnStyle(ePopupBtnStyle style);

  void OpenPopup(const std::string& text, unsigned long callbackId, ICallBackHandler* handler);
  void OpenPopup_ImpossibleUpgrade(const char* text, unsigned long callbackId, ICallBackHandler* handler) override;
  void OpenPopup_UpgradeInfo(const _sUpgrade_Spec_Data& upgrade, unsigned long callbackId, ICallBackHandler* handler);
  // Step `step` of a slot reached; its effect is step record step - 1 (none shown for step 0).
  void OpenPopup(const _sDBUnitInfo& unit, const _sUpgrade_Spec_Data& upgrade, uint8_t step,
                 unsigned long callbackId, ICallBackHandler* handler);
  void OpenPopup_MuseumReward(uint32_t gold, unsigned long callbackId, ICallBackHandler* handler) override;

  // The value text of step record k for the unit (its unit spec looked up); empty without the unit spec.
  static std::string GetUpgradeEffectString(const _sDBUnitInfo& unit, const _sUpgrade_Spec_Data& upgrade, uint8_t k);

  void OnOk(engine::Ref*) { Answer(1); }
  void OnCancel(engine::Ref*) { Answer(2); }

 private:
  // Stores the answer's target, selects the styles 1 and the content; null without it.
  engine::Node* Begin(int content, unsigned long callbackId, ICallBackHandler* handler);
  void Answer(int result);

  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  int result_ = 0;
};
