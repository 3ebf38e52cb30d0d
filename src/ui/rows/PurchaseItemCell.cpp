/*
 * Builds a shop cell in two stages. Creation makes the button images and a full set of hidden or
 * empty children; afterwards SetItemInfo fills them from a package, or InitBonusGoldItemCell turns
 * the cell into its free-gold form. UpdateInAppBillingCount needs a package set before it and
 * decides the bonus flag that later name colouring reads. A child can be null when its image or
 * parent could not be made, so the methods test the pointers before use. Timed offers tick once a
 * second against the server clock until the cell removes itself.
 */
#include "ui/rows/PurchaseItemCell.h"

#include <cstdio>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/ShopRecords.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelTTF.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "state/EventInfoMgr.h"
#include "state/Macro.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/RowParts.h"
#include "ui/rows/StoreHooks.h"

namespace {

constexpr const char* kShopSheet = "ui/image/basecamp/ui/shop/ui.plist";
constexpr engine::Color3B kYellow{255, 224, 0};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr int kStoreKorea = 4;  // shows the won icon and the price number
constexpr int kEventKindNewUserOffer = 11;
constexpr float kPairGap = 5;

const CDataFileLoader& data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& player() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// Leaves the current picture in place when the sprite is null or the frame is not in the cache, so
// an unknown package icon keeps the one set at creation.
void setFrame(engine::Sprite* sprite, const std::string& frame) {
  engine::SpriteFrame* cached = engine::SpriteFrameCache::instance().getSpriteFrameByName(frame);
  if (sprite && cached) sprite->setDisplayFrame(cached);
}

// The three image bases of a style; null for a style without images.
struct StyleLook {
  const char* base;
  // True uses the disabled picture for the normal and pressed states as well, so the cell looks
  // the same when touched.
  bool allDisabled;
};
// The style is the index into the table, so the rows must stay in the order of eItemCellStyle.
// Values outside it, such as -1 or 5, give null.
const StyleLook* lookOf(int style) {
  static const StyleLook looks[] = {{"image_basecamp_ui_shop_ui_btn_item", false},
                                    {"image_basecamp_ui_shop_ui_btn_item", true},
                                    {"image_basecamp_ui_shop_ui_btn_item_gold_bonus", false},
                                    {"image_basecamp_ui_shop_ui_eventshop_item", false},
                                    {"image_basecamp_ui_shop_ui_eventshop_item", true}};
  return style >= 0 && style < int(std::size(looks)) ? &looks[style] : nullptr;
}

engine::Sprite* bonusFrameSprite(int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "image_basecamp_ui_shop_animation_gold_bonus_%02d.png", frame);
  return rows::FrameSprite(name);
}

// Both ends are included: 0 to 10 gives 11 frames, which at a delay of 0.1 take 1.1 seconds.
engine::Animation* bonusFrames(int first, int last, float delay) {
  std::vector<engine::SpriteFrame*> frames;
  for (int n = first; n <= last; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "image_basecamp_ui_shop_animation_gold_bonus_%02d.png", n);
    frames.push_back(engine::SpriteFrameCache::instance().getSpriteFrameByName(name));
  }
  return engine::Animation::create(frames, delay);
}

}  // namespace

CPurchaseItemCell* CPurchaseItemCell::create(int style, engine::Ref* target, engine::MenuHandler handler) {
  auto* cell = new CPurchaseItemCell;
  return engine::finishCreate(cell, cell->InitItemCell(style, target, handler));
}

bool CPurchaseItemCell::InitItemCell(int style, engine::Ref* target, engine::MenuHandler handler) {
  rows::LoadSheets({kShopSheet});
  bool made = false;
  // A style without a look still makes a working menu item, only without button images.
  if (const StyleLook* look = lookOf(style)) {
    const std::string base = look->base;
    const std::string d = base + "_d.png";
    made = rows::InitImages(this, look->allDisabled ? d.c_str() : (base + "_n.png").c_str(),
                            look->allDisabled ? d.c_str() : (base + "_s.png").c_str(), d.c_str(), target, handler);
  } else {
    made = initWithNormalSprite(nullptr, nullptr, nullptr, target, handler);
  }
  if (!made) return false;
  InitItemCellObject();
  return true;
}

