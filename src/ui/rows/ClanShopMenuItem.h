#pragma once

#include <cstdint>

#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"
#include "ui/rows/ClanShopGoods.h"

// One slot of the clan shop. The panel seeds the process-wide generator
// (singleton<CRandomGenerator>) from the player's clan member record and updates the unlocked
// slots in order, so every member sees the same goods. Children: 10 background (holding the
// goods), 15 price icon, 16 price label, 17 sold-out overlay.
class CClanShopMenuItem : public engine::MenuItemSprite {
 public:
  using engine::MenuItemSprite::init;
  static CClanShopMenuItem* create(eClanShopGoodsKind kind, engine::Ref* target, engine::MenuHandler handler);
  // Enables or disables the slot; unless sold out, a locked slot shows an empty frame.
  void SetStatus(bool enabled);
  void SetSoldOut();
  // Draws this slot's goods from the process-wide generator over the player's clan.
  void UpdateSlotInfo();
  void TwoObjectCenterAlign(engine::Node* icon, engine::Node* label);
  const ClanShopGoods& GetGoods() const { return goods_; }
  bool IsSoldOut() const { return soldOut_; }

 private:
  CClanShopMenuItem() = default;
  bool init(eClanShopGoodsKind kind, engine::Ref* target, engine::MenuHandler handler);
  void showGoods();

  eClanShopGoodsKind kind_ = eClanShopGoods_Unit;
  ClanShopGoods goods_;
  bool soldOut_ = false;
  float priceIconHomeX_ = 0;
};
