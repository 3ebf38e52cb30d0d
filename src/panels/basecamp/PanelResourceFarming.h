#pragma once

#include <cstdint>
#include <vector>

#include "data/tables/CampaignRecords.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

// Where a resource is farmed (tag 400056, layout "ui/xml/panelresourcefarming.xml"): the
// resource's icon, name and description in 1/1000 and the missions that drop it in the scroll
// menu 1/2000/2100, playable ones first, closed ones greyed after them. A playable mission
// fetches its reward units' art and opens the briefing (400016); a closed one explains why.
// Controls: 1 a mission, 2 close.
class CPanelResourceFarming : public CKitPanel {
 public:
  static constexpr int kTag = 400056;
  static constexpr int kBriefingTag = 400016;
  static constexpr const char* kLayout = "ui/xml/panelresourcefarming.xml";
  // Why a mission is closed, first failing rule: 0 playable, 1 player level, 2 the easier
  // campaign not cleared, 3 the campaign before not cleared, 4 the mission before not cleared,
  // 5 no such mission.
  enum eBattleEnable : uint8_t { ePlayable = 0, eLevel = 1, eEasier = 2, eBefore = 3, eMission = 4, eInvalid = 5 };

  // family 1: a unit upgrade resource of the category, 0: a building resource.
  static CPanelResourceFarming* create(CSceneBase* scene, uint8_t family, uint8_t index, uint8_t category);
  bool initWithSceneBase(CSceneBase* scene, uint8_t family, uint8_t index, uint8_t category);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;

  void SetResourceInfo(uint8_t family, uint8_t index, uint8_t category);
  void InitBattleList(uint8_t family, uint8_t index, uint8_t category);
  // The mission's button in the parent, or null without the mission or its art.
  engine::Node* CreateMissionItem(engine::Node* parent, uint16_t campaign, uint16_t mission);
  static uint8_t BattleEnableCheck(uint16_t campaign, uint16_t mission);
  void OpenBattleInfo(uint16_t campaign, uint16_t mission);
  // The list's scroll offset (percent) for that many playable of `items` items: an empty list
  // stays at 0 and one with none playable opens at its end.
  static float ScrollOffset(size_t playable, size_t items);

  // Which selection the base camp reopens after a battle started here (the opener sets it).
  void SetNextBattlePanel(uint8_t panel) { nextBattlePanel_ = panel; }
  const std::vector<_sBattleID>& GetFarmingList() const { return list_; }

  void OnMission(engine::Ref* sender);
  void OnClose(engine::Ref*) { Close(); }
  // CB_UPDATE_COMPLETE: the briefing of the chosen mission.
  void CallbackMethod(unsigned long id, void* data) override;

 private:
  std::vector<_sBattleID> list_;
  uint8_t nextBattlePanel_ = 0;
  uint16_t campaign_ = 0;
  uint16_t mission_ = 0;
  CUnitArtGate art_{this};
};
