/*
 * Runs the dialog that changes the player's name. Text typed in the edit box is copied into the
 * eMeasure label, whose width, together with the text's length, sets tooLong_ and tooShort_; Send
 * lets a name go to the game server while both are clear. Answers arrive through SetChangeState,
 * which also words the local checks, or through NickNameChangeComplete. The popups those two open
 * report to CallbackMethod, which closes the panel.
 */
#include "panels/options/PanelNickNameChange.h"

#include <cstring>

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "engine/LabelProtocol.h"
#include "engine/Scale9Sprite.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kStartText = 3006;
constexpr int kGuestText = 3013;
constexpr int kNoticeText = 3016;
constexpr int kPlaceholderText = 3011;
constexpr int kSuccessTitle = 11205;
constexpr int kSuccessText = 3015;
constexpr int kShopCategory = 1;
constexpr float kRise = 150;
constexpr float kRiseSeconds = 0.5f;
constexpr engine::Color3B kStateColour{239, 19, 19};

std::string CurrentName() {
  // Taken by reference so that name keeps its array type and sizeof gives the whole array; strnlen
  // then stops at its end even when no terminator is stored.
  const auto& name = singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Name;
  return std::string(name, strnlen(name, sizeof name));
}

}  // namespace

CPanelNickNameChange* CPanelNickNameChange::create(CSceneBase* scene) {
  auto* panel = new CPanelNickNameChange;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelNickNameChange::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  setOpacity(100);
  InitPanel();
  return true;
}

void CPanelNickNameChange::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelNickNameChange::OnClose));
  RegisterHandler(eConfirmControl, engine::menuSelector(&CPanelNickNameChange::OnConfirm));
  RegisterHandler(eChangeControl, engine::menuSelector(&CPanelNickNameChange::OnChange));
}

void CPanelNickNameChange::InitPanel() {
  EditBoxStyle style;
  style.fontSize = 30;
  style.placeholderColor = engine::kWhite;
  style.placeholder = SystemText(kPlaceholderText);
  style.maxLength = 50;
  style.inputMode = engine::EditBoxInputMode::SingleLine;
  style.inputFlag = engine::EditBoxInputFlag::InitialCapsWord;
  style.returnType = engine::KeyboardReturnType::Done;
  edit_ = SetUpEditBox(this, {eContent, eEdit}, style, this);
  raise_ = CEditBoxRaise(getChildByTag(eContent), kRise, kRiseSeconds);
  const std::string current = CurrentName();
  // The mark counts anywhere in the name and in this exact case. A guest sees the guest text in
  // place of the name, and the guest button in place of the change button.
  guest_ = current.find("Guest_") != std::string::npos;
  SetLabelAt(this, {eContent, eState}, SystemText(kStartText));
  SetLabelAt(this, {eContent, eCurrent}, guest_ ? SystemText(kGuestText) : current);
  std::string notice = SystemText(kNoticeText);
  CMacro::XmlStringSymbolCorrect(notice);
  SetLabelAt(this, {eContent, eNotice}, notice);
  if (engine::Node* button = FindByTagPath(this, {eContent, eButtons, eGuestButton})) button->setVisible(guest_);
  if (engine::Node* button = FindByTagPath(this, {eContent, eButtons, eChangeButton})) button->setVisible(!guest_);
}

std::string CPanelNickNameChange::Measured() const {
  auto* label = FindAs<engine::LabelProtocol>(const_cast<CPanelNickNameChange*>(this), {eContent, eMeasure});
  return label ? label->getString() : "";
}

void CPanelNickNameChange::editBoxEditingDidBegin(engine::EditBox*) { raise_.Raise(); }

