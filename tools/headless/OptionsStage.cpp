// The options family's steps of the headless run: the terms at the login and the options
// script on the base camp (OptionsStage.h), and the run's stage that plays the script.

#include "OptionsStage.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "HeadlessRun.h"
#include "app/AppDelegate.h"
#include "app/BaseCampScene.h"
#include "app/LogInScene.h"
#include "data/Singleton.h"
#include "devserver/MockGameServer.h"
#include "engine/EditBox.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Touch.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/options/PanelChat.h"
#include "panels/options/PanelNickNameChange.h"
#include "panels/options/PanelOption.h"
#include "panels/options/PanelPopupOption.h"
#include "panels/options/PanelUseTerms.h"
#include "platform/JavaTable.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/popups/PanelModal.h"
#include "session/NetworkMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr const char* kNewName = "Osprey";
constexpr const char* kChatText = "Hello from the base camp";
// What the chat bridge delivers for the message sent: it back, and two answers.
constexpr const char16_t* kDelivered[][2] = {
    {u"Osprey", u"Hello from the base camp"}, {u"Kestrel", u"Welcome"}, {u"Merlin", u"Hold the line"}};
constexpr int kGroupMessage = 1;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }

// Tells whether the terms' confirm button can be pressed. A button that is not found reads as
// disabled, which would satisfy the two checks before both agrees; the check after them needs true
// and so catches it.
bool ConfirmEnabled(CPanelUseTerms* terms) {
  auto* confirm = FindAs<engine::MenuItem>(terms, {CPanelUseTerms::eContent, CPanelUseTerms::eConfirmMenu, 1301});
  return confirm && confirm->isEnabled();
}

// The settings as the file holds them.
CSettingInfoMgr::SystemSettings Saved() {
  // A fresh manager is loaded instead of asking the shared one, whose settings could differ from
  // the file. The checks thus prove that a change was written, not just made in memory.
  CSettingInfoMgr saved;
  saved.Load();
  return saved.settings;
}

// The options opened from the top menu, as a player presses its button.
CPanelOption* OpenOptions(CBaseCampScene& camp) {
  auto* menu = dynamic_cast<CPanelTopMenu*>(camp.getChildByTag(CPanelTopMenu::kTag));
  // A top menu already on the camp is reused, so repeated calls do not stack a second one under
  // the same tag.
  if (menu == nullptr) {
    menu = CPanelTopMenu::create(&camp);
    if (menu == nullptr) return nullptr;
    camp.addChild(menu, 0, CPanelTopMenu::kTag);
  }
  menu->OnOpenOption(nullptr);
  // The result is null when the button did not bring the options up, so callers check it for both
  // kinds of failure.
  return dynamic_cast<CPanelOption*>(camp.getChildByTag(CPanelOption::kTag));
}

}  // namespace

bool CTermsAnswerer::Step(CLogInScene& login, std::string& failure) {
  auto* terms = dynamic_cast<CPanelUseTerms*>(login.getChildByTag(IUseTermsPanel::kTag));
  // No panel counts as success, both before the terms show and after they were confirmed, so the
  // login can call this every frame. Summary tells the two apart.
  if (terms == nullptr) return true;
  terms->keyBackClicked();
  // The comma expression stores the reason and then yields false, which keeps each check on one
  // line. The pointer comparison requires the same panel to be still there, not a new one under
  // its tag.
  if (login.getChildByTag(IUseTermsPanel::kTag) != terms) return failure = "back left the terms", false;
  // Confirm is checked three times: with no agree and with one it must be disabled, with both
  // enabled. Checking only the last would let a button that is always enabled pass.
  if (ConfirmEnabled(terms)) return failure = "confirm enabled before the agrees", false;
  terms->OnUseTermsAgree(nullptr);
  if (ConfirmEnabled(terms)) return failure = "confirm enabled by one agree", false;
  terms->OnPersnalInfoPolicyAgree(nullptr);
  if (!ConfirmEnabled(terms)) return failure = "confirm disabled after both agrees", false;
  terms->OnConfirm(nullptr);
  // The panel has to be gone within this same call. Left open, it would be answered again from the
  // start on the next frame.
  if (login.getChildByTag(IUseTermsPanel::kTag)) return failure = "confirm left the terms open", false;
  if (!Saved().useTerms) return failure = "the agreement was not saved", false;
  summary_ = "terms agreed";
  line_("login: terms shown, back ignored, one agree leaves confirm disabled, both enable it, confirmed and saved");
  return true;
}

