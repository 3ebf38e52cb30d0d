#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

// The campaigns of one camp and difficulty, then the missions of the chosen campaign (tag
// 400015, layout "ui/xml/panelselectcampaignmission.xml"); a mission fetches its reward units'
// art and opens the briefing (400016). Nodes below 1000: 1001 > 1002 camp tab, 1100 / 1101 the
// axis / allies emblems, 1200 > 1201..1203 difficulty tabs, 2000 the campaign layer (2001
// header, 2002 menu, 2100 > 2101 campaign tab, 2200 sign, 2201 / 2202 labels, 2203, 2204 >
// 2210 > 2211 / 2212 footer, 2300 campaign list), 3000 the mission layer (3100 menu, 3200, 3300
// label, 3400, 3500 mission list). Badges are children 2001 of the tabs.
class CPanelSelectCampaignMission : public CKitPanel, public IPanelSelectCampaignMission {
 public:
  static constexpr int kTag = 400015;
  static constexpr const char* kLayout = "ui/xml/panelselectcampaignmission.xml";
  static constexpr int kBriefingTag = 400016;
  static constexpr int kPresentationTag = 400048;
  static constexpr unsigned long kCompleteNoticeClosed = 1;
  enum eControl {
    eCampTab = 1, eCampaignTab = 2, eMissionTab = 3, eEasy = 4, eNormal = 5, eHard = 6,
    eCampaign = 7, eMission = 8, eStory = 9, eLockedCampaign = 10
  };

  // Camp 1 allies, 0 axis; difficulty 0..2 (larger is taken as 2).
  static CPanelSelectCampaignMission* create(CSceneBase* scene, uint8_t camp, uint8_t difficulty);
  bool initWithSceneBase(CSceneBase* scene, uint8_t camp, uint8_t difficulty);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;

  // Back to a played mission: camp and difficulty from the campaign's row (without one the
  // panel stays as it is, logged); a mission beyond the campaign's shows the campaign list.
  void SetMission(uint16_t campaign, uint16_t mission) override;

  uint8_t GetCamp() const { return camp_; }
  uint8_t GetDifficulty() const { return difficulty_; }
  uint16_t GetCampaign() const { return campaign_; }
  uint16_t GetMission() const { return mission_; }
  int GetTab() const { return tab_; }

  void keyBackClicked() override;
  // 25 the first campaign, 26 the first mission, 114..116 missions 2..4 (the tutorial's).
  engine::Node* FindChild(int target) override;
  // 1: the campaign-complete notice closed; CB_UPDATE_COMPLETE: the briefing.
  void CallbackMethod(unsigned long id, void* data) override;

  void OnCampTab(engine::Ref*);
  void OnCampaignTab(engine::Ref*);
  void OnDifficulty(engine::Ref* sender);  // the tab items 1201..1203
  void OnCampaignButton(engine::Ref* sender);
  void OnLockedCampaign(engine::Ref* sender);
  void OnMissionButton(engine::Ref* sender);
  void OnStory(engine::Ref*);
  void OnNothing(engine::Ref*) {}

  // The briefing of the mission: its reward units' art first.
  void PrepareBriefing(uint16_t mission);
  // The notice naming the first campaign of the camp above the player's level; false without.
  bool OpenCampaignCompletePopup();

 private:
  void Prepare();
  void SelectDifficulty(uint8_t difficulty);
  void MakeCampaignList();
  void MakeMissionList();
  void SetSelectedTab(int tab);
  void SetSelectedCampaignTabInfo();
  void ChooseCampaign(int position);
  void ShowMissions();
  void SetBadges();

  uint8_t camp_ = 1;
  uint8_t difficulty_ = 0;
  uint16_t campaign_ = 0;
  uint16_t mission_ = 0;
  int tab_ = 1;
  CUnitArtGate art_{this};
};
