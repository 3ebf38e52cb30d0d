/*
 * Walks a clan master through the clan panels on the base camp: attendance and its reward, the
 * member list, an admission, a shop purchase, a building upgrade, a new notice and at last the
 * disbanding. Each call of Step moves at most one step_ forward, and a step mostly checks the
 * result of the one before and then presses the next button. Requests are paced by the session's
 * lock, panels that open later by returning false until they are there. Values from before a
 * request are kept in members so that the note can show the change. Disbanding comes last because
 * the other steps need the clan.
 */
#include "ClanStage.h"

#include "StageNodes.h"

#include "app/BaseCampClanPanels.h"
#include "data/Singleton.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/EditBox.h"
#include "engine/LabelProtocol.h"
#include "engine/Menu.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/PanelClanAdmission.h"
#include "panels/clan/PanelClanBuildingInfo.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelClanShop.h"
#include "panels/clan/PanelClanSupply.h"
#include "panels/clan/PanelClanUserList.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/clan/PanelPopupClanBuildingInfo.h"
#include "panels/clan/PanelPopupClanShop.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/ClanShopMenuItem.h"
#include "ui/rows/ClanUserMenuItem.h"

namespace {

using stage_nodes::Last;
using stage_nodes::Tagged;
constexpr int kBoughtSlot = 8;  // a resource slot open at shop level 0
constexpr int kTypedBreakText = 12989;  // UI: what disbanding asks to be typed
constexpr int kUpgradedBuilding = 1;  // the resource store, level 0 in the clan world
constexpr const char* kNewNotice = "Meet at nine";

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }

const _sClanMemberInfo* Me() { return OwnClanMember(); }

// The admission's rows by name.
CClanUserMenuItem* Applicant(CPanelClanAdmission& admission, size_t& rows) {
  CClanUserMenuItem* found = nullptr;
  rows = 0;
  engine::Node* menu = FindByTagPath(&admission, {1000, 1200, 1210});
  for (engine::Node* child : menu ? menu->getChildren() : std::vector<engine::Node*>{}) {
    auto* row = dynamic_cast<CClanUserMenuItem*>(child);
    // Children that are not applicant rows are left out of the count.
    if (row == nullptr) continue;
    ++rows;
    if (std::string(row->GetClanMemberInfo().Name) == "Applicant") found = row;
  }
  return found;
}

}  // namespace

// Writes the layouts into the given folder; they have to be there before the stage opens the
// panels that read them.
void CClanStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeClanPopupLayout(folder);
  test_support::writeClanMainLayout(folder);
  test_support::writeClanSupplyLayout(folder);
  test_support::writeClanShopLayout(folder);
  test_support::writeClanShopPopupLayout(folder);
  test_support::writeClanManagementLayout(folder);
  test_support::writeClanAdmissionLayout(folder);
  test_support::writeClanUserListLayout(folder);
  test_support::writeClanBuildingInfoLayout(folder);
  test_support::writeClanBuildingPopupLayout(folder);
  test_support::writeClanInfoSettingLayout(folder);
}

// Returns true so that a step can end with "return Fail(...)". The stored reason must not be
// empty, as it is what makes later calls return at once.
bool CClanStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// Tells what holds up the current step, for a run that stops moving. A step is named here by what
// it waits for, not by what it will do next; steps without an entry give an empty text.
std::string CClanStage::Waiting() const {
  switch (step_) {
    case eStep::Main: return "waiting for RS_MyClanInfo and the clan main";
    case eStep::Attended: return "waiting for RS_ClanAttendance";
    case eStep::Supplied: return "waiting for RS_ClanAttendanceClanReward";
    case eStep::Members: return "waiting for the member list's rows";
    case eStep::MembersBack:
    case eStep::Back: return "waiting for the clan main again";
    case eStep::Admitted: return "waiting for RS_ClanAcceptJoin";
    case eStep::Bought: return "waiting for RS_ClanShopPurchaseResource";
    case eStep::Buildings: return "waiting for the clan main after the shop";
    case eStep::Upgraded: return "waiting for RS_ClanBuildingUpgrade and its effect";
    case eStep::Settings: return "waiting for the clan main after the buildings";
    case eStep::NoticeSent: return "waiting for RS_ClanNoticeChange";
    case eStep::BreakAsked: return "waiting for the disband confirmation";
    case eStep::Disbanded: return "waiting for RS_ClanDisband and its notice";
    default: return "";
  }
}

