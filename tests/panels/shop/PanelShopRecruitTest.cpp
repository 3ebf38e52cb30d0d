#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "ShopRequests.h"
#include "app/BaseCampPanels.h"
#include "battle/RandomGenerator.h"
#include "data/CallBackHandler.h"
#include "data/tables/ShopRecords.h"
#include "devserver/ShopLayouts.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/NodeDump.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPanel.h"
#include "panels/shop/PanelPopupShop.h"
#include "panels/shop/PanelShop.h"
#include "panels/shop/RecruitSlots.h"
#include "panels/shop/RegisterShopPanels.h"
#include "platform/PanelRegistry.h"
#include "state/TutorialHook.h"
#include "support/panels/PanelFixture.h"
#include "ui/GaugeBar.h"

namespace {

// The recruit result popup's stand-in: the DB ids it presented and to whom.
struct Presented {
  std::vector<uint64_t> ids;
  ICallBackHandler* handler = nullptr;
  int count = 0;
};

class RecruitPopupStandIn : public CKitPanel, public IPanelRecruitUnitPopup {
 public:
  static RecruitPopupStandIn* create(CSceneBase* scene, Presented* log) {
    auto* panel = new RecruitPopupStandIn;
    panel->log_ = log;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void Present(std::span<const uint64_t> ids, ICallBackHandler* handler) override {
    log_->ids.assign(ids.begin(), ids.end());
    log_->handler = handler;
    ++log_->count;
  }

 private:
  Presented* log_ = nullptr;
};

// A tutorial engine that has only the recruit tutorial (9) enabled when asked to.
struct RecruitTutorial : ITutorialEngine {
  bool enabled = false;
  std::vector<uint8_t> started;
  bool GetEnableTutorial(uint8_t tutorial) override { return enabled && tutorial == 9; }
  void Start(uint8_t tutorial) override { started.push_back(tutorial); }
};

constexpr uint8_t kGrade = 2;  // the recruit grade of the list: its VIP row has the weights

class PanelShopRecruitTest : public test_support::PanelFixture {
 protected:
  PanelShopRecruitTest() {
    // Row 2: one of kind 7 (option 1 of group 1), two of kind 6 from block 1 at 28, one of
    // kind 5, none of kind 4 from block 1 at 62, none of kinds 1 and 0: four, eight by the fill.
    // VIP level 0 has one free refresh and no weights.
    test_support::RecordEdits edits;
    for (const auto& [at, weight] : std::vector<std::pair<size_t, uint16_t>>{
             {28, 0}, {44, 0}, {52, 0},  // the data set's weights that would come first
             {16, 10000}, {28 + 4, 10000}, {46, 10000}, {62, 10000}, {92, 10000}, {100, 10000}}) {
      edits.set(20, kGrade, at, weight);
    }
    edits.set(20, 0, 11, uint8_t{1});
    for (size_t at : {16, 28, 44, 52, 92, 100}) edits.set(20, 0, at, uint16_t{0});  // row 0: no weights
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeShopLayout(dir);
    test_support::writeShopPopupLayout(dir);
    SetTexts("system", {{3303, "normal one"}, {3304, "normal ten"}, {3305, "gold one"}, {3306, "gold ten"},
                        {3307, "ticket one"}, {3308, "ticket ten"}, {50012, "no room"}, {50009, "pay %d"}});
    SetTexts("ui", {{11701, "Recruit"}, {11702, "Special"}, {11705, "Bonus"}, {11706, "free one"},
                    {11707, "now"}, {110, "Refresh"}, {2, "Notice"}});
    RegisterShopPanels();
    CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [this](CSceneBase* scene) -> CPanelBase* {
      return RecruitPopupStandIn::create(scene, &presented);
    });
    session.InitNetwork();
    RegisterTutorialEngine(&tutorial);
    CUserInfoMgr& user = User();
    user.detail.RecruitBoardSeed = 12345;
    user.detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = kGrade;
    user.detail.Clocks[_sUserDetailInfo::kRecruitBoardFreeRefresh] = kNow + 3725;
    user.vip.CountersTime = kNow + 3600;
    user.vip.UnitSlotPurchases = 2;  // ten unit slots, the barracks unbuilt
  }
  ~PanelShopRecruitTest() override { RegisterTutorialEngine(nullptr); }