// Returns true so that a state can end the script with "return Fail(...)". Step then stops at once
// on later calls because failure_ is no longer empty.
bool COptionsScript::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// Prints a finished action and appends it to the summary, with a comma between entries: "credits
// ended by a touch" after "music on -> off saved" gives "music on -> off saved, credits ended by a
// touch".
void COptionsScript::Note(const std::string& text) {
  line_("options: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string COptionsScript::Waiting() const {
  switch (step_) {
    case eStep::CouponUsed: return "waiting for RS_UseCoupon";
    case eStep::Renamed: return "waiting for RS_ChangeNickName";
    case eStep::ChatDelivered: return "waiting for the chat's rows";
    default: return "";
  }
}

bool COptionsScript::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  // A request in flight holds the script here, so the states named for a result find the reply
  // already handled.
  if (Locked()) return false;
  switch (step_) {
    case eStep::Music: {
      CPanelOption* options = OpenOptions(camp);
      if (options == nullptr) return Fail("the options could not be opened");
      // The old value comes from the file before the switch, and the file must hold the opposite
      // after confirm. Starting from true, a saved false passes and is noted as "on -> off".
      const bool music = Saved().bgmSound;
      options->OnBGM(nullptr);
      options->OnConfirm(nullptr);
      if (camp.getChildByTag(CPanelOption::kTag)) return Fail("confirm left the options open");
      if (Saved().bgmSound == music) return Fail("the switched music was not saved");
      Note(std::string("music ") + (music ? "on -> off" : "off -> on") + " saved");
      step_ = eStep::Coupon;
      return false;
    }
    case eStep::Coupon: {
      // The options are opened again because confirming the music closed them.
      CPanelOption* options = OpenOptions(camp);
      if (options == nullptr) return Fail("the options could not be opened again");
      options->OnCoupon(nullptr);
      auto* coupon = dynamic_cast<CPanelPopup_Option*>(camp.getChildByTag(CPanelPopup_Option::kTag));
      auto* edit = coupon ? FindAs<engine::EditBox>(coupon, {CPanelPopup_Option::eContent, CPanelPopup_Option::eEdit})
                          : nullptr;
      if (edit == nullptr) return Fail("the coupon popup could not be opened");
      // The text is set and the edit box's return is then reported by hand, so the popup is told
      // of the input as it would be after typing. This has to come before confirm.
      edit->setText(devserver::kMockCouponCode);
      coupon->editBoxReturn(edit);
      coupon->OnConfirm(nullptr);
      // The lock shows that confirm really sent a request. Without this check a popup that refused
      // the code locally would only be noticed a state later, with a misleading reason.
      if (!Locked()) return Fail("the coupon was not sent");
      step_ = eStep::CouponUsed;
      return false;
    }
    case eStep::CouponUsed: {
      if (camp.getChildByTag(CPanelPopup_Option::kTag)) return Fail("the coupon popup stayed open");
      auto* options = camp.getChildByTag(CPanelOption::kTag);
      // The options must be visible as well as present, since they may be kept hidden while the
      // coupon popup is up.
      if (options == nullptr || !options->isVisible()) return Fail("the options did not show again");
      Note(std::string("coupon ") + devserver::kMockCouponCode + " used");
      step_ = eStep::Credits;
      return false;
    }
    case eStep::Credits: {
      auto* options = dynamic_cast<CPanelOption*>(camp.getChildByTag(CPanelOption::kTag));
      if (options == nullptr) return Fail("the options went away");
      options->OnCredit(nullptr);
      auto* credits = dynamic_cast<CPanelModal*>(camp.getChildByTag(CPanelOption::kCreditsTag));
      if (credits == nullptr) return Fail("the credits did not start");
      engine::Touch touch(0, {10, 10});
      // The touch is handed to the panel directly, and the credits must be removed before the call
      // returns. The pointer is not used again.
      credits->ccTouchBegan(&touch, nullptr);
      if (camp.getChildByTag(CPanelOption::kCreditsTag)) return Fail("a touch did not end the credits");
      // Closes the options left open since the coupon step, so the rename starts from the bare
      // base camp.
      options->OnClose(nullptr);
      Note("credits ended by a touch");
      step_ = eStep::Rename;
      return false;
    }
    case eStep::Rename: {
      auto* info = dynamic_cast<CPanelPlayerInfo*>(OpenRegisteredPanel(&camp, CPanelPlayerInfo::kTag));
      if (info == nullptr) return Fail("the player information could not be opened");
      info->OnNickNameChange(nullptr);
      auto* panel = dynamic_cast<CPanelNickNameChange*>(camp.getChildByTag(CPanelNickNameChange::kTag));
      auto* edit = panel ? FindAs<engine::EditBox>(panel, {CPanelNickNameChange::eContent, CPanelNickNameChange::eEdit})
                         : nullptr;
      if (edit == nullptr) return Fail("the nickname change could not be opened");
      // The name is copied into a string before the request, because the profile holds the new one
      // by the time the note is written.
      name_ = User().basic.Profile.Name;
      edit->setText(kNewName);
      panel->editBoxTextChanged(edit, kNewName);
      panel->OnConfirm(nullptr);
      if (!Locked()) return Fail("the new name was not sent");
      step_ = eStep::Renamed;
      return false;
    }
    case eStep::Renamed: {
      // This runs only once the lock is gone, so an unchanged name means the change was refused,
      // and waiting longer would not help.
      if (std::strcmp(User().basic.Profile.Name, kNewName) != 0) return Fail("the name was not changed");
      // The run answers the success popup, which closes the nickname change.
      if (camp.getChildByTag(CPanelNickNameChange::kTag)) return false;
      // The player information was opened only to reach the rename. It is closed if it is still
      // there, so it does not stay over the chat.
      if (engine::Node* info = camp.getChildByTag(CPanelPlayerInfo::kTag)) {
        dynamic_cast<CPanelBase*>(info)->keyBackClicked();
      }
      Note("nickname " + name_ + " -> " + kNewName);
      step_ = eStep::Chat;
      return false;
    }
    case eStep::Chat: {
      auto* chat = dynamic_cast<CPanelChat*>(camp.getChildByTag(CPanelChat::kTag));
      if (chat == nullptr) return Fail("the base camp has no clan chat");
      chat->OnOpen(nullptr);
      auto* edit = FindAs<engine::EditBox>(chat, {CPanelChat::eChatLayer, CPanelChat::eEdit});
      if (edit == nullptr || !chat->IsChatPanelOpened()) return Fail("the clan chat did not open");
      edit->setText(kChatText);
      // The edit box's callbacks are called in the order typing causes them: the text changed,
      // then return. Return is what sends the message, with no confirm button involved.
      chat->editBoxTextChanged(edit, kChatText);
      chat->editBoxReturn(edit);
      const std::vector<std::string> calls = java_.CallLines();
      const std::string sent = std::string(JavaMethod(eJavaMethod::ChatSendMessage).name) + "(\"" + kChatText + "\")";
      // Only the last recorded call is compared, so calls made earlier in the run do not matter.
      // It must match in full, the method's name followed by the quoted text in brackets.
      if (calls.empty() || calls.back() != sent) return Fail("the chat message was not sent");
      // The player's own message comes back as the first of the three. A chat that also added it
      // on sending would show four rows and fail the exact count in the next state.
      for (const auto& [sender, text] : kDelivered) {
        CRecordingJavaPlatform::Fire(eJavaExport::ChatReceiveGroupMessage,
                                     {int32_t{kGroupMessage}, std::u16string(), std::u16string(sender),
                                      std::u16string(text)});
      }
      step_ = eStep::ChatDelivered;
      return false;
    }
    case eStep::ChatDelivered: {
      // The exports reach the main thread's queue; the chat drains it on its frame.
      auto* chat = dynamic_cast<CPanelChat*>(camp.getChildByTag(CPanelChat::kTag));
      if (chat == nullptr) return Fail("the clan chat went away");
      // Fewer rows than delivered means the queue is not drained yet, so the state waits; more is
      // an error. With three delivered, 0 to 2 wait, 3 goes on and 4 fails.
      if (chat->Rows().size() < std::size(kDelivered)) return false;
      if (chat->Rows().size() != std::size(kDelivered)) return Fail("the chat shows more rows than delivered");
      // The expected text is that of the last entry in kDelivered, so the two have to be changed
      // together.
      auto* tray = FindAs<engine::LabelProtocol>(chat, {CPanelChat::eBar, CPanelChat::eTray, CPanelChat::eTrayText});
      if (!tray || tray->getString() != "Hold the line") return Fail("the tray does not show the last message");
      chat->OnClose(nullptr);
      // The rows are counted after the close, which relies on OnClose folding the chat away
      // without destroying it.
      Note("chat message sent, " + std::to_string(chat->Rows().size()) + " rows delivered, the last in the tray");
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done:
      return true;
  }
  return true;
}