// Creates the children once, so that later updates only change text, frame and visibility. The VIP
// strip, bonus badge and condition plate start hidden and are shown when a package calls for them.
void CPurchaseItemCell::InitItemCellObject() {
  rows::LoadSheets({"ui/image/basecamp/ui/shop/package.plist", "ui/image/common/icon/icon.plist"});
  const _tagRGBA white = rows::rgb(255, 255, 255);
  icon_ = rows::AddSprite(this, 0, "image_basecamp_ui_shop_package_icon_0001.png", {50, 70.5f});
  vipStrip_ = rows::AddSprite(this, 0, "image_basecamp_ui_shop_ui_item_top_bg.png", {50, 100, 50, 100});
  if (vipStrip_) {
    vipStrip_->setVisible(false);
    vipIcon_ = rows::AddSprite(vipStrip_, 0, "image_common_icon_icon_vip.png", {50, 60, 0, 50});
    vipLabel_ = rows::AddLabel(vipStrip_, 0, "", {50, 60, 0, 50},
                               {22, rows::rgb(235, 235, 235), engine::TextHAlignment::Left});
    // Remembered now because aligning the icon with its label moves it. The currency icon's place
    // is kept below for the same reason.
    if (vipIcon_) vipIconHomeX_ = vipIcon_->getPositionX();
  }
  name_ = rows::AddLabel(this, 0, "", {50, 31.5f}, {28, white});
  if (name_) name_->setDimensions({200, 0});
  currency_ = rows::AddSprite(this, 0, "image_common_icon_icon_gold.png", {50, 11, 0, 50}, 0, 40, 40);
  if (currency_) currencyHomeX_ = currency_->getPositionX();
  price_ = rows::AddLabel(this, 0, "", {50, 11.8f, 0, 50}, {28, white, engine::TextHAlignment::Left});
  bonusBadge_ = rows::AddSprite(this, 0, "image_basecamp_ui_shop_ui_gold_plus_50.png", {50, 51.5f});
  if (bonusBadge_) bonusBadge_->setVisible(false);
  conditionPlate_ = rows::AddSprite(this, 0, "image_basecamp_ui_shop_ui_purchase_condition_1.png", {50, -2}, 0, 226, 70);
  // The layer, time icon and count label hang under this plate, so without it they all stay null
  // and the limit display is skipped.
  if (!conditionPlate_) return;
  conditionPlate_->setVisible(false);
  conditionLayer_ = rows::AddLayer(conditionPlate_, 0, {50, 46}, 175, 70);
  if (!conditionLayer_) return;
  timeLimitIcon_ = rows::AddSprite(conditionLayer_, 0, "image_basecamp_ui_shop_ui_purchase_timelimit.png", {0, 48, 0, 50});
  if (timeLimitIcon_) {
    // A child of the time icon, so hiding the icon hides the countdown text with it.
    timeLimitLabel_ = rows::AddLabel(timeLimitIcon_, 0, "", {50, 50}, {18, rows::rgb(255, 238, 127)});
  }
  countLabel_ = rows::AddLabel(conditionLayer_, 0, "", {100, 50, 100, 50}, {24, white, engine::TextHAlignment::Right});
}

// An unknown name becomes an empty label. The text is corrected in place before it is shown, which
// is why it is copied into a string first.
void CPurchaseItemCell::setName(bool firstPurchase) {
  if (!name_ || !package_) return;
  const char* text = data().GetItemPackageName(package_->id);
  std::string name = text ? text : "";
  CMacro::XmlStringSymbolCorrect(name);
  name_->setString(name);
  name_->setColor(firstPurchase ? kYellow : kWhite);
}

