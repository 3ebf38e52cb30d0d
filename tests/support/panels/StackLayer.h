#pragma once

#include "engine/Node.h"
#include "ui/SceneBase.h"

namespace test_support {

// A scene layer that counts the panels entering and leaving its stack.
class StackLayer : public CSceneBase {
 public:
  static StackLayer* create() {
    auto* layer = new StackLayer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override { ++opened; }
  void NotifyPanelClosed(CControlLayer*) override { ++closed; }
  void CallbackMethod(unsigned long, void*) override {}
  int opened = 0;
  int closed = 0;
};

}  // namespace test_support
