#pragma once

#include <cstdint>
#include <string>

#include "app/BaseCampClanPanels.h"
#include "panels/clan/WarRewards.h"
#include "panels/kit/KitPanel.h"

// The alliance war rewards the player claims, one page per reward (the result stamps come from
// the layout's sheets): each OK sends the next claim outstanding, whose reply turns the page;
// with none left the panel closes. A claim the server refused is asked again by OK, while back
// then closes the panel (the next entry asks again).
class CPanelAllianceTotalWarReward : public CKitPanel, public IPanelAllianceTotalWarReward {
 public:
  static constexpr int kTag = IPanelAllianceTotalWarReward::kTag;
  static constexpr const char* kLayout = "ui/xml/panelalliancetotalwar_reward.xml";
  enum eTagId : int { eContent = 1000, ePages = 2000 };
  enum ePage : int { eSeasonPage = 1, eClanPage = 2, ePersonalPage = 3 };
  enum eControl : uint16_t { eConfirm = 1 };

  static CPanelAllianceTotalWarReward* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override;
  void OnConfirm(engine::Ref* = nullptr) { RequestRewardFromServer(); }

  void SetSeasonReward(uint16_t season, uint32_t rank, uint32_t rankedCount, uint16_t value, uint32_t goldGained,
                       uint32_t ticketsGained) override;
  void SetClanReward(uint8_t result, uint32_t value, uint16_t first, uint16_t second,
                     const _sClanResourceInfo& gained, const std::string& name) override;
  void SetPersonalReward(uint8_t result, uint16_t first, uint16_t second, uint16_t third, uint32_t honorGained,
                         uint32_t contributionGained, const std::string& name) override;
  // Sends the next claim outstanding; none left closes the panel.
  void RequestRewardFromServer();
  void CurrentReward(int page);

 private:
  engine::Node* Page(int page) const;

  eWarClaim lastSent_ = eWarClaim::None;
};
