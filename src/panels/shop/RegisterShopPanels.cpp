/*
 * Sets up the purchase keeper, then gives the panel registry a creating function for the shop
 * panels, so that a panel can be made from its tag and a scene.
 */
#include "panels/shop/RegisterShopPanels.h"

#include "panels/shop/PanelEventShop.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PanelVip.h"
#include "panels/shop/ShopPurchases.h"
#include "platform/PanelRegistry.h"

void RegisterShopPanels() {
  // Before any shop: the store's answers and the receipts kept from a previous run go through it.
  InstallPurchaseKeeper();
  // The lambdas capture nothing and build the panel when the registry calls them, not here.
  CPanelRegistry::Instance().Register(
      CPanelShop::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelShop::create(scene); });
  CPanelRegistry::Instance().Register(CPanelGrowthFund::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelGrowthFund::create(scene);
  });
  CPanelRegistry::Instance().Register(CPanelEventShop::kTag, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelEventShop::create(scene);
  });
  CPanelRegistry::Instance().Register(
      CPanelVip::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelVip::create(scene); });
  // This popup is registered under its interface's key, not under a tag of the created class.
  CPanelRegistry::Instance().Register(IPanelPopupShop::kShopPopupKey, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelPopup_Shop::create(scene);
  });
}
