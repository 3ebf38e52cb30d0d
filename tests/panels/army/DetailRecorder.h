#pragma once

#include <cstdint>
#include <vector>

#include "app/BaseCampPanels.h"
#include "panels/kit/KitPanel.h"

namespace army_test {

// The unit detail (400017) as the army lists' tests register it: what the lists showed on it.
class DetailRecorder : public CKitPanel, public IPanelUnitDetailInfo {
 public:
  static DetailRecorder* create(CSceneBase* scene) {
    auto* panel = new DetailRecorder;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void ShowUnit(uint64_t dbId, ICallBackHandler* to, bool stepping) override {
    shown = dbId;
    handler = to;
    steps = stepping;
  }
  void UpdateUnitInfo(uint64_t dbId) override { updates.push_back(dbId); }

  uint64_t shown = 0;
  ICallBackHandler* handler = nullptr;
  bool steps = false;
  std::vector<uint64_t> updates;
};

}  // namespace army_test
