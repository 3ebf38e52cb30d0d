#include "panels/shop/PanelEventShop.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "ShopRequests.h"
#include "app/BaseCampPanels.h"
#include "data/CallBackHandler.h"
#include "devserver/ShopLayouts.h"
#include "engine/MenuItem.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/RegisterShopPanels.h"
#include "platform/PanelRegistry.h"
#include "support/panels/PanelFixture.h"
#include "ui/rows/PurchaseItemCell.h"

namespace {

// Field numbers of the package records, table 4 in the edits below. The value given to an edit is
// typed explicitly, as in uint8_t{1}.
constexpr size_t kOnSale = 9, kPage = 10, kShop = 11, kCurrency = 12, kLimit = 17, kCount = 18;

// The recruit result popup's stand-in: the DB ids it presented.
class RecruitPopupStandIn : public CKitPanel, public IPanelRecruitUnitPopup {
 public:
  // The log pointer is set before the panel is initialised and added anywhere, so Present can rely
  // on it.
  static RecruitPopupStandIn* create(CSceneBase* scene, std::vector<uint64_t>* log) {
    auto* panel = new RecruitPopupStandIn;
    panel->log_ = log;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  // Replaces the log's content, so it holds the latest presentation and not a sum of several.
  void Present(std::span<const uint64_t> ids, ICallBackHandler*) override { log_->assign(ids.begin(), ids.end()); }

 private:
  // Not owned: it points to the fixture's list.
  std::vector<uint64_t>* log_ = nullptr;
};

class PanelEventShopTest : public test_support::PanelFixture {
 protected:
  // The event shop's packages (1-based ids) on their pages, sold for gold (price 10 × id);
  // every other package stays the shop's.
  void WriteData(std::initializer_list<std::pair<size_t, uint8_t>> packagesOnPages, bool limitFirst = false) {
    test_support::RecordEdits edits;
    // Ids count from 1 and records from 0, so package 2 is record 1.
    for (const auto& [id, page] : packagesOnPages) {
      edits.set(4, id - 1, kShop, uint8_t{1}).set(4, id - 1, kPage, page).set(4, id - 1, kCurrency, uint8_t{2});
    }
    // Package 1 gets a limit of one purchase, so a single one is enough to take it off its page.
    if (limitFirst) edits.set(4, 0, kLimit, uint8_t{1}).set(4, 0, kCount, uint8_t{1});
    // Package 10 belongs to the event shop but is not on sale, so it must not show up among the
    // cells.
    edits.set(4, 9, kShop, uint8_t{1}).set(4, 9, kOnSale, uint8_t{0});  // not on sale
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  }
  PanelEventShopTest() {
    // The ordinary shop and the popup need their layouts too, because the event shop opens both.
    test_support::writeEventShopLayout(dir);
    test_support::writeShopLayout(dir);
    test_support::writeShopPopupLayout(dir);
    RegisterShopPanels();
    CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [this](CSceneBase* scene) -> CPanelBase* {
      return RecruitPopupStandIn::create(scene, &presented);
    });
    session.InitNetwork();
    User().vip.CountersTime = kNow + 3600;  // the shop's recruit page asks nothing
    User().detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = kNow + 3600;
  }

