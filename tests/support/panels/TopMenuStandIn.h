#pragma once

#include <vector>

#include "app/BaseCampPanels.h"
#include "engine/Ref.h"
#include "panels/kit/KitPanel.h"

namespace test_support {

// Stands in for the base camp's top menu: remembers its CP offers (true when short of CP).
class TopMenuStandIn : public CKitPanel, public IPanelTopMenu {
 public:
  static TopMenuStandIn* create(CSceneBase* scene) {
    auto* panel = new TopMenuStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void UpdateInfo() override {}
  void NotifyShop(bool) override {}
  void NotifyOption(bool) override {}
  void NotifyPost(bool) override {}
  void NotifyDailyQuest(bool) override {}
  void CheckIsRemainDailyQuest() override {}
  void CheckPurchasableCP(bool shortOfCp) override { offers.push_back(shortOfCp); }
  std::vector<bool> offers;
};

}  // namespace test_support