  CPanelShop* Open() {
    CPanelShop* shop = CPanelShop::create(layer);
    EXPECT_NE(shop, nullptr);
    layer->addChild(shop, 0, CPanelShop::kTag);
    return shop;
  }
  CPanelPopup_Shop* PopupAt(int tag) const { return dynamic_cast<CPanelPopup_Shop*>(layer->getChildByTag(tag)); }
  static engine::Node* Page(CPanelShop* shop, std::initializer_list<int> below) {
    std::vector<int> path = {1000, 2000};
    path.insert(path.end(), below.begin(), below.end());
    engine::Node* node = shop;
    for (int tag : path) node = node ? node->getChildByTag(tag) : nullptr;
    return node;
  }
  static void Press(CPanelShop* shop, std::initializer_list<int> below) {
    auto* button = dynamic_cast<engine::MenuItem*>(Page(shop, below));
    ASSERT_NE(button, nullptr);
    button->activate();
  }
  // The slots the page should show for a seed: the list of the grade's row.
  static std::array<RecruitSlot, kRecruitSlotCount> SlotsOf(uint32_t seed, uint8_t grade = kGrade) {
    CRandomGenerator generator;
    generator.SetRandSeed(seed);
    const _sVIPBenefits* row =
        singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetVIPBenefitData(grade);
    return RecruitSlots(generator, *row).slots;
  }
  // The frame a sprite shows, as the node dump names it; "(none)" without a sprite.
  static std::string FrameOf(engine::Node* sprite) {
    if (sprite == nullptr) return "(none)";
    const std::string dump = engine::dumpNodeTree(*sprite);
    const size_t at = dump.find("frame=\"");
    if (at == std::string::npos) return "(no frame)";
    return dump.substr(at + 7, dump.find('"', at + 7) - at - 7);
  }
  // The frame of the card sprite (2150) of each slot node.
  static std::vector<std::string> Cards(CPanelShop* shop) {
    std::vector<std::string> cards;
    for (int slot = 0; slot < 12; ++slot) {
      cards.push_back(FrameOf(Page(shop, {2100, 2101 + slot, 2150})));
    }
    return cards;
  }
  static std::vector<std::string> CardsOf(const std::array<RecruitSlot, kRecruitSlotCount>& slots) {
    std::vector<std::string> cards;
    for (RecruitSlot slot : slots) cards.push_back(RecruitSlotFramesOf(slot).card);
    return cards;
  }

