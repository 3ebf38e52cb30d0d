#include "ShopStage.h"

#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/kit/KitPopups.h"
#include "panels/army/PanelRecruitUnitPopup.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PanelEventShop.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/PurchaseKeeper.h"
#include "panels/shop/ShopPurchases.h"
#include "panels/shop/PanelVip.h"
#include "platform/RecordingJavaPlatform.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
std::string Number(long long value) { return std::to_string(value); }
constexpr uint8_t kGoldCurrency = 2, kStoreCurrency = 3;
constexpr int32_t kStoreCode = 1;
// The gold recruit of one unit: the third recruit button of the recruit page.
const std::initializer_list<int> kGoldRecruitButton = {1000, 2000, 2400, 2403};

// The shop's message box under that tag while it shows, else null.
CPanelPopup_Shop* ShownPopup(CBaseCampScene& camp, int tag) {
  auto* popup = dynamic_cast<CPanelPopup_Shop*>(camp.getChildByTag(tag));
  return popup && popup->isVisible() ? popup : nullptr;
}

}  // namespace

void CShopStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeShopLayout(folder);
  test_support::writeShopPopupLayout(folder);
  test_support::writeVipLayouts(folder);
  test_support::writeEventShopLayout(folder);
  test_support::writeGrowthFundLayout(folder);
}