// Keeps the pointer and not a copy, so the record must outlive the cell. A null package leaves the
// cell as it was.
void CPurchaseItemCell::SetItemInfo(const _sItemPackageData* package) {
  if (!package) return;
  // Set before the rest, because SetPurchaseCount and setName below read it and do nothing without
  // it.
  package_ = package;
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_basecamp_ui_shop_package_icon_%04d.png", package->icon);
  setFrame(icon_, frame);
  const int store = StoreType();
  if (currency_) {
    // Shown again first, since an earlier package with currency 3 may have hidden it.
    currency_->setVisible(true);
    switch (package->currency) {
      case 1: setFrame(currency_, "image_common_icon_icon_credit.png"); break;
      case 2: setFrame(currency_, "image_common_icon_icon_gold.png"); break;
      // Outside the Korean store the icon is hidden for this currency. For store types other than
      // 0 the price text then comes from StorePriceText.
      case 3:
        if (store == kStoreKorea) {
          setFrame(currency_, "image_common_icon_icon_won.png");
        } else {
          currency_->setVisible(false);
        }
        break;
      case 4: setFrame(currency_, "image_common_icon_icon_honor_point.png"); break;
      default: break;
    }
  }
  if (package->purchaseCondition != 0 && conditionPlate_) {
    conditionPlate_->setVisible(true);
    std::snprintf(frame, sizeof frame, "image_basecamp_ui_shop_ui_purchase_condition_%d.png", package->purchaseCondition);
    setFrame(conditionPlate_, frame);
    SetPurchaseCount(player().GetMyItemPurchaseCount(package->id));
    limitEndTime_ = 0;
    if (const _sToolEventInfo* event = singleton<CEventInfoMgr>::InstancePtr()->GetToolEventInfoByItemIndex(package->id)) {
      // For the new-user offer the end is personal: the player's own start time plus MaxCount, so
      // a start of 1000000 and a MaxCount of 86400 end at 1086400. Other events end at one common
      // time.
      limitEndTime_ = event->Kind == kEventKindNewUserOffer ? SaturatedSum(player().basic.NewUserEventStart, event->MaxCount)
                                                              : event->EndTime;
    }
    const float middle = conditionLayer_ ? conditionLayer_->getContentSize().width / 2 : 0;
    // Condition 1 shows only the purchase count, 2 only the countdown, and 3 both.
    const bool timed = package->purchaseCondition == 2 || package->purchaseCondition == 3;
    // A part shown alone is moved to the middle of the layer. With condition 3 neither is moved,
    // and they keep their laid-out places at its two ends.
    if (package->purchaseCondition == 1 && countLabel_) {
      countLabel_->setAnchorPoint({0.5f, 0.5f});
      countLabel_->setPositionX(middle);
    }
    if (package->purchaseCondition == 2 && timeLimitIcon_) {
      timeLimitIcon_->setAnchorPoint({0.5f, 0.5f});
      timeLimitIcon_->setPositionX(middle);
    }
    if (timeLimitIcon_) timeLimitIcon_->setVisible(timed);
    if (countLabel_) countLabel_->setVisible(package->purchaseCondition != 2);
    if (timed) {
      // Written at once, because the first scheduled tick comes only after a second and the label
      // would be empty until then.
      setTimeText(SaturatedDifference(limitEndTime_, ServerNow()));
      schedule(&CPurchaseItemCell::UpdatePurchaseLimitTimer, 1.0f);
    }
  }
  if (package->vipPoints != 0 && vipStrip_) {
    vipStrip_->setVisible(true);
    if (vipLabel_) vipLabel_->setString(rows::Printed("+%d", int(package->vipPoints)));
    // Runs after the text is set, since the label's width decides where the pair goes.
    if (vipIcon_ && vipLabel_) TwoObjectCenterAlign(vipIcon_, vipLabel_);
  }
  if (price_) {
    // Store-priced packages show a ready text without an icon, and the rest show the number beside
    // the currency icon.
    if (package->currency == 3 && store != kStoreKorea && store != 0) {
      price_->setString(StorePriceText(package->id));
      // The label is anchored at its left edge, so half its width is taken off the middle: in a
      // cell 200 wide, a text 80 wide starts at 60 and ends at 140.
      price_->setPositionX(getContentSize().width / 2 - price_->getContentSize().width / 2);
    } else {
      price_->setString(std::to_string(package->price));
      if (currency_) TwoObjectCenterAlign(currency_, price_);
    }
  }
  // Uses the flag from the last UpdateInAppBillingCount, which is false on a new cell, so call
  // that method after this one to bring the name colour and badge up to date.
  setName(firstPurchaseBonus_);
}

// Recomputes the first-purchase bonus from the player's purchase count, and does nothing without a
// package or when its first item is unknown.
void CPurchaseItemCell::UpdateInAppBillingCount() {
  if (!package_) return;
  // Only the first item of the package is looked at to decide the bonus.
  const _sItemData* item = data().GetItemData(package_->itemIds[0]);
  if (!item) return;
  const uint16_t purchases = player().detail.InAppPurchaseCount;
  // The bonus covers the first two purchases: a count of 0 shows the plus 50 badge, 1 shows plus
  // 100, and from 2 on the badge is hidden.
  firstPurchaseBonus_ = package_->shopTab == 0 && item->kind == 1 && purchases < 2;
  setName(firstPurchaseBonus_);
  if (!bonusBadge_) return;
  bonusBadge_->setVisible(firstPurchaseBonus_);
  if (firstPurchaseBonus_) {
    setFrame(bonusBadge_, purchases == 0 ? "image_basecamp_ui_shop_ui_gold_plus_50.png"
                                         : "image_basecamp_ui_shop_ui_gold_plus_100.png");
  }
}

