#include "panels/shop/PanelShop.h"

#include <gtest/gtest.h>

#include <cstring>

#include "devserver/ShopLayouts.h"
#include "ShopRequests.h"
#include "engine/NodeDump.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/RegisterShopPanels.h"
#include "support/panels/PanelFixture.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

constexpr size_t kCurrency = 12, kPage = 10, kOrder = 8, kShop = 11, kLimit = 17, kCount = 18;

class PanelShopTest : public test_support::PanelFixture {
 protected:
  PanelShopTest() {
    // Packages 1 to 10 of the synthetic set (price 10·i, item i): 1-4 credit on page 1 (the
    // credit page) in the orders 2, 1, 1, 0; 5 the bonus gold on page 0; 6 of the event shop; 7 limited
    // to one purchase; 8 to 10 store packages on page 0.
    test_support::RecordEdits edits;
    const uint8_t orders[] = {2, 1, 1, 0};
    for (size_t i = 0; i < 4; ++i) {
      edits.set(4, i, kCurrency, uint8_t{1}).set(4, i, kPage, uint8_t{1}).set(4, i, kOrder, orders[i]);
    }
    edits.set(4, 4, kCurrency, uint8_t{2}).set(21, 4, 4, uint8_t{14});  // item 5: bonus gold
    edits.set(4, 5, kCurrency, uint8_t{2}).set(4, 5, kShop, uint8_t{1});
    edits.set(4, 6, kCurrency, uint8_t{2}).set(4, 6, kLimit, uint8_t{1}).set(4, 6, kCount, uint8_t{1});
    for (size_t i = 7; i < 10; ++i) edits.set(4, i, kCurrency, uint8_t{3});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeShopLayout(dir);
    test_support::writeShopPopupLayout(dir);
    SetTexts("system", {{3302, "short"}, {50018, "e18 %d"}, {3100, "error %d"}, {50022, "take %d"},
                        {50023, "wait"}});
    RegisterShopPanels();
    session.InitNetwork();
    // A player whose recruit list and VIP values are current: the recruit page asks nothing.
    User().vip.CountersTime = kNow + 3600;
    User().detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = kNow + 3600;
  }

  CPanelShop* Open() {
    CPanelShop* shop = CPanelShop::create(layer);
    EXPECT_NE(shop, nullptr);
    layer->addChild(shop, 0, CPanelShop::kTag);
    return shop;
  }
  static std::vector<int> Tags(const std::vector<CPurchaseItemCell*>& cells) {
    std::vector<int> tags;
    for (const CPurchaseItemCell* cell : cells) tags.push_back(cell->getTag());
    return tags;
  }
  CPanelPopup_Shop* PopupAt(int tag) const {
    return dynamic_cast<CPanelPopup_Shop*>(layer->getChildByTag(tag));
  }
  void Confirm(CPanelShop* shop, int package) {
    for (uint8_t page = 0; page < CPanelShop::kPackagePages; ++page) {
      for (CPurchaseItemCell* cell : shop->CellsOfPage(page)) {
        if (cell->getTag() == package) cell->activate();
      }
    }
    CPanelPopup_Shop* detail = PopupAt(CPanelPopup_Shop::kDetailTag);
    ASSERT_NE(detail, nullptr);
    detail->onOk(nullptr);
  }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  shop_test::Requests requests;
};

TEST_F(PanelShopTest, PackagesAreListedByPageInDisplayOrderKeepingTheTableOrderOfEquals) {
  CPanelShop* shop = Open();
  EXPECT_EQ(Tags(shop->CellsOfPage(1)), (std::vector<int>{4, 2, 3, 1}));
  // Gold and store packages on page 0; the event shop's and unpriced ones not here.
  EXPECT_EQ(Tags(shop->CellsOfPage(0)), (std::vector<int>{5, 7, 8, 9, 10}));
}

TEST_F(PanelShopTest, CategoriesSwitchPageAndTabAndTheKitOpenerFindsTheShop) {
  CPanelShop* shop = Open();
  shop->ShowCategotyAtIndex(2);
  EXPECT_TRUE(FindByTagPath(shop, {1000, 4000})->isVisible());
  EXPECT_FALSE(FindByTagPath(shop, {1000, 2000})->isVisible());
  EXPECT_TRUE(FindByTagPath(shop, {1000, 1100, 1103})->isVisible());
  EXPECT_FALSE(FindByTagPath(shop, {1000, 1100, 1101})->isVisible());
  shop->ShowCategotyAtIndex(9);  // no such category
  EXPECT_EQ(shop->GetCategory(), 2);
  IPanelShopCategory* opened = OpenShopAt(layer, 1, eBattleButton::Keep);
  EXPECT_EQ(opened, static_cast<IPanelShopCategory*>(shop));
  EXPECT_EQ(shop->GetCategory(), 1);
}

