#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "battlescene/scene/BattlePanels.h"
#include "ui/PanelBase.h"

// The battle stage's stand-ins for panels that come later.

// The briefing panel (400016) as a campaign start reads it: the campaign and mission it holds,
// and its Start, which sends RQ_StartPVEBattle for them (campaign missions, kind 0).
class CHeadlessBattleInformation : public CPanelBase, public IPanelBattleInformation {
 public:
  CHeadlessBattleInformation(uint16_t campaign, uint16_t mission)
      : campaign_(campaign), mission_(mission) {}
  void HandlerRegisterStep() override {}
  uint16_t GetCampaign() const override { return campaign_; }
  uint16_t GetMission() const override { return mission_; }
  void OnBattleStart() override;

 private:
  uint16_t campaign_;
  uint16_t mission_;
};