// Shows bought against allowed, such as 1/3. The limit comes from the package, so without one the
// label is left alone.
void CPurchaseItemCell::SetPurchaseCount(uint8_t count) {
  if (!countLabel_ || !package_) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d/%d", count, package_->purchaseLimit);
  countLabel_->setString(text);
}

// Changes only the text and not limitEndTime_, so on a cell with a running countdown the next tick
// overwrites it.
void CPurchaseItemCell::SetPurchaseLimitRemainTime(int64_t seconds) { setTimeText(seconds); }

// Shows the two largest units that fit: 90061 seconds give 1 day and 1 hour, 3700 give 1 hour and
// 1 minute, and 59 give 0 minutes and 59 seconds. Zero or less leaves the text empty.
void CPurchaseItemCell::setTimeText(int64_t remaining) {
  if (!timeLimitLabel_) return;
  const int64_t seconds = remaining < 0 ? 0 : remaining;
  const int64_t days = seconds / 86400;
  const int64_t hours = seconds / 3600 % 24;
  const int64_t minutes = seconds / 60 % 60;
  std::string text;
  if (days > 0) {
    text = FormatText(rows::UiText(11719).c_str(), {days, hours});
  } else if (hours > 0) {
    text = FormatText(rows::UiText(11720).c_str(), {hours, minutes});
  } else if (minutes != 0 || seconds % 60 != 0) {
    text = FormatText(rows::UiText(11721).c_str(), {minutes, seconds % 60});
  }
  timeLimitLabel_->setString(text);
}

// Recomputes from the end time on each tick instead of counting down, so late or skipped ticks
// cannot make the display drift.
void CPurchaseItemCell::UpdatePurchaseLimitTimer(float) {
  const int64_t remaining = SaturatedDifference(limitEndTime_, ServerNow());
  // Exactly 0 still counts as running: the text goes empty, and the cell is removed on a later
  // tick, once the difference is negative.
  if (remaining >= 0) {
    setTimeText(remaining);
    return;
  }
  // Stop, write the last text, and leave the list last: the parent may hold the only reference.
  engine::RefPtr<CPurchaseItemCell> keepAlive(this);
  unschedule(&CPurchaseItemCell::UpdatePurchaseLimitTimer);
  setTimeText(0);
  removeFromParent();
}

void CPurchaseItemCell::TwoObjectCenterAlign(engine::Node* first, engine::Node* second) {
  // The two known icons start from their remembered places. Any other node starts from where it
  // stands now, so aligning it repeatedly can shift it.
  const float home = first == currency_ ? currencyHomeX_ : first == vipIcon_ ? vipIconHomeX_ : first->getPositionX();
  rows::CenterPair(first, second, home, kPairGap);
}

