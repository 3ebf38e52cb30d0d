/*
 * Turns one byte string into a whole session with the shop's panels and aborts when a checked
 * invariant breaks. The bytes first fill the player's state; the shop, its popup and the growth
 * fund are then driven directly, the layer is cleared, some table records are overwritten, and the
 * recruit page, VIP panel, event shop and message box follow. The drives share one byte stream, so
 * each read shifts the meaning of all later bytes, and changing the order or width of a read
 * changes what a stored input does. Player state, layer and tables carry over from one drive to
 * the next.
 */
#include "FuzzTargets.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseCampPanels.h"
#include "battle/RandomGenerator.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/DataType.h"
#include "protocol/ReplyMaps.h"
#include "data/tables/ShopRecords.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelEventShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PanelVip.h"
#include "panels/shop/RecruitSlots.h"
#include "panels/shop/RegisterShopPanels.h"
#include "platform/PanelRegistry.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/SceneBase.h"
#include "ui/rows/PurchaseItemCell.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

// The data set's ten packages keep each input quick; without the reward items 756 to 761 the
// growth fund has no rows, its statuses and replies are driven all the same.
PanelFuzzHarness& Harness() {
  // The function-local static is built on the first input and reused afterwards, so layouts are
  // written and panels registered once, not for each input.
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeShopLayout(dir);
      test_support::writeShopPopupLayout(dir);
      test_support::writeGrowthFundLayout(dir);
      test_support::writeVipLayouts(dir);
      test_support::writeEventShopLayout(dir);
    };
    setup.registerPanels = RegisterShopPanels;
    return setup;
  }());
  return harness;
}

