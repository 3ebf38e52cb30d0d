#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/records/BaseCampRecords.h"
#include "net/Guid.h"
#include "protocol/ReplyMaps.h"

struct _sBuildingBasicInfo;
struct _sDBUnitInfo;
struct _sFriendInfo;
struct _sOtherUserInfo;
struct _sUpgradeResourceInfo;
struct _sUserRankingInfo;
struct _sUserVipSystemInfo;

// The panels the base camp's replies reach, by the tag the base camp finds them under. Each
// method updates its own panel from the values passed and the player state the base camp has
// already written; a panel that is absent or of another class is skipped.

class IPanelMainUnitChange {  // CPanelMainUnitChange
 public:
  static constexpr int kTag = 400024;
  virtual ~IPanelMainUnitChange() = default;
  virtual void MainUnitChangeComplete() = 0;
};

class IPanelNickNameChange {  // CPanelNickNameChange
 public:
  static constexpr int kTag = 400036;
  virtual ~IPanelNickNameChange() = default;
  virtual void NickNameChangeComplete() = 0;
  virtual void SetChangeState(uint8_t state) = 0;
};

class IPanelBCSetting {  // CPanelBCSetting
 public:
  static constexpr int kTag = 400057;
  static constexpr int kPopupTag = 400059;
  virtual ~IPanelBCSetting() = default;
  // The learning asked for was confirmed, with the free points it left.
  virtual void BCActiveComplete(uint16_t freePoints) = 0;
  virtual void BCTreeResetComplete(unsigned int items, unsigned int points) = 0;
};

class IPanelIntelligenceAgency {  // CPanelIntelligenceAgency
 public:
  static constexpr int kTag = 400041;
  static constexpr int kAnalysisPopupTag = 400042, kStartPopupTag = 400043;
  virtual ~IPanelIntelligenceAgency() = default;
  virtual void OpenedBluePrint(unsigned short unit, unsigned int blueprints) = 0;
  // The selected blueprint's analysis started: the attempts left after it and its end time.
  virtual void AnalyzeBluePrintStartComplete(unsigned char attemptsLeft, long long endTime) = 0;
  // result 0 = success (the new unit), 1 to 3 the failures (the resource shown with them).
  virtual void AnalyzeComplete(unsigned char result, const _sDBUnitInfo& unit,
                               const _sUpgradeResourceInfo& resource) = 0;
};

class IPanelAnalysisPopup {  // CPanelAnalysisPopup
 public:
  static constexpr int kTag = 400042;
  virtual ~IPanelAnalysisPopup() = default;
  virtual void DiscardBluePrint() = 0;
};

class IPanelUnitSell {  // CPanelUnitSell
 public:
  static constexpr int kTag = 400006;
  virtual ~IPanelUnitSell() = default;
  virtual void UnitSellComplete() = 0;
};

class IPanelEnhance {  // CPanelEnhance
 public:
  static constexpr int kTag = 400007;
  virtual ~IPanelEnhance() = default;
  virtual void SetEnhanceResult(unsigned char grade, const _sDBUnitInfo& unit) = 0;
};

class IPanelLimitRaise {  // CPanelLimitRaise
 public:
  static constexpr int kTag = 400010;
  virtual ~IPanelLimitRaise() = default;
  virtual void SetLimitRaiseResult(const _sDBUnitInfo& unit) = 0;
};

class IPanelUnitUpgrade {  // CPanelUnitUpgrade
 public:
  static constexpr int kTag = 400018;
  virtual ~IPanelUnitUpgrade() = default;
  virtual void StartAnimation(bool success) = 0;
  virtual void UpdateUpgradeInfomation() = 0;
};

class IPanelUnitList {  // CPanelUnitList
 public:
  static constexpr int kTag = 400005;
  virtual ~IPanelUnitList() = default;
  virtual void Update() = 0;
  virtual void RS_PurchaseUnitSlot() = 0;
};

class IPanelGrowthFund {  // CPanelGrowthFund
 public:
  static constexpr int kTag = 400111;
  virtual ~IPanelGrowthFund() = default;
  virtual void PurchaseComplete() = 0;
  // The reward of that step (0 to 5) was received.
  virtual void RewardComplete(uint8_t step) = 0;
};

class IPanelSupportUnitDeploy {  // CPanelSupportUnitDeploy
 public:
  static constexpr int kTag = 400026;
  virtual ~IPanelSupportUnitDeploy() = default;
  // The server posted `unit` (0: removed the unit) in the slot.
  virtual void SupportUnitDeployComplete(uint8_t slot, uint64_t unit) = 0;
};

