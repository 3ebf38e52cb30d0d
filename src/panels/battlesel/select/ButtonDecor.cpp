/*
 * Adds labels and sprites to a parent at fractions of its content size, and collects the unit ids
 * a mission may reward. Positions are computed once, when the child is added, so the parent must
 * already have its final size.
 */
#include "panels/battlesel/select/ButtonDecor.h"

#include <iterator>

#include "data/tables/CampaignRecords.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"

namespace battle_selection {

engine::LabelTTF* AddLabel(engine::Node* parent, const std::string& text, float x, float y, const _tagRGBA& color,
                           float size) {
  engine::LabelTTF* label = engine::LabelTTF::create(text, "Droid sans", size);
  label->setColor(engine::Color3B{color.r, color.g, color.b});
  label->setPosition(parent->getContentSize().width * x, parent->getContentSize().height * y);
  parent->addChild(label);
  return label;
}

engine::Sprite* AddSprite(engine::Node* parent, const std::string& frame, float x, float y) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  if (sprite == nullptr) return nullptr;
  sprite->setPosition(parent->getContentSize().width * x, parent->getContentSize().height * y);
  parent->addChild(sprite);
  return sprite;
}

// Ids are passed on unfiltered: a 0 among the first-clear units or a unit listed twice reaches the
// caller as it is.
std::vector<uint16_t> RewardUnitTypes(const _sMission_Data* mission) {
  std::vector<uint16_t> units;
  if (mission == nullptr) return units;
  units.assign(std::begin(mission->firstRewardUnits), std::end(mission->firstRewardUnits));
  for (const _sMissionRandomUnit& unit : mission->randomUnits) units.push_back(unit.unitId);
  return units;
}

}  // namespace battle_selection