  CNetworkMgr& session = *singleton<CNetworkMgr>::InstancePtr();
  shop_test::Requests requests;
  Presented presented;
  RecruitTutorial tutorial;
};

using Style = CPanelPopup_Shop::eShop_PopupStyle;

TEST_F(PanelShopRecruitTest, EachRecruitButtonAsksWithItsAmountAndCost) {
  const struct {
    int button;
    uint32_t tickets;
    Style style;
    const char *title, *text, *have, *cost;
  } cases[] = {
      {2401, 0, Style::eStyle_NormalRecruit, "Recruit", "normal one", "700", "300"},
      {2402, 0, Style::eStyle_NormalRecruit, "Recruit", "normal ten", "700", "3000"},
      {2403, 0, Style::eStyle_GoldRecruit, "Special", "gold one", "50", "50"},
      {2403, 1, Style::eStyle_TicketRecruit, "Special", "ticket one", "1", "1"},
      {2404, 9, Style::eStyle_GoldRecruit, "Special", "gold ten", "50", "500"},
      {2404, 10, Style::eStyle_TicketRecruit, "Special", "ticket ten", "10", "10"},
  };
  User().resource.Amounts[_sUserResourceInfo::kRecruitPoints] = 700;
  User().resource.Amounts[_sUserResourceInfo::kGold] = 50;
  CPanelShop* shop = Open();
  for (const auto& c : cases) {
    User().inventory.SpecialRecruitTickets = c.tickets;
    Press(shop, {2400, c.button});
    CPanelPopup_Shop* popup = PopupAt(CPanelPopup_Shop::kConfirmTag);
    ASSERT_NE(popup, nullptr) << c.text;
    EXPECT_EQ(popup->GetStyle(), c.style) << c.text;
    EXPECT_EQ(Text(popup, {c.style, 102}), c.title);
    EXPECT_EQ(Text(popup, {c.style, 103}), c.text);
    EXPECT_EQ(Text(popup, {c.style, 107}), c.have);
    EXPECT_EQ(Text(popup, {c.style, 108}), c.cost);
    popup->removeFromParent();
  }
  EXPECT_TRUE(requests.ids.empty());
}

// OK sends (way, count, 0) when the units fit, the confirmation staying for the reply; when
// they do not, the confirmation goes and the generic popup says so. Ten with gold need room
// for eleven.
TEST_F(PanelShopRecruitTest, OkRecruitsWhenTheUnitsFitElseSaysThereIsNoRoom) {
  const struct {
    int button;
    uint32_t tickets;
    uint16_t units;
    uint8_t slotPurchases;
    std::vector<uint8_t> sent;  // way, count, 16-bit 0; empty: refused
  } cases[] = {
      {2401, 0, 9, 2, {0, 1, 0, 0}},  {2401, 0, 10, 2, {}},         {2402, 0, 0, 2, {0, 10, 0, 0}},
      {2402, 0, 1, 2, {}},            {2403, 0, 9, 2, {1, 1, 0, 0}}, {2403, 3, 9, 2, {2, 1, 0, 0}},
      {2404, 0, 0, 2, {}},            {2404, 0, 4, 3, {1, 11, 0, 0}}, {2404, 10, 0, 2, {2, 10, 0, 0}},
  };
  User().resource.Amounts[_sUserResourceInfo::kRecruitPoints] = 5000;
  User().resource.Amounts[_sUserResourceInfo::kGold] = 5000;
  CPanelShop* shop = Open();
  for (const auto& c : cases) {
    requests.Clear();
    User().inventory.SpecialRecruitTickets = c.tickets;
    User().basic.Profile.UnitCount = c.units;
    User().vip.UnitSlotPurchases = c.slotPurchases;
    Press(shop, {2400, c.button});
    ASSERT_NE(PopupAt(CPanelPopup_Shop::kConfirmTag), nullptr);
    PopupAt(CPanelPopup_Shop::kConfirmTag)->onOk(nullptr);
    if (c.sent.empty()) {
      EXPECT_TRUE(requests.ids.empty()) << c.button << " " << c.units;
      EXPECT_EQ(PopupAt(CPanelPopup_Shop::kConfirmTag), nullptr);
      EXPECT_EQ(PopupText(), "no room");
      ClosePopup();
      continue;
    }
    EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_RecruitUnit}) << c.button;
    EXPECT_EQ(requests.arguments.at(0), c.sent) << c.button << " " << c.tickets;
    EXPECT_FALSE(shop->IsIdle());
    EXPECT_NE(PopupAt(CPanelPopup_Shop::kConfirmTag), nullptr);
    layer->removeChildByTag(CPanelPopup_Shop::kConfirmTag);
    session.UnLock();
    shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);  // no recruit arrived: nothing runs
    EXPECT_EQ(layer->getChildByTag(400022), nullptr);
  }
}

// The slots come from the recruit seed and the row of the recruit grade; the tutorial's seed
// on entering the page while the recruit tutorial is due; a grade without a row or weights
// asking for more than twelve keep the slots shown.
TEST_F(PanelShopRecruitTest, TheSlotsFollowTheSeedAndGradeAndKeepTheirPicturesWhenNotDrawn) {
  CPanelShop* shop = Open();
  EXPECT_EQ(shop->GetRecruitSlots(), SlotsOf(12345));
  EXPECT_EQ(Cards(shop), CardsOf(SlotsOf(12345)));
  EXPECT_NE(SlotsOf(12345), SlotsOf(777));
  User().detail.RecruitBoardSeed = 777;
  shop->SetRecruitList();
  EXPECT_EQ(Cards(shop), CardsOf(SlotsOf(777)));
  // Grade 0's row has no weights: 24 slots asked for; grade 40 has no row.
  for (uint8_t grade : {uint8_t{0}, uint8_t{40}}) {
    User().detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = grade;
    User().detail.RecruitBoardSeed = 1;
    shop->SetRecruitList();
    EXPECT_EQ(Cards(shop), CardsOf(SlotsOf(777))) << int{grade};
  }
  User().detail.Counters[_sUserDetailInfo::kRecruitBoardVipLevel] = kGrade;
  tutorial.enabled = true;
  shop->onEnterTransitionDidFinish();
  EXPECT_EQ(tutorial.started, std::vector<uint8_t>{9});
  EXPECT_EQ(shop->GetRecruitSlots(), SlotsOf(1510627670));
}