// Keeps a panel alive while its drive reads it, though a button closes it.
class Held {
 public:
  // Retains the panel for the scope of the drive. Closing it removes the layer's reference, but
  // the pointer stays valid, so a drive can still ask for its parent and find null.
  explicit Held(engine::Ref* panel) : panel_(panel) { panel_->retain(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { panel_->release(); }

 private:
  engine::Ref* panel_;
};

void FillPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.vip.VipLevel = in.Next<uint8_t>();  // past the benefit table too
  user.vip.VipPoints = in.Next<uint32_t>();
  // Half of the choices keep the time within 32768 of now, where the comparison with the clock can
  // go either way; a plain 64-bit value would hardly ever land there.
  user.vip.BonusGoldTime = in.Bit() ? now + in.Next<int16_t>() : in.Next<int64_t>();
  for (uint32_t& amount : user.resource.Amounts) amount = in.Next<uint32_t>();
  user.inventory.SpecialRecruitTickets = in.Next<uint32_t>();
  user.detail.InAppPurchaseCount = in.Next<uint16_t>();
  user.basic.Profile.Level = in.Next<uint8_t>();
  user.detail.GrowthFundPurchased = in.Bit();
  for (bool& taken : user.detail.GrowthFundRewardTaken) taken = in.Bit();
  // Adds up to seven purchases with ids 0 to 11. An id may be drawn more than once.
  for (int i = 0, counts = in.Next<uint8_t>() % 8; i < counts; ++i) user.AddMyItemPurchaseInfo(in.Next<uint8_t>() % 12);
}

_sItemData Item(Bytes& in) {
  _sItemData item{};
  in.Fill(reinterpret_cast<char*>(&item), sizeof item);  // any record a downloaded table may hold
  return item;
}

// Mixes taps, popup answers, server replies and time in an order the bytes choose, so a reply can
// arrive with no request before it. There is no stop when the shop has closed: the remaining steps
// run against the held panel, which covers replies that come late.
void DriveShop(CSceneBase* layer, Bytes& in) {
  CPanelShop* shop = CPanelShop::create(layer);
  if (shop == nullptr) return;
  layer->addChild(shop, 0, CPanelShop::kTag);
  const Held held(shop);
  for (int step = 0, steps = in.Next<uint8_t>() % 24; step < steps; ++step) {
    switch (in.Next<uint8_t>() % 10) {
      case 0: shop->ShowCategotyAtIndex(in.Next<uint8_t>()); break;
      case 1: {  // a cell of a page tapped
        const auto& cells = shop->CellsOfPage(in.Next<uint8_t>() % CPanelShop::kPackagePages);
        // An empty page is skipped before the index is taken, since a remainder by zero is
        // undefined.
        if (!cells.empty()) cells[in.Next<uint8_t>() % cells.size()]->activate();
        break;
      }
      case 2: {
        int answer = in.Next<int8_t>();
        // The last entry is an arbitrary id, for callbacks the panel does not expect. Its two
        // bytes are read each time the array is built, whether or not that entry is picked.
        const unsigned long ids[] = {11, 12, 13, 14, 15, 16, 18, 101, 102, 9999, in.Next<uint16_t>()};
        shop->CallbackMethod(ids[in.Next<uint8_t>() % std::size(ids)], in.Bit() ? &answer : nullptr);
        break;
      }
      case 3: {
        _sUserVipSystemInfo vip;
        vip.VipLevel = in.Next<uint8_t>();
        shop->PurchaseItemComplete(in.Next<uint8_t>() % 12, in.Bit(), in.Next<uint32_t>(), in.Next<uint32_t>(), vip);
        break;
      }
      case 4: shop->PurchaseItemError(in.Next<int8_t>()); break;
      case 5: shop->GetBonusGold(in.Next<uint32_t>()); break;
      case 6: shop->GetBonusGoldError(in.Next<int8_t>()); break;
      case 7: shop->IABItemResult(in.Next<int8_t>(), in.Bit(), "receipt", "signature"); break;
      case 8: shop->NotifyGoldBonus(in.Bit()); break;
      // Only 9 arrives here. The step lasts from 0 to 255 / 8 = 31.875, so a single one can run
      // well past a short animation.
      default: engine::Director::instance().step(in.Next<uint8_t>() / 8.0f);
    }
    // Popups are answered or left as the bytes say.
    if (in.Bit()) layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
    if (in.Bit()) layer->removeChildByTag(CPanelPopup_Shop::kConfirmTag);
    for (uint8_t page = 0; page < CPanelShop::kPackagePages; ++page) {
      // A cell still listed by the shop must still hang in the node tree. A page rebuilt without
      // refreshing its list would leave cells here that have lost their parent.
      for (const CPurchaseItemCell* cell : shop->CellsOfPage(page)) FUZZ_CHECK(cell->getParent() != nullptr);
    }
  }
  if (in.Bit()) shop->keyBackClicked();
}

// Opens two views in turn on the same popup, first the item detail with an arbitrary record and
// then the VIP package, so the second has to cope with what the first left.
void DrivePopup(CSceneBase* layer, Bytes& in) {
  CPanelPopup_Shop* popup = CPanelPopup_Shop::create(layer);
  if (popup == nullptr) return;
  layer->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
  const _sItemData item = Item(in);
  popup->OpenItemDetailInfo(in.Next<uint8_t>() % 12, item, 0, nullptr);
  popup->OpenVIPPackageInfo("contents", in.Next<uint16_t>() % 14, 0, nullptr);
  // The menu is looked up by its tags and may be absent, in which case there is no button count to
  // check.
  if (engine::Node* menu = FindByTagPath(popup, {CPanelPopup_Shop::eStyle_VipPackage, CPanelPopup_Shop::kItemMenu})) {
    FUZZ_CHECK(menu->getChildren().size() <= 8);  // at most one button per item of a package
  }
}

void DriveGrowthFund(CSceneBase* layer, Bytes& in) {
  CPanelGrowthFund* fund = CPanelGrowthFund::create(layer);
  if (fund == nullptr) return;
  layer->addChild(fund, 0, CPanelGrowthFund::kTag);
  // Runs one past the last step on purpose: index kSteps must answer eNoStep, and no real step
  // may.
  for (uint8_t step = 0; step <= CPanelGrowthFund::kSteps; ++step) {
    const uint8_t status = CPanelGrowthFund::CheckRewardStatus(step);
    FUZZ_CHECK(status <= CPanelGrowthFund::eTaken);
    FUZZ_CHECK((step < CPanelGrowthFund::kSteps) == (status != CPanelGrowthFund::eNoStep));
  }
  // The purchase, the popup's answer and both replies follow whatever the player's flags say, so
  // completion also reaches a fund already bought or never asked for.
  fund->OnPurchase(nullptr);
  int answer = in.Next<int8_t>();
  fund->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
  fund->PurchaseComplete();
  fund->RewardComplete(in.Next<uint8_t>());
  FUZZ_CHECK(CPanelGrowthFund::CheckPurchaseStatus() <= CPanelGrowthFund::eNotAvailable);
}

// A loaded table record overwritten for one input from the bytes (its first `kept` bytes, the
// key, stay) and given back its bytes when the input ends: the data is loaded once per process.
class RecordPatch {
 public:
  // Saves the full record before the constructor body writes over it. The const is cast away
  // because the tables hand out read-only pointers.
  RecordPatch(const void* record, size_t size, size_t kept, Bytes& in)
      : record_(static_cast<uint8_t*>(const_cast<void*>(record))), saved_(record_, record_ + size) {
    in.Fill(reinterpret_cast<char*>(record_) + kept, size - kept);
  }
  // A copy would write the saved bytes back a second time, possibly over a later change, so
  // patches are held through unique_ptr.
  RecordPatch(const RecordPatch&) = delete;
  RecordPatch& operator=(const RecordPatch&) = delete;
  ~RecordPatch() { std::memcpy(record_, saved_.data(), saved_.size()); }