  CPanelEventShop* Open() {
    // The registry only creates the panel; adding it to the layer under its tag is done here. The
    // null test is needed because EXPECT_NE reports a failure but does not stop the function.
    auto* shop = dynamic_cast<CPanelEventShop*>(CPanelRegistry::Instance().Create(CPanelEventShop::kTag, layer));
    EXPECT_NE(shop, nullptr);
    if (shop) layer->addChild(shop, 0, CPanelEventShop::kTag);
    return shop;
  }
  CPanelPopup_Shop* PopupAt(int tag) const { return dynamic_cast<CPanelPopup_Shop*>(layer->getChildByTag(tag)); }
  static CPurchaseItemCell* Cell(CPanelEventShop* shop, uint8_t page, int id) {
    // A cell's tag is its package id. Null means that the page does not list the package, which
    // the tests use as an answer.
    for (CPurchaseItemCell* cell : shop->CellsOfPage(page)) {
      if (cell->getTag() == id) return cell;
    }
    return nullptr;
  }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  shop_test::Requests requests;
  std::vector<uint64_t> presented;
};

TEST_F(PanelEventShopTest, ItOpensOnTheFirstPageWithPackagesAndMarksTheTabsThatHaveSome) {
  // The shop opens on the lowest page that has packages and falls back to page 2 when there are
  // none. With packages on pages 1 and 2 it opens on 1, and only tab 1 carries a mark.
  const struct {
    std::vector<std::pair<size_t, uint8_t>> packages;
    int category;
    bool unitMark, packageMark;
  } cases[] = {{{{1, 0}, {2, 1}}, 0, true, true},
               {{{2, 1}, {3, 2}}, 1, false, true},
               {{{3, 2}}, 2, false, false},
               {{}, 2, false, false}};
  for (const auto& c : cases) {
    test_support::RecordEdits edits;
    for (const auto& [id, page] : c.packages) {
      edits.set(4, id - 1, kShop, uint8_t{1}).set(4, id - 1, kPage, page).set(4, id - 1, kCurrency, uint8_t{2});
    }
    // Each case writes and loads its own data before the shop is opened, since the packages come
    // from the loaded tables.
    test_support::writeGameDataSet(dir, {}, edits);
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    CPanelEventShop* shop = Open();
    EXPECT_EQ(shop->GetCategory(), c.category) << c.packages.size();
    EXPECT_EQ(FindByTagPath(shop, {1000, 1100, 0, 100})->isVisible(), c.unitMark);
    EXPECT_EQ(FindByTagPath(shop, {1000, 1100, 1, 100})->isVisible(), c.packageMark);
    // Exactly one page may be visible, the one of the current category.
    for (int page = 0; page < 3; ++page) {
      EXPECT_EQ(FindByTagPath(shop, {1000, 1200, page})->isVisible(), page == c.category) << page;
    }
    size_t listed = 0;
    for (uint8_t page = 0; page < 3; ++page) listed += shop->CellsOfPage(page).size();
    EXPECT_EQ(listed, c.packages.size());  // the shop's own packages are not here
    shop->removeFromParent();
  }
}

TEST_F(PanelEventShopTest, ChangingTabsClearsTheSelection) {
  WriteData({{1, 0}, {2, 1}});
  CPanelEventShop* shop = Open();
  Cell(shop, 0, 1)->activate();
  ASSERT_NE(shop->GetSelected(), nullptr);
  EXPECT_EQ(shop->GetSelected()->id, 1);
  ASSERT_NE(PopupAt(CPanelPopup_Shop::kDetailTag), nullptr);
  EXPECT_EQ(PopupAt(CPanelPopup_Shop::kDetailTag)->GetStyle(), CPanelPopup_Shop::eStyle_Detail);
  // Removes the first popup by hand, so the lookup under the same tag further down can only find
  // the one opened by the second cell.
  layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
  dynamic_cast<engine::MenuItem*>(FindByTagPath(shop, {1000, 1100, 1}))->activate();
  EXPECT_EQ(shop->GetSelected(), nullptr);
  EXPECT_EQ(shop->GetCategory(), 1);
  Cell(shop, 1, 2)->activate();
  // A cell on page 1 opens the wide detail, one on page 0 the plain detail.
  EXPECT_EQ(PopupAt(CPanelPopup_Shop::kDetailTag)->GetStyle(), CPanelPopup_Shop::eStyle_WideDetail);
}

// A unit package goes out as a recruit (way 4, no count, the package id); its units reach the
// recruit result popup once their art is in, and a package at its limit leaves the page.
TEST_F(PanelEventShopTest, AUnitPackageIsRecruitedAndLeavesThePageAtItsLimit) {
  WriteData({{1, 0}, {2, 0}}, true);
  // Package 1 costs 10 × 1 = 10, so the gold is exactly enough.
  User().resource.Amounts[_sUserResourceInfo::kGold] = 10;
  CPanelEventShop* shop = Open();
  Cell(shop, 0, 1)->activate();
  PopupAt(CPanelPopup_Shop::kDetailTag)->onOk(nullptr);
  EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_RecruitUnit});
  // The last two bytes are the package id with its low byte first: 1, 0 stands for 1.
  EXPECT_EQ(requests.arguments.at(0), (std::vector<uint8_t>{4, 0, 1, 0}));
  // No reply arrives to release the session, so the test does it.
  session.UnLock();
  protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
  // Inserted as 31 and then 30, yet presented as 30, 31: the map's order decides, not that of
  // insertion.
  for (unsigned long long id : {31ull, 30ull}) {
    _sDBUnitInfo unit;
    unit.UnitDBID = id;
    unit.SpecID = 1;
    units[id] = unit;
  }
  // Handing over the units comes first; the update-complete callback then triggers their
  // presentation.
  shop->SetRecruitUnitList(units);
  shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  EXPECT_EQ(presented, (std::vector<uint64_t>{30, 31}));
  // The recorded purchase count of 1 has reached the limit of 1, so package 1 is gone while
  // package 2 stays.
  EXPECT_EQ(Cell(shop, 0, 1), nullptr);
  EXPECT_NE(Cell(shop, 0, 2), nullptr);
  EXPECT_EQ(User().GetMyItemPurchaseCount(1), 1);
}

TEST_F(PanelEventShopTest, NotEnoughGoldLeadsToTheShopsGoldPage) {
  WriteData({{2, 1}});
  User().resource.Amounts[_sUserResourceInfo::kGold] = 19;  // package 2 costs 20
  CPanelEventShop* shop = Open();
  Cell(shop, 1, 2)->activate();
  // OK with one gold too few sends no request. It opens the shortage popup instead, under the
  // confirm tag and not the detail tag.
  PopupAt(CPanelPopup_Shop::kDetailTag)->onOk(nullptr);
  EXPECT_TRUE(requests.ids.empty());
  CPanelPopup_Shop* shortage = PopupAt(CPanelPopup_Shop::kConfirmTag);
  ASSERT_NE(shortage, nullptr);
  EXPECT_EQ(shortage->GetStyle(), CPanelPopup_Shop::eStyle_GoldShortage);
  shortage->onOk(nullptr);
  // Accepting the offer closes the event shop and opens the ordinary shop on category 1 in its
  // place.
  EXPECT_EQ(layer->getChildByTag(CPanelEventShop::kTag), nullptr);
  auto* opened = dynamic_cast<CPanelShop*>(layer->getChildByTag(CPanelShop::kTag));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetCategory(), 1);
}

}  // namespace
