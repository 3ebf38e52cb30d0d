#pragma once

#include <cstdint>
#include <vector>

#include "battle/scene/BattlePanels.h"
#include "panels/battle/ResultRewardRows.h"
#include "ui/PanelBase.h"

class CBattleScene;
namespace engine {
class MenuItem;
}

// Where confirming a campaign result leads: the mission the base camp shows, whether the
// campaign was completed now, and the clear count afterwards.
struct CampaignReturn {
  uint16_t mission = 0;
  bool campaignComplete = false;
  uint8_t clearCount = 0;

  bool operator==(const CampaignReturn&) const = default;
};
// The played mission, the campaign's clear count and its last mission; `countsClears`: battle
// mode 0, where a mission not below the clear count becomes the clear count.
CampaignReturn ReturnAfterCampaign(uint16_t played, uint8_t clearCount, uint16_t lastMission,
                                   bool countsClears);

// The result panel of campaign and versus battles (tag 600012): the reward rows (ten at most),
// the restart button and its cost, and the way back to the base camp. It never reports: its
// buttons replace the battle scene.
class CPanelBattleResult : public CPanelBase, public IBattleResultPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattleresult.xml";
  enum eNode : int { eRewardRows = 1000, eFirstRow = 1100, eButtons = 4000, eRestartCost = 4001 };
  enum eButton : int { eConfirm = 1, eRestart = 2 };  // in node 4000
  enum eRowPart : int { eFrame = 10, eIcon = 11, eAmount = 12, eBonusSprite = 13, eBonusLabel = 14 };

  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override {}
  engine::Node* FindChild(int id) override;

  const std::vector<ResultRewardRow>& RewardRows() const { return m_rows; }
  bool IsRestartEnabled() const;

  void OnConfirm(engine::Ref* = nullptr);
  void OnReStartBattle(engine::Ref* = nullptr);

 private:
  void InitRewardResources();
  void InitReStartBattle();
  // The campaign mission's tactic-point cost; 0 without a mission record.
  uint16_t RestartCost() const;
  void LeaveTo(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission);
  CBattleScene* Scene() const;
  engine::MenuItem* Button(int tag) const;

  std::vector<ResultRewardRow> m_rows;
  bool m_left = false;
};
