/*
 * Drives the options panel: three pages, one shown at a time, with the settings edited in a copy.
 * The toggle handlers change only edited_, and OnConfirm writes it to the settings manager and the
 * push bridge. Account linking runs from SignIn through the bridge to CallbackAuthorization, which
 * hands the request to link_; IntegrateSuccess then stores the account and reloads the page. The
 * coupon popup and the credits report to CallbackMethod. The credits hang on the scene, not on
 * this panel, so onExit has to end them itself.
 */
#include "panels/options/PanelOption.h"

#include "data/Singleton.h"
#include "engine/ActionComposite.h"
#include "engine/ActionInstant.h"
#include "engine/EngineLog.h"
#include "engine/MenuItemToggle.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/options/CreditShow.h"
#include "panels/options/PanelPopupOption.h"
#include "panels/options/PanelSelectGraphicQuality.h"
#include "panels/options/PanelSelectLanguage.h"
#include "panels/options/PanelUseTerms.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kNoticeTitle = 110;
constexpr int kNoticeOnText = 12200;   // shown when the notice is off and about to turn on
constexpr int kNoticeOffText = 12201;
constexpr uint8_t kCreditsMusic = 3;
constexpr uint8_t kBaseCampMusic = 1;

CSettingInfoMgr& Settings() { return *singleton<CSettingInfoMgr>::InstancePtr(); }
CRuntimeBridge& Bridge() { return *singleton<CRuntimeBridge>::InstancePtr(); }

}  // namespace

CPanelOption* CPanelOption::create(CSceneBase* scene) {
  auto* panel = new CPanelOption;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelOption::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  ShowOptionTabAtIndex(0);
  // Fills edited_ before a control can be used, so a confirm without changes writes back the saved
  // values.
  LoadSettingInfo();
  return true;
}

void CPanelOption::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelOption::OnClose));
  RegisterHandler(eConfirmControl, engine::menuSelector(&CPanelOption::OnConfirm));
  RegisterHandler(eSettingTab, engine::menuSelector(&CPanelOption::OnSettingTab));
  RegisterHandler(eAccountTab, engine::menuSelector(&CPanelOption::OnAccountTab));
  RegisterHandler(eCouponControl, engine::menuSelector(&CPanelOption::OnCoupon));
  RegisterHandler(eNotification, engine::menuSelector(&CPanelOption::OnNotification));
  RegisterHandler(eBGM, engine::menuSelector(&CPanelOption::OnBGM));
  RegisterHandler(eUnitUpgradeNotify, engine::menuSelector(&CPanelOption::OnUnitUpgradeNotify));
  RegisterHandler(eSoundEffect, engine::menuSelector(&CPanelOption::OnSoundEffect));
  RegisterHandler(eCredit, engine::menuSelector(&CPanelOption::OnCredit));
  RegisterHandler(ePolicy, engine::menuSelector(&CPanelOption::OnPolicy));
  RegisterHandler(eLanguage, engine::menuSelector(&CPanelOption::OnLanguage));
  RegisterHandler(eGraphicQuality, engine::menuSelector(&CPanelOption::OnGraphicQuality));
  RegisterHandler(eAchievement, engine::menuSelector(&CPanelOption::OnAchievement));
  RegisterHandler(eCustomerService, engine::menuSelector(&CPanelOption::OnCustomerService));
  RegisterHandler(eFacebook, engine::menuSelector(&CPanelOption::OnLoginWithFacebook));
  RegisterHandler(eGoogle, engine::menuSelector(&CPanelOption::OnLoginWithGoogle));
}

void CPanelOption::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  // Waits for the end of the transition, and starts the tutorial only if it is enabled.
  if (TutorialHook::GetEnableTutorial(kTutorial)) TutorialHook::Start(kTutorial);
}

engine::Node* CPanelOption::FindChild(int target) {
  if (target == kAccountTabTarget) return FindByTagPath(this, {eContent, eTabMenu, eAccountTabButton});
  return CKitPanel::FindChild(target);
}

void CPanelOption::onExit() {
  // Whatever road it leaves by: no late sign-in finds it, no link goes out for it, and the
  // credits that report to it end.
  Bridge().WithdrawAuthorization(this);
  link_.Drop();
  EndCreditAction();
  CKitPanel::onExit();
}

// Page and button tags are computed from the index, so the tags must keep their spacing of 100 and
// 1. Index 2 shows page 1200 + 200 = 1400, the coupon page, and selects button 1101 + 2 = 1103. An
// index above 2 leaves the current page alone.
void CPanelOption::ShowOptionTabAtIndex(uint8_t index) {
  if (index > 2) return;
  tab_ = index;
  for (int page : {eSettingPage, eAccountPage, eCouponPage}) {
    if (engine::Node* node = FindByTagPath(this, {eContent, page})) {
      node->setVisible(page == eSettingPage + 100 * index);
    }
  }
  CMacro::SelectTapItem(FindByTagPath(this, {eContent, eTabMenu}), eSettingTabButton + index);
}