class IPanelBuildingUpdates {  // CPanelBuildingInformation's reply methods (400003)
 public:
  static constexpr int kTag = 400003;
  static constexpr int kDevelopmentPopupTag = 400004;
  virtual ~IPanelBuildingUpdates() = default;
  virtual void SetBilding(const _sBuildingBasicInfo& building) = 0;
  virtual void RunBuildingLevelUpEffect() = 0;
  virtual void ResetExpGauge() = 0;
  virtual void UpdateExp(int steps) = 0;
  virtual void UpdateBuildingInfo() = 0;
};

class IPanelSupplyDepotConvert {  // CPanelSupplyDepotConvert
 public:
  static constexpr int kTag = 400033;
  static constexpr int kPopupTag = 400034;
  virtual ~IPanelSupplyDepotConvert() = default;
  virtual void ConvertComplete() = 0;
  // The VP conversion's reply, after the base camp stored VP, gold and the new total.
  virtual void UsedVPComplete(uint8_t kind, uint8_t slot, uint32_t vp, uint32_t gold,
                              uint32_t total, uint32_t gained) = 0;
};

class IPanelSupplyDepotReceive {  // CPanelSupplyDepotReceive
 public:
  static constexpr int kTag = 400032;
  virtual ~IPanelSupplyDepotReceive() = default;
  virtual void GetSupplies(uint32_t credit,
                           const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>& supplies,
                           int64_t nextCollectionTime) = 0;
};

class IPanelResearchUnit {  // CPanelResearchUnit
 public:
  static constexpr int kTag = 400044;
  virtual ~IPanelResearchUnit() = default;
  virtual void OnResearchSuccess(const _sDBUnitInfo& unit) = 0;
  virtual void OnReTrySuccess(const _sDBUnitInfo& unit, uint8_t retriesLeft) = 0;
  // The result confirmed (0 when none was kept).
  virtual void OnConfirm(uint64_t unit) = 0;
};

// CPanelTrainingMission: its update (0) redraws the missions after a change.
class IPanelTrainingMission {
 public:
  static constexpr int kTag = 400037;
  virtual ~IPanelTrainingMission() = default;
  // The training slot (0 to 4) the list has selected.
  virtual uint8_t GetSelectedSlot() const = 0;
};

// CTrainingUnitDeploy: the slot and the units being sent to training; its back key closes it.
class ITrainingUnitDeploy {
 public:
  static constexpr int kTag = 400038;
  virtual ~ITrainingUnitDeploy() = default;
  virtual uint8_t GetSlot() const = 0;
  // The mission's type and time option and the three unit DB ids (0 = none); no end time.
  virtual _sTrainingInfo GetTraining() const = 0;
};

// CPanelPopup_TrainingCenter, opened by a finished training.
class IPanelPopupTrainingCenter {
 public:
  static constexpr int kTag = 400040;
  virtual ~IPanelPopupTrainingCenter() = default;
  // Per unit its level progress in percent before and after (100 more per level gained).
  virtual void OpenPopupReward(const std::vector<uint64_t>& units,
                               const std::vector<unsigned>& before,
                               const std::vector<unsigned>& after, uint32_t creditGained,
                               uint8_t grade) = 0;
};

class IPanelMuseum {  // CPanelMuseum
 public:
  static constexpr int kTag = 400073;
  virtual ~IPanelMuseum() = default;
  virtual void ReLoadUnitList() = 0;
  virtual void OnRecievedReward() = 0;
};

class IPanelShop {  // CPanelShop (400019) and, for the shared calls, CPanelEventShop (400097)
 public:
  static constexpr int kTag = 400019;
  static constexpr int kEventShopTag = 400097;
  virtual ~IPanelShop() = default;
  // After the base camp stored the VIP values and the purchase counts: the reply's values.
  virtual void PurchaseItemComplete(uint16_t package, bool toPost, uint32_t balance,
                                    uint32_t newValue, const _sUserVipSystemInfo& vip) = 0;
  virtual void PurchaseItemError(int code) = 0;
  virtual void CallIABModule() = 0;
  virtual void CheckIABStatusError(int code) = 0;
  virtual void GetBonusGold(unsigned int gold) = 0;
  virtual void GetBonusGoldError(int code) = 0;
  virtual void UpdateRecruitBtn() = 0;
  virtual void NotifyGoldBonus(bool on) = 0;
  virtual void UpdateResource() = 0;
  // The store's result of a purchase (the event shop takes it too).
  virtual void IABItemResult(int code, bool ok, const std::string& receipt,
                             const std::string& signature) = 0;
  virtual void IABItemResultForPC(int code) = 0;
  // The recruit list: a renewal in progress is not counted as the daily free one.
  virtual bool IsRefreshing() const = 0;
  virtual void SetRecruitList() = 0;
  virtual void SetRecruitUnitList(
      const protocol::OrderedMap<unsigned long long, _sDBUnitInfo>& units) = 0;
  virtual void SetRecruitResultSlot(uint8_t slot) = 0;
  virtual void SetBonusPoint() = 0;
  virtual void UpdateRecruitButtonForTicket() = 0;
};

