#pragma once

#include "panels/kit/KitPanel.h"

// The first step of choosing a battle (tag 400013, layout "ui/xml/panelselectbattlemode.xml"):
// the five battle kinds as items 1 campaign, 2 challenge, 3 joint operation, 4 alliance war and
// 5 event battles of the menu 2 > 1000, each with a badge 2001; the control id is the item.
class CPanelSelectBattleMode : public CKitPanel {
 public:
  static constexpr int kTag = 400013;
  static constexpr const char* kLayout = "ui/xml/panelselectbattlemode.xml";
  static constexpr int kClanMainTag = 400077;
  static constexpr int kAllianceWarTag = 400103;
  static constexpr int kJointOperationTag = 400099;
  static constexpr int kEventBattleTag = 400095;
  static constexpr unsigned long kNoAllianceWarClosed = 1;

  static CPanelSelectBattleMode* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;

  // Back: the bottom menu shows its extra row and the battle button again.
  void keyBackClicked() override;
  // 22: the campaign item, for the tutorial.
  engine::Node* FindChild(int target) override;
  // The no-alliance-war notice closed: the clan main panel, then back.
  void CallbackMethod(unsigned long id, void* data) override;

  void OnCampaign(engine::Ref*);
  void OnChallenge(engine::Ref*);
  void OnJointOperation(engine::Ref*);
  void OnAllianceWar(engine::Ref*);
  void OnEventBattle(engine::Ref*);

 private:
  void SetBadges();
};
