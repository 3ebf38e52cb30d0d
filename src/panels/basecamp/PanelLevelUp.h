#pragma once

#include <cstdint>

#include "battlescene/scene/BattlePanels.h"
#include "panels/kit/KitPanel.h"

struct _sItemData;

// The new player level after a battle (layout "ui/xml/panellevelup.xml"): page 1000 shows the
// level in large digits and three level values before and after, page 2000 the level's reward
// package or, without one, the next level that has one. A tap goes to the next page once the
// page's animation has ended (every tap is swallowed); after the second page the panel leaves
// and then reports its callback id, once. Registered under 600011 for the battle scene's result
// sequence, which hands it its handler through Open.
class CPanelLevelUp : public CKitPanel, public IBattleResultPanel {
 public:
  static constexpr int kBattleTag = 600011;
  static constexpr const char* kLayout = "ui/xml/panellevelup.xml";
  static constexpr float kInfoSeconds = 3.0f;  // until the first page takes a tap
  enum ePage { eInfoPage = 1000, eRewardPage = 2000 };

  static CPanelLevelUp* create(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  bool initWithSceneBase(CSceneBase* scene, unsigned long callbackId, ICallBackHandler* handler);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override {}

  // Step 0 shows the first page, 1 the second, 2 reports and closes; later steps do nothing.
  void NextStep();
  void SetLevelUpInfoView();
  void SetRewardCurrentView();
  void SetRewardNextView();
  // The reward's frame with its icon and amount, appearing after `delay` seconds; null when
  // the item or the frame is missing.
  engine::Node* GetRewardItem(uint16_t item, float delay);
  void GetItemIconByItemID(engine::Node* parent, const _sItemData& item);
  void EndAnimation() { tapReady_ = true; }
  // The battle's result sequence: the report's handler and id; always true.
  bool Open(uint8_t variant, ICallBackHandler* handler, unsigned long callbackId) override;

  bool IsTapReady() const { return tapReady_; }
  uint8_t GetStep() const { return step_; }

  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  // The level-up sound; a new rank reports its games-service achievement.
  void onEnter() override;
  void CallbackMethod(unsigned long, void*) override {}

 private:
  // Lays out the package's items in a row centred in the holder; returns their count.
  int PlaceItems(engine::Node* holder, uint16_t package, float firstDelay, float step);
  // The page's own timer makes it tappable, whatever its nodes.
  void ReadyAfter(float seconds);

  ICallBackHandler* handler_ = nullptr;  // not owned
  unsigned long callbackId_ = 0;
  bool tapReady_ = false;
  uint8_t step_ = 0;
};
