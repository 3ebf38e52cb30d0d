#pragma once

#include <cstdint>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "engine/Ref.h"
#include "panels/kit/KitPanel.h"

namespace test_support {

// A shop stand-in (the shop's family is not built here) that remembers the categories it was
// put on.
class ShopStandIn : public CKitPanel, public IPanelShopCategory {
 public:
  static ShopStandIn* create(CSceneBase* scene) {
    auto* panel = new ShopStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void SetCategory(uint8_t page) override { categories.push_back(page); }
  std::vector<int> categories;
};

}  // namespace test_support
