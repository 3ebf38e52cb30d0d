/*
 * Drives the clan ranking and search panels through their own handlers, moving at most one step_
 * forward per call. A step usually checks what the last reply changed, notes it, then triggers the
 * next request; the session's lock holds the following step back until the reply is in. Success is
 * judged by the user state's clanJoinStatus together with what the panels show. Step returns true
 * when the stage is over, and failure_ tells whether it ended well. Prepare writes layouts that
 * the panels need, so it belongs before they are opened.
 */
#include "ClanJoinStage.h"

#include <cstring>
#include <vector>

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/ClanPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/EditBox.h"
#include "panels/clan/ClanJoinRules.h"
#include "panels/clan/PanelClanRanking.h"
#include "panels/clan/PanelClanSearch.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/ClanMenuItem.h"

namespace {

// The mock's clans as the stage meets them: the second admits by application, the fourth at
// once; no clan has the missing name.
constexpr const char* kApplyClan = "Clan 02";
constexpr const char* kFreeClan = "Clan 04";
constexpr const char* kMissingClan = "Clan 99";
constexpr int kOk = 1;
// Values of clanJoinStatus; 0 is the state in which the player has neither joined nor applied.
constexpr uint8_t kJoined = 1, kApplied = 2;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }

// Gives an empty list both for a list without clans and for a panel whose list node is not there,
// so callers need only one check.
std::vector<CClanMenuItem*> Rows(CClanJoinPanel& panel) {
  std::vector<CClanMenuItem*> rows;
  engine::Node* list = FindByTagPath(&panel, {CClanJoinPanel::kContent, CClanJoinPanel::kListGroup, CClanJoinPanel::kList});
  if (list == nullptr) return rows;
  for (engine::Node* child : list->getChildren()) {
    if (auto* row = dynamic_cast<CClanMenuItem*>(child)) rows.push_back(row);
  }
  return rows;
}

CClanMenuItem* RowNamed(CClanJoinPanel& panel, const char* name) {
  for (CClanMenuItem* row : Rows(panel)) {
    // The comparison is bounded by the size of the name field, so a name that fills it without a
    // terminator is not read past its end.
    if (std::strncmp(row->GetClanInfo().Basic.Name, name, sizeof row->GetClanInfo().Basic.Name) == 0) return row;
  }
  return nullptr;
}

// Taps the row (once: a second tap unselects it) and the join button.
bool Join(CClanJoinPanel& panel, const char* name) {
  // True means only that the row was found and the join button pressed. Whether the server agreed
  // shows in clanJoinStatus after the reply.
  CClanMenuItem* row = RowNamed(panel, name);
  if (row == nullptr) return false;
  if (panel.Selected() != row) panel.onItemSelected(row);
  panel.onJoin(nullptr);
  return true;
}

// Gives the panel the OK of its question directly, by the question's id, instead of pressing a
// dialog button. The panel gets a pointer to a local, valid only during the call.
void Answer(CClanJoinPanel& panel, unsigned long id) {
  int ok = kOk;
  panel.CallbackMethod(id, &ok);
}

bool Search(CPanelClanSearch& search, const char* name) {
  auto* box = FindAs<engine::EditBox>(&search, {CClanJoinPanel::kContent, 1200, 1201});
  if (box == nullptr) return false;
  // Setting the text alone starts no search; the panel acts when it is told that editing has
  // returned.
  box->setText(name);
  search.editBoxReturn(box);
  return true;
}

}  // namespace

void CClanJoinStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeClanRankingLayout(folder);
  test_support::writeClanSearchLayout(folder);
  test_support::writeClanPopupLayout(folder);
}