bool CShopStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CShopStage::Note(const std::string& text) {
  line_("shop: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CShopStage::Waiting() const {
  switch (step_) {
    case eStep::Slots: return "waiting for the recruit page's requests";
    case eStep::Recruited: return "waiting for RS_RecruitUnit, the unit's art, the roulette and the arrival belt";
    case eStep::GoldBought: return "waiting for RS_PurchaseItem";
    case eStep::StoreAsked: return "waiting for RS_CheckIABStatus and the store's IABItem";
    case eStep::StorePaid: return "waiting for RS_IABPurchaseItem";
    default: return "";
  }
}

size_t CShopStage::StoreCalls() const {
  size_t calls = 0;
  for (const CRecordingJavaPlatform::RecordedCall& call : java_.Calls()) calls += call.method == eJavaMethod::IABItem;
  return calls;
}

bool CShopStage::Choose(CPanelShop& shop, uint8_t currency) {
  CPurchaseItemCell* chosen = nullptr;
  for (CPurchaseItemCell* cell : shop.CellsOfPage(0)) {
    if (chosen == nullptr && cell->GetPackage()->currency == currency) chosen = cell;
  }
  if (chosen == nullptr) return Fail("the gold page sells nothing in currency " + Number(currency));
  package_ = chosen->GetPackage()->id;
  chosen->activate();
  auto* camp = dynamic_cast<CBaseCampScene*>(shop.GetSceneBase());
  CPanelPopup_Shop* detail = camp ? ShownPopup(*camp, CPanelPopup_Shop::kDetailTag) : nullptr;
  if (detail == nullptr) return Fail("package " + Number(package_) + " showed no detail");
  detail->onOk(nullptr);
  return false;
}

bool CShopStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  switch (step_) {
    case eStep::Shop: {
      seed_ = User().detail.RecruitBoardSeed;
      if (OpenInPlaceOfPanels(&camp, CPanelShop::kTag, eBattleButton::Keep) == nullptr) {
        return Fail("the shop could not be opened");
      }
      step_ = eStep::Slots;
      return false;
    }
    case eStep::Slots: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed");
      if (shop->IsRefreshing()) return false;
      int cards = 0;
      for (int slot = 0; slot < 12; ++slot) cards += FindByTagPath(shop, {1000, 2000, 2100, 2101 + slot, 2150}) != nullptr;
      Note("recruit page of " + Number(cards) + " slots" +
           (User().detail.RecruitBoardSeed != seed_ ? ", list renewed" : ""));
      step_ = eStep::Recruit;
      return false;
    }
    case eStep::Recruit: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      auto* button = shop ? dynamic_cast<engine::MenuItem*>(FindByTagPath(shop, kGoldRecruitButton)) : nullptr;
      if (button == nullptr) return Fail("the recruit page has no gold recruit button");
      units_ = User().basic.Profile.UnitCount;
      button->activate();
      CPanelPopup_Shop* confirm = ShownPopup(camp, CPanelPopup_Shop::kConfirmTag);
      if (confirm == nullptr) return Fail("the gold recruit asked nothing");
      confirm->onOk(nullptr);
      step_ = eStep::Recruited;
      return false;
    }
    case eStep::Recruited: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed during the recruit");
      if (auto* belt = dynamic_cast<CPanelRecruitUnitPopup*>(camp.getChildByTag(kRecruitUnitPopupTag))) {
        if (!beltSeen_) {
          beltSeen_ = true;
          const uint8_t steps = shop->GetRouletteStep();
          Note("recruited " + Number(belt->UnitCount()) + " unit for gold, the roulette ran " + Number(steps) +
               " steps to slot " + Number((steps + kRecruitSlotCount - 1) % kRecruitSlotCount) + ", units " +
               Number(units_) + " -> " + Number(User().basic.Profile.UnitCount));
        }
        belt->SkipButtonClicked(nullptr);  // a move skipped, the next unit, then closed
        return false;
      }
      if (!beltSeen_ || !shop->IsIdle()) return false;
      step_ = eStep::GoldPackage;
      return false;
    }
    case eStep::GoldPackage: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed after the recruit");
      shop->ShowCategotyAtIndex(1);
      step_ = eStep::GoldBought;
      return Choose(*shop, kGoldCurrency);
    }
    case eStep::GoldBought: {
      CPanelPopup_Shop* result = ShownPopup(camp, CPanelPopup_Shop::kDetailTag);
      if (result == nullptr) return false;
      Note("package " + Number(package_) + " bought for gold");
      result->onOk(nullptr);
      step_ = eStep::StorePackage;
      return false;
    }
    case eStep::StorePackage: {
      auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag));
      if (shop == nullptr) return Fail("the shop closed after the gold purchase");
      storeCalls_ = StoreCalls();
      step_ = eStep::StoreAsked;
      return Choose(*shop, kStoreCurrency);
    }
    case eStep::StoreAsked: {
      if (StoreCalls() == storeCalls_) return false;
      const std::vector<std::string> calls = java_.CallLines();
      if (calls.back() != "IABItem(2, " + Number(package_) + ")") return Fail("the store was asked " + calls.back());
      if (!CRecordingJavaPlatform::Fire(eJavaExport::RuntimeBridgeIABResult,
                                        {kStoreCode, true, std::u16string(u"receipt-headless"),
                                         std::u16string(u"signature-headless")})) {
        return Fail("the store's answer did not fit nativeIABResult");
      }
      step_ = eStep::StorePaid;
      return false;
    }
    case eStep::StorePaid: {
      const CPurchaseKeeper* keeper = PurchaseKeeper();
      if (keeper == nullptr) return Fail("no purchase keeper");
      if (!keeper->Records().empty()) return false;
      CPanelPopup_Shop* result = ShownPopup(camp, CPanelPopup_Shop::kDetailTag);
      if (result == nullptr) return false;
      Note("package " + Number(package_) + " paid in the store and granted, no receipt left");
      result->onOk(nullptr);
      if (auto* shop = dynamic_cast<CPanelShop*>(camp.getChildByTag(CPanelShop::kTag))) shop->keyBackClicked();
      step_ = eStep::Vip;
      return false;
    }
    case eStep::Vip: {
      auto* vip = dynamic_cast<CPanelVip*>(OpenInPlaceOfPanels(&camp, CPanelVip::kTag, eBattleButton::Keep));
      if (vip == nullptr) return Fail("the VIP panel could not be opened");
      const int first = vip->GetBrowsedLevel();
      auto* next = dynamic_cast<engine::MenuItem*>(FindByTagPath(vip, {2, 4000, 4}));
      if (next == nullptr) return Fail("the VIP panel has no next button");
      next->activate();
      Note("VIP level " + Number(User().vip.VipLevel) + " browsing " + Number(first) + " -> " +
           Number(vip->GetBrowsedLevel()));
      vip->keyBackClicked();
      step_ = eStep::EventShop;
      return false;
    }
    case eStep::EventShop: {
      auto* shop =
          dynamic_cast<CPanelEventShop*>(OpenInPlaceOfPanels(&camp, CPanelEventShop::kTag, eBattleButton::Keep));
      if (shop == nullptr) return Fail("the event shop could not be opened");
      Note("event shop on page " + Number(shop->GetCategory()));
      shop->keyBackClicked();
      step_ = eStep::GrowthFund;
      return false;
    }
    case eStep::GrowthFund: {
      CPanelBase* fund = OpenInPlaceOfPanels(&camp, CPanelGrowthFund::kTag, eBattleButton::Keep);
      if (fund == nullptr) return Fail("the growth fund could not be opened");
      fund->keyBackClicked();
      if (camp.getChildByTag(CPanelGrowthFund::kTag)) fund->removeFromParent();
      Note("growth fund opened");
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done:
      return true;
  }
  return true;
}