void CPanelOption::SetToggle(int tag, bool on) {
  if (auto* toggle = FindAs<engine::MenuItemToggle>(this, {eContent, eSettingPage, eToggleRow, tag})) {
    // Item 0 of the toggle is the on state, item 1 the off state. The tap handlers flip edited_
    // without reading the toggle, so the two have to start out equal.
    toggle->setSelectedIndex(on ? 0 : 1);
  }
}

void CPanelOption::EnableLink(int tag, bool enabled) {
  if (auto* button = FindAs<engine::MenuItem>(this, {eContent, eAccountPage, eLinkRow, tag})) {
    button->setEnabled(enabled);
  }
}

// Reloads from the saved settings both the edited copy with its four toggles and the state of the
// two link buttons. Runs when the panel is built and again after an account was linked.
void CPanelOption::LoadSettingInfo() {
  const CSettingInfoMgr::SystemSettings& saved = Settings().settings;
  // The order must follow the members of Edited: music, effect, push, upgradeNotice. All four are
  // bool, so a swapped pair would still compile.
  edited_ = {saved.bgmSound, saved.effectSound, saved.pushNotice, saved.unitUpgradeNotify};
  SetToggle(ePushToggle, edited_.push);
  SetToggle(eMusicToggle, edited_.music);
  SetToggle(eUpgradeToggle, edited_.upgradeNotice);
  SetToggle(eEffectToggle, edited_.effect);
  const CSettingInfoMgr::_sAccountInfo* accounts =
      Settings().GetAccountInfo(saved.currentAccountServerIndex);
  // A link button is usable only if the account record exists and holds no id of that type. With
  // only type 2 stored, Facebook is disabled and Google enabled; without a record both are
  // disabled.
  auto unlinked = [accounts](int type) {
    return accounts && accounts->accountIds.count(static_cast<uint8_t>(type)) == 0;
  };
  EnableLink(eFacebookButton, unlinked(eFacebookAccount));
  EnableLink(eGoogleButton, unlinked(eGoogleAccount));
}

void CPanelOption::OnClose(engine::Ref*) { Close(); }
void CPanelOption::keyBackClicked() { Close(); }

// Save comes after all four values are set, so that it covers them all. The upgradable status is
// recalculated once the new notice setting is in place, and only then are the open unit panels
// told to check their slots.
void CPanelOption::OnConfirm(engine::Ref*) {
  CSettingInfoMgr& settings = Settings();
  settings.SetBGM(edited_.music);
  settings.SetEffectSound(edited_.effect);
  settings.settings.pushNotice = edited_.push;
  settings.settings.unitUpgradeNotify = edited_.upgradeNotice;
  settings.Save();
  Bridge().SetPushStatus(edited_.push);
  singleton<CUserInfoMgr>::InstancePtr()->CalcUpgradableStatusUnit();
  UpdateUnitSlotNotify();
  Close();
}

void CPanelOption::UpdateUnitSlotNotify() {
  CSceneBase* scene = GetSceneBase();
  if (!scene) return;
  for (int tag : IUnitSlotNotify::kTags) {
    // The cast skips a tag with no panel as well as a panel that does not implement the interface.
    if (auto* panel = dynamic_cast<IUnitSlotNotify*>(scene->getChildByTag(tag))) panel->CheckAllUnitSlotNotify();
  }
}

void CPanelOption::OnSettingTab(engine::Ref*) { ShowOptionTabAtIndex(0); }
void CPanelOption::OnAccountTab(engine::Ref*) {
  ShowOptionTabAtIndex(1);
  // Opening this tab is a tutorial step; FindChild hands out its button as target 84.
  TutorialHook::NextStepIfRunning(1);
}

void CPanelOption::HideForChild(int tag) {
  if (GetSceneBase() && GetSceneBase()->getChildByTag(tag)) setVisible(false);
}

void CPanelOption::OnCoupon(engine::Ref*) {
  ShowOptionTabAtIndex(2);
  auto* popup = dynamic_cast<CPanelPopup_Option*>(OpenRegisteredPanel(GetSceneBase(), CPanelPopup_Option::kTag));
  if (!popup) return;  // logged by the opener; the options stay shown
  // The opener is given only the popup's tag, so the answer is wired up afterwards. It has to be
  // in place before this panel hides, because that answer is what shows it again.
  popup->SetAnswer(eCouponClosed, this);
  setVisible(false);
}

