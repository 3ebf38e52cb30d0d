#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "ui/PanelBase.h"

// The army family's recruit result as the registry makes it for other families' tests: it keeps
// what it was asked to present and the handler it was given.
namespace test_support {

class RecruitStandIn : public CPanelBase, public IPanelRecruitUnitPopup {
 public:
  static RecruitStandIn* create() {
    auto* panel = new RecruitStandIn;
    return engine::finishCreate(panel, panel->init());
  }
  void Present(std::span<const uint64_t> ids, ICallBackHandler* handler) override {
    shown.assign(ids.begin(), ids.end());
    this->handler = handler;
  }
  void CallbackMethod(unsigned long, void*) override {}
  void HandlerRegisterStep() override {}

  std::vector<uint64_t> shown;
  ICallBackHandler* handler = nullptr;
};

}  // namespace test_support