// The countdown shows minutes past 59; at the refresh time itself the list is renewed once
// (a reply keeping the time past asks again only after ten seconds); a past VIP check goes
// first. The free button shows while a free refresh is left.
TEST_F(PanelShopRecruitTest, TheCountdownRenewsTheListOnceAtItsTimeAndTheVipCheckGoesFirst) {
  CPanelShop* shop = Open();
  EXPECT_EQ(Text(Page(shop, {2300}), {2301}), "62:05");
  EXPECT_TRUE(Page(shop, {2300, 2310, 2})->isVisible());
  EXPECT_FALSE(Page(shop, {2300, 2310, 1})->isVisible());
  const int64_t refreshAt = kNow + 3725;
  const struct {
    int64_t now;
    int64_t vipCheck;
    std::vector<Net::RmiID> sent;
    const char* countdown;
  } frames[] = {
      {refreshAt - 61, kNow + 9000, {}, "01:01"},
      {refreshAt, kNow + 9000, {C2GS::Rmi_RQ_UpdateRecruitList}, "01:01"},
      {refreshAt + 1, kNow + 9000, {}, "01:01"},
      {refreshAt + 1, refreshAt, {C2GS::Rmi_RQ_CheckVipSystemInfo}, "01:01"},
      {refreshAt + 2, refreshAt, {}, "01:01"},
  };
  for (const auto& f : frames) {
    requests.Clear();
    serverNow = f.now;
    User().vip.CountersTime = f.vipCheck;
    engine::Director::instance().step(0.016f);
    EXPECT_EQ(requests.ids, f.sent) << f.now - refreshAt;
    EXPECT_EQ(Text(Page(shop, {2300}), {2301}), f.countdown);
    session.UnLock();
  }
  // The list's reply (the scene stores the values, then calls the page): not refreshing any more.
  EXPECT_TRUE(shop->IsRefreshing());
  shop->SetRecruitList();
  EXPECT_FALSE(shop->IsRefreshing());
  User().vip.RecruitBoardRefreshes = 1;
  shop->UpdateRecruitBtn();
  EXPECT_FALSE(Page(shop, {2300, 2310, 2})->isVisible());
  EXPECT_TRUE(Page(shop, {2300, 2310, 1})->isVisible());
  // The paid one asks first, the free one at once.
  requests.Clear();
  Press(shop, {2300, 2310, 1});
  ASSERT_NE(PopupAt(CPanelPopup_Shop::kConfirmTag), nullptr);
  EXPECT_EQ(Text(PopupAt(CPanelPopup_Shop::kConfirmTag), {2, 103}), "pay 3");
  PopupAt(CPanelPopup_Shop::kConfirmTag)->onOk(nullptr);
  Press(shop, {2300, 2310, 2});
  session.UnLock();
  Press(shop, {2300, 2310, 2});
  EXPECT_EQ(requests.ids, (std::vector<Net::RmiID>{C2GS::Rmi_RQ_UpdateRecruitList, C2GS::Rmi_RQ_UpdateRecruitList}));
  EXPECT_EQ(requests.arguments, (std::vector<std::vector<uint8_t>>{{0}, {1}}));
}

