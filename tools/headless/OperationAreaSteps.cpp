/*
 * Plays a visit to the operation area as a state machine that takes at most one step per call. A
 * call does nothing while the network manager is locked, so the state after a request runs once
 * the lock is gone and checks the panels and the gold the reply left behind. gold_ carries the
 * balance from before a reward to the state that reports the gain. A failed check stores its
 * reason in failure_, which ends the visit for good.
 */
#include "OperationAreaSteps.h"

#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelOperationArea.h"
#include "panels/basecamp/PanelOperationInfo.h"
#include "panels/basecamp/PanelPopupOperationArea.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr _sOperationAreaIndex kHeldCell{0, 1};  // the mock player's

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
uint32_t Gold() { return User().resource.Amounts[_sUserResourceInfo::kGold]; }
std::string Number(long long value) { return std::to_string(value); }

// Finds the first direct child of type T, or null. It serves panels looked up by type instead of
// by tag; deeper descendants are not searched.
template <class T>
T* ChildOf(CBaseCampScene& camp) {
  for (engine::Node* child : camp.getChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

CPanelPopup_OperationArea* PopupIn(CBaseCampScene& camp) {
  return dynamic_cast<CPanelPopup_OperationArea*>(camp.getChildByTag(CPanelPopup_OperationArea::kTag));
}

}  // namespace

void COperationAreaSteps::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeOperationAreaLayout(folder);
  test_support::writeOperationInfoLayout(folder);
  test_support::writeOperationAreaPopupLayout(folder);
  test_support::writeExpandedPvpStartLayout(folder);
  // The record's and the top ranking's list, with the sheet of the area's pictures.
  test_support::writeRankingLayouts(folder);
}

// Returns true so that "return Fail(...)" both records the reason and tells the caller the visit
// is over. The reason must not be empty, since Step and the caller read an empty one as no
// failure.
bool COperationAreaSteps::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

std::string COperationAreaSteps::Waiting() const {
  switch (step_) {
    case eStep::Graded: return "waiting for RS_RankingReward";
    case eStep::Collected: return "waiting for RS_OccupiedReward";
    case eStep::Refreshed: return "waiting for RS_UserOperationAreaInfo";
    case eStep::Ranked: return "waiting for RS_TopRankerInfo and the rankers' art";
    case eStep::Recorded: return "waiting for the battle record's art";
    default: return "";
  }
}

bool COperationAreaSteps::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  // The lock is tested before any panel is looked at, because a panel may rightly be absent or
  // outdated until the reply is in.
  if (Locked()) return false;
  auto* area = dynamic_cast<CPanelOperationArea*>(camp.getChildByTag(CPanelOperationArea::kTag));
  // Open runs before the area exists and Done after it was left, so those two states alone accept
  // a missing area. The states between them can use area without a null check of their own.
  if (step_ != eStep::Open && step_ != eStep::Done && area == nullptr) return Fail("the operation area closed");
  auto* info = area ? dynamic_cast<CPanelOperationInfo*>(area->getChildByTag(CPanelOperationInfo::kTag)) : nullptr;
  switch (step_) {
    case eStep::Open:
      // The balance is read before the area opens, because the grade reward is measured from it.
      // With 100 gold here and 150 at Graded, the note says +50.
      gold_ = Gold();
      camp.OnNextPVP();
      if (camp.getChildByTag(CPanelOperationArea::kTag) == nullptr) return Fail("the operation area could not be opened");
      step_ = eStep::Graded;
      return false;
    case eStep::Graded: {
      auto* grade = ChildOf<IPanelPopupRankingReward>(camp);
      if (grade == nullptr) return Fail("no grade reward shown");
      note_("grade reward gold +" + Number(Gold() - gold_));
      // The popup was found through its interface, so it is cast to Node to be detached. It must
      // not be used afterwards.
      dynamic_cast<engine::Node*>(grade)->removeFromParent();
      step_ = eStep::Collect;
      return false;
    }
    case eStep::Collect: {
      auto* collect = dynamic_cast<engine::MenuItem*>(FindByTagPath(area, {3000, 3003, 1}));
      if (collect == nullptr || !collect->isEnabled()) return Fail("nothing to collect after the period");
      // The baseline is taken anew so that the grade reward does not count twice: 150 here and 250
      // at Collected is noted as +100, not +150.
      gold_ = Gold();
      collect->activate();
      step_ = eStep::Collected;
      return false;
    }
    case eStep::Collected: {
      CPanelPopup_OperationArea* popup = PopupIn(camp);
      if (popup == nullptr) return Fail("no collected rewards shown");
      note_("occupied cells collected for gold +" + Number(Gold() - gold_));
      // The popup is not expected to be gone on return. Refreshed checks that once the lock has
      // been released.
      popup->OnOk(nullptr);
      step_ = eStep::Refreshed;
      return false;
    }
    case eStep::Refreshed:
      if (PopupIn(camp)) return Fail("the collected rewards stayed open");
      if (area->GetRewards()[1] == 0) return Fail("the held cells were not kept");
      // Both the node's presence and its visibility are checked, as a hidden start button is not
      // an offer to the player.
      if (engine::Node* expanded = area->getChildByTag(CPanelOperationArea::kExpandedStartTag);
          expanded == nullptr || !expanded->isVisible()) {
        return Fail("no expanded PvP start in the new period");
      }
      note_("new period, expanded PvP start offered");
      step_ = eStep::TopRanking;
      return false;
    case eStep::TopRanking:
      // info is looked up anew on each call and may be null even while the area is open, so the
      // states that use it check it themselves.
      if (info == nullptr) return Fail("no operation information");
      info->OnTopRanking(nullptr);
      step_ = eStep::Ranked;
      return false;
    case eStep::Ranked: {
      engine::Node* ranking = camp.getChildByTag(IPanelTopRanking::kTag);
      // A missing panel means waiting here, not failure: the state stays Ranked and the next call
      // looks again. A time limit has to come from the caller, for which Waiting names the cause.
      if (ranking == nullptr) return false;  // the art is fetched
      ranking->removeFromParent();
      note_("top ranking opened and closed");
      step_ = eStep::Record;
      return false;
    }
    case eStep::Record:
      if (info == nullptr) return Fail("no operation information");
      info->OnPVPRecord(nullptr);
      step_ = eStep::Recorded;
      return false;
    case eStep::Recorded: {
      engine::Node* record = camp.getChildByTag(CPanelOperationInfo::kRecordTag);
      if (record == nullptr) return false;  // the art is fetched
      record->removeFromParent();
      note_("battle record of " + Number(User().GetRankingBattleRecords().size()) + " opened and closed");
      step_ = eStep::Cell;
      return false;
    }
    case eStep::Cell: {
      area->OpenOperationAreaStatusPopup(kHeldCell);
      CPanelPopup_OperationArea* popup = PopupIn(camp);
      // A popup alone proves little, since its style depends on the cell. The style node's tag
      // must be the occupied one for the cell to count as held.
      if (popup == nullptr || popup->GetStyleNode() == nullptr ||
          popup->GetStyleNode()->getTag() != CPanelPopup_OperationArea::eOccupied) {
        return Fail("no popup of the held cell");
      }
      popup->OnCancel(nullptr);
      // The popup is cancelled before the back key so that the key reaches an area with nothing
      // open above it. Neither pointer is used after this.
      area->keyBackClicked();
      note_("held cell shown, area left");
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done:
      return true;
  }
  return true;
}
