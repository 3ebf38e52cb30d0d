#include "FuzzTargets.h"

#include <cstring>
#include <string>

#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/ShopLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "panels/kit/TagPath.h"
#include "panels/shop/PanelGrowthFund.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/RegisterShopPanels.h"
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
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeShopLayout(dir);
      test_support::writeShopPopupLayout(dir);
      test_support::writeGrowthFundLayout(dir);
    };
    setup.registerPanels = RegisterShopPanels;
    return setup;
  }());
  return harness;
}

void FillPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.vip.VipLevel = in.Next<uint8_t>();  // past the benefit table too
  user.vip.VipPoints = in.Next<uint32_t>();
  user.vip.BonusGoldTime = in.Bit() ? now + in.Next<int16_t>() : in.Next<int64_t>();
  for (uint32_t& amount : user.resource.Amounts) amount = in.Next<uint32_t>();
  user.inventory.SpecialRecruitTickets = in.Next<uint32_t>();
  user.detail.InAppPurchaseCount = in.Next<uint16_t>();
  user.basic.Profile.Level = in.Next<uint8_t>();
  user.detail.GrowthFundPurchased = in.Bit();
  for (bool& taken : user.detail.GrowthFundRewardTaken) taken = in.Bit();
  for (int i = 0, counts = in.Next<uint8_t>() % 8; i < counts; ++i) user.AddMyItemPurchaseInfo(in.Next<uint8_t>() % 12);
}

_sItemData Item(Bytes& in) {
  _sItemData item{};
  in.Fill(reinterpret_cast<char*>(&item), sizeof item);  // any record a downloaded table may hold
  return item;
}

void DriveShop(CSceneBase* layer, Bytes& in) {
  CPanelShop* shop = CPanelShop::create(layer);
  if (shop == nullptr) return;
  layer->addChild(shop, 0, CPanelShop::kTag);
  for (int step = 0, steps = in.Next<uint8_t>() % 24; step < steps; ++step) {
    switch (in.Next<uint8_t>() % 10) {
      case 0: shop->ShowCategotyAtIndex(in.Next<uint8_t>()); break;
      case 1: {  // a cell of a page tapped
        const auto& cells = shop->CellsOfPage(in.Next<uint8_t>() % CPanelShop::kPackagePages);
        if (!cells.empty()) cells[in.Next<uint8_t>() % cells.size()]->activate();
        break;
      }
      case 2: {
        int answer = in.Next<int8_t>();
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
      default: engine::Director::instance().step(in.Next<uint8_t>() / 8.0f);
    }
    // Popups are answered or left as the bytes say.
    if (in.Bit()) layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
    if (in.Bit()) layer->removeChildByTag(CPanelPopup_Shop::kConfirmTag);
    for (uint8_t page = 0; page < CPanelShop::kPackagePages; ++page) {
      for (const CPurchaseItemCell* cell : shop->CellsOfPage(page)) FUZZ_CHECK(cell->getParent() != nullptr);
    }
  }
  if (in.Bit()) shop->keyBackClicked();
}

void DrivePopup(CSceneBase* layer, Bytes& in) {
  CPanelPopup_Shop* popup = CPanelPopup_Shop::create(layer);
  if (popup == nullptr) return;
  layer->addChild(popup, 0, CPanelPopup_Shop::kDetailTag);
  const _sItemData item = Item(in);
  popup->OpenItemDetailInfo(in.Next<uint8_t>() % 12, item, 0, nullptr);
  popup->OpenVIPPackageInfo("contents", in.Next<uint16_t>() % 14, 0, nullptr);
  if (engine::Node* menu = FindByTagPath(popup, {CPanelPopup_Shop::eStyle_VipPackage, CPanelPopup_Shop::kItemMenu})) {
    FUZZ_CHECK(menu->getChildren().size() <= 8);  // at most one button per item of a package
  }
}

void DriveGrowthFund(CSceneBase* layer, Bytes& in) {
  CPanelGrowthFund* fund = CPanelGrowthFund::create(layer);
  if (fund == nullptr) return;
  layer->addChild(fund, 0, CPanelGrowthFund::kTag);
  for (uint8_t step = 0; step <= CPanelGrowthFund::kSteps; ++step) {
    const uint8_t status = CPanelGrowthFund::CheckRewardStatus(step);
    FUZZ_CHECK(status <= CPanelGrowthFund::eTaken);
    FUZZ_CHECK((step < CPanelGrowthFund::kSteps) == (status != CPanelGrowthFund::eNoStep));
  }
  fund->OnPurchase(nullptr);
  int answer = in.Next<int8_t>();
  fund->CallbackMethod(in.Next<uint8_t>() % 4, &answer);
  fund->PurchaseComplete();
  fund->RewardComplete(in.Next<uint8_t>());
  FUZZ_CHECK(CPanelGrowthFund::CheckPurchaseStatus() <= CPanelGrowthFund::eNotAvailable);
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  FillPlayer(in, PanelFuzzHarness::kNow);
  DriveShop(layer, in);
  DrivePopup(layer, in);
  DriveGrowthFund(layer, in);
}

}  // namespace

void FuzzShop(const uint8_t* data, size_t size) { FuzzShopTree(data, size); }

std::string FuzzShopTree(const uint8_t* data, size_t size) {
  return Harness().Run(data, size, [](CSceneBase* layer, Bytes& in) { DriveAll(layer, in); });
}

}  // namespace fuzz_targets