TEST_F(PanelShopTest, ConfirmingBuysWhenTheCreditCoversThePriceElseOffersTheCreditPage) {
  const struct {
    uint32_t credit;
    bool bought;
  } cases[] = {{40, true}, {39, false}};  // package 4 costs 40
  for (const auto& c : cases) {
    requests.ids.clear();
    User().resource.Amounts[_sUserResourceInfo::kCredit] = c.credit;
    CPanelShop* shop = Open();
    Confirm(shop, 4);
    if (c.bought) {
      EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_PurchaseItem});
      EXPECT_FALSE(shop->IsIdle());
      shop->keyBackClicked();  // ignored while the purchase is under way
      EXPECT_EQ(layer->getChildByTag(CPanelShop::kTag), shop);
      shop->PurchaseItemError(15);
      EXPECT_TRUE(shop->IsIdle());
      EXPECT_EQ(Text(PopupAt(400021), {1, 103}), "e18 15");
    } else {
      EXPECT_TRUE(requests.ids.empty());
      CPanelPopup_Shop* shortage = PopupAt(CPanelPopup_Shop::kConfirmTag);
      ASSERT_NE(shortage, nullptr);
      EXPECT_EQ(shortage->GetStyle(), CPanelPopup_Shop::eStyle_CreditShortage);
      shortage->onOk(nullptr);
      EXPECT_EQ(shop->GetCategory(), 2);
    }
    layer->removeAllChildren();
    session.UnLock();
  }
}

TEST_F(PanelShopTest, AStorePurchaseChecksTheStatusThenTheKeeperHearsTheStore) {
  CPanelShop* shop = Open();
  Confirm(shop, 8);
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_CheckIABStatus});
  shop->IABItemResult(1, false, "", "");
  EXPECT_TRUE(shop->IsIdle());
  EXPECT_NE(PopupAt(400021), nullptr);
}

TEST_F(PanelShopTest, AReplyForTheSelectedPackageAppliesItAndALimitReachedRemovesTheCell) {
  User().resource.Amounts[_sUserResourceInfo::kGold] = 1000;
  CPanelShop* shop = Open();
  Confirm(shop, 7);  // gold, one purchase allowed
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_PurchaseItem});
  layer->removeChildByTag(400021);
  _sUserVipSystemInfo vip;
  shop->PurchaseItemComplete(8, false, 1, 2, vip);  // not the selected package: ignored
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kGold], 1000u);
  User().AddMyItemPurchaseInfo(7);  // as the base camp counts it
  shop->PurchaseItemComplete(7, false, 930, 0, vip);
  EXPECT_TRUE(shop->IsIdle());
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kGold], 930u);
  EXPECT_EQ(Tags(shop->CellsOfPage(0)), (std::vector<int>{5, 8, 9, 10}));
  EXPECT_NE(PopupAt(400021), nullptr);
}

TEST_F(PanelShopTest, TheBonusGoldBecomesDueOnceItsTimeHasPassed) {
  User().vip.BonusGoldTime = kNow + 1;
  CPanelShop* shop = Open();
  ASSERT_NE(shop->GetBonusGoldCell(), nullptr);
  EXPECT_EQ(shop->GetBonusGoldCell()->getTag(), 5);
  shop->GetBonusGoldCell()->activate();
  EXPECT_EQ(Text(PopupAt(400021), {1, 103}), "wait");
  layer->removeChildByTag(400021);
  // At its second it is not due yet; one second later it is.
  for (int64_t now : {kNow + 1, kNow + 2}) {
    serverNow = now;
    engine::Director::instance().step(1.0f);
    EXPECT_EQ(shop->IsBonusGoldDue(), now == kNow + 2);
  }
  shop->GetBonusGoldCell()->activate();
  CPanelPopup_Shop* offer = PopupAt(400021);
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(Text(offer, {1, 103}), "take 0");
  offer->onOk(nullptr);
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_GetBonusGold});
  shop->GetBonusGold(77);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kGold], 77u);
  EXPECT_FALSE(shop->IsBonusGoldDue());  // the next one waits its benefit's time
}

}  // namespace

