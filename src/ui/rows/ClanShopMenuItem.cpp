/*
 * Builds one clan shop slot as a button whose picture, quantity and price come from goods drawn
 * out of the shared random generator. Creation loads the sheets and adds an empty background, a
 * price icon and a price label. SetStatus then empties the background, UpdateSlotInfo draws the
 * goods into goods_, and showGoods turns them into sprites and a price. SetStatus has to come
 * before UpdateSlotInfo, because it clears the goods even when it enables the slot. SetSoldOut
 * sets a flag that makes later SetStatus calls leave the goods in place.
 */
#include "ui/rows/ClanShopMenuItem.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/RandomGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ClanRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/Sprite.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/RowParts.h"

namespace {

// Tags 11 to 14 are children of the background, so emptying it removes the goods in one step,
// while the price and the sold-out overlay sit on the slot itself and stay.
enum eTag {
  eTag_Background = 10,
  eTag_GoodsBack = 11,
  eTag_Flag = 12,
  eTag_Goods = 13,
  eTag_Quantity = 14,
  eTag_PriceIcon = 15,
  eTag_Price = 16,
  eTag_SoldOut = 17,
};

constexpr const char* kButton = "image_basecamp_ui_clan_button_shop";
// Indexed by the package's currency; showGoods uses the last entry for values above 2 as well.
constexpr const char* kCurrencyIcons[3] = {"image_common_icon_icon_clan_point.png", "image_common_icon_icon_gold.png",
                                           "image_common_icon_icon_credit.png"};

}  // namespace

CClanShopMenuItem* CClanShopMenuItem::create(eClanShopGoodsKind kind, engine::Ref* target,
                                             engine::MenuHandler handler) {
  auto* slot = new CClanShopMenuItem;
  return engine::finishCreate(slot, slot->init(kind, target, handler));
}

bool CClanShopMenuItem::init(eClanShopGoodsKind kind, engine::Ref* target, engine::MenuHandler handler) {
  kind_ = kind;
  rows::LoadSheets({"ui/image/basecamp/ui/clan/button.plist", "ui/image/basecamp/ui/shop/ui.plist",
                    "ui/image/common/flag/slot.plist", "ui/image/common/icon/icon.plist"});
  const std::string base = kButton;
  if (!rows::InitImages(this, (base + "_n.png").c_str(), (base + "_s.png").c_str(), (base + "_d.png").c_str(),
                        target, handler)) {
    return false;
  }
  rows::AddSprite(this, eTag_Background, "image_basecamp_ui_clan_panel_shop_btn_bg.png", {50, 50});
  if (engine::Sprite* icon = rows::AddSprite(this, eTag_PriceIcon, kCurrencyIcons[0], {50, 12, 0, 50}, 1)) {
    icon->setScale(0.5f);
    // Kept because the alignment starts from this x on later updates, not from wherever the icon
    // was last moved.
    priceIconHomeX_ = icon->getPositionX();
  }
  rows::AddLabel(this, eTag_Price, "", {50, 12, 0, 50}, {24, rows::rgb(255, 255, 255), engine::TextHAlignment::Left}, 1);
  return true;
}

void CClanShopMenuItem::SetStatus(bool enabled) {
  setEnabled(enabled);
  if (soldOut_) return;
  if (engine::Node* background = getChildByTag(eTag_Background)) background->removeAllChildren();
}

void CClanShopMenuItem::SetSoldOut() {
  soldOut_ = true;
  // The three button states get the normal frame, so disabling the slot below doesn't switch it to
  // the "_d" look under the overlay.
  const std::string normal = std::string(kButton) + "_n.png";
  if (engine::Sprite* n = rows::FrameSprite(normal.c_str())) setNormalImage(n);
  if (engine::Sprite* s = rows::FrameSprite(normal.c_str())) setSelectedImage(s);
  if (engine::Sprite* d = rows::FrameSprite(normal.c_str())) setDisabledImage(d);
  // Guards against stacking a second overlay when the slot is marked sold out again.
  if (!getChildByTag(eTag_SoldOut)) {
    rows::AddSprite(this, eTag_SoldOut, "image_basecamp_ui_clan_panel_shop_btn_sold.png", {50, 50}, 2);
  }
  setEnabled(false);
}

void CClanShopMenuItem::UpdateSlotInfo() {
  const CUserInfoMgr& player = *singleton<CUserInfoMgr>::InstancePtr();
  std::array<uint8_t, 6> levels;
  // Copies as many levels as the player record holds, so that array must not grow past six
  // entries.
  std::copy(std::begin(player.clanMain.BuildingLevels), std::end(player.clanMain.BuildingLevels), levels.begin());
  // The draw advances the generator shared with the other slots, so an extra or skipped call here
  // changes the goods of the slots updated after it.
  goods_ = DrawClanShopGoods(kind_, singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit(),
                             levels, *singleton<CRandomGenerator>::InstancePtr());
  showGoods();
}

void CClanShopMenuItem::showGoods() {
  engine::Node* background = getChildByTag(eTag_Background);
  // With nothing to show, the background and the price stay as they were.
  if (!background || !goods_.shown) return;
  background->removeAllChildren();
  if (kind_ == eClanShopGoods_Item) {
    rows::AddSprite(background, eTag_GoodsBack, "image_basecamp_ui_clan_panel_shop_item_bg.png", {50, 50});
    rows::AddSprite(background, eTag_Goods, goods_.icon.c_str(), {50, 60});
    rows::AddSprite(background, eTag_Quantity,
                    rows::Printed("image_basecamp_ui_clan_panel_item_quantity_%d.png", goods_.quantity).c_str(), {80, 30});
  } else if (goods_.unitSpec != 0) {
    // The unit's own sheet must be loaded before its card frame is used: spec 123 loads
    // unit/unit_00123/unit_card_s.plist and shows unit_00123_s.png.
    rows::LoadSheets({rows::Printed("unit/unit_%05d/unit_card_s.plist", int(goods_.unitSpec)).c_str()});
    rows::AddSprite(background, eTag_Goods, rows::Printed("unit_%05d_s.png", int(goods_.unitSpec)).c_str(), {50, 60});
    const _sUnit_Spec_Data* spec =
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(goods_.unitSpec);
    if (spec) rows::AddSprite(background, eTag_Flag, rows::Printed("image_common_flag_slot_%02d.png", int(spec->nation)).c_str(), {20, 85});
  } else {
    rows::AddSprite(background, eTag_GoodsBack,
                    rows::Printed("image_common_unit_smallslot_%d_0_back.png", goods_.grade).c_str(), {50, 60});
    rows::AddSprite(background, eTag_Goods,
                    rows::Printed("image_basecamp_ui_shop_ui_btn_draft_type_card_%d_n.png", goods_.recruitCard).c_str(),
                    {50, 60});
  }
  if (goods_.package) {
    // The cap keeps the index inside the three icons: currency 1 gives gold, 5 gives credit.
    rows::SetFrame(this, eTag_PriceIcon, kCurrencyIcons[std::min<unsigned>(goods_.package->currency, 2)]);
    rows::SetText(this, eTag_Price, std::to_string(goods_.package->price));
    engine::Node* icon = getChildByTag(eTag_PriceIcon);
    engine::Node* label = getChildByTag(eTag_Price);
    // Runs after the new price is set, since the label's width depends on its text.
    if (icon && label) TwoObjectCenterAlign(icon, label);
  }
}

void CClanShopMenuItem::TwoObjectCenterAlign(engine::Node* icon, engine::Node* label) {
  rows::CenterPair(icon, label, priceIconHomeX_, 5);
}
