/*
 * Plays one scripted visit to the war panel as a chain of steps, at most one step per call of
 * Step. A call does nothing while the session holds a request, so a step that follows a request
 * finds its reply already dealt with. Panels are looked up again by tag on each call and no
 * pointer to them is kept; only the step, the counters and the texts last between calls. Note
 * feeds both the run's output and the summary, and Fail stores the reason that ends the stage.
 */
#include "ClanWarStage.h"

#include <cstring>

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/AllianceWarLayouts.h"
#include "devserver/TempDir.h"
#include "engine/ScrollView.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/PanelAllianceTotalWarAbout.h"
#include "panels/clan/PanelAllianceTotalWarInfo.h"
#include "panels/clan/PanelAllianceTotalWarRanking.h"
#include "panels/clan/PanelAllianceTotalWarReward.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"

namespace {

// Counted in calls of Step that found the session unlocked, and only before the first claim: 119
// of them wait, the 120th concludes that there is no reward.
constexpr int kRewardWaitFrames = 120;
constexpr int kPopupTag = 400047;  // the entry's last claim, when there is one, within it

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }

// Null both when no child has the tag and when the child is of another type, so callers need a
// single check.
template <class T>
T* Panel(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}

}  // namespace

void CClanWarStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeAllianceWarLayouts(folder);
}

