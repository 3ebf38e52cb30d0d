/*
 * Holds one replaceable factory function and routes both MakeBaseCampScene overloads through it.
 */
#include "battlescene/scene/BaseCampReturn.h"

#include <utility>

namespace {

// The static is local to the function, so it exists before the first install, even during static
// initialisation.
BaseCampFactory& Factory() {
  static BaseCampFactory factory;
  return factory;
}

engine::Scene* Make(const std::optional<BattleReturn>& from) {
  return Factory() ? Factory()(from) : nullptr;
}

}  // namespace

void InstallBaseCampFactory(BaseCampFactory factory) { Factory() = std::move(factory); }

engine::Scene* MakeBaseCampScene() { return Make(std::nullopt); }

engine::Scene* MakeBaseCampScene(uint8_t mode, uint8_t subKind, uint16_t campaign,
                                 uint16_t mission) {
  return Make(BattleReturn{mode, subKind, campaign, mission});
}