// This and the next two handlers flip the copy only; closing without confirm drops the change.
void CPanelOption::OnNotification(engine::Ref*) { edited_.push = !edited_.push; }
void CPanelOption::OnBGM(engine::Ref*) { edited_.music = !edited_.music; }
void CPanelOption::OnSoundEffect(engine::Ref*) { edited_.effect = !edited_.effect; }

void CPanelOption::OnUnitUpgradeNotify(engine::Ref*) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle),
            SystemText(edited_.upgradeNotice ? kNoticeOffText : kNoticeOnText), nullptr, 0, this);
  edited_.upgradeNotice = !edited_.upgradeNotice;
}

void CPanelOption::OnPolicy(engine::Ref*) {
  // Hides only if the terms really opened; otherwise the options stay on screen.
  if (OpenRegisteredPanel(GetSceneBase(), CPanelUseTerms::kTag)) setVisible(false);
}

void CPanelOption::OnLanguage(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), CPanelSelectLanguage::kTag); }

void CPanelOption::OnGraphicQuality(engine::Ref*) {
  OpenRegisteredPanel(GetSceneBase(), CPanelSelectGraphicQuality::kTag);
}

void CPanelOption::OnAchievement(engine::Ref*) { Bridge().ShowGoogleArchievements(); }

void CPanelOption::OnLoginWithFacebook(engine::Ref*) { SignIn(eFacebookAccount); }
void CPanelOption::OnLoginWithGoogle(engine::Ref*) { SignIn(eGoogleAccount); }

void CPanelOption::SignIn(int accountType) {
  if (busy_) return;
  // Set before the call, so that an answer arriving during it can clear the flag. Until an answer
  // comes, further sign-in taps are ignored.
  busy_ = true;
  Bridge().executeAuthorization(this, accountType);
}

// Every answer frees the sign-in, but only code 0 goes on to link. Type and id are kept in members
// because IntegrateSuccess gets no arguments and needs both. The log line leaves the id out.
void CPanelOption::CallbackAuthorization(int target, int code, const std::string&, const std::string& second) {
  engine::engineLog("CallbackAuthorization target:%d code:%d", target, code);
  busy_ = false;
  if (code != 0) return;
  accountType_ = target;
  accountId_ = second;
  // Kept while another request holds the lock, sent when it frees.
  link_.Send(GameRequestOf(&C2GS::Proxy::RQ_IntegrateGS, accountId_, accountType_));
}

void CPanelOption::IntegrateSuccess() {
  CSettingInfoMgr& settings = Settings();
  settings.SetAccountID(static_cast<uint8_t>(accountType_), accountId_);
  settings.Save();
  // Sets the link buttons again from the ids now stored.
  LoadSettingInfo();
}

void CPanelOption::CallbackMethod(unsigned long id, void* data) {
  // 1 is the result the coupon popup reports; the options then come back on the settings page. The
  // data pointer is checked first, since it may be null.
  if (id == eCouponClosed && data && *static_cast<int*>(data) == 1) {
    ShowOptionTabAtIndex(0);
    setVisible(true);
  } else if (id == eCreditsTouched) {
    EndCreditAction();
  }
}

void CPanelOption::OnCredit(engine::Ref*) { RunCreditAction(); }

void CPanelOption::RunCreditAction() {
  CSceneBase* scene = GetSceneBase();
  // The tag marks running credits, so a second tap neither stacks another modal nor restarts the
  // music.
  if (!scene || scene->getChildByTag(kCreditsTag)) return;
  CPanelModal* modal = CPanelModal::create(scene);
  if (!modal) return;
  singleton<CSoundManager>::InstancePtr()->PlayBGSound(kCreditsMusic);
  modal->SetOpacity(255);
  modal->SetEvent(eCreditsTouched, this, false);
  modal->setTag(kCreditsTag);
  AddCreditShow(modal);
  // The credits end after 52 seconds or at a touch, whichever comes first. The callback holds a
  // bare pointer to this panel; it stays valid because onExit removes the modal, and the action
  // with it.
  modal->runAction(engine::Sequence::create(
      {engine::DelayTime::create(kCreditsSeconds), engine::CallFunc::create([this] { EndCreditAction(); })}));
  scene->addChild(modal);
}

// Shared end for the touch, the timer and the panel's exit. Once the modal is gone the lookup
// finds nothing, so a further call returns early and the base camp music is started just once.
void CPanelOption::EndCreditAction() {
  CSceneBase* scene = GetSceneBase();
  engine::Node* modal = scene ? scene->getChildByTag(kCreditsTag) : nullptr;
  if (!dynamic_cast<CPanelModal*>(modal)) return;
  singleton<CSoundManager>::InstancePtr()->PlayBGSound(kBaseCampMusic);
  // Keep this last: on the timer's road the code runs inside an action of the very modal being
  // removed.
  modal->removeFromParent();
}
