/*
 * Opens a popup whose direct children are alternative styles, filling in the one that was asked
 * for. Both open methods store the handler and its id, let SetPopupStyle choose the child, and
 * write through styleNode_, which is valid only when that choice succeeded. The buttons later
 * report through the stored handler, with answer_ holding 1 or 2. Entering and leaving the screen
 * each move a running tutorial on.
 */
#include "panels/basecamp/PanelPopupOperationArea.h"

#include <iterator>

#include "panels/basecamp/OperationAreaRules.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/Macro.h"
#include "state/TutorialHook.h"

namespace {

constexpr int kText = 100, kAmount = 200, kIcon = 300, kCost = 400, kTutorialNode = 130;
// The order is part of the data: reward kind n uses entry n - 1, so kind 3 shows the "rp" icon.
// Inserting an entry in the middle would shift the icons of the kinds after it.
constexpr const char* kRewardIcons[] = {"image_common_icon_icon_gold.png", "image_common_icon_icon_credit.png",
                                        "image_common_icon_icon_rp.png", "image_common_icon_icon_premote.png",
                                        "image_common_icon_icon_construct.png"};

std::string Corrected(std::string text) {
  CMacro::XmlStringSymbolCorrect(text);
  return text;
}

}  // namespace

CPanelPopup_OperationArea* CPanelPopup_OperationArea::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_OperationArea;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopup_OperationArea::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  setOpacity(100);
  return true;
}

void CPanelPopup_OperationArea::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_OperationArea::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_OperationArea::OnCancel));
}

void CPanelPopup_OperationArea::onEnter() {
  CKitPanel::onEnter();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelPopup_OperationArea::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  TutorialHook::NextStepIfRunning(1);
}

// Tutorial id 36 leads to the collected style and 38 to the attack style; the target is the first
// child of node 130 there. Another id, a missing node or one without children gives null.
engine::Node* CPanelPopup_OperationArea::FindChild(int id) {
  const int style = id == 36 ? eCollected : id == 38 ? eAttack : 0;
  engine::Node* node = style ? FindByTagPath(this, {style, kTutorialNode}) : nullptr;
  return node && !node->getChildren().empty() ? node->getChildren()[0] : nullptr;
}

// The pointer is cleared first, so an unknown style leaves it null, with all children hidden,
// instead of pointing at the previous style.
bool CPanelPopup_OperationArea::SetPopupStyle(uint8_t style) {
  styleNode_ = nullptr;
  for (engine::Node* child : getChildren()) {
    child->setVisible(child->getTag() == style);
    if (child->getTag() == style) styleNode_ = child;
  }
  return styleNode_ != nullptr;
}

void CPanelPopup_OperationArea::OpenPopupPanel(uint8_t style, uint8_t rewardKind, std::string text, uint32_t amount,
                                               unsigned long id, ICallBackHandler* handler) {
  handler_ = handler;
  callbackId_ = id;
  if (!SetPopupStyle(style)) return;
  // The range check keeps the index inside the table: kind 0 would otherwise read before its start
  // and kind 6 past its end.
  if (rewardKind >= 1 && rewardKind <= std::size(kRewardIcons)) SetFrameAt(styleNode_, {kIcon}, kRewardIcons[rewardKind - 1]);
  SetLabelAt(styleNode_, {kText}, Corrected(std::move(text)));
  SetLabelAt(styleNode_, {kAmount}, std::to_string(amount));
  if (style == eAttack) SetLabelAt(styleNode_, {kCost}, std::to_string(operation_area::kBattleCost));
}

void CPanelPopup_OperationArea::OpenPopupPanel(std::string text, const uint32_t (&amounts)[5], unsigned long id,
                                               ICallBackHandler* handler) {
  handler_ = handler;
  callbackId_ = id;
  if (!SetPopupStyle(eCollected)) return;
  SetLabelAt(styleNode_, {kText}, Corrected(std::move(text)));
  // The five sums go to consecutive tags, so amounts[3] lands in label 203.
  for (int i = 0; i < 5; ++i) SetLabelAt(styleNode_, {kAmount + i}, std::to_string(amounts[i]));
}

// The answer is a member because its address goes to the handler; a local would be gone once this
// method returns. With closeAfterOk_ off the popup stays up, so a further press reports 1 again.
void CPanelPopup_OperationArea::OnOk(engine::Ref*) {
  if (!isVisible()) return;
  answer_ = 1;
  if (closeAfterOk_) {
    CloseAndReport(handler_, callbackId_, &answer_);
  } else {
    ReportTo(handler_, callbackId_, &answer_);
  }
}

// Closes whatever closeAfterOk_ says. The back key comes through here too, so a hidden popup
// ignores it as well.
void CPanelPopup_OperationArea::OnCancel(engine::Ref*) {
  if (!isVisible()) return;
  answer_ = 2;
  CloseAndReport(handler_, callbackId_, &answer_);
}
