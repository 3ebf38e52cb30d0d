#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "battle/RandomGenerator.h"

inline constexpr unsigned kPlacementsPerSlot = 64;

// Which of an enemy slot's placements its next unit comes from: the next in order, or with the
// random flag one weighted draw walked over the placements (it stops at a placement without a
// unit or where the draw is within the weight, else the weight is taken off the draw; after
// the last placement the last is taken). idAndWeight(i) gives placement i's unit id and weight.
// Nothing when no placement is left or the order runs past the placements.
template <class IdAndWeight>
std::optional<unsigned> PickEnemyPlacement(CRandomGenerator& generator, bool randomPick,
                                           uint8_t placementCount, uint8_t placementsLeft,
                                           IdAndWeight idAndWeight) {
  if (placementsLeft == 0) return std::nullopt;
  if (!randomPick) {
    const int index = int(placementCount) - int(placementsLeft);
    if (index < 0 || unsigned(index) >= kPlacementsPerSlot) return std::nullopt;
    return unsigned(index);
  }
  uint32_t draw = generator.GetValue(10000);
  for (unsigned index = 0; index < kPlacementsPerSlot; ++index) {
    const std::pair<uint16_t, uint16_t> placement = idAndWeight(index);
    if (placement.first == 0 || draw <= placement.second) return index;
    draw -= placement.second;
  }
  return kPlacementsPerSlot - 1;
}
