#pragma once

#include <vector>

#include "ui/PanelBase.h"

namespace engine {
class LayerColor;
}

// Shows the units a tutorial step granted: a dark band with the units' large cards popping up
// side by side in a row centred for every id given (an id without a card leaves its place
// empty). Touches are refused for the first 2.0 s; the first touch that ends after that closes
// the panel, and leaving the tree then advances the running tutorial by one step, once.
class CPanelTutorialReward : public CPanelBase {
 public:
  static constexpr float kBandWidth = 1280;  // points
  static constexpr float kBandHeight = 338;
  static constexpr float kCardRowHeight = 228;
  static constexpr float kCardGap = 10;
  static constexpr float kClosableAfterSeconds = 2.0f;

  static CPanelTutorialReward* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}

  // Lays out and animates the cards of the unit DB ids, then starts the closing timer.
  void AddRewardUnit(const std::vector<unsigned long long>& unitDbIds);
  void CloseThis() { closable_ = true; }
  bool IsClosable() const { return closable_; }
  engine::LayerColor* GetBand() const { return band_; }
  engine::LayerColor* GetCardRow() const { return cards_; }

  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onExit() override;

 private:
  engine::LayerColor* band_ = nullptr;
  engine::LayerColor* cards_ = nullptr;
  bool closable_ = false;
  bool closedByTouch_ = false;
};
