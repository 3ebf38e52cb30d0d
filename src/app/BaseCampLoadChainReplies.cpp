// The load chain family of the base camp's replies: the blocks of the player state that the
// chain asks for one after another, its notices and event settings, and the recovery's
// integration; each goes on with the chain.
#include <memory>

#include "app/BaseCampClanPanels.h"
#include "app/BaseCampPanels.h"
#include "app/BaseCampReplies.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampReplySteps.h"
#include "app/BaseCampScene.h"
#include "session/PanelContracts.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"


namespace {

// Most handlers here first write the received block into the player state and only then touch a
// panel, because the panels redraw from that state. Some replies end at their panel, while the
// ranking, notice and event setting replies can call LoadUserDataFromServer again to ask for the
// next block.
class CBaseCampLoadChainReplies final : public IBaseCampLoadChainReplies,
                                        private CBaseCampReplyFamily {
 public:
  using CBaseCampReplyFamily::CBaseCampReplyFamily;

  // The chain goes on with its next block.
  void RS_LoadUserDataFromServer() override { Scene().LoadUserDataFromServer(); }
  void LoadUserDataFromServer() override { Scene().LoadUserDataFromServer(); }
  void RS_UserMuseumInfo(const _sUserMuseumInfo& museum) override;
  void RS_IntegrateGS() override;
  void RS_DailyQuestInfo(const _sUserDailyQuestInfo& quests) override;
  void RS_UserAchievementInfo(const _sUserAchievementInfo& achievements) override;
  void RS_UserJointOperationRankingInfo(const _sUserJointOperationRankingInfo& ranking,
                                        const _sSeasonJointOperationServerInfo& season,
                                        long long endTime) override;
  void RS_NotifyInfo(const _sNotifyInfo& notices) override;
  void RS_EventSettingInfo() override;
};

}  // namespace

void CBaseCampLoadChainReplies::RS_UserMuseumInfo(const _sUserMuseumInfo& museum) {
  User().SetMuseumInfo(museum);
  // The block is stored even when the museum panel is not open; only the redraw is skipped then.
  if (auto* panel = PanelAs<IPanelMuseum>(IPanelMuseum::kTag)) panel->ReLoadUnitList();
}

void CBaseCampLoadChainReplies::RS_IntegrateGS() {
  if (auto* panel = PanelAs<IPanelIntegrate>(IPanelIntegrate::kTag)) panel->IntegrateSuccess();
}

void CBaseCampLoadChainReplies::RS_DailyQuestInfo(const _sUserDailyQuestInfo& quests) {
  User().SetDailyQuestInfo(quests);
  OpenByTag(IPanelDailyQuest::kTag);
}

void CBaseCampLoadChainReplies::RS_UserAchievementInfo(const _sUserAchievementInfo&) {
  // The building panel is removed before the achievement panel is added, so the two are not open
  // together.
  Scene().removeChildByTag(IPanelBuildingInformation::kTag);
  OpenByTag(IPanelAchievement::kTag);
}

void CBaseCampLoadChainReplies::RS_UserJointOperationRankingInfo(
    const _sUserJointOperationRankingInfo& ranking, const _sSeasonJointOperationServerInfo& season,
    long long endTime) {
  CUserInfoMgr& user = User();
  user.SetUserJointOperationRankingInfo(ranking);
  user.SetUserJointOperationServerInfo(season);
  user.jointOperationSeasonEnd = endTime;
  // An open joint operation panel means the reply only has to redraw it. Without the panel the
  // reply counts as a step of the load chain, which goes on from here.
  if (auto* panel = PanelAs<IPanelJointOperation>(IPanelJointOperation::kTag)) {
    panel->Update();
  } else {
    Scene().LoadUserDataFromServer();
  }
}

void CBaseCampLoadChainReplies::RS_NotifyInfo(const _sNotifyInfo& notices) {
  User().SetNotifyInfo(notices);
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) {
    // Both flags are passed as they came, so a cleared flag also turns its badge off.
    top->NotifyDailyQuest(notices.Flags[_sNotifyInfo::kDailyQuest]);
    top->NotifyPost(notices.Flags[_sNotifyInfo::kPost]);
  }
  // Goes on only for a reopen or a previous battle of kind 1. With reopen unset and kind 0, the
  // reply ends after the badges.
  if (Prev().reopen || Prev().kind == 1) Scene().LoadUserDataFromServer();
}

void CBaseCampLoadChainReplies::RS_EventSettingInfo() {
  if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
    bottom->CheckEventShopCondition();
  }
  // This writes the scene's own flag through a reference. It is lowered first, so
  // LoadUserDataFromServer already runs with it cleared.
  EventSettingsAsked() = false;
  Scene().LoadUserDataFromServer();
}

// The class is local to its source file, so other files get it through this function. It keeps a
// reference to the scene, which must outlive it.
std::unique_ptr<IBaseCampLoadChainReplies> MakeBaseCampLoadChainReplies(CBaseCampScene& scene) {
  return std::make_unique<CBaseCampLoadChainReplies>(scene);
}
