/*
 * Reward handlers write to the shared user info first and then call the open panels, while friend
 * and top ranker handlers pass their data straight on and store nothing. A store result is fetched
 * with a delay: IABItemResultReady arms a flag and zeroes a timer, and UpdateStoreResult adds up
 * the time passed to it until the wait is over, then asks the runtime bridge. IABItemResult and
 * IABItemResultForPC hand a finished result to the shop panels.
 */
#include <iterator>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "platform/RuntimeBridge.h"
#include "session/PanelContracts.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

// The quest, achievement, friend and ranking replies and the store's results from the app.

using namespace base_camp_replies;

namespace {

// The reply carries no point total, so this amount is added locally for each reward.
constexpr uint16_t kAchievementRewardPoints = 5;
constexpr float kStoreResultWaitSeconds = 0.7f;

}  // namespace

// ---- Quests and achievements.

void CBaseCampScene::RS_DailyQuestCompleteReward(const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  user.AddUnitCard(&unit);
  // Set before the top menu is asked below, so its check for remaining quests already sees the
  // reward as taken.
  user.dailyQuest.AllCompleteRewardTaken = true;
  if (auto* panel = PanelAs<IPanelDailyQuest>(IPanelDailyQuest::kTag)) {
    panel->SetCompleteRewardUnit(unit);
    // The panel is passed as the callback handler for the art of the unit it was just given.
    LoadUnitArt({unit.SpecID}, dynamic_cast<ICallBackHandler*>(panel));
  }
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->CheckIsRemainDailyQuest();
}

void CBaseCampScene::RS_AchievementReward(unsigned char achievement,
                                          const _sUserAchievementNode& entry, unsigned short item,
                                          unsigned int total) {
  _sUserAchievementInfo& info = User().achievement;
  // Both counters grow by the same step: 10 total and 5 pending become 15 and 10. The casts are
  // there because the sums are computed as int.
  info.Points = static_cast<uint16_t>(info.Points + kAchievementRewardPoints);
  info.PendingPoints = static_cast<uint16_t>(info.PendingPoints + kAchievementRewardPoints);
  // A bad index skips the node alone; the points have been added and the panel is still told.
  if (achievement < std::size(info.Nodes)) {
    info.Nodes[achievement] = entry;
  } else {
    LogOutOfRange("RS_AchievementReward", achievement);
  }
  if (auto* panel = PanelAs<IPanelAchievement>(IPanelAchievement::kTag)) {
    panel->CompleteAchievementReward(achievement, item, total);
  }
  Then(kRefresh | kNotify);
}

void CBaseCampScene::RS_AchievementTotalReward(unsigned short points, unsigned int recruitPoints,
                                               unsigned int specialRecruitTickets) {
  CUserInfoMgr& user = User();
  // Here the reply gives the pending points outright, so they are replaced, and the total in
  // Points stays as it is.
  user.achievement.PendingPoints = points;
  Amount(user, _sUserResourceInfo::kRecruitPoints) = recruitPoints;
  user.inventory.SpecialRecruitTickets = specialRecruitTickets;
  if (auto* panel = PanelAs<IPanelAchievement>(IPanelAchievement::kTag)) {
    panel->RefreshAchievementGauge();
  }
}

// ---- Friends.

void CBaseCampScene::RS_SearchUser(const protocol::OrderedMap<Net::Guid, _sOtherUserInfo>& found) {
  if (auto* panel = PanelAs<IPanelFriendSearch>(IPanelFriendSearch::kTag)) {
    panel->UpdateSearchUsers(found);
  }
}

void CBaseCampScene::RS_FriendOffer() {
  if (auto* panel = PanelAs<IPanelFriendSearch>(IPanelFriendSearch::kTag)) panel->OfferSucceed();
}

void CBaseCampScene::RS_FriendOfferAccept(const _sFriendInfo& friendInfo) {
  if (auto* panel = PanelAs<IPanelFriendOfferList>(IPanelFriendOfferList::kTag)) {
    panel->FriendAccepted(friendInfo);
  }
}

void CBaseCampScene::RS_FriendOfferRefuse() {
  if (auto* panel = PanelAs<IPanelFriendOfferList>(IPanelFriendOfferList::kTag)) {
    panel->OfferRefused();
  }
}

void CBaseCampScene::RS_FriendDelete() {
  if (auto* panel = PanelAs<IPanelFriendList>(IPanelFriendList::kTag)) panel->FriendDeleted();
}

// ---- Rankings.

void CBaseCampScene::RS_TopRankerInfo(
    const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) {
  // The info panel is a child of the operation area, not of the scene, so it is looked up in two
  // steps. A missing area or info leaves null, and the cast of null is null too.
  engine::Node* area = getChildByTag(IPanelOperationArea::kTag);
  engine::Node* info = area ? area->getChildByTag(IPanelOperationInfo::kTag) : nullptr;
  if (auto* panel = dynamic_cast<IPanelOperationInfo*>(info)) panel->OpenTopRanker(rankers);
}

// ---- The store's results.

CSceneBase* CBaseCampScene::GetPurchaseScene() { return this; }

void CBaseCampScene::IABItemResult(int code, bool ok, const std::string& receipt,
                                   const std::string& signature) {
  engine::platformLog(engine::LogPriority::Info, "CBaseCampScene", "CBaseCampScene::IABItemResult");
  // The lambda captures by reference, so it is valid only while this call runs.
  ForShops([&](IPanelShop& shop) { shop.IABItemResult(code, ok, receipt, signature); });
}

void CBaseCampScene::IABItemResultForPC(int code) {
  engine::platformLog(engine::LogPriority::Info, "CBaseCampScene",
                      "CBaseCampScene::IABItemResultForPC");
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->IABItemResultForPC(code);
}

void CBaseCampScene::IABItemResultReady() {
  storeResultWaiting_ = true;
  // Another ready signal during the wait starts the wait afresh.
  storeResultWait_ = 0;
}

void CBaseCampScene::UpdateStoreResult(float dt) {
  if (!storeResultWaiting_) return;
  storeResultWait_ += dt;
  // With steps of 0.25 seconds the sums are 0.25, 0.5 and 0.75, so the third call goes through.
  if (storeResultWait_ < kStoreResultWaitSeconds) return;
  // Disarmed before the bridge is called, so each ready signal leads to one fetch.
  storeResultWaiting_ = false;
  singleton<CRuntimeBridge>::InstancePtr()->GetIABResult();
}