namespace {

// Taps the cell of the package, which selects it and opens its detail popup.
void Tap(CPanelShop* shop, int package) {
  for (uint8_t page = 0; page < CPanelShop::kPackagePages; ++page) {
    for (CPurchaseItemCell* cell : shop->CellsOfPage(page)) {
      if (cell->getTag() == package) cell->activate();
    }
  }
}

// The package contents (asked from the detail's contents button, answer 100), and the item
// detail asked from the contents (101, the item id) or the package detail (102, its first item).
TEST_F(PanelShopTest, TheContentsAndTheItemDetailOpenForTheSelectedPackage) {
  CPanelShop* shop = Open();
  Tap(shop, 2);
  layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
  int answer = CPanelPopup_Shop::eAnswer_VipPackage;
  shop->CallbackMethod(CPanelShop::eCb_PackageDetail, &answer);  // no updater: the art is there
  CPanelPopup_Shop* contents = PopupAt(CPanelPopup_Shop::kDetailTag);
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->GetStyle(), CPanelPopup_Shop::eStyle_VipPackage);
  EXPECT_EQ(Text(contents, {15, 102}), "Package 2");
  EXPECT_NE(FindByTagPath(contents, {15, 200, 2}), nullptr);
  layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
  for (auto [id, item] : {std::pair{CPanelShop::eCb_ItemDetail, 2}, {CPanelShop::eCb_PackageItemDetail, 0}}) {
    int data = item;
    shop->CallbackMethod(id, &data);
    CPanelPopup_Shop* detail = PopupAt(CPanelPopup_Shop::kDetailTag);
    ASSERT_NE(detail, nullptr) << id;
    EXPECT_EQ(detail->GetStyle(), CPanelPopup_Shop::eStyle_ItemDetail);
    EXPECT_EQ(Text(detail, {16, 300, 303}), "Item 2") << id;
    layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
  }
  int missing = 999;
  shop->CallbackMethod(CPanelShop::eCb_ItemDetail, &missing);
  EXPECT_EQ(PopupAt(CPanelPopup_Shop::kDetailTag), nullptr) << "an item missing from the table";
}

// The VIP panel as the registry makes it.
struct VipStandIn : CPanelBase {
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
};

// The answer of a purchase result: after a VIP rise the VIP panel takes the shop's place.
TEST_F(PanelShopTest, AResultAfterAVipRiseOpensTheVipPanelInPlaceOfTheShop) {
  struct Case {
    const char* name;
    bool raised, vipMade, shopStays;
  };
  for (const Case& c : {Case{"NoRise", false, true, true}, Case{"Rise", true, true, false},
                        Case{"RiseWithoutVipPanel", true, false, true}}) {
    SCOPED_TRACE(c.name);
    CPanelRegistry::Instance().Register(IPanelVip::kTag, [&c](CSceneBase* scene) -> CPanelBase* {
      if (!c.vipMade) return nullptr;
      auto* vip = new VipStandIn;
      return engine::finishCreate(vip, vip->initWithSceneBase(scene));
    });
    singleton<CSettingInfoMgr>::InstancePtr()->transient.shopBadgeNotice = false;
    User().vipLevelRaisedNotice = c.raised;
    CPanelShop* shop = Open();
    int ok = 1;
    shop->CallbackMethod(CPanelShop::eCb_Result, &ok);
    EXPECT_EQ(layer->getChildByTag(CPanelShop::kTag) != nullptr, c.shopStays);
    EXPECT_EQ(layer->getChildByTag(IPanelVip::kTag) != nullptr, c.raised && c.vipMade);
    EXPECT_EQ(singleton<CSettingInfoMgr>::InstancePtr()->transient.shopBadgeNotice, c.raised);
    layer->removeChildByTag(CPanelShop::kTag);
    layer->removeChildByTag(IPanelVip::kTag);
  }
}

// Made on the base camp, the shop closes the panel in front first.
TEST_F(PanelShopTest, TheShopClosesTheFrontPanelOfTheBaseCamp) {
  RunningBaseCamp base;
  ASSERT_NE(base.camp, nullptr);
  ASSERT_NE(OpenRegisteredPanel(base.camp, CPanelPlayerInfo::kTag), nullptr);
  ASSERT_EQ(base.camp->OpenPanelCount(), 1u);
  CPanelShop* shop = CPanelShop::create(base.camp);
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(base.camp->getChildByTag(CPanelPlayerInfo::kTag), nullptr);
  EXPECT_EQ(base.camp->OpenPanelCount(), 0u);
}

}  // namespace