// Returns true so that a step can end with "return Fail(...)". The reason must not be empty, since
// a non-empty failure_ is what stops later calls.
bool CClanJoinStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CClanJoinStage::Note(const std::string& text) {
  line_("clan join: " + text);
  // The summary collects the notes with commas: "application cancelled" and then "Clan 99 not
  // found" give "application cancelled, Clan 99 not found".
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

// Names the reply that the current step will check. Steps that open a panel or start a request
// themselves give an empty text.
std::string CClanJoinStage::Waiting() const {
  switch (step_) {
    case eStep::Ranked: return "waiting for RS_ClanTopRank";
    case eStep::Applied: return "waiting for RS_ClanJoin (application)";
    case eStep::Cancelled: return "waiting for RS_ClanJoinCancel";
    case eStep::Missed: return "waiting for RS_ClanSearchError";
    case eStep::Found: return "waiting for RS_ClanSearch";
    case eStep::Joined: return "waiting for RS_ClanJoin (member)";
    default: return "";
  }
}

bool CClanJoinStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  // While a request is unanswered the state is still the old one, and a check made now would fail
  // too early.
  if (Locked()) return false;
  // Both panels are looked up afresh on each call, since they may open or close between steps; no
  // pointer is kept.
  auto* ranking = dynamic_cast<CPanelClanRanking*>(camp.getChildByTag(CPanelClanRanking::kTag));
  auto* search = dynamic_cast<CPanelClanSearch*>(camp.getChildByTag(CPanelClanSearch::kTag));
  switch (step_) {
    case eStep::Ranking:
      if (User().clanJoinStatus == kJoined) {
        Note("in a clan already");
        step_ = eStep::Done;
        return true;
      }
      // A request that could not be sent leaves step_ as it is, so the next call tries again.
      if (!SendGameRequest(&C2GS::Proxy::RQ_ClanTopRank)) return false;
      step_ = eStep::Ranked;
      return false;
    case eStep::Ranked:
      if (ranking == nullptr || Rows(*ranking).empty()) return Fail("the clan ranking did not open with its clans");
      Note("ranking of " + std::to_string(Rows(*ranking).size()) + " clans");
      if (!Join(*ranking, kApplyClan)) return Fail(std::string("no row of ") + kApplyClan);
      step_ = eStep::Applied;
      return false;
    case eStep::Applied:
      // The application must show in two places: in the user state and as the marked clan on the
      // panel.
      if (User().clanJoinStatus != kApplied) return Fail("the application was not kept");
      if (ranking == nullptr || ranking->Applied() == nullptr) return Fail("the applied clan is not marked");
      Note(std::string("applied to ") + kApplyClan);
      ranking->onJoinCancle(nullptr);
      Answer(*ranking, kRankingJoinRules.cancelQuestionId);
      step_ = eStep::Cancelled;
      return false;
    case eStep::Cancelled:
      if (User().clanJoinStatus != 0) return Fail("the application was not cancelled");
      Note("application cancelled");
      step_ = eStep::Search;
      return false;
    case eStep::Search:
      if (ranking) ranking->onSearch(nullptr);
      if (camp.getChildByTag(CPanelClanSearch::kTag) == nullptr) return Fail("the clan search did not open");
      step_ = eStep::SearchMissing;  // once its recommended clans are in
      return false;
    case eStep::SearchMissing:
      if (search == nullptr) return Fail("the clan search closed");
      // The missing name is searched first, while the list is not yet in result mode. That way the
      // mode seen after the second search proves that this search found something.
      if (!Search(*search, kMissingClan)) return Fail("the search has no name box");
      step_ = eStep::Missed;
      return false;
    case eStep::Missed:
      if (search == nullptr) return Fail("the clan search closed");
      if (search->ListMode() == CPanelClanSearch::eSearchResult) return Fail("a missing clan was found");
      Note(std::string(kMissingClan) + " not found");
      Search(*search, kFreeClan);
      step_ = eStep::Found;
      return false;
    case eStep::Found:
      if (search == nullptr || search->ListMode() != CPanelClanSearch::eSearchResult) return Fail("the search found nothing");
      if (!Join(*search, kFreeClan)) return Fail(std::string("no row of ") + kFreeClan);
      // A clan that admits at once has its own question id, so this join is confirmed with
      // freeJoinId.
      Answer(*search, kSearchJoinRules.freeJoinId);
      step_ = eStep::Joined;
      return false;
    case eStep::Joined:
      if (User().clanJoinStatus != kJoined) return Fail("the free clan did not take the player in");
      Note(std::string("joined ") + kFreeClan);
      step_ = eStep::Done;
      return true;
    default:
      return true;
  }
}
