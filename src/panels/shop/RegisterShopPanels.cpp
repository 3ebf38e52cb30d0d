#include "panels/shop/RegisterShopPanels.h"

#include "panels/shop/ShopPurchases.h"

void RegisterShopPanels() {
  // Before any shop: the store's answers and the receipts kept from a previous run go through it.
  InstallPurchaseKeeper();
}