// Reworks the children from InitItemCellObject into the free-gold layout. Call it once per cell,
// because each call adds its sprites and labels again and raises the name by another 28.
void CPurchaseItemCell::InitBonusGoldItemCell() {
  const uint8_t vipLevel = player().vip.VipLevel;
  const _sVIPBenefits* vip = data().GetVIPBenefitData(vipLevel);
  if (icon_) icon_->setVisible(false);
  if (currency_) currency_->setVisible(false);
  if (name_) {
    name_->setPositionY(name_->getPositionY() + 28);
    name_->setFontSize(22);
  }
  if (price_) {
    // A VIP level without a benefit record shows 0 gold here and, with the full wait assumed
    // below, a reduction of 0 percent.
    price_->setString(FormatText(rows::UiText(11716).c_str(), {unsigned(vip ? vip->bonusGold : 0)}));
    // The price label was left-anchored to sit beside the currency icon. That icon is hidden now,
    // so the label is centred on its own.
    price_->setAnchorPoint({0.5f, 0.5f});
    price_->setPositionX(getContentSize().width / 2);
  }
  rows::AddSprite(this, 0, "image_basecamp_ui_shop_ui_item_top_bg.png", {50, 100, 50, 100});
  // Zeros stand in until SetBonusGoldRemainTime writes the real time.
  bonusTime_ = rows::AddLabel(this, 0, FormatText(rows::UiText(11714).c_str(), {0, 0, 0}), {50, 32.5f},
                              {22, rows::rgb(251, 255, 209)});
  rows::AddLabel(this, 0, std::to_string(vipLevel), {38, 25.2f}, {20, rows::rgb(244, 230, 183)});
  rows::AddLabel(this, 0, rows::UiText(11717), {63, 25.2f, 100, 50},
                 {18, rows::rgb(235, 235, 235), engine::TextHAlignment::Right});
  // The reduction is measured against 43200 seconds, or 12 hours: a wait of 32400 saves 10800,
  // which is shown as -25%. Fractions of a percent are cut off.
  const double wait = vip ? vip->bonusGoldWaitSeconds : 43200.0;
  reduction_ = rows::AddLabel(this, 0, rows::Printed("-%d%%", int((43200.0 - wait) / 43200 * 100)),
                              {88, 25.2f, 100, 50}, {18, rows::rgb(185, 255, 86), engine::TextHAlignment::Right});
  // Loaded before the sprite and animation frames below, which are looked up in it by name.
  rows::LoadSheets({"ui/image/basecamp/ui/shop/animation.plist"});
  if (engine::Sprite* large = bonusFrameSprite(0)) {
    large->setAnchorPoint({0.5f, 1});
    large->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.99f);
    addChild(large);
    // Plays the eleven frames once, rests for two seconds and starts over.
    large->runAction(engine::RepeatForever::create(engine::Sequence::create(
        {engine::Animate::create(bonusFrames(0, 10, 0.1f)), engine::DelayTime::create(2.0f)})));
  }
  InitGoldBonusAnimation();
}

// Starts the coin loop from its first frame. The old sprite is removed first, so repeated calls do
// not stack sprites, and coins_ is null afterwards if the new one cannot be made.
void CPurchaseItemCell::InitGoldBonusAnimation() {
  if (coins_) coins_->removeFromParent();
  coins_ = bonusFrameSprite(11);
  if (!coins_) return;
  coins_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.705f);
  addChild(coins_);
  coins_->runAction(engine::RepeatForever::create(engine::Animate::create(bonusFrames(11, 16, 0.2f))));
}

// Switches the looks between ready and waiting; it does not enable or disable the item. While
// waiting, the normal and pressed images are both the disabled picture.
void CPurchaseItemCell::SetBonusGoldItemCell(bool available) {
  const std::string base = "image_basecamp_ui_shop_ui_btn_item_gold_bonus";
  if (price_) price_->setColor(available ? kWhite : engine::Color3B{127, 135, 138});
  const std::string normal = base + (available ? "_n.png" : "_d.png");
  const std::string pressed = base + (available ? "_s.png" : "_d.png");
  // An image is replaced only when its frame was found, so a missing one keeps the old picture.
  if (engine::Sprite* n = rows::FrameSprite(normal.c_str())) setNormalImage(n);
  if (engine::Sprite* s = rows::FrameSprite(pressed.c_str())) setSelectedImage(s);
  if (available) {
    InitGoldBonusAnimation();
  } else if (coins_) {
    // Stopped before the frame is set, or the running animation would replace it again. Frame 11
    // is the first of the coin loop.
    coins_->stopAllActions();
    setFrame(coins_, "image_basecamp_ui_shop_animation_gold_bonus_11.png");
  }
}

// Hours are not split into days: 3725 seconds give 1, 2 and 5, and 90000 give 25, 0 and 0.
void CPurchaseItemCell::SetBonusGoldRemainTime(int64_t seconds) {
  if (!bonusTime_) return;
  bonusTime_->setString(
      FormatText(rows::UiText(11714).c_str(), {seconds / 3600, seconds % 3600 / 60, seconds % 60}));
}

void CPurchaseItemCell::selected() {
  engine::MenuItemSprite::selected();
  if (name_) name_->setColor(kYellow);
}

// Goes back to the colour setName would choose, so a bonus offer stays yellow after the touch
// ends.
void CPurchaseItemCell::unselected() {
  engine::MenuItemSprite::unselected();
  if (name_) name_->setColor(firstPurchaseBonus_ ? kYellow : kWhite);
}