namespace {

// The gold page (package page 0) in display order, equal orders in table order: the bonus
// gold cell of package 5 (the data set's VIP row grants 0 gold with no wait: a 100 % cut of
// the 12 hours), then the gold package 7 and the store packages 8 to 10, each with its name
// and price 10 × id; a cell is 200 × 260, and a label is half its font size wide a character
// and 1.25 × its size high (prices at size 28: 14 × 35 a digit). The gold icon (50 × 50 drawn
// 40 wide) and the price are centred together, 5 apart: the icon at 100 − (40 + w) / 2 − 5, the
// price 45 points on; the store packages keep the icon hidden. The list (1280 × 500, anchored
// at its middle) lays the five cells in one row 20 apart: 5 × 200 + 4 × 20 = 1080 wide, centred
// by (1280 − 1080) / 2 = 100, so cell i sits at x = 100 + 100 + 220 i and y = 500 − 260 / 2.
TEST_F(PanelShopTest, TheGoldPageAsAGoldenDump) {
  CPanelShop* shop = Open();
  shop->ShowCategotyAtIndex(1);
  const auto place = [](int i) { return "pos=(" + std::to_string(200 + 220 * i) + ",370)"; };
  const auto cell = [&place](int package, int i) {
    const std::string id = std::to_string(package), price = std::to_string(10 * package);
    const int iconX = 100 - (40 + 14 * int(price.size())) / 2 - 5;
    std::string dump = "    CPurchaseItemCell tag=" + id + " " + place(i) + " size=(200,260) visible=1\n";
    for (const char* state : {"n", "s", "d"}) {
      dump += std::string("      Sprite tag=-1 pos=(0,0) size=(200,260) visible=") + (*state == 'n' ? "1" : "0") +
              " frame=\"image_basecamp_ui_shop_ui_btn_item_" + state + ".png\"\n";
    }
    return dump + "      LabelTTF tag=0 pos=(100,81.9) size=(200,35) visible=1 text=\"Package " + id + "\"\n" +
           "      Sprite tag=0 pos=(" + std::to_string(iconX) + ",28.6) size=(50,50) visible=" +
           (package == 7 ? "1" : "0") + " frame=\"image_common_icon_icon_gold.png\"\n" +
           "      LabelTTF tag=0 pos=(" + std::to_string(iconX + 45) + ",30.68) size=(" + std::to_string(14 * price.size()) +
           ",35) visible=1 text=\"" + price + "\"\n";
  };
  EXPECT_EQ(engine::dumpNodeTree(*FindByTagPath(shop, {1000, 3000})),
            "LayerColor tag=3000 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
            "  CCScrollMenu tag=3100 pos=(0,0) size=(1280,500) visible=1\n"
            "    CPurchaseItemCell tag=5 " + place(0) + " size=(200,260) visible=1\n"
            "      Sprite tag=-1 pos=(0,0) size=(200,260) visible=0 frame=\"image_basecamp_ui_shop_ui_btn_item_gold_bonus_d.png\"\n"
            "      LabelTTF tag=0 pos=(100,109.9) size=(200,27.5) visible=1 text=\"Package 5\"\n"
            "      Sprite tag=0 pos=(61,28.6) size=(50,50) visible=0 frame=\"image_common_icon_icon_gold.png\"\n"
            "      LabelTTF tag=0 pos=(100,30.68) size=(0,0) visible=1 text=\"\"\n"
            "      LabelTTF tag=0 pos=(100,84.5) size=(0,0) visible=1 text=\"\"\n"
            "      LabelTTF tag=0 pos=(76,65.52) size=(10,25) visible=1 text=\"0\"\n"
            "      LabelTTF tag=0 pos=(126,65.52) size=(0,0) visible=1 text=\"\"\n"
            "      LabelTTF tag=0 pos=(176,65.52) size=(45,22.5) visible=1 text=\"-100%\"\n"
            "      Sprite tag=-1 pos=(0,0) size=(200,260) visible=1 frame=\"image_basecamp_ui_shop_ui_btn_item_gold_bonus_n.png\"\n"
            "      Sprite tag=-1 pos=(0,0) size=(200,260) visible=0 frame=\"image_basecamp_ui_shop_ui_btn_item_gold_bonus_s.png\"\n"
            + cell(7, 1) + cell(8, 2) + cell(9, 3) + cell(10, 4));
}

}  // namespace
