/*
 * Builds the item buttons of a shop package inside a scroll menu. Each listed item is looked up in
 * the item table and gets a button, then a unit card or a picture on it, then its amount and name.
 * AddUnitCard can also be used alone on another holder node.
 */
#include "panels/shop/PackageItems.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/Color.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/shop/ItemTexts.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/UnitCardView.h"
#include "ui/rows/ItemIcon.h"

namespace {

constexpr int kUnitKind = 16;
constexpr const char* kItemButton = "image_basecamp_ui_shop_ui_btn_vip_item_bg";

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

void AddLabel(engine::Node* parent, const std::string& text, int tag, float fontSize, engine::Vec2 at,
              engine::Vec2 anchor) {
  auto* label = engine::LabelTTF::create(text, "Droid sans", fontSize);
  // Without a label the caller goes on, so the button merely lacks that text.
  if (label == nullptr) return;
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  label->setColor(engine::kWhite);
  parent->addChild(label, 0, tag);
}

}  // namespace

void AddUnitCard(engine::Node* holder, uint16_t specId, CardPlacement placement) {
  const _sUnit_Spec_Data* spec = Data().GetUnitSpecData(specId);
  // The card is created only once the spec is known, since Update draws from the spec's type,
  // nation, grade and supply cost.
  CUnitCardSmallView* card = spec ? CUnitCardSmallView::create() : nullptr;
  if (card == nullptr) return;
  card->Update(specId, spec->unitType, spec->nation, 1, spec->grade, 0, spec->supplyCost);
  card->setAnchorPoint({0.5f, 0.5f});
  const engine::Size size = holder->getContentSize();
  // For a 200 by 100 holder, share (0.5, 0.5) and offset (0, 10) put the card's centre at (100,
  // 60).
  card->setPosition({size.width * placement.share.x + placement.offset.x,
                     size.height * placement.share.y + placement.offset.y});
  holder->addChild(card, kUnitCardZ);
}

void AddPackageItemButtons(CCScrollMenu* menu, const _sItemPackageData& package, engine::Ref* target,
                           engine::MenuHandler handler, CardPlacement card) {
  // The count is capped at the length of itemIds, so a larger itemCount in the record can't read
  // past the array.
  const uint8_t count = std::min<uint8_t>(package.itemCount, std::size(package.itemIds));
  for (uint8_t i = 0; i < count; ++i) {
    const _sItemData* item = Data().GetItemData(package.itemIds[i]);
    if (item == nullptr) continue;
    engine::MenuItemSprite* button = CUIGenerator::CreateButton(menu, item->id, 50, 50, 0, 0, 0.5f, 0.5f, kItemButton,
                                                                target, handler, "", 24, _tagRGBA{255, 255, 255, 255});
    if (button == nullptr) continue;
    menu->addChild(button);
    const engine::Size size = button->getContentSize();
    if (item->kind == kUnitKind) {
      AddUnitCard(button, item->UnitSpecId(), card);
    } else if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(ItemIconFrame(*item))) {
      picture->setPosition({size.width * 0.5f, size.height * 0.57f});
      const engine::Size own = picture->getContentSize();
      // Each axis is scaled on its own to fill 100 by 100: a 50 by 200 picture gets factors 2 and
      // 0.5. An empty size would divide by zero.
      if (own.width > 0 && own.height > 0) {
        picture->setScaleX(100 / own.width);
        picture->setScaleY(100 / own.height);
      }
      button->addChild(picture);
    }
    // Both labels are added at z-order 0, so a unit card at kUnitCardZ lies above them.
    AddLabel(button, ItemAmountText(*item), 2, 26, {size.width * 0.5f, size.height * 0.112f}, {0.5f, 0.5f});
    const char* name = Data().GetItemName(item->id);
    AddLabel(button, name ? name : "", 3, 20, {size.width * 0.5f, 0}, {0.5f, 1});
  }
}
