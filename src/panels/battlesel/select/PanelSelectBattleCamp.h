#pragma once

#include <cstdint>

#include "panels/kit/KitPanel.h"

// The camp choice (tag 400014, layout "ui/xml/panelselectbattlecamp.xml"): the camp buttons
// 1000 > 1100 > 1 allies and 2 axis (control ids alike), each with a badge 2001 for a newly
// opened campaign, and the clear progress of each difficulty d in the label 100 of
// 1000 > 3000 + d (axis) and 1000 > 4000 + d (allies).
class CPanelSelectBattleCamp : public CKitPanel {
 public:
  static constexpr int kTag = 400014;
  static constexpr const char* kLayout = "ui/xml/panelselectbattlecamp.xml";

  static CPanelSelectBattleCamp* create(CSceneBase* scene, uint8_t difficulty = 0);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;

  // The difficulty handed to the campaign selection (0..2; larger is taken as 2).
  void SetDifficulty(uint8_t difficulty);
  uint8_t GetDifficulty() const { return difficulty_; }

  // Back: the battle mode choice.
  void keyBackClicked() override;
  // 23 and 24: the first and second camp button, for the tutorial.
  engine::Node* FindChild(int target) override;

  void OnAllies(engine::Ref*) { OpenCamp(1); }
  void OnAxis(engine::Ref*) { OpenCamp(0); }

  // The "cleared / missions" sums of the camp's difficulty over its listed campaigns.
  static void ClearCount(uint8_t camp, uint8_t difficulty, unsigned& cleared, unsigned& missions);

 private:
  void OpenCamp(uint8_t camp);
  void SetClearCampaignCount();
  void CheckNotifyCamp();

  uint8_t difficulty_ = 0;
};
