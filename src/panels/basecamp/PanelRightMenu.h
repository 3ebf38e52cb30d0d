#pragma once

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

namespace engine {
class Node;
}

// Two animated buttons on the base camp's right edge (tag 400113, layout
// "ui/xml/panelrightmenu.xml", node 1000): the new-user event (1010, with its remaining time
// in label 1011) for the event's six hours, and the growth fund (1020) while a reward is left.
// Control 1 opens the event shop (400097) on the event's category, 2 the growth fund
// (400111); neither closes panels.
// Created once with the scene and never in its panel stack.
class CPanelRightMenu : public CKitPanel, public IPanelRightMenu {
 public:
  static constexpr int kTag = 400113;
  static constexpr int kEventShopTag = 400097;
  static constexpr uint8_t kNewUserCategory = 1;  // the event shop's category of the event
  static constexpr int kGrowthFundTag = 400111;
  static constexpr int64_t kNewUserEventSeconds = 21600;
  static constexpr const char* kLayout = "ui/xml/panelrightmenu.xml";

  static CPanelRightMenu* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void UpdateGrowthFund() override;
  void UpdateNewUserEvent() override;
  void CheckNewUserEventTimeSchedule();
  void UpdateNewUserEventTime(float dt);
  // Shows or hides the button with its four effect sprites (100 to 103) looping.
  void PlayButtonAnimation(engine::Node* button, bool on);

  void OnOpenNewUserEvent(engine::Ref*);
  void OnOpenGrowthFund(engine::Ref*);
  void CallbackMethod(unsigned long, void*) override {}

  void onEnter() override;
  void onExit() override;
};
