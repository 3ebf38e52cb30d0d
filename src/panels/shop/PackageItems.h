#pragma once

#include <cstdint>

#include "engine/Geometry.h"
#include "engine/MenuHandler.h"

class CCScrollMenu;
struct _sItemPackageData;
namespace engine {
class Node;
class Ref;
}  // namespace engine

// Where a unit item's small card sits on its holder: share × the holder's size + offset.
struct CardPlacement {
  engine::Vec2 share;
  engine::Vec2 offset;
};

constexpr int kUnitCardZ = 10;

// A unit's small card as its spec record draws it, at z-order kUnitCardZ; none for a unit without a
// record.
void AddUnitCard(engine::Node* holder, uint16_t specId, CardPlacement placement);

// A button per item of the package found in the item table (tag the item id, the VIP item
// picture, centred), into the menu: a unit's small card, or the item's picture at (50 %, 57 %);
// its amount (tag 2, size 26) at (50 %, 11.2 %) and its name (tag 3, size 20) hanging from
// the bottom centre.
void AddPackageItemButtons(CCScrollMenu* menu, const _sItemPackageData& package, engine::Ref* target,
                           engine::MenuHandler handler, CardPlacement card);
