#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the purchase cells ask of the app's store, installed by the shell's bridge to the app.
// Unset, the store type is 0 and a price text empty.
struct StoreHooks {
  std::function<int()> storeType;
  std::function<std::string(uint16_t packageId)> priceText;
};
StoreHooks& storeHooks();

int StoreType();
std::string StorePriceText(uint16_t packageId);
