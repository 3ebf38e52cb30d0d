/*
 * Takes the place of the recruit result popup in tests: create builds it for a scene, and Present
 * just keeps the ids.
 */
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/BaseCampPanels.h"
#include "ui/PanelBase.h"

namespace army_test {

// The recruit result popup, recording the units it is shown.
class RecruitStandIn : public CPanelBase, public IPanelRecruitUnitPopup {
 public:
  static RecruitStandIn* create(CSceneBase* scene) {
    auto* panel = new RecruitStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  // Copied, since a span does not own its ids; a later call replaces the list.
  void Present(std::span<const uint64_t> ids, ICallBackHandler*) override { shown.assign(ids.begin(), ids.end()); }
  std::vector<uint64_t> shown;
};

}  // namespace army_test
