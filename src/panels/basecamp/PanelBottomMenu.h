#pragma once

#include <cstdint>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

namespace engine {
class Node;
}

// The bar along the bottom of the base camp (tag 400002, layout "ui/xml/panelbottommenu.xml"):
// the battle button 1001 of node 1000 swapping with the base-camp button 1002 while battle
// panels are open; the operation area (2001) and clan (2002) buttons of node 2000; the extra
// row 3000, 4000 (the event shop button with its glow sprites 4101 to 4105 in 4100) and 5000.
// Each button's badge is its child 2001. Control ids: 1 battle, 2 base camp, 3 operation area,
// 4 clan, 5 notice page, 6 event page, 7 season units, 8 attendance, 9 event shop, 10 the games
// service's achievements. Panels of families not built are skipped: the press changes nothing.
// Created once with the scene and never in its panel stack.
class CPanelBottomMenu : public CKitPanel, public IPanelBottomMenu {
 public:
  static constexpr int kTag = 400002;
  static constexpr const char* kLayout = "ui/xml/panelbottommenu.xml";
  static constexpr int kSelectBattleModeTag = 400013;
  static constexpr int kOperationAreaTag = 400065;
  static constexpr int kClanMainTag = 400077;
  static constexpr int kClanRankingTag = 400081;
  static constexpr int kAllianceTotalWarTag = 400103;
  static constexpr int kAttendanceTag = 400091;
  static constexpr int kSeasonUnitTag = 400094;
  static constexpr int kEventShopTag = 400097;
  static constexpr uint8_t kOperationAreaLevel = 4;  // the player level the map needs
  static constexpr uint8_t kFirstDaysAttendances = 10;

  static CPanelBottomMenu* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void SetBattleBtnState(bool set) override;
  bool GetBattleBtnState() const override { return battleState_ != 0; }
  void SetEtcMenuVisible(bool visible) override;
  void SetEventShopVisible(bool visible);
  void NotifyBattle(bool on) override;
  void NotifyBaseCamp(bool on) override;
  void NotifyOccupiedReward(bool on) override;
  void NotifyClan(bool on) override;

  // Lights the event shop button while some event-shop package can be bought: on sale, of the
  // event shop (byte 11 = 1), byte 10 at most 1, and passing its limit kind (0 always; 1 fewer
  // purchases than the limit; 2 the event's time; others both).
  void CheckEventShopCondition() override;
  void PlayEventShopEffect(bool on);

  void OnOpenBattle(engine::Ref*);
  void OnBaseCamp(engine::Ref*);
  void OnOpenOPSArea(engine::Ref*);
  // By join status (0 none, 1 member, 2 applicant) and the age of the clan lists (300 s).
  void OnOpenClan(engine::Ref*);
  void OnNotice(engine::Ref*);
  void OnEvent(engine::Ref*);
  void OnSeasonUnit(engine::Ref*);
  void OnAttendanceCheck(engine::Ref*);
  void OnOpenEventShop(engine::Ref*);
  void OnGoogleAchivement(engine::Ref*);

  void CallbackMethod(unsigned long, void*) override {}
  // 2 the operation area button, 21 the battle button.
  engine::Node* FindChild(int target) override;

  // Out of the scene's panel stack.
  void onEnter() override;
  void onExit() override;

 private:
  void SetBadge(int group, int button, bool on);

  uint8_t battleState_ = 0;  // 1 while the base-camp button replaces the battle button
};
