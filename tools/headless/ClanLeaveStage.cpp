/*
 * Takes the player out of a clan and into a new one by pressing the panels' own buttons, moving at
 * most one step_ forward per call. A member starts at Open and goes through the clan main and its
 * management; a player without a clan skips to Ranking. Both roads meet at the ranking, whose
 * create button leads to the form, its question and the final check. The session's lock keeps a
 * step from running before the last reply. A shortage of credit is a valid end too, provided the
 * game refuses the creation.
 */
#include "ClanLeaveStage.h"

#include <cstring>

#include "StageNodes.h"
#include "app/BaseCampClanPanels.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "engine/EditBox.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/clan/ClanJoinRules.h"
#include "panels/clan/PanelClanInfoSetting.h"
#include "panels/clan/PanelClanMain.h"
#include "panels/clan/PanelClanManagement.h"
#include "panels/clan/PanelClanRanking.h"
#include "panels/clan/PanelPopupClan.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

using stage_nodes::Last;
using stage_nodes::Tagged;
constexpr uint8_t kJoined = 1;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
// Read from the user state on each call, so the values before and after the creation can be
// compared.
uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }
std::string ClanName() {
  const char* name = User().clanMain.Basic.Name;
  // The length is capped at the field's size, so a name without a terminator is not read past the
  // field.
  return std::string(name, strnlen(name, sizeof User().clanMain.Basic.Name));
}

}  // namespace

// Returns true so that "return Fail(...)" also ends the stage; the non-empty reason stops any
// later call at the top of Step.
bool CClanLeaveStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CClanLeaveStage::Note(const std::string& text) {
  line_("clan leave: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

// Names what the current step is held up by; steps that act at once give an empty text.
std::string CClanLeaveStage::Waiting() const {
  switch (step_) {
    case eStep::Main: return "waiting for the clan main";
    case eStep::Left: return "waiting for RS_ClanLeave and its notice";
    case eStep::Ranked: return "waiting for RS_ClanTopRank";
    case eStep::Created: return "waiting for RS_ClanCreate";
    default: return "";
  }
}

bool CClanLeaveStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  auto* main = Tagged<CPanelClanMain>(camp, IPanelClanMain::kTag);
  auto* ranking = Tagged<CPanelClanRanking>(camp, CPanelClanRanking::kTag);
  auto* form = Tagged<CPanelClanInfoSetting>(camp, IPanelClanInfoSetting::kTag);
  switch (step_) {
    case eStep::Open: {
      // Without a clan there is nothing to leave, so left_ stays empty and the clan main is never
      // opened.
      if (User().clanJoinStatus != kJoined) {
        step_ = eStep::Ranking;
        return false;
      }
      auto* bottom = Tagged<CPanelBottomMenu>(camp, IPanelBottomMenu::kTag);
      if (bottom == nullptr) return Fail("no bottom menu");
      // The name is kept now, because the user state no longer holds this clan once the leave is
      // through.
      left_ = ClanName();
      bottom->OnOpenClan(nullptr);
      step_ = eStep::Main;
      return false;
    }
    case eStep::Main: {
      // A clan main that is not up yet is no failure; the step is tried again on the next call.
      if (main == nullptr) return false;
      main->OnClanManageMent(nullptr);
      auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag);
      if (management == nullptr) return Fail("the management did not open");
      management->onSecession(nullptr);
      auto* question = Last<CPanelPopup_Clan>(camp);
      if (question == nullptr) return Fail("leaving asked nothing");
      question->OnConfirm(nullptr);
      // A request that went out locks the session. If it is still unlocked right after the OK,
      // nothing was sent, and waiting for a reply would be pointless.
      if (!Locked()) return Fail("the leave was not sent");
      step_ = eStep::Left;
      return false;
    }
    case eStep::Left:
      // The notice of the reply is answered by the run; its OK clears the clan.
      if (User().clanJoinStatus != 0) return false;
      Note("left " + left_);
      // The management is closed before the clan main beneath it, which clears the way for the
      // ranking.
      if (auto* management = Tagged<CPanelClanManagement>(camp, IPanelClanManagement::kTag)) management->Close();
      if (main) main->keyBackClicked();
      step_ = eStep::Ranking;
      return false;
    case eStep::Ranking:
      if (!SendGameRequest(&C2GS::Proxy::RQ_ClanTopRank)) return false;
      step_ = eStep::Ranked;
      return false;
    case eStep::Ranked: {
      if (ranking == nullptr) return Fail("the clan ranking did not open");
      // Taken before the create button is pressed, as it serves both the check against the fee and
      // the price noted at the end.
      credit_ = Credit();
      ranking->onCreateClan(nullptr);
      const bool opened = Tagged<CPanelClanInfoSetting>(camp, IPanelClanInfoSetting::kTag) != nullptr;
      // The fee itself is enough: with credit equal to kCreationFee the form must open, with one
      // less the shortage dialog must.
      if (credit_ < clan_join_text::kCreationFee) {
        // Short of the price: the clan dialog says so, and no form opens.
        auto* shortage = Last<CPanelPopup_Clan>(camp);
        if (opened || shortage == nullptr) return Fail("a creation without its credit was not refused");
        shortage->keyBackClicked();
        Note("creation refused with credit " + std::to_string(credit_));
        step_ = eStep::Done;
        return true;
      }
      if (!opened) {
        return Fail("the creation form did not open with credit " + std::to_string(credit_));
      }
      step_ = eStep::Form;
      return false;
    }
    case eStep::Form: {
      if (form == nullptr) return Fail("the creation form closed");
      auto* name = FindAs<engine::EditBox>(form, {CPanelClanInfoSetting::eContent, CPanelClanInfoSetting::eForm,
                                                  CPanelClanInfoSetting::eNameEdit});
      if (name == nullptr) return Fail("the creation form has no name box");
      name->setText(newClan_);
      // The form is told that editing has returned before its confirm is pressed, as a player's
      // typing would do.
      form->editBoxReturn(name);
      form->OnConfirm(nullptr);
      step_ = eStep::Asked;
      return false;
    }
    case eStep::Asked: {
      auto* question = Last<CPanelPopup_Clan>(camp);
      // The form's confirm only asks; the request goes out with the OK of this question.
      if (question == nullptr) return Fail("the creation asked nothing");
      question->OnConfirm(nullptr);
      if (!Locked()) return Fail("the creation was not sent");
      step_ = eStep::Created;
      return false;
    }
    case eStep::Created:
      // The status alone would not tell which clan the player is in, so the name must match as
      // well.
      if (User().clanJoinStatus != kJoined || ClanName() != newClan_) return Fail("the clan was not created");
      // The price is the difference in credit: 5000 before and 3000 after is noted as 2000.
      Note("created " + ClanName() + " for " + std::to_string(credit_ - Credit()) + " credit");
      if (main) main->keyBackClicked();
      step_ = eStep::Done;
      return true;
    default:
      return true;
  }
}
