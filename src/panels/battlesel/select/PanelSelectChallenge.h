#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "engine/Geometry.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

// The challenge mode (tag 400049, layout "ui/xml/panelselectchallenge.xml"): five days around
// today in the list 2 > 1100 (control 3, only today enabled), then today's campaign's missions in
// 2 > 2000 > 2400 (control 4) on the mission layer 2 > 2000; a mission fetches its reward units'
// art and opens the briefing (400016) in challenge mode with what is left of today's allowance.
// Labels 2 > 1002 campaign name, 1004 played of 5, 1005 the VIP bonus, 1007 the VIP level,
// 2 > 2000 > 2500 and 3000 notes. Opened by the challenge reply, which calls SetChallenge.
class CPanelSelectChallenge : public CKitPanel, public IPanelSelectChallenge {
 public:
  static constexpr int kTag = 400049;
  static constexpr const char* kLayout = "ui/xml/panelselectchallenge.xml";
  static constexpr int kBriefingTag = 400016;
  // The campaign of each day number 1..7 (index 0 unused).
  static constexpr uint16_t kDayCampaigns[8] = {0, 197, 191, 192, 193, 194, 195, 196};

  static CPanelSelectChallenge* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;

  // A day outside 1..7 builds nothing and the panel leaves as it enters (logged).
  void SetChallenge(int day, unsigned short played, uint16_t campaign, uint16_t mission) override;
  // CB_UPDATE_COMPLETE: the briefing of the chosen mission.
  void CallbackMethod(unsigned long id, void* data) override;

  void OnDaysTab(engine::Ref*);
  void OnNothing(engine::Ref*) {}
  void OnDay(engine::Ref*);
  void OnMission(engine::Ref* sender);

  int GetTab() const { return tab_; }
  bool IsComplete() const { return complete_; }
  // Today's allowance at a VIP level (a missing row counts as the basic 5).
  static int DailyAllowance(uint8_t vipLevel);

 private:
  uint16_t Campaign() const { return kDayCampaigns[day_]; }
  int Left() const;
  void MakeCampaignList();
  void MakeMissionList();
  void SetSelectedTab(int tab);
  void OpenCompleteNotice();

  int day_ = 0;  // 0: not set or refused
  unsigned short played_ = 0;
  uint16_t storedCampaign_ = 0;
  uint16_t storedMission_ = 0;
  uint16_t mission_ = 0;
  bool complete_ = false;
  int tab_ = 1;
  engine::Vec2 missionLayerHome_;
  CUnitArtGate art_{this};
};
