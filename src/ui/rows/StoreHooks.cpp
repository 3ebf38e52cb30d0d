/*
 * Forwards store questions to callbacks kept in one shared static, falling back while one is
 * unset.
 */
#include "ui/rows/StoreHooks.h"

StoreHooks& storeHooks() {
  static StoreHooks hooks;
  return hooks;
}

int StoreType() { return storeHooks().storeType ? storeHooks().storeType() : 0; }

std::string StorePriceText(uint16_t packageId) {
  return storeHooks().priceText ? storeHooks().priceText(packageId) : std::string();
}
