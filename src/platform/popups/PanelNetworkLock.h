#pragma once

#include <functional>

#include "ui/PanelBase.h"

// The request lock's layer: it dims the whole screen (black, alpha 100), shows the turning
// loading icon, swallows every touch on the screen and, once per frame from StartPump until it
// leaves the node tree, runs the pump its creator handed it (the session's network update).
// It belongs to no scene: no scene is told when it opens or closes.
class CPanelNetworkLock : public CPanelBase {
 public:
  using Pump = std::function<void(float elapsedSeconds)>;

  // The scene is ignored.
  static CPanelNetworkLock* create(CSceneBase* scene, Pump pump);
  bool init() override;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override {}

  // Schedules the per-frame pump.
  void StartPump();
  void update(float dt) override;
  void onExit() override;

 private:
  Pump pump_;
};