// The label takes the new text first, because its width is what gets measured. A failed check
// leaves the other flag as it was; a text that passes both clears the two together.
void CPanelNickNameChange::editBoxTextChanged(engine::EditBox*, const std::string& text) {
  // Must be read before the label is overwritten below; it is the text to go back to.
  const std::string previous = Measured();
  auto* measure = FindByTagPath(this, {eContent, eMeasure});
  SetLabelAt(this, {eContent, eMeasure}, text);
  if (CMacro::GetUTF8TextActualLength(text) <= 1) {
    SetChangeState(6);
    tooShort_ = true;
    return;
  }
  // Wider than the name plate, or longer than the player state keeps (a cut would split a
  // character): too long.
  const bool wide = measure && measure->getContentSize().width > kMaxWidth;
  // size() counts bytes, not characters: 21 characters of three bytes make 63 and pass, 22 make 66
  // and do not. The first text over a limit stays in the box with the warning; if the next one is
  // over as well, box and label return to the text before it.
  if (wide || text.size() > kMaxBytes) {
    if (tooLong_) {
      if (edit_) edit_->setText(previous);
      SetLabelAt(this, {eContent, eMeasure}, previous);
    }
    SetChangeState(5);
    tooLong_ = true;
    return;
  }
  SetChangeState(0);
  tooLong_ = false;
  tooShort_ = false;
}

void CPanelNickNameChange::editBoxReturn(engine::EditBox*) {
  if (!raise_.IsRaised()) return;
  raise_.Lower();
  // Puts the box in step with the label, since OnConfirm sends the box's text and OnChange the
  // label's.
  if (edit_) edit_->setText(Measured());
}

void CPanelNickNameChange::Send(const std::string& name) {
  if (name.empty() || tooLong_ || tooShort_) return;
  SendGameRequest(&C2GS::Proxy::RQ_ChangeNickName, name);
}

void CPanelNickNameChange::OnConfirm(engine::Ref*) { Send(edit_ ? edit_->getText() : ""); }
void CPanelNickNameChange::OnChange(engine::Ref*) { Send(Measured()); }
void CPanelNickNameChange::OnClose(engine::Ref*) { Close(); }

// Called with 0, 5 and 6 by the typing checks, and from outside with the server's answers. A state
// without a case, such as 0, empties the label.
void CPanelNickNameChange::SetChangeState(uint8_t state) {
  state_ = state;
  std::string text;
  switch (state) {
    case 2: text = SystemText(3007); break;
    case 3: text = SystemText(3008); break;
    case 4:
      OpenGoldShortage(GetSceneBase(), kGoldShortageAnswered, this);
      // Leaves before the label is touched, so its text stays under the popup; the popup's answer
      // decides what follows.
      return;
    case 5: text = SystemText(3017); break;
    case 6: text = FormatSystemText(3018, {2}); break;
    default: break;
  }
  SetLabelAt(this, {eContent, eState}, text);
  // The colour is set here and not in InitPanel, so the starting text keeps the colour of the
  // layout.
  if (auto* label = FindByTagPath(this, {eContent, eState})) label->setColor(kStateColour);
}

// The panel stays open under the notice; the name refresh, the closing and the tutorial step wait
// for its answer in CallbackMethod.
void CPanelNickNameChange::NickNameChangeComplete() {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kSuccessTitle), SystemText(kSuccessText),
            nullptr, kSuccessAnswered, this);
}

void CPanelNickNameChange::CallbackMethod(unsigned long id, void* data) {
  CSceneBase* scene = GetSceneBase();
  if (id == kGoldShortageAnswered) {
    // Only OK leads to the shop, and the player information is then removed too. With another
    // answer, or none, this panel just closes.
    if (data && *static_cast<const int*>(data) == ePopupResult_OK && scene) {
      OpenShopAt(scene, kShopCategory, eBattleButton::Keep);
      scene->removeChildByTag(CPanelPlayerInfo::kTag);
    }
    Close();
  } else if (id == kSuccessAnswered) {
    // The player information may be gone by now; the cast then gives null and only the refresh is
    // skipped.
    if (auto* info = scene ? dynamic_cast<CPanelPlayerInfo*>(scene->getChildByTag(CPanelPlayerInfo::kTag)) : nullptr) {
      info->UpdateNickName();
    }
    Close();
    TutorialHook::NextStepIfRunning(1);
  }
}

engine::Node* CPanelNickNameChange::FindChild(int id) {
  if (id != kTutorialEditTarget || !edit_) return nullptr;
  return edit_->getBackgroundSprite();
}
