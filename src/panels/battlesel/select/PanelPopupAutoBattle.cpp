/*
 * Lets the player set how many battles a series holds, with the two step buttons or by typing, and
 * shows what the series costs in total. The helpers for stepping up and typing get the limits of
 * the moment from Bounds(), and ShowCount() writes the accepted count back to the box and the
 * total. OK and Cancel both end in CloseAndReport with the caller's id, so the opener learns the
 * outcome through its handler.
 */
#include "panels/battlesel/select/PanelPopupAutoBattle.h"

#include <string>

#include "data/Singleton.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "state/UserInfoMgr.h"

namespace {
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
}  // namespace

CPanelPopup_AutoBattle* CPanelPopup_AutoBattle::create(CSceneBase* scene, uint8_t costEach, uint8_t limit,
                                                       unsigned long callbackId, ICallBackHandler* handler) {
  auto* panel = new CPanelPopup_AutoBattle;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, costEach, limit, callbackId, handler));
}

bool CPanelPopup_AutoBattle::initWithSceneBase(CSceneBase* scene, uint8_t costEach, uint8_t limit,
                                               unsigned long callbackId, ICallBackHandler* handler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  handler_ = handler;
  costEach_ = costEach;
  limit_ = limit;
  callbackId_ = callbackId;
  // The member starts with a null node; the real body exists only once the layout has loaded, so
  // this must follow InitWithLayout.
  raise_ = CEditBoxRaise(getChildByTag(1), 260, 0);
  EditBoxStyle style;
  style.placeholderColor = engine::kWhite;
  style.inputMode = engine::EditBoxInputMode::Numeric;
  box_ = SetUpEditBox(this, {1, 106}, style, this);
  ShowCount();
  return true;
}

void CPanelPopup_AutoBattle::HandlerRegisterStep() {
  RegisterHandler(eOk, engine::menuSelector(&CPanelPopup_AutoBattle::OnOk));
  RegisterHandler(eCancel, engine::menuSelector(&CPanelPopup_AutoBattle::OnCancel));
  RegisterHandler(eDecrease, engine::menuSelector(&CPanelPopup_AutoBattle::OnDecrease));
  RegisterHandler(eIncrease, engine::menuSelector(&CPanelPopup_AutoBattle::OnIncrease));
}

// Built anew on each call, so tactic points that change while the popup is open count at the next
// step or keystroke.
AutoBattleBounds CPanelPopup_AutoBattle::Bounds() const {
  return {User().detail.TacticPoint, costEach_, limit_};
}

// The product is computed as unsigned: 12 battles at 8 points show 96, and even 255 * 255 = 65025
// fits.
void CPanelPopup_AutoBattle::ShowCount() {
  if (box_) box_->setText(std::to_string(count_));
  SetLabelAt(this, {1, 111}, std::to_string(unsigned(count_) * costEach_));
}

void CPanelPopup_AutoBattle::OnOk(engine::Ref*) {
  if (!isVisible()) return;
  // Static, because a pointer to it is handed on and has to stay valid after this method returns.
  static int result = kResultOk;
  // The series is started before the report, so the handler already finds it set up when it
  // receives the OK result. Without a handler no series starts.
  if (handler_) User().StartAutoBattle(count_);
  CloseAndReport(handler_, callbackId_, &result);
}

void CPanelPopup_AutoBattle::OnCancel(engine::Ref*) {
  if (!isVisible()) return;
  static int result = kResultCancel;
  CloseAndReport(handler_, callbackId_, &result);
}

void CPanelPopup_AutoBattle::keyBackClicked() { OnCancel(nullptr); }

void CPanelPopup_AutoBattle::OnDecrease(engine::Ref*) {
  count_ = DecreasedAutoBattleCount(count_);
  ShowCount();
}

void CPanelPopup_AutoBattle::OnIncrease(engine::Ref*) {
  count_ = IncreasedAutoBattleCount(count_, Bounds());
  ShowCount();
}

void CPanelPopup_AutoBattle::editBoxEditingDidBegin(engine::EditBox*) { raise_.Raise(); }

// Typing changes the count alone. The box and the total are refreshed in editBoxReturn, so the
// text isn't rewritten under the player's cursor and an adjusted count appears when editing ends.
void CPanelPopup_AutoBattle::editBoxTextChanged(engine::EditBox*, const std::string& text) {
  count_ = TypedAutoBattleCount(text, Bounds());
}

void CPanelPopup_AutoBattle::editBoxReturn(engine::EditBox*) {
  raise_.Lower();
  ShowCount();
}
