// The events family of the base camp's replies: the post box, the daily quests and
// achievements and their rewards, and the rewards of battles.
#include <memory>

#include <vector>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "session/PanelContracts.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"

using namespace base_camp_replies;

namespace {

// The RS_AchievementReward message carries no point count, so the handler adds this fixed amount
// to both achievement counters itself.
constexpr uint16_t kAchievementRewardPoints = 5;

// Turns each reply into changes to the shared player state, then tells whichever panels can be
// found. A null result from PanelAs just skips that panel's step, so the state is written outside
// those checks and holds even when the panel is absent.
class CBaseCampEventsReplies final : public IBaseCampEventsReplies, private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  void RS_DailyQuestReward(unsigned char slot, unsigned short item, unsigned int total) override;
  void RS_PostList(const protocol::OrderedMap<Net::Guid, _sPostInfo>& posts) override;
  void RS_PostOpen(unsigned short item, unsigned int total, unsigned char vipLevel,
                   const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) override;
  void PostReceiveError() override;
  void CheckIsPostNotify(bool newPost) override;
  void RS_OccupiedReward(unsigned int gold, unsigned int credit, unsigned int a, unsigned int b,
                         unsigned int c, unsigned int d, unsigned char e,
                         unsigned short f) override;
  void RS_RankingReward(unsigned char rank, unsigned int gold, unsigned int credit, unsigned int a,
                        unsigned int b) override;
  void RS_DailyQuestCompleteReward(const _sDBUnitInfo& unit) override;
  void RS_AchievementReward(unsigned char achievement, const _sUserAchievementNode& entry,
                            unsigned short item, unsigned int total) override;
  void RS_AchievementTotalReward(unsigned short points, unsigned int recruitPoints,
                                 unsigned int specialRecruitTickets) override;
};

}  // namespace

void CBaseCampEventsReplies::RS_DailyQuestReward(unsigned char slot, unsigned short item,
                                                 unsigned int total) {
  CUserInfoMgr& user = User();
  // A slot beyond the quest array is logged and leaves the quests untouched, but the item is still
  // received and the panels are still told.
  if (slot < std::size(user.dailyQuest.Quests)) {
    // Marked before the panel and the top menu are called, so whatever they read from the player
    // state already shows this slot as rewarded.
    user.dailyQuest.Quests[slot].Rewarded = true;
  } else {
    LogOutOfRange("RS_DailyQuestReward", slot);
  }
  Scene().ReceiveItem(item, total);
  if (auto* panel = PanelAs<IPanelDailyQuest>(IPanelDailyQuest::kTag)) {
    panel->DailyQuestRewardComplete();
  }
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->CheckIsRemainDailyQuest();
  Then(kNotify);
}

// The posts in the message are ignored here: the parameter is unnamed, and the handler only opens
// the panel by its tag.
void CBaseCampEventsReplies::RS_PostList(const protocol::OrderedMap<Net::Guid, _sPostInfo>&) {
  OpenByTag(IPanelPostBox::kTag);
}

void CBaseCampEventsReplies::RS_PostOpen(
    unsigned short item, unsigned int total, unsigned char vipLevel,
    const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) {
  CUserInfoMgr& user = User();
  // Only a rise sets the notices. With level 3 stored, a reply of 4 sets both flags, while 3 or
  // lower leaves them as they were rather than clearing them.
  if (vipLevel > user.vip.VipLevel) {
    user.vipLevelRaisedNotice = true;
    user.vipPackageNotice = true;
  }
  Scene().ReceiveItem(item, total);
  for (const auto& [id, unit] : units) user.AddUnitCard(&unit);
  // This comes before the early return below, so that a post holding no units still completes in
  // the post box.
  if (auto* box = PanelAs<IPanelPostBox>(IPanelPostBox::kTag)) box->PostReceiveComplete();
  // Stops here so that the popup is never opened with an empty list.
  if (units.empty()) return;
  std::vector<uint64_t> ids;
  // The popup gets the map keys, in map order, and not the unit records. Those were handed to the
  // player state above, before the popup is opened.
  for (const auto& [id, unit] : units) ids.push_back(id);
  // Without the popup the units are in the player state all the same.
  if (auto* popup = OpenAs<IPanelRecruitUnitPopup>(kRecruitUnitPopupTag)) popup->Present(ids, nullptr);
}

void CBaseCampEventsReplies::PostReceiveError() {
  if (auto* box = PanelAs<IPanelPostBox>(IPanelPostBox::kTag)) box->PostReceiveError();
}

