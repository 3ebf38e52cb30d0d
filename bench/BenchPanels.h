#pragma once

#include "engine/Ref.h"
#include "ui/PanelBase.h"
#include "ui/SceneBase.h"

// What the panel benchmarks share: the scene layer they open panels on, and the reference panel
// that builds only its layout.
namespace bench_panels {

class Layer : public CSceneBase {
 public:
  static Layer* create() {
    auto* layer = new Layer;
    return engine::finishCreate(layer, layer->init());
  }
  void HandlerRegisterStep() override {}
  void NotifyPanelOpened(CControlLayer*) override {}
  void NotifyPanelClosed(CControlLayer*) override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The reference: a panel with nothing of its own, its layout built into it.
class BarePanel : public CPanelBase {
 public:
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

}  // namespace bench_panels
