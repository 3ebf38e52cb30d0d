#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/battlesel/jointop/JointOperationViews.h"
#include "panels/kit/KitPanel.h"

// The previous season in the base camp (tag 400100, layout
// "ui/xml/paneljointoperation_prevresult.xml"): its outcome stamp 1000 > 2000 > 2001, the
// operation's name 1000 > 3000 > 3001 and the final rankings 1000 > 4000 (tabs 4010, pages 4100).
// Confirm and the back key bring a new hub in its place.
class CPanelJointOperationPrevResult : public CKitPanel, public IPanelJointOperationPrevResult {
 public:
  static constexpr int kTag = IPanelJointOperationPrevResult::kTag;
  static constexpr const char* kLayout = "ui/xml/paneljointoperation_prevresult.xml";
  enum eControl { ePlayerRank = 1, eClanRank = 2, eConfirm = 3 };

  static CPanelJointOperationPrevResult* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  // CB_UPDATE_COMPLETE fills the player ranking.
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;

  void SetPrevTopRanker(const JointOperationRankerMap& rankers) override;
  void SetPrevTopClan(const ClanRankMap& clans, uint32_t rankedClans) override;
  void SelectedRankTab(uint8_t tab);
  const CJointOperationRankings& Rankings() const { return rankings_; }

  void OnPlayerRank(engine::Ref*) { SelectedRankTab(1); }
  void OnClanRank(engine::Ref*) { SelectedRankTab(2); }
  void OnConfirm(engine::Ref*) { keyBackClicked(); }

 private:
  CPanelJointOperationPrevResult() : rankings_(this, kPreviousSeason) {}
  void SetStatus();

  CJointOperationRankings rankings_;
};