TEST_F(PanelShopRecruitTest, BonusPointsFillTheGaugeAndAtTheGoalOfferAFreeRecruitOnEntry) {
  const struct {
    uint32_t points;
    uint16_t units;
    float percent;
    const char* label;
    bool offered;
  } cases[] = {{150, 0, 50, "150 / 300", false}, {300, 9, 100, "300 / 300", true},
               {450, 0, 100, "450 / 300", true},  {300, 10, 100, "300 / 300", false}};
  for (const auto& c : cases) {
    User().resource.Amounts[_sUserResourceInfo::kBonusPoints] = c.points;
    User().basic.Profile.UnitCount = c.units;
    CPanelShop* shop = Open();
    shop->onEnterTransitionDidFinish();
    EXPECT_FLOAT_EQ(FindAs<CGaugeBar>(shop, {1000, 2000, 2200})->getValue(), c.percent);
    EXPECT_EQ(Text(shop, {1000, 2000, 2201}), c.label);
    CPanelPopup_Shop* offer = PopupAt(CPanelPopup_Shop::kDetailTag);
    ASSERT_EQ(offer != nullptr, c.offered) << c.points << " " << c.units;
    if (offer) {
      EXPECT_EQ(offer->GetStyle(), Style::eStyle_BonusRecruit);
      EXPECT_EQ(Text(offer, {14, 107}), "now");
      requests.Clear();
      offer->onOk(nullptr);  // no room check
      EXPECT_EQ(requests.arguments, (std::vector<std::vector<uint8_t>>{{3, 1, 0, 0}}));
      session.UnLock();
      if (PopupAt(CPanelPopup_Shop::kDetailTag)) layer->removeChildByTag(CPanelPopup_Shop::kDetailTag);
    }
    shop->removeFromParent();
  }
}

TEST_F(PanelShopRecruitTest, TicketsChangeTheSpecialButtonsAndTheirCounts) {
  const struct {
    uint32_t tickets;
    bool one, ten;
  } cases[] = {{0, false, false}, {1, true, false}, {9, true, false}, {10, true, true}};
  CPanelShop* shop = Open();
  for (const auto& c : cases) {
    User().inventory.SpecialRecruitTickets = c.tickets;
    shop->UpdateRecruitButtonForTicket();
    EXPECT_EQ(Text(Page(shop, {2400}), {2403, 2405}), c.one ? "1" : "(none)") << c.tickets;
    EXPECT_EQ(Text(Page(shop, {2400}), {2404, 2406}), c.ten ? "10" : "(none)") << c.tickets;
    auto* button = dynamic_cast<engine::MenuItemSprite*>(Page(shop, {2400, 2403}));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(FrameOf(button->getNormalImage()), c.one ? "image_basecamp_ui_shop_ui_btn_draft_ticket_n.png"
                                                  : "image_basecamp_ui_shop_ui_btn_draft_special_n.png");
  }
}

// A single recruit spins r + 12 steps under the cover and blinks on slot r, then the result
// popup shows the unit; ten go to the popup at once. The notice request goes once.
TEST_F(PanelShopRecruitTest, ASingleRecruitSpinsToItsSlotAndTenGoStraightToThePopup) {
  const struct {
    uint8_t slot;
    unsigned units;
  } cases[] = {{0, 1}, {7, 1}, {11, 1}, {3, 10}};
  for (const auto& c : cases) {
    presented = {};
    CPanelShop* shop = Open();
    protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
    for (unsigned n = c.units; n >= 1; --n) {
      _sDBUnitInfo unit;
      unit.UnitDBID = 100 + n;
      unit.SpecID = 1;
      units[unit.UnitDBID] = unit;
    }
    requests.Clear();
    shop->SetRecruitResultSlot(c.slot);
    shop->SetRecruitUnitList(units);
    shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
    EXPECT_EQ(requests.ids, std::vector<Net::RmiID>{C2GS::Rmi_RQ_NotifyInfo});
    session.UnLock();
    std::vector<uint64_t> ids;
    for (unsigned n = 1; n <= c.units; ++n) ids.push_back(100 + n);
    if (c.units > 1) {
      EXPECT_EQ(presented.ids, ids);
      EXPECT_EQ(layer->getChildByTag(400022), nullptr);
    } else {
      EXPECT_EQ(presented.count, 0);
      EXPECT_NE(layer->getChildByTag(400022), nullptr);
      EXPECT_EQ(FindAs<engine::LayerColor>(shop, {1000, 2000, 2001})->getOpacity(), 100);
      for (int frame = 0; frame < 4000 && presented.count == 0; ++frame) engine::Director::instance().step(0.02f);
      EXPECT_EQ(presented.ids, ids);
      EXPECT_EQ(shop->GetRouletteStep(), c.slot + 13);  // r + 12 steps, then the blink's
      EXPECT_EQ(layer->getChildByTag(400022), nullptr);
      EXPECT_EQ(FindAs<engine::LayerColor>(shop, {1000, 2000, 2001})->getOpacity(), 0);
      EXPECT_FALSE(Page(shop, {2100, 2101 + c.slot, 2152})->isVisible());
    }
    EXPECT_EQ(presented.handler, static_cast<ICallBackHandler*>(shop));
    shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);  // nothing new: no second popup or notice
    EXPECT_EQ(presented.count, 1);
    EXPECT_TRUE(requests.ids.size() == 1);
    shop->removeFromParent();
    layer->removeChildByTag(kRecruitUnitPopupTag);
  }
}

