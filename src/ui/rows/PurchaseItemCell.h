#pragma once

#include <cstdint>

#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"

namespace engine {
class LabelTTF;
class Sprite;
}  // namespace engine
struct _sItemPackageData;

enum eItemCellStyle {
  eItemCell_Offer = 0,
  eItemCell_OfferLocked = 1,
  eItemCell_BonusGold = 2,
  eItemCell_EventOffer = 3,
  eItemCell_EventOfferLocked = 4,
};

// One offer of the shop or event shop: an item package with its icon, name, price and
// currency, an optional VIP point bonus, the first-purchase gold bonus and, for limited offers,
// the purchase count and a live countdown; or, in its bonus-gold form, the free gold with its
// countdown. An expired time-limited offer removes itself from its list on the next tick, so
// panels that keep cells hold references to them.
class CPurchaseItemCell : public engine::MenuItemSprite {
 public:
  static CPurchaseItemCell* create(int style, engine::Ref* target, engine::MenuHandler handler);
  void SetItemInfo(const _sItemPackageData* package);
  void UpdateInAppBillingCount();
  void SetPurchaseCount(uint8_t count);
  void SetPurchaseLimitRemainTime(int64_t seconds);
  void UpdatePurchaseLimitTimer(float elapsed);
  void InitBonusGoldItemCell();
  void SetBonusGoldItemCell(bool available);
  void SetBonusGoldRemainTime(int64_t seconds);
  void InitGoldBonusAnimation();
  // Places the two left-anchored nodes side by side, 5 points apart, centred on where the first
  // was laid out (so a second update places them alike).
  void TwoObjectCenterAlign(engine::Node* first, engine::Node* second);
  void selected() override;
  void unselected() override;

  const _sItemPackageData* GetPackage() const { return package_; }
  int64_t GetLimitEndTime() const { return limitEndTime_; }
  bool HasFirstPurchaseBonus() const { return firstPurchaseBonus_; }
  engine::LabelTTF* GetNameLabel() const { return name_; }
  engine::LabelTTF* GetPriceLabel() const { return price_; }
  engine::Sprite* GetCurrencyIcon() const { return currency_; }
  engine::Sprite* GetBonusBadge() const { return bonusBadge_; }
  engine::Sprite* GetVipStrip() const { return vipStrip_; }
  engine::LabelTTF* GetVipLabel() const { return vipLabel_; }
  engine::Sprite* GetConditionPlate() const { return conditionPlate_; }
  engine::LabelTTF* GetTimeLimitLabel() const { return timeLimitLabel_; }
  engine::LabelTTF* GetPurchaseCountLabel() const { return countLabel_; }
  engine::LabelTTF* GetBonusTimeLabel() const { return bonusTime_; }
  engine::LabelTTF* GetReductionLabel() const { return reduction_; }

 private:
  CPurchaseItemCell() = default;
  bool InitItemCell(int style, engine::Ref* target, engine::MenuHandler handler);
  void InitItemCellObject();
  void setName(bool firstPurchase);
  void setTimeText(int64_t remaining);

  const _sItemPackageData* package_ = nullptr;  // in the data tables
  engine::Sprite* icon_ = nullptr;               // children (or their descendants)
  engine::Sprite* currency_ = nullptr;
  engine::LabelTTF* name_ = nullptr;
  engine::LabelTTF* price_ = nullptr;
  engine::Sprite* vipStrip_ = nullptr;
  engine::Sprite* vipIcon_ = nullptr;
  engine::LabelTTF* vipLabel_ = nullptr;
  engine::LabelTTF* bonusTime_ = nullptr;
  engine::LabelTTF* reduction_ = nullptr;
  engine::Sprite* coins_ = nullptr;
  bool firstPurchaseBonus_ = false;
  engine::Sprite* bonusBadge_ = nullptr;
  engine::Sprite* conditionPlate_ = nullptr;
  engine::Node* conditionLayer_ = nullptr;
  engine::Sprite* timeLimitIcon_ = nullptr;
  engine::LabelTTF* timeLimitLabel_ = nullptr;
  engine::LabelTTF* countLabel_ = nullptr;
  int64_t limitEndTime_ = 0;
  float currencyHomeX_ = 0;  // the laid-out places of the pairs TwoObjectCenterAlign moves
  float vipIconHomeX_ = 0;
};
