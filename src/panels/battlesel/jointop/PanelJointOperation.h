#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/battlesel/jointop/JointOperationViews.h"
#include "panels/kit/DueRefresh.h"
#include "panels/kit/KitPanel.h"

// The joint operation's season hub (tag 400099, layout "ui/xml/paneljointoperation.xml"): the
// status plate 1000 > 2000, the main tabs 1000 > 3000 > 3100 over the pages 1000 > 4000 > 1..3
// (the operation, the rewards, the rankings) and the enter button 1000 > 5000 > 5100 > 5102.
// On entry it opens the reward panel while a previous season's reward is unclaimed.
class CPanelJointOperation : public CKitPanel, public IPanelJointOperation {
 public:
  static constexpr int kTag = IPanelJointOperation::kTag;
  static constexpr int kPrevResultTag = 400100, kRewardTag = 400101, kBriefTag = 400102;
  static constexpr const char* kLayout = "ui/xml/paneljointoperation.xml";
  enum eControl {
    eCurrentOperation = 1, eReward = 2, eRanking = 3, ePlayerReward = 4, eClanReward = 5,
    ePlayerRank = 6, eClanRank = 7, ePrevResult = 8, eEnter = 9
  };
  // Personal bands' honour points; clan bands' basic, coal, steel, oil, aluminium; member bands'
  // basic and the amount of coal and of steel.
  static constexpr uint32_t kPersonalHonour[10] = {1750, 1250, 900, 450, 375, 300, 225, 150, 75, 40};
  static constexpr uint32_t kClanRewards[3][5] = {{700, 30, 30, 2, 2}, {500, 20, 20, 1, 1}, {400, 20, 20, 1, 1}};
  static constexpr uint32_t kMemberRewards[4][2] = {{300, 10}, {200, 5}, {150, 3}, {100, 2}};

  static CPanelJointOperation* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  // CB_UPDATE_COMPLETE fills the player ranking.
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;

  void Update() override;
  void SetTopRanker(const JointOperationRankerMap& rankers) override;
  void SetTopClan(const ClanRankMap& clans, uint32_t rankedClans) override;
  void UpdateClanTopRankInfo() override;

  void SelectedPincerOperationTab(uint8_t tab);
  void SelectedRewardTab(uint8_t tab);
  void SelectedRankTab(uint8_t tab);
  void SetEnableEnterBtn(bool enabled);
  uint8_t GetMainTab() const { return mainTab_; }
  const CJointOperationRankings& Rankings() const { return rankings_; }

  void OnMainTab(engine::Ref* sender);
  void OnPlayerReward(engine::Ref*) { SelectedRewardTab(1); }
  void OnClanReward(engine::Ref*) { SelectedRewardTab(2); }
  void OnPlayerRank(engine::Ref*) { SelectedRankTab(1); }
  void OnClanRank(engine::Ref*) { SelectedRankTab(2); }
  void OnPrevResult(engine::Ref*);
  void OnEnter(engine::Ref*);

 private:
  CPanelJointOperation();
  void SetStatus();
  void SetCurrentOperation();
  void SetReward();

  uint8_t mainTab_ = 0;
  CJointOperationRankings rankings_;
  CDueRefresh seasonRefresh_;
};

// The reward the player is owed first on entering, from `from` on (1 personal, 2 clan for the
// master, 3 member), skipping those marked in `skip` (bit r); 0 when none.
uint8_t NextJointOperationReward(uint8_t from, uint8_t skip = 0);