// The server's slot is untrusted: one past the board's twelve stops the roulette on the last
// slot (11 + 13 steps) and the unit still reaches the result popup, instead of spinning for ever.
TEST_F(PanelShopRecruitTest, AResultSlotPastTheBoardStopsTheRouletteOnTheLastSlot) {
  for (const uint8_t slot : {uint8_t{12}, uint8_t{200}, uint8_t{255}}) {
    presented = {};
    CPanelShop* shop = Open();
    protocol::OrderedMap<unsigned long long, _sDBUnitInfo> units;
    units[101].UnitDBID = 101;
    units[101].SpecID = 1;
    shop->SetRecruitResultSlot(slot);
    shop->SetRecruitUnitList(units);
    shop->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
    session.UnLock();
    for (int frame = 0; frame < 4000 && presented.count == 0; ++frame) engine::Director::instance().step(0.02f);
    EXPECT_EQ(presented.ids, std::vector<uint64_t>{101}) << int{slot};
    EXPECT_EQ(shop->GetRouletteStep(), 11 + 13) << int{slot};
    shop->removeFromParent();
    layer->removeChildByTag(kRecruitUnitPopupTag);
  }
}

}  // namespace
namespace {

// The recruit page of seed 12345 with 120 bonus points and 3 tickets. The row asks for one of
// kind 7, two of kind 6 and one of kind 5; the other eight are of kinds 2 and 3. Each slot node
// (100 × 130) holds its back, frame, card and hidden highlight at its centre; the gauge's bar
// is cut to 40 % of 300; the countdown shows 3725 s; the free refresh button is shown; the
// single special button shows the ticket with its "1" at (89 %, 24 %) of 200 × 100 (a 26-point
// digit is 13 × 32.5), the ten one stays special. The slots stand in two rows of six in their
// 1280 × 720 layer, the layout's 12.5 % + 15 % per column and rows at 60 % and 40 %: x = 160 +
// 192 × column, y = 432 for the first six, 288 for the rest. The four recruit buttons stand in
// one row below them in their 1280 × 720 menu, at 20 % + 20 % each and 15 %: x = 256, 512, 768
// and 1024, y = 108.
TEST_F(PanelShopRecruitTest, TheRecruitPageAsAGoldenDump) {
  User().resource.Amounts[_sUserResourceInfo::kBonusPoints] = 120;
  User().inventory.SpecialRecruitTickets = 3;
  CPanelShop* shop = Open();
  const std::array<RecruitSlot, kRecruitSlotCount> slots = {{{1, 7}, {1, 6}, {0, 2}, {1, 2}, {2, 6}, {1, 2},
                                                              {2, 5}, {0, 2}, {1, 2}, {3, 3}, {0, 3}, {0, 3}}};
  std::string slotDump;
  for (int n = 0; n < 12; ++n) {
    const std::string kind = std::to_string(slots[n].kind), card = std::to_string(slots[n].grade);
    slotDump += "    LayerColor tag=" + std::to_string(2101 + n) + " pos=(" + std::to_string(160 + 192 * (n % 6)) +
                (n < 6 ? ",432)" : ",288)") + " size=(100,130) visible=1 color=(0,0,0,255)\n"
                "      Sprite tag=2151 pos=(50,65) size=(90,120) visible=1 frame=\"image_common_unit_smallslot_" + kind +
                "_0_back.png\"\n"
                "      Sprite tag=2151 pos=(50,65) size=(96,126) visible=1 frame=\"image_common_unit_smallslot_" + kind +
                "_frame.png\"\n"
                "      Sprite tag=2150 pos=(50,65) size=(80,110) visible=1 "
                "frame=\"image_basecamp_ui_shop_ui_btn_draft_type_card_" + card + "_n.png\"\n"
                "      Sprite tag=2152 pos=(50,65) size=(80,110) visible=0 "
                "frame=\"image_basecamp_ui_shop_ui_btn_draft_type_card_" + card + "_s.png\"\n";
  }
  const auto button = [](int tag, const char* x, const char* stem) {
    std::string dump = "    MenuItemSprite tag=" + std::to_string(tag) + " pos=(" + x + ",108) size=(200,100) visible=1\n";
    for (const char* state : {"n", "s", "d"}) {
      dump += std::string("      Sprite tag=-1 pos=(0,0) size=(200,100) visible=") + (*state == 'n' ? "1" : "0") +
              " frame=\"image_basecamp_ui_shop_ui_btn_draft_" + stem + "_" + state + ".png\"\n";
    }
    return dump;
  };
  EXPECT_EQ(engine::dumpNodeTree(*Page(shop, {})),
            "LayerColor tag=2000 pos=(0,0) size=(1280,500) visible=1 color=(0,0,0,255)\n"
            "  LayerColor tag=2001 pos=(0,0) size=(1280,500) visible=1 color=(0,0,0,255)\n"
            "  LayerColor tag=2100 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n" +
                slotDump +
                "  CGaugeBar tag=2200 pos=(0,0) size=(300,20) visible=1\n"
                "    Sprite tag=-1 pos=(0,0) size=(300,20) visible=1 frame=\"recruit_gauge_bg.png\"\n"
                "    Sprite tag=-1 pos=(0,0) size=(120,20) visible=1 frame=\"recruit_gauge_bar.png\"\n"
                "    Sprite tag=-1 pos=(0,0) size=(300,20) visible=1 frame=\"recruit_gauge_cover.png\"\n"
                "  LabelTTF tag=2201 pos=(0,0) size=(100,30) visible=1 text=\"120 / 300\"\n"
                "  LayerColor tag=2300 pos=(0,0) size=(1280,720) visible=1 color=(0,0,0,255)\n"
                "    LabelTTF tag=2301 pos=(0,0) size=(100,30) visible=1 text=\"62:05\"\n"
                "    CCScrollMenu tag=2310 pos=(0,0) size=(1280,720) visible=1\n"
                "      MenuItemFont tag=1 pos=(0,0) size=(100,40) visible=0\n"
                "        LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
                "      MenuItemFont tag=2 pos=(0,0) size=(100,40) visible=1\n"
                "        LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
                "  CCScrollMenu tag=2400 pos=(0,0) size=(1280,720) visible=1\n"
                "    MenuItemFont tag=2401 pos=(256,108) size=(200,100) visible=1\n"
                "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n"
                "    MenuItemFont tag=2402 pos=(512,108) size=(200,100) visible=1\n"
                "      LabelTTF tag=-1 pos=(0,0) size=(0,0) visible=1 text=\"\"\n" +
                button(2403, "768", "ticket") +
                "      LabelTTF tag=2405 pos=(178,24) size=(13,32.5) visible=1 text=\"1\"\n" +
                button(2404, "1024", "special_10"));
  unsigned kinds[8] = {};
  for (RecruitSlot slot : slots) ++kinds[slot.kind];
  EXPECT_EQ(kinds[7], 1u);
  EXPECT_EQ(kinds[6], 2u);
  EXPECT_EQ(kinds[5], 1u);
  EXPECT_EQ(kinds[2] + kinds[3], 8u);
}

}  // namespace
