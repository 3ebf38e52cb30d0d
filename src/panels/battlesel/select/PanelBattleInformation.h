#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

struct _sMission_Data;

// The briefing of one mission before its battle (tag 400016, layout
// "ui/xml/panelbattleinformation.xml"): name, paged description, objective, rewards and TP
// cost below 2 > 1000 (briefing side) and 2 > 2000 (information side); Start checks the start
// conditions and asks the server for the battle, Auto opens the series popup first.
class CPanelBattleInformation : public CKitPanel, public IPanelBattleInformation {
 public:
  static constexpr const char* kLayout = "ui/xml/panelbattleinformation.xml";
  static constexpr int kRewardCardTag = 5000;  // the large card in each reward unit button
  enum eControl { eClose = 1, eNextPage = 2, eUnitLimitHelp = 3, eStart = 4, eRewardUnit = 5, eRewardHelp = 6, eAuto = 7 };
  enum eMode : uint8_t { eCampaignMode = 0, eEventMode = 1, eChallengeMode = 2 };
  // Callback ids: the nation popup of a plain start, the series popup, the nation popup of a series.
  static constexpr unsigned long kNationStart = 10, kAutoStart = 11, kNationAuto = 12;

  // Mode 0 campaign, 1 event, 2 challenge; `limit`: the most battles a series may hold (1..255;
  // campaigns have none). Null when the layout cannot be built.
  static CPanelBattleInformation* create(CSceneBase* scene, uint16_t campaign, uint16_t mission, uint8_t mode,
                                         uint8_t limit);
  bool initWithSceneBase(CSceneBase* scene, uint16_t campaign, uint16_t mission, uint8_t mode, uint8_t limit);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override;
  // 27: the node the tutorial points at.
  engine::Node* FindChild(int target) override;
  void CallbackMethod(unsigned long id, void* data) override;

  uint16_t GetCampaign() const override { return campaign_; }
  uint16_t GetMission() const override { return mission_; }
  // Start's behaviour (the base camp's restart after a retransmit).
  void OnBattleStart() override { Start(); }

  bool IsFirstClear() const { return firstClear_; }
  uint8_t GetMode() const { return mode_; }
  uint8_t GetLimit() const { return limit_; }
  const std::vector<std::string>& GetPages() const { return pages_; }
  size_t GetCurrentPage() const { return page_; }
  // The start was sent and its reply has not come: the panel must stay for it.
  bool IsStartOutstanding() const;
  // The conditions in order; false after the first that stops the start (its popup opened).
  bool CheckBattleStartCondition(bool autoBattle);

  void OnClose(engine::Ref*);
  void OnNextPage(engine::Ref*);
  void OnUnitLimitHelp(engine::Ref*);
  void OnStart(engine::Ref*) { Start(); }
  void OnRewardHelp(engine::Ref* sender);
  void OnAuto(engine::Ref*);
  void OnNothing(engine::Ref*) {}

 private:
  const _sMission_Data* Mission() const;
  bool ComputeFirstClear() const;
  void InitMissionBrief();
  void InitMissionInfo();
  void AddRewardUnits(const _sMission_Data& data);
  void AddRewardKinds(const _sMission_Data& data);
  void ShowPage();
  void Start();
  void SendStart();
  void OpenAutoBattle();

  bool firstClear_ = false;
  uint16_t campaign_ = 0;
  uint16_t mission_ = 0;
  std::vector<std::string> pages_;
  size_t page_ = 0;
  uint8_t mode_ = 0;
  uint8_t limit_ = 0;  // 0: none
  bool startSent_ = false;
};