bool CClanStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;  // the last request's reply has not come yet
  // Looked up again on each call, because the clan main is closed and opened anew along the way.
  // Most steps take null as "not there yet" and wait, while Supplied, where it should have stayed
  // open, takes it as a failure.
  auto* main = Tagged<CPanelClanMain>(camp, IPanelClanMain::kTag);
  switch (step_) {
    case eStep::Open: {
      auto* bottom = Tagged<CPanelBottomMenu>(camp, IPanelBottomMenu::kTag);
      if (bottom == nullptr) return Fail("no bottom menu");
      // The whole walk needs a clan, so a player without one fails here instead of getting stuck
      // later.
      if (User().clanJoinStatus != 1) return Fail("the player is in no clan");
      bottom->OnOpenClan(nullptr);
      step_ = eStep::Main;
      return false;
    }
    case eStep::Main: {
      if (main == nullptr) return false;
      // The player's own record among the clan's members; contribution and clan points are read
      // from it before the attendance changes them.
      const _sClanMemberInfo* me = Me();
      if (me == nullptr) return Fail("no own member record");
      contribution_ = me->Contribution;
      points_ = me->ClanPoints;
      Note(std::string("clan main of ") + User().clanMain.Basic.Name + ", " +
           Number(User().clanMain.Basic.MemberCount) + " members, grade " + Number(me->Grade));
      main->OnClanAttendance(nullptr);
      // A sent request locks the session at once. An unlocked session right after the press means
      // that no request went out, so the stage fails here rather than check a reply that never
      // comes. The later steps use the same test.
      if (!Locked()) return Fail("the attendance was not sent");
      step_ = eStep::Attended;
      return false;
    }
    case eStep::Attended: {
      auto* result = Last<CPanelPopup_Clan>(camp);
      const _sClanMemberInfo* me = Me();
      // The record is fetched again after the reply, so the note compares fresh values with those
      // kept before: contribution 10 and then 15 is noted as "10 -> 15".
      if (result == nullptr || me == nullptr) return Fail("the attendance showed no result");
      Note("attended, contribution " + Number(contribution_) + " -> " + Number(me->Contribution) +
           ", clan points " + Number(points_) + " -> " + Number(me->ClanPoints));
      points_ = me->ClanPoints;
      result->OnConfirm(nullptr);  // the clan's reward is asked then
      step_ = eStep::Supplied;
      return false;
    }
    case eStep::Supplied: {
      // The supply notice is the visible sign that the clan's reward was answered, so its absence
      // is a failure.
      auto* supply = Tagged<CPanelClanSupply>(camp, CPanelClanSupply::kTag);
      if (supply == nullptr) return Fail("the supply notice did not open");
      Note("clan reward taken, the supply notice shown");
      // The notice is closed before the member list is opened over the clan main.
      supply->Close();
      if (main == nullptr) return Fail("the clan main closed");
      main->OnClanMember(nullptr);
      step_ = eStep::Members;
      return false;
    }
    case eStep::Members: {
      auto* list = Tagged<CPanelClanUserList>(camp, IPanelClanUserList::kTag);
      if (list == nullptr) return Fail("the member list did not open");
      // An open list without rows is waited for, not failed; this also keeps front() below from
      // being called on an empty list.
      if (list->Rows().empty()) return false;  // the main units' art is on its way
      Note("member list of " + Number(list->Rows().size()) + " rows, first " + list->Rows().front()->GetClanMemberInfo().Name);
      list->keyBackClicked();  // the back road leads to the clan main
      step_ = eStep::MembersBack;
      return false;
    }
    case eStep::MembersBack: {
      if (main == nullptr) return false;
      // The management and the admission are opened in one call, since the management is there as
      // soon as its button is pressed. The admission's rows are read only in the next step, once
      // the lock is free.
      main->OnClanManageMent(nullptr);
      auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag);
      if (management == nullptr) return Fail("the management did not open");
      management->onAdmission(nullptr);
      step_ = eStep::Management;
      return false;
    }
    case eStep::Management: {
      auto* admission = Tagged<CPanelClanAdmission>(camp, IPanelClanAdmission::kTag);
      if (admission == nullptr) return Fail("the admission did not open");
      // The row count is kept in applicants_ for the comparison after the reply.
      CClanUserMenuItem* row = Applicant(*admission, applicants_);
      if (row == nullptr) return Fail("the applicant is not listed");
      // The row has to be selected first, since the admission button carries no applicant of its
      // own.
      admission->onUserItemSelected(row);
      admission->onJoinAdmission(nullptr);
      auto* confirm = Last<CPanelPopup_Clan>(camp);
      if (confirm == nullptr) return Fail("the admission asked nothing");
      // The button only asks; this OK sends the request.
      confirm->OnConfirm(nullptr);
      if (!Locked()) return Fail("the admission was not sent");
      step_ = eStep::Admitted;
      return false;
    }
    case eStep::Admitted: {
      auto* admission = Tagged<CPanelClanAdmission>(camp, IPanelClanAdmission::kTag);
      // The same dialog type now shows the result of the admission, and it is confirmed before the
      // rows are counted again.
      auto* shown = Last<CPanelPopup_Clan>(camp);
      if (admission == nullptr || shown == nullptr) return Fail("the admission showed no result");
      shown->OnConfirm(nullptr);
      size_t rows = 0;
      // A row that is still listed is written into the note and does not fail the stage. With 3
      // rows before and 2 after, the note reads "admission rows 3 -> 2".
      const bool listed = Applicant(*admission, rows) != nullptr;
      Note("applicant admitted, admission rows " + Number(applicants_) + " -> " + Number(rows) +
           (listed ? ", still listed" : "") + ", " + Number(User().clanMain.Basic.MemberCount) + " members");
      admission->keyBackClicked();
      // The admission is left first and the management after it, so that the next step can find
      // the clan main again.
      if (auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag)) management->Close();
      step_ = eStep::AdmittedShown;
      return false;
    }
    case eStep::AdmittedShown: {
      // The way back to the clan main may take more than one call, so this step waits for it
      // before opening the shop.
      if (main == nullptr) return false;
      main->OnClanShop(nullptr);
      step_ = eStep::Shop;
      return false;
    }
    case eStep::Shop: {
      auto* shop = Tagged<CPanelClanShop>(camp, IPanelClanShop::kTag);
      if (shop == nullptr) return Fail("the shop did not open");
      // Selecting the slot opens the purchase dialog; nothing is bought until its OK.
      shop->ResourceItemSelected(shop->Slot(kBoughtSlot));
      auto* confirm = Last<CPanelPopup_ClanShop>(camp);
      if (confirm == nullptr) return Fail("the shop asked nothing for slot " + Number(kBoughtSlot));
      confirm->onOk(nullptr);
      if (!Locked()) return Fail("the purchase was not sent");
      step_ = eStep::Bought;
      return false;
    }
    case eStep::Bought: {
      auto* shop = Tagged<CPanelClanShop>(camp, IPanelClanShop::kTag);
      if (shop == nullptr) return Fail("the shop closed");
      // A slot that cannot be found counts as not sold. Either way the outcome is only noted, and
      // the stage goes on.
      const bool sold = shop->Slot(kBoughtSlot) && shop->Slot(kBoughtSlot)->IsSoldOut();
      Note("shop slot " + Number(kBoughtSlot) + (sold ? " bought and sold out" : " not marked sold"));
      while (auto* dialog = Last<CPanelPopup_ClanShop>(camp)) dialog->removeFromParent();
      // The shop is left only after its remaining dialogs have been removed, so none of them stays
      // on the camp.
      shop->keyBackClicked();
      step_ = eStep::Buildings;
      return false;
    }
    case eStep::Buildings: {
      if (main == nullptr) return false;
      main->OnClanBuildingEnter(nullptr);
      auto* buildings = Tagged<CPanelClanBuildingInfo>(camp, IPanelClanBuildingInfo::kTag);
      if (buildings == nullptr) return Fail("the buildings did not open");
      // The building buttons are tagged with the building's number, so the path ends in
      // kUpgradedBuilding itself.
      buildings->OnSelectBuilding(FindByTagPath(buildings, {CPanelClanBuildingInfo::eContent,
                                                            CPanelClanBuildingInfo::eButtons, kUpgradedBuilding}));
      // The panel's own choice is checked, because the upgrade below applies to the chosen
      // building and a refused selection would upgrade a different one or none.
      if (buildings->ChosenBuilding() != kUpgradedBuilding) return Fail("building 1 could not be chosen");
      // Kept before the request, as the reply overwrites the level in the user state.
      levelBefore_ = User().clanMain.BuildingLevels[kUpgradedBuilding];
      // The upgrade is offered only to the master of a clan holding the next level's cost.
      auto* offer = FindAs<engine::Menu>(buildings, {CPanelClanBuildingInfo::eContent, CPanelClanBuildingInfo::eUpgrade,
                                                     CPanelClanBuildingInfo::eUpgradeMenu});
      // OnUpgrade is called directly and not by a touch, so the menu's state has to be checked
      // here; otherwise the stage could press a button that a player cannot.
      if (offer == nullptr || !offer->isVisible() || !offer->isEnabled()) return Fail("building 1's upgrade is not offered");
      buildings->OnUpgrade(nullptr);
      auto* confirm = Last<CPanelPopup_ClanBuildingInfo>(camp);
      if (confirm == nullptr) return Fail("the upgrade asked nothing");
      confirm->onOk(nullptr);
      if (!Locked()) return Fail("the upgrade was not sent");
      step_ = eStep::Upgraded;
      return false;
    }
    case eStep::Upgraded: {
      auto* buildings = Tagged<CPanelClanBuildingInfo>(camp, IPanelClanBuildingInfo::kTag);
      if (buildings == nullptr) return Fail("the buildings closed");
      // The effect lies over the panel after the reply. The step returns without a change until it
      // is gone, and only then reads the level.
      if (buildings->getChildByTag(CPanelClanBuildingInfo::eEffectModal)) return false;  // celebrating
      auto* level = FindAs<engine::LabelProtocol>(buildings, {CPanelClanBuildingInfo::eContent,
                                                              CPanelClanBuildingInfo::eUpgrade, CPanelClanBuildingInfo::eLevel});
      // The label's text is noted beside the level in the user state, so a display that was not
      // refreshed can be seen in the line; a missing label gives "nothing".
      const std::string shown = level ? level->getString() : "nothing";
      Note("building " + Number(kUpgradedBuilding) + " upgraded, level " + Number(levelBefore_) + " -> " +
           Number(User().clanMain.BuildingLevels[kUpgradedBuilding]) + ", shown " + shown);
      buildings->keyBackClicked();  // opened without a handler: a new clan main
      step_ = eStep::Settings;
      return false;
    }
    case eStep::Settings: {
      // Leaving the buildings brings up a new clan main, and the management is opened from that
      // one.
      if (main == nullptr) return false;
      main->OnClanManageMent(nullptr);
      auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag);
      if (management == nullptr) return Fail("the management did not open for the settings");
      management->onSetting(nullptr);
      auto* settings = Tagged<CPanelClanInfoSetting>(camp, IPanelClanInfoSetting::kTag);
      if (settings == nullptr) return Fail("the settings did not open");
      // Opens the keyboard on the notice box, which is why the box must be in editing right after
      // it.
      settings->OnChangeNotice(nullptr);
      auto* box = FindAs<engine::EditBox>(settings, {CPanelClanInfoSetting::eContent, CPanelClanInfoSetting::eForm,
                                                     CPanelClanInfoSetting::eNoticeEdit});
      if (box == nullptr || !box->isEditing()) return Fail("the notice's keyboard did not open");
      box->setText("");  // the old notice erased before typing
      box->typeText(kNewNotice);
      // Return ends the editing, so the settings have the typed notice before their confirm sends
      // it.
      box->pressReturn();
      settings->OnConfirm(nullptr);
      if (!Locked()) return Fail("the notice was not sent");
      step_ = eStep::NoticeSent;
      return false;
    }
    case eStep::NoticeSent: {
      auto* summary = Last<CPanelPopup_Clan>(camp);
      // The summary comes with the reply and is closed by its OK; the settings are expected to go
      // with it, which the next line looks up for the note.
      if (summary == nullptr) return Fail("the settings showed no summary");
      summary->OnConfirm(nullptr);
      const bool closed = Tagged<CPanelClanInfoSetting>(camp, IPanelClanInfoSetting::kTag) == nullptr;
      Note(std::string("notice changed to \"") + User().clanMain.Basic.Notice + "\", " +
           (closed ? "the summary closed the settings" : "the settings still open"));
      // The management is closed if it is still there, so that Back finds the clan main.
      if (auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag)) management->Close();
      step_ = eStep::Back;
      return false;
    }
    case eStep::Back: {
      if (main == nullptr) return false;
      Note("back on the clan main");
      main->OnClanManageMent(nullptr);
      auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag);
      if (management == nullptr) return Fail("the management did not open again");
      // Disbanding asks twice, and both dialogs are of the same type. This step answers the plain
      // question; the one with the text box follows in BreakAsked.
      management->onDismiss(nullptr);
      auto* question = Last<CPanelPopup_Clan>(camp);
      if (question == nullptr) return Fail("disbanding asked nothing");
      question->OnConfirm(nullptr);
      step_ = eStep::BreakAsked;
      return false;
    }
    case eStep::BreakAsked: {
      // The confirmation asks for a text typed before its OK counts.
      CPanelPopup_Clan* confirm = Last<CPanelPopup_Clan>(camp);
      // The text box tells the second dialog from the first: as long as the last dialog has none,
      // the step waits.
      auto* box = confirm ? FindAs<engine::EditBox>(confirm, {CPanelPopup_Clan::eClanBreakConfirm,
                                                               CPanelPopup_Clan::eBreakEdit})
                          : nullptr;
      if (box == nullptr) return false;  // the question is still leaving
      box->setText(UiText(kTypedBreakText));
      // The dialog has to hear that editing has returned before its OK, or the text just set would
      // not have been passed to it.
      confirm->editBoxReturn(box);
      confirm->OnConfirm(nullptr);
      if (!Locked()) return Fail("the disband was not sent");
      step_ = eStep::Disbanded;
      return false;
    }
    case eStep::Disbanded: {
      // The notice of the reply is answered by the run; its OK clears the clan.
      if (User().clanJoinStatus != 0) return false;
      // By now main was looked up in this very call, so the note tells whether the clan main went
      // away with the clan.
      Note("clan disbanded, " + std::string(main == nullptr ? "the clan main closed" : "the clan main still open"));
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done: return true;
  }
  return true;
}
