#pragma once

#include <cstdint>

#include "engine/EditBox.h"
#include "panels/battlesel/select/AutoBattleCount.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/KitPanel.h"

// The auto-battle series popup (layout "ui/xml/panelpopup_autobattle.xml"): node 1 the body,
// 1 > 106 the count's edit box, 1 > 111 the series' total TP. OK starts the series with the
// count and reports 1, Cancel and back report 2; both close.
class CPanelPopup_AutoBattle : public CKitPanel, public engine::EditBoxDelegate {
 public:
  static constexpr const char* kLayout = "ui/xml/panelpopup_autobattle.xml";
  enum eControl { eOk = 1, eCancel = 2, eDecrease = 3, eIncrease = 4 };
  static constexpr int kResultOk = 1, kResultCancel = 2;

  // `limit` 0: no limit. Null when the layout cannot be built.
  static CPanelPopup_AutoBattle* create(CSceneBase* scene, uint8_t costEach, uint8_t limit,
                                        unsigned long callbackId, ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene, uint8_t costEach, uint8_t limit, unsigned long callbackId,
                         ICallBackHandler* handler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;

  uint8_t GetCount() const { return count_; }

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);
  void OnDecrease(engine::Ref*);
  void OnIncrease(engine::Ref*);

  void editBoxEditingDidBegin(engine::EditBox* box) override;
  void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
  void editBoxReturn(engine::EditBox* box) override;

 private:
  AutoBattleBounds Bounds() const;
  void ShowCount();

  ICallBackHandler* handler_ = nullptr;
  uint8_t count_ = 1;
  uint8_t costEach_ = 0;
  uint8_t limit_ = 0;
  unsigned long callbackId_ = 0;
  engine::EditBox* box_ = nullptr;
  CEditBoxRaise raise_{nullptr, 260, 0};
};
