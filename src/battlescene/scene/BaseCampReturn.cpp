#include "battlescene/scene/BaseCampReturn.h"

#include <utility>

namespace {

BaseCampFactory& Factory() {
  static BaseCampFactory factory;
  return factory;
}

}  // namespace

void InstallBaseCampFactory(BaseCampFactory factory) { Factory() = std::move(factory); }

engine::Scene* MakeBaseCampScene(uint8_t mode, uint8_t subKind, uint16_t campaign,
                                 uint16_t mission) {
  return Factory() ? Factory()(mode, subKind, campaign, mission) : nullptr;
}