 private:
  // Must stay declared before saved_, whose initialiser reads through it; members are initialised
  // in declaration order.
  uint8_t* record_;
  std::vector<uint8_t> saved_;
};
using Patches = std::vector<std::unique_ptr<RecordPatch>>;

// As many VIP benefit rows (0 to 15) and item packages as the bytes say get any bytes.
void PatchTables(Bytes& in, Patches& patches) {
  const CDataDeposit& deposit = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit();
  for (int i = 0, rows = in.Next<uint8_t>() % 4; i < rows; ++i) {
    if (const void* row = deposit.GetData(in.Next<uint8_t>() % 16, eDataType_VipBenefit)) {
      // Nothing is kept here, so the whole row becomes arbitrary. Packages below keep their first
      // two bytes, because a changed key would break their lookup by id.
      patches.push_back(std::make_unique<RecordPatch>(row, sizeof(_sVIPBenefits), 0, in));
    }
  }
  for (int i = 0, packages = in.Next<uint8_t>() % 6; i < packages; ++i) {
    const unsigned short size = deposit.GetSize(eDataType_ItemPackage);
    // An empty table would make the remainder below divide by zero.
    if (size == 0) break;
    // Locations count from 1, hence the added one: with ten packages, byte 23 gives 1 + 3 = 4, and
    // the result stays within 1 to 10.
    if (const void* package = deposit.GetDataByLoc(1 + in.Next<uint8_t>() % size, eDataType_ItemPackage)) {
      patches.push_back(std::make_unique<RecordPatch>(package, sizeof(_sItemPackageData), 2, in));
    }
  }
}

// A button a player could touch: enabled, and shown with all its parents.
bool Touchable(const engine::MenuItem* item) {
  if (!item->isEnabled()) return false;
  for (const engine::Node* node = item; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

// Collects depth first, a node before its children, so the same tree gives the same order and an
// index byte picks the same button when an input is replayed.
void CollectButtons(engine::Node* node, std::vector<engine::MenuItem*>& buttons) {
  if (auto* item = dynamic_cast<engine::MenuItem*>(node); item != nullptr && Touchable(item)) buttons.push_back(item);
  for (engine::Node* child : node->getChildren()) CollectButtons(child, buttons);
}

// The panel a touch reaches: the layer's top shown child (the last added of the highest order),
// since a popup or modal cover takes every touch from the panels below it.
engine::Node* TopPanel(CSceneBase* layer) {
  engine::Node* top = nullptr;
  for (engine::Node* child : layer->getChildren()) {
    // The >= lets a later child win a tie. The drives here add their panels with order 0, so with
    // > the oldest would stay on top and popups of equal order would never be pressed.
    if (child->isVisible() && (top == nullptr || child->getZOrder() >= top->getZOrder())) top = child;
  }
  return top;
}

// Touches one of the buttons of the top panel, or lets time pass.
void PressAnyButton(CSceneBase* layer, Bytes& in) {
  if (in.Bit()) {
    engine::Director::instance().step(in.Next<uint8_t>() / 16.0f);
    return;
  }
  // Gathered anew for each press, because activating a button can close its panel and leave old
  // pointers dangling.
  std::vector<engine::MenuItem*> buttons;
  if (engine::Node* top = TopPanel(layer)) CollectButtons(top, buttons);
  if (!buttons.empty()) buttons[in.Next<uint8_t>() % buttons.size()]->activate();
}

// The slots drawn from any seed and benefit row, and the roulette after them.
void DrawSlots(Bytes& in) {
  _sVIPBenefits row;
  in.Fill(reinterpret_cast<char*>(&row), sizeof row);
  CRandomGenerator generator;
  generator.SetRandSeed(in.Next<uint32_t>());
  const RecruitSlotDraw draw = RecruitSlots(generator, row);
  // A row may yield no draw at all, and then there are no slots to check. Otherwise each slot must
  // stay within the grades and kinds that have frame names, or its pictures could not be found.
  if (draw.Drawn()) {
    for (const RecruitSlot slot : draw.slots) {
      FUZZ_CHECK(slot.grade <= 6 && slot.kind <= 7);
      const RecruitSlotFrames frames = RecruitSlotFramesOf(slot);
      FUZZ_CHECK(!frames.back.empty() && !frames.frame.empty() && !frames.card.empty());
    }
  }
  FUZZ_CHECK(DrawRouletteStart(generator).slowDownStart < kRecruitSlotCount);
}

void DriveRecruit(CSceneBase* layer, Bytes& in) {
  DrawSlots(in);
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  // The board's seed, VIP level and clocks are set before the shop is created, so the page is
  // built from them. The clocks fall on either side of now, which covers both an expired and a
  // running wait.
  user.detail.RecruitBoardSeed = in.Next<uint32_t>();
  user.detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = in.Next<uint8_t>();
  user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = PanelFuzzHarness::kNow + in.Next<int16_t>();
  user.vip.CountersTime = PanelFuzzHarness::kNow + in.Next<int16_t>();
  user.vip.UnitSlotPurchases = in.Next<uint8_t>();
  CPanelShop* shop = CPanelShop::create(layer);
  if (shop == nullptr) return;
  layer->addChild(shop, 0, CPanelShop::kTag);
  const Held held(shop);
  shop->ShowCategotyAtIndex(0);
  for (int step = 0, steps = in.Next<uint8_t>() % 32; step < steps; ++step) {
    // Unlike the first shop drive, this one ends once the shop has left the layer.
    if (shop->getParent() == nullptr) return;  // closed by a button
    switch (in.Next<uint8_t>() % 8) {
      case 0: shop->SetRecruitList(); break;
      case 1: {  // the recruit reply: up to ten units
        protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
        for (int n = 0, count = in.Next<uint8_t>() % 12; n < count; ++n) {
          _sDBUnitInfo unit;
          // Ids may repeat, and a repeated one replaces the earlier unit, so the map can hold
          // fewer units than were counted.
          unit.UnitDBID = in.Next<uint16_t>();
          unit.SpecID = in.Next<uint8_t>() % 16;
          units[unit.UnitDBID] = unit;
        }
        // The slot is set before the units, and any byte is passed, so values outside the board
        // are tried as well.
        shop->SetRecruitResultSlot(in.Next<uint8_t>());
        shop->SetRecruitUnitList(units);
        break;
      }
      case 2: {
        int answer = in.Next<int8_t>();
        const unsigned long id = in.Next<uint8_t>() % 13;  // the recruit page's, or its units' art ready
        shop->CallbackMethod(id == 12 ? static_cast<unsigned long>(CB_UPDATE_COMPLETE) : id, in.Bit() ? &answer : nullptr);
        break;
      }
      case 3: shop->UpdateRecruitBtn(); break;
      case 4: shop->SetBonusPoint(); break;
      case 5: user.inventory.SpecialRecruitTickets = in.Next<uint8_t>() % 12; shop->UpdateRecruitButtonForTicket(); break;
      default: PressAnyButton(layer, in);
    }
    // A single recruit's roulette ends one step past twelve beyond its slot.
    FUZZ_CHECK(shop->GetRouletteStep() <= 2 * kRecruitSlotCount);
  }
}

// Sets the level, points and level-up notice anew, then makes the panel through the registry as
// its callers would. One step in four delivers a callback, whether or not an effect is running;
// the others press a button or pass time.
void DriveVip(CSceneBase* layer, Bytes& in) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.vip.VipLevel = in.Next<uint8_t>();
  user.vip.VipPoints = in.Next<uint32_t>();
  user.vipLevelRaisedNotice = in.Bit();
  auto* vip = dynamic_cast<CPanelVip*>(CPanelRegistry::Instance().Create(CPanelVip::kTag, layer));
  if (vip == nullptr) return;
  layer->addChild(vip, 0, CPanelVip::kTag);
  const Held held(vip);
  for (int step = 0, steps = in.Next<uint8_t>() % 24; step < steps; ++step) {
    if (vip->getParent() == nullptr) return;
    if (in.Next<uint8_t>() % 4 == 0) {
      const unsigned long id = in.Bit() ? CPanelVip::eCb_EffectEnd : static_cast<unsigned long>(CB_UPDATE_COMPLETE);
      vip->CallbackMethod(id, nullptr);
    } else {
      PressAnyButton(layer, in);
    }
    // The browsed level must stay within 1 to 15 even when the player's level is 0 or 255 and
    // however often the arrows are pressed.
    FUZZ_CHECK(vip->GetBrowsedLevel() >= 1 && vip->GetBrowsedLevel() <= 15);
    FUZZ_CHECK(vip->GetPackCount() <= CPanelVip::kMaxPacks);
  }
}

void DriveEventShop(CSceneBase* layer, Bytes& in) {
  auto* shop = dynamic_cast<CPanelEventShop*>(CPanelRegistry::Instance().Create(CPanelEventShop::kTag, layer));
  if (shop == nullptr) return;
  layer->addChild(shop, 0, CPanelEventShop::kTag);
  const Held held(shop);
  for (int step = 0, steps = in.Next<uint8_t>() % 24; step < steps; ++step) {
    if (shop->getParent() == nullptr) return;
    switch (in.Next<uint8_t>() % 8) {
      // The index is signed, so negative categories are tried too.
      case 0: shop->SelectCategroy(in.Next<int8_t>()); break;
      case 1: {
        const auto& cells = shop->CellsOfPage(in.Next<uint8_t>() % CPanelEventShop::kPages);
        if (!cells.empty()) cells[in.Next<uint8_t>() % cells.size()]->activate();
        break;
      }
      case 2: {
        int answer = in.Next<int8_t>();
        // Differs from the first shop's list by including CB_UPDATE_COMPLETE, which can come here
        // without any download under way.
        const unsigned long ids[] = {11, 13, 14, 18, 102, CB_UPDATE_COMPLETE, in.Next<uint16_t>()};
        shop->CallbackMethod(ids[in.Next<uint8_t>() % std::size(ids)], in.Bit() ? &answer : nullptr);
        break;
      }
      case 3: {
        _sUserVipSystemInfo vip;
        vip.VipLevel = in.Next<uint8_t>();
        shop->PurchaseItemComplete(in.Next<uint8_t>() % 12, in.Bit(), in.Next<uint32_t>(), in.Next<uint32_t>(), vip);
        break;
      }
      case 4: shop->PurchaseItemError(in.Next<int8_t>()); break;
      case 5: {
        protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
        // Indexing the map creates the unit, so a repeated key merely sets the same unit again.
        for (int n = 0, count = in.Next<uint8_t>() % 4; n < count; ++n) units[in.Next<uint16_t>()].SpecID = 1;
        shop->SetRecruitUnitList(units);
        break;
      }
      case 6: shop->IABItemResult(in.Next<int8_t>(), in.Bit(), "receipt", "signature"); break;
      default: PressAnyButton(layer, in);
    }
    for (uint8_t page = 0; page < CPanelEventShop::kPages; ++page) {
      for (const CPurchaseItemCell* cell : shop->CellsOfPage(page)) FUZZ_CHECK(cell->getParent() != nullptr);
    }
  }
}

// The message box as other families make it, with any style number.
void DrivePopupByStyle(CSceneBase* layer, Bytes& in) {
  CPanelBase* panel = CPanelRegistry::Instance().Create(IPanelPopupShop::kShopPopupKey, layer);
  // The cast reaches the popup's interface on the same object; the layer and the back key need the
  // base pointer, so both are kept.
  auto* popup = dynamic_cast<IPanelPopupShop*>(panel);
  if (popup == nullptr) return;
  layer->addChild(panel, 0, CPanelPopup_Shop::kConfirmTag);
  popup->OpenPopupPanel(in.Next<uint8_t>(), "title", "text", in.Bit() ? "second" : nullptr, in.Next<uint8_t>(),
                        nullptr);
  for (int step = 0, steps = in.Next<uint8_t>() % 4; step < steps; ++step) PressAnyButton(layer, in);
  // The presses may have closed the popup. Comparing the pointers does not touch the panel, and
  // the back key is sent only if it is still on the layer.
  if (layer->getChildByTag(CPanelPopup_Shop::kConfirmTag) == panel && in.Bit()) panel->keyBackClicked();
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  FillPlayer(in, PanelFuzzHarness::kNow);
  DriveShop(layer, in);
  DrivePopup(layer, in);
  DriveGrowthFund(layer, in);
  layer->removeAllChildren();  // the panels above and the popups they left are closed
  Patches patches;  // given back before the harness resets
  // Patched after the first three drives, so the changed records reach the four drives below.
  PatchTables(in, patches);
  DriveRecruit(layer, in);
  DriveVip(layer, in);
  DriveEventShop(layer, in);
  DrivePopupByStyle(layer, in);
}

}  // namespace

void FuzzShop(const uint8_t* data, size_t size) { FuzzShopTree(data, size); }

std::string FuzzShopTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) { DriveAll(layer, in); });
}

}  // namespace fuzz_targets
