#pragma once

#include <cstdint>
#include <string>

#include "panels/kit/KitPanel.h"

// The operation area's popup (tag 400066, layout "ui/xml/panelpopup_operationarea.xml"): its
// children are the styles, one shown. Styles 1 and 2 a cell (the reward's icon 300, the text
// 100, the amount 200; style 1 also the battle's CP 400), style 3 the rewards collected (text
// 100, the five sums 200 to 204). OK (control 1) reports 1 and closes while closing after OK is
// set; cancel (control 2) and the back key report 2 and close.
class CPanelPopup_OperationArea : public CKitPanel {
 public:
  static constexpr int kTag = 400066;
  static constexpr const char* kLayout = "ui/xml/panelpopup_operationarea.xml";
  enum eStyle : uint8_t { eAttack = 1, eOccupied = 2, eCollected = 3 };

  static CPanelPopup_OperationArea* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void onEnter() override;
  void onExitTransitionDidStart() override;
  engine::Node* FindChild(int id) override;

  // Shows only the child whose tag is the style; false without it.
  bool SetPopupStyle(uint8_t style);
  // A cell: the icon of reward kind 1 to 5 (another kind keeps the layout's).
  void OpenPopupPanel(uint8_t style, uint8_t rewardKind, std::string text, uint32_t amount, unsigned long id,
                      ICallBackHandler* handler);
  void OpenPopupPanel(std::string text, const uint32_t (&amounts)[5], unsigned long id, ICallBackHandler* handler);
  void SetCloseAfterOk(bool close) { closeAfterOk_ = close; }

  void OnOk(engine::Ref*);
  void OnCancel(engine::Ref*);
  void keyBackClicked() override { OnCancel(nullptr); }

  engine::Node* GetStyleNode() const { return styleNode_; }

 private:
  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  bool closeAfterOk_ = true;
  engine::Node* styleNode_ = nullptr;
  int answer_ = 0;
};
