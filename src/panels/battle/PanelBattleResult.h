#pragma once

#include <cstdint>
#include <vector>

#include "battlescene/scene/BattlePanels.h"
#include "panels/battle/ResultGaugeCount.h"
#include "panels/battle/ResultRewardRows.h"
#include "ui/PanelBase.h"

class CBattleScene;
class CUserInfoMgr;
struct _sVIPBenefits;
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

class CEventInfoMgr;

// An event battle may be played again: a running event of the battle list for this campaign
// whose clears, with one more, stay below its limit.
bool EventReplayAllowed(const CEventInfoMgr& events, const CUserInfoMgr& user, uint16_t campaign,
                        int64_t now);

// Today's challenge battles leave none for a restart: the one more reaches the daily allowance
// of the player's VIP level (none without its record).
bool ChallengeAllowanceUsed(uint8_t playedToday, const _sVIPBenefits* vip);

// The rows of participating units the list has: the units, then empty rows up to the next
// multiple of 5 above their number, at least 10 (3 → 10, 10 → 15, 12 → 15).
std::size_t ParticipatingRows(std::size_t units);

// The games-service achievement of finishing a campaign: the campaign number modulo 100 plus 24
// for campaigns numbered by achievement, else the number plus 15.
int CampaignAchievement(uint16_t campaign, bool achievementNumbering);

// The result panel of campaign and versus battles (tag 600012): the reward rows (ten at most),
// the gained units and blueprints, the participating units with their experience gauges, the
// restart button and its cost, and the way back to the base camp. It animates in stages: the
// gauges, then the gained units and blueprints, then the reward rows. It never reports: its
// buttons replace the battle scene.
class CPanelBattleResult : public CPanelBase, public IBattleResultPanel {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattleresult.xml";
  enum eNode : int {
    eRewardRows = 1000,
    eFirstRow = 1100,
    eParticipants = 2101,
    eGainedUnits = 3100,
    eFirstGainedUnit = 3101,
    eBlueprintHolder = 3001,
    eBlueprint = 3002,
    eBlueprintMaximum = 3003,
    eButtons = 4000,
    eRestartCost = 4001,
    eCellRewardIcon = 4002,   // on the restart button of a versus battle
    eCellRewardAmount = 4003
  };
  enum eStage : uint8_t { eStage_Gauges = 0, eStage_Units = 1, eStage_Rewards = 2 };
  static constexpr unsigned long kGaugeReport = 1;
  static constexpr std::size_t kMinimumGainedRows = 4;
  enum eButton : int { eConfirm = 1, eRestart = 2 };  // in node 4000
  enum eRowPart : int { eFrame = 10, eIcon = 11, eAmount = 12, eBonusSprite = 13, eBonusLabel = 14 };

  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override {}
  engine::Node* FindChild(int id) override;
  // The participating rows' gauge reports (id 1, the gauge).
  void CallbackMethod(unsigned long id, void* data) override;

  const std::vector<ResultRewardRow>& RewardRows() const { return m_rows; }
  bool IsRestartEnabled() const;
  eStage Stage() const { return m_stage; }

  void OnConfirm(engine::Ref* = nullptr);
  void OnReStartBattle(engine::Ref* = nullptr);

 private:
  void InitRewardResources();
  void InitRewardUnit();
  void InitReStartBattle();
  // A versus battle's restart button shows the reward of the battle's operation-area cell.
  void ShowCellReward(engine::MenuItem* restart);
  void SetParticipatedUnit();
  void UnlockAchievements();
  void OnParticipatedUnitEffectEnd();
  void OnRewardUnitEffectEnd();
  void AnimateRewardRow(engine::Node* row, const ResultRewardRow& reward, float delay);
  // The campaign mission's tactic-point cost; 0 without a mission record.
  uint16_t RestartCost() const;
  void LeaveTo(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission);
  CBattleScene* Scene() const;
  engine::MenuItem* Button(int tag) const;

  std::vector<ResultRewardRow> m_rows;
  ResultGaugeCount m_gauges;
  eStage m_stage = eStage_Gauges;
  std::size_t m_gainedUnits = 0;  // rows with a unit, the empty ones not counted
  uint8_t m_blueprints = 0;
  bool m_blueprintsCapped = false;
  bool m_left = false;
};