// Returns true so that Step can end with "return Fail(...)". The reason must not be empty: an
// empty failure_ reads as success, and Step would carry on.
bool CClanWarStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// Joins the notes with commas, so the summary reads like "entered against X, 2 rewards claimed",
// while each note also goes out at once as its own line.
void CClanWarStage::Note(const std::string& text) {
  line_("clan war: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

// Has a text just for the steps that can be left standing on an answer; the others act on their
// first unlocked call.
std::string CClanWarStage::Waiting() const {
  switch (step_) {
    case eStep::Entered: return "waiting for the war's entry (opponent, season, clan, unit art)";
    case eStep::Rewards: return "waiting for a reward reply";
    case eStep::Recorded: return "waiting for RS_ClanATW_BattleLog";
    case eStep::Ranked: return "waiting for RS_ATW_TopRankerInfo";
    default: return "";
  }
}

bool CClanWarStage::Step(CBaseCampScene& camp) {
  // Makes a failure final: further calls return true without touching the panels again.
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  auto* war = Panel<CPanelAllianceTotalWar>(camp, CPanelAllianceTotalWar::kTag);
  auto* reward = Panel<CPanelAllianceTotalWarReward>(camp, CPanelAllianceTotalWarReward::kTag);
  switch (step_) {
    case eStep::Open:
      if (User().clanJoinStatus != 1 || User().clanMain.AllianceWar.WarID == 0) {
        Note("no clan at war");
        step_ = eStep::Done;
        return true;
      }
      if (OpenRegisteredPanel(&camp, CPanelAllianceTotalWar::kTag) == nullptr) return Fail("the war panel did not open");
      step_ = eStep::Entered;
      return false;
    case eStep::Entered:
      if (war == nullptr) return Fail("the war panel closed");
      // No frames are counted here, so a bound on this wait has to come from the caller.
      if (war->EntryStep() < 5) return false;  // the entry's replies and the art come in
      if (war->Remaining() <= 0) return Fail("the war is over on entry");
      // The name is a fixed array that may be filled to its last byte without a terminator, hence
      // the bounded length.
      Note("entered against " + std::string(User().enemyClanMain.Basic.Name,
                                            strnlen(User().enemyClanMain.Basic.Name, sizeof User().enemyClanMain.Basic.Name)));
      step_ = eStep::Rewards;
      frames_ = 0;
      return false;
    case eStep::Rewards:
      // No reward panel means two things. Before any claim it may still be on its way, so frames
      // are counted; after a claim it means the last page closed. With two pages claims_ goes 1,
      // 2, and the next call without a panel notes "2 rewards claimed" without waiting.
      if (reward == nullptr) {
        if (claims_ == 0 && ++frames_ < kRewardWaitFrames) return false;  // the first claim's reply
        Note(claims_ == 0 ? "no reward left" : std::to_string(claims_) + " rewards claimed");
        step_ = eStep::Battle;
        return false;
      }
      ++claims_;
      reward->OnConfirm();  // the next claim, or closed with none left
      return false;
    case eStep::Battle: {
      // Joined during the clan's current day: the first battle check refuses, with its notice.
      if (war == nullptr) return Fail("the war panel closed");
      engine::Node* list = FindByTagPath(war, {CPanelAllianceTotalWar::eContent, CPanelAllianceTotalWar::eListBlock,
                                               CPanelAllianceTotalWar::eList});
      if (list == nullptr || list->getChildren().empty()) return Fail("no enemy member listed");
      war->OnSelectMember(list->getChildren().front());
      if (war->SelectedRow() == nullptr) return Fail("the enemy member was not chosen");
      // The refusal is expected within this very call, so the notice is looked up right after it,
      // with no step to wait in between.
      war->OnBattleStart(nullptr);
      engine::Node* notice = camp.getChildByTag(kPopupTag);
      if (notice == nullptr) return Fail("the battle of a member joined today was not refused");
      // Taken off here so that the steps after this one run without the notice over the base camp.
      notice->removeFromParent();
      Note(std::to_string(list->getChildren().size()) + " enemies, battle refused on the day of joining");
      step_ = eStep::Record;
      return false;
    }
    case eStep::Record: {
      if (war == nullptr) return Fail("the war panel closed");
      // The information panel has to be there as soon as this returns; only the record needs a
      // reply, which is why its check sits in a step of its own.
      war->OpenTotalWarInfo(nullptr);
      auto* info = Panel<CPanelAllianceTotalWarInfo>(camp, CPanelAllianceTotalWarInfo::kTag);
      if (info == nullptr) return Fail("the war information did not open");
      info->OnBattleRecord(nullptr);
      step_ = eStep::Recorded;
      return false;
    }
    case eStep::Recorded: {
      auto* info = Panel<CPanelAllianceTotalWarInfo>(camp, CPanelAllianceTotalWarInfo::kTag);
      if (info == nullptr) return Fail("the war information closed");
      auto* view = FindAs<engine::ScrollView>(info, {CPanelAllianceTotalWarInfo::eContent, CPanelAllianceTotalWarInfo::eSwitch,
                                                     CPanelAllianceTotalWarInfo::eRecordTab,
                                                     CPanelAllianceTotalWarInfo::eRecordList});
      // The rows are children of the scroll view's container, not of the view itself, so that is
      // where they are counted.
      if (view == nullptr || view->getContainer()->getChildren().empty()) return Fail("no battle record shown");
      Note(std::to_string(view->getContainer()->getChildren().size()) + " records");
      info->OnRankingInfo(nullptr);  // the ranking in its place, which asks for the season's
      step_ = eStep::Ranked;
      return false;
    }
    case eStep::Ranked: {
      auto* ranking = Panel<CPanelAllianceTotalWarRanking>(camp, CPanelAllianceTotalWarRanking::kTag);
      if (ranking == nullptr || ranking->ShownList() == nullptr) return Fail("the war ranking did not open");
      if (ranking->ShownList()->getChildren().empty()) return Fail("the war ranking is empty");
      Note("ranking of " + std::to_string(ranking->ShownList()->getChildren().size()) + " clans");
      // Leads from the ranking to the war panel in the same call; OwnView must then be false,
      // meaning the enemy's side is showing.
      ranking->OnBattleInfo(nullptr);
      if (war == nullptr || war->OwnView()) return Fail("the ranking did not lead back to the enemy view");
      step_ = eStep::About;
      return false;
    }
    case eStep::About: {
      if (war == nullptr) return Fail("the war panel closed");
      war->OnAboutTotalWar(nullptr);
      auto* about = Panel<CPanelAllianceTotalWarAbout>(camp, CPanelAllianceTotalWarAbout::kTag);
      if (about == nullptr) return Fail("the war about did not open");
      // The about panel is left before the war panel beneath it. Afterwards the camp is asked
      // again by tag, since war may no longer be used once its back key has been handled.
      about->keyBackClicked();
      war->keyBackClicked();
      if (camp.getChildByTag(CPanelAllianceTotalWar::kTag)) return Fail("the war panel stayed open");
      Note("about read, war left");
      step_ = eStep::Done;
      return true;
    }
    default:
      return true;
  }
}