// The shop's popup over the recruit list, removed by the recruit replies.
constexpr int kShopPopupTag = 400020;

class IPanelIntegrate {  // CPanelOption
 public:
  static constexpr int kTag = 400071;
  virtual ~IPanelIntegrate() = default;
  virtual void IntegrateSuccess() = 0;
};

class IPanelVip {  // CPanelVip, opened by a VIP rise
 public:
  static constexpr int kTag = 400068;
  virtual ~IPanelVip() = default;
};

class IPanelPostBox {  // CPanelPostBox
 public:
  static constexpr int kTag = 400070;
  virtual ~IPanelPostBox() = default;
  virtual void RefreshPostList() = 0;
  virtual void PostReceiveComplete() = 0;
  virtual void PostReceiveError() = 0;
};

class IPanelDailyQuest {  // CPanelDailyQuest
 public:
  static constexpr int kTag = 400069;
  virtual ~IPanelDailyQuest() = default;
  virtual void DailyQuestRewardComplete() = 0;
  // The unit of the all-complete reward; the panel shows it once its art is in.
  virtual void SetCompleteRewardUnit(const _sDBUnitInfo& unit) = 0;
};

class IPanelAchievement {  // CPanelAchievement
 public:
  static constexpr int kTag = 400074;
  virtual ~IPanelAchievement() = default;
  virtual void CompleteAchievementReward(uint8_t achievement, uint16_t item, uint32_t total) = 0;
  virtual void RefreshAchievementGauge() = 0;
};

class IPanelOperationAreaRewards {  // CPanelOperationArea's reward methods (400065)
 public:
  static constexpr int kTag = 400065;
  virtual ~IPanelOperationAreaRewards() = default;
  virtual void OccupiedRewardGetSuccess() = 0;
  virtual void openRankRewardPanel(unsigned char rank) = 0;
};

class IPanelSelectChallenge {  // CPanelSelectChallenge, opened by the challenge reply
 public:
  static constexpr int kTag = 400049;
  virtual ~IPanelSelectChallenge() = default;
  virtual void SetChallenge(int day, unsigned short played, uint16_t campaign,
                            uint16_t mission) = 0;
};

class IPanelShopCategory {  // CPanelShop as the base camp opens it (400019)
 public:
  virtual ~IPanelShopCategory() = default;
  virtual void SetCategory(uint8_t category) = 0;
};

// The friend panels redraw once the art of their users is in.
class IPanelFriendSearch {  // CPanelFriendSearch
 public:
  static constexpr int kTag = 400030;
  virtual ~IPanelFriendSearch() = default;
  virtual void UpdateRecommandUsers() = 0;
  virtual void UpdateSearchUsers(
      const protocol::OrderedMap<Net::Guid, _sOtherUserInfo>& users) = 0;
  virtual void OfferSucceed() = 0;
};
class IPanelFriendOfferList {  // CPanelFriendOfferList
 public:
  static constexpr int kTag = 400029;
  virtual ~IPanelFriendOfferList() = default;
  virtual void UpdateOffers() = 0;
  virtual void FriendAccepted(const _sFriendInfo& friendInfo) = 0;
  virtual void OfferRefused() = 0;
};
class IPanelFriendList {  // CPanelFriendList
 public:
  static constexpr int kTag = 400028;
  virtual ~IPanelFriendList() = default;
  virtual void UpdateFriends() = 0;
  virtual void FriendDeleted() = 0;
};

// CPanelTopRanking, opened by the operation information once its rankers' art has arrived.
class IPanelTopRanking {
 public:
  static constexpr int kTag = 400061;
  virtual ~IPanelTopRanking() = default;
  virtual void SetTopRanker(
      const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) = 0;
};

// CPanelPopup_RankingReward: made under this registry key and added without a tag by the
// operation area after the ranking-reward reply; shows the reply's grade (0-based).
class IPanelPopupRankingReward {
 public:
  static constexpr int kKey = 400204;
  virtual ~IPanelPopupRankingReward() = default;
  virtual void SetGrade(uint8_t grade) = 0;
};

// CPanelOperationInfo, a child of the operation area (400065), not of the scene.
class IPanelOperationInfo {
 public:
  static constexpr int kTag = 400063;
  virtual ~IPanelOperationInfo() = default;
  virtual void OpenTopRanker(
      const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) = 0;
};
