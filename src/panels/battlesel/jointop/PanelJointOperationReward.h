#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/KitPanel.h"

// Claims the previous season's rewards one after the other (tag 400101, layout
// "ui/xml/paneljointoperation_reward.xml"): the personal one, the clan's (for its master), the
// member's. The player state decides what is owed; a claim the server refused is not asked
// again in the same visit, so the panel always ends.
class CPanelJointOperationReward : public CKitPanel, public IPanelJointOperationReward {
 public:
  static constexpr int kTag = IPanelJointOperationReward::kTag;
  static constexpr const char* kLayout = "ui/xml/paneljointoperation_reward.xml";

  // The reward number is the opener's hint only.
  static CPanelJointOperationReward* create(CSceneBase* scene, uint8_t reward);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void CallbackMethod(unsigned long, void*) override {}
  // Confirm and back: the next owed reward, or the panel closes; nothing while a claim is out.
  void keyBackClicked() override;

  void SetPlayerReward(int outcome, uint32_t rank, uint32_t rankedCount, uint32_t honorPoints) override;
  void SetClanReward(int outcome, uint32_t rank, uint32_t rankedCount,
                     const _sClanResourceInfo& resources) override;
  void SetClanMemberRewrad(int outcome, uint32_t rank, uint32_t rankedCount, uint32_t clanPoint,
                           uint32_t contribution) override;
  // Asks for the first owed reward from `reward` on that was not asked for in this visit and
  // shows its page; closes the panel when none is left.
  void RequestRewardFromServer(uint8_t reward) override;
  uint8_t GetShownReward() const { return shown_; }

  void OnConfirm(engine::Ref*) { keyBackClicked(); }

 private:
  void SetCommon(int firstText, int caption, int outcome, uint32_t rank, uint32_t rankedCount, bool ranked);

  uint8_t shown_ = 0;
  uint8_t asked_ = 0;  // bit r: reward r was asked for in this visit
  bool claimOut_ = false;
};