void CBaseCampEventsReplies::CheckIsPostNotify(bool newPost) {
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->NotifyPost(newPost);
}

// The last three values are unnamed and unused. The others are new balances that overwrite the
// stored ones: with 500 gold held and 800 in the reply, the player ends with 800, not 1300.
// Handling the same reply twice therefore gives the same amounts.
void CBaseCampEventsReplies::RS_OccupiedReward(unsigned int gold, unsigned int credit,
                                               unsigned int a, unsigned int b, unsigned int c,
                                               unsigned int, unsigned char, unsigned short) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kRecruitPoints) = a;
  Amount(user, _sUserResourceInfo::kResearchMaterial) = b;
  Amount(user, _sUserResourceInfo::kConstructionMaterial) = c;
  // Refreshed only after every balance is written, so the view cannot show a mix of old and new
  // amounts.
  Scene().RefreshUserInfoView();
  if (auto* area = PanelAs<IPanelOperationAreaRewards>(IPanelOperationAreaRewards::kTag)) {
    area->OccupiedRewardGetSuccess();
  }
}

void CBaseCampEventsReplies::RS_RankingReward(unsigned char rank, unsigned int gold,
                                              unsigned int credit, unsigned int a, unsigned int b) {
  CUserInfoMgr& user = User();
  Amount(user, _sUserResourceInfo::kGold) = gold;
  user.SetCredit(credit);
  Amount(user, _sUserResourceInfo::kRecruitPoints) = a;
  // Mind the argument order: b is the ticket count here, while in RS_OccupiedReward the argument
  // of that name is research material.
  user.inventory.SpecialRecruitTickets = b;
  // Set whether or not the rewards panel is found. The rank itself is not stored; it only goes to
  // the panel.
  user.rankingRewardChecked = true;
  Scene().RefreshUserInfoView();
  if (auto* area = PanelAs<IPanelOperationAreaRewards>(IPanelOperationAreaRewards::kTag)) {
    area->openRankRewardPanel(rank);
  }
}

void CBaseCampEventsReplies::RS_DailyQuestCompleteReward(const _sDBUnitInfo& unit) {
  CUserInfoMgr& user = User();
  user.AddUnitCard(&unit);
  user.dailyQuest.AllCompleteRewardTaken = true;
  if (auto* panel = PanelAs<IPanelDailyQuest>(IPanelDailyQuest::kTag)) {
    panel->SetCompleteRewardUnit(unit);
    // The panel is given its unit first, so it already knows which one the art belongs to. The
    // cast crosses from the panel interface to the callback interface and yields null if the panel
    // object does not implement it.
    LoadUnitArt({unit.SpecID}, dynamic_cast<ICallBackHandler*>(panel));
  }
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->CheckIsRemainDailyQuest();
}

void CBaseCampEventsReplies::RS_AchievementReward(unsigned char achievement,
                                                  const _sUserAchievementNode& entry,
                                                  unsigned short item, unsigned int total) {
  _sUserAchievementInfo& info = User().achievement;
  // Unlike the balances in the other replies, this is an increment, so each reply must be handled
  // exactly once. The sum is cut to 16 bits: 65533 + 5 would become 2.
  info.Points = static_cast<uint16_t>(info.Points + kAchievementRewardPoints);
  // Grows in step with Points until RS_AchievementTotalReward replaces it. From 40 and 15 this
  // reply gives 45 and 20; a total reward reply with 0 points then leaves 45 and 0.
  info.PendingPoints = static_cast<uint16_t>(info.PendingPoints + kAchievementRewardPoints);
  // The points above are counted even if the index is out of range; only the node update is
  // dropped and logged.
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

void CBaseCampEventsReplies::RS_AchievementTotalReward(unsigned short points,
                                                       unsigned int recruitPoints,
                                                       unsigned int specialRecruitTickets) {
  CUserInfoMgr& user = User();
  // Overwrites the pending count with the reply's value and leaves Points alone. It must precede
  // the gauge refresh below.
  user.achievement.PendingPoints = points;
  Amount(user, _sUserResourceInfo::kRecruitPoints) = recruitPoints;
  user.inventory.SpecialRecruitTickets = specialRecruitTickets;
  if (auto* panel = PanelAs<IPanelAchievement>(IPanelAchievement::kTag)) {
    panel->RefreshAchievementGauge();
  }
}

// Callers get only the interface, which lets the class stay private to this source file.
std::unique_ptr<IBaseCampEventsReplies> MakeBaseCampEventsReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampEventsReplies>(scene);
}
