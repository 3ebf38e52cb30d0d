#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "engine/MenuItem.h"
#include "panels/army/PanelAnalysisPopup.h"
#include "panels/army/PanelPopupIntelligenceAgency.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "platform/PanelRegistry.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"

namespace {

using test_support::PanelFixture;
using Popup = CPanelAnalysisPopup;

constexpr uint8_t kSpecTable = 1, kAgencyTable = 15;
// Both the grade's prices and what the player holds at the start, so either analysis is just
// affordable and one unit less is a shortage.
constexpr uint32_t kCredits = 1500;
constexpr uint16_t kGold = 120;

// The agency beneath: its selected slot and what the popup asks of it.
class AgencyStandIn : public CPanelBase, public IIntelligenceAgencySlots {
 public:
  static AgencyStandIn* create(CSceneBase* scene) {
    auto* panel = new AgencyStandIn;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  // The popup is opened with 1 for its other arguments, so the 3 in the recorded requests can be
  // traced to the agency's selection.
  uint8_t GetSelectedSlot() const override { return 3; }
  void SetAdvanced(bool advanced) override { calls.push_back(advanced ? "advanced" : "normal"); }
  void RefreshAllSlot() override { calls.push_back("refresh"); }
  std::vector<std::string> calls;
};

// The analyses the popup asks the game server for: "analyse <slot> <kind>", "delete <slot>".
class AgencyProxy : public C2GS::Proxy {
 public:
  bool RQ_IntelligenceAgencyAnalyzeBluePrint(Net::HostID, Net::RmiContext&, const unsigned int&,
                                             const unsigned char& slot,
                                             const unsigned char& kind) override {
    // The bytes are widened to int, so slot 3 is recorded as the digit 3. Kind 0 is the normal
    // analysis and 1 the advanced one.
    sent.push_back("analyse " + std::to_string(slot) + " " + std::to_string(kind));
    return true;
  }
  bool RQ_IntelligenceAgencyDeleteBluePrint(Net::HostID, Net::RmiContext&, const unsigned int&,
                                            const unsigned char& slot) override {
    sent.push_back("delete " + std::to_string(slot));
    return true;
  }
  std::vector<std::string> sent;
};

// Spec 1 of grade 3; the agency's grade 3 costs 1500 credit or 120 gold.
class AnalysisPopupTest : public PanelFixture {
 protected:
  AnalysisPopupTest() {
    test_support::RecordEdits edits;
    edits.set(kSpecTable, 0, 3, uint8_t{3});
    // Grades are 16 bytes apart: grade 3 has its credit at 616 + 48 = 664 and its gold at 628 + 48
    // = 676. Both edits must be made before the data set is written and loaded.
    edits.set(kAgencyTable, 0, 616 + 16 * 3, kCredits).set(kAgencyTable, 0, 628 + 16 * 3, kGold);
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeAnalysisPopupLayout(dir);
    test_support::writeIntelligenceAgencyPopupLayout(dir);
    SetTexts("ui", {{11909, "%d minutes"},
                    {11910, "%d minutes"},
                    {11906, "Analyse"},
                    {11907, "Advanced"},
                    {11933, "Last attempt"},
                    {11911, "Discard"}});
    SetTexts("system", {{11403, "The last one"}, {3302, "Not enough gold"}});
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // Calls the request with the recording proxy instead of a connection. The unlock takes the
    // place of the reply; without it the session would stay locked after the first request.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
    agency = AgencyStandIn::create(layer);
    // Placed under the agency's interface tag, so that it can be looked up on the layer like the
    // real one.
    layer->addChild(agency, 0, IPanelIntelligenceAgency::kTag);
    User().resource.Amounts[_sUserResourceInfo::kCredit] = kCredits;
    User().resource.Amounts[_sUserResourceInfo::kGold] = kGold;
  }
  // The observer captures this fixture, so it must be gone before the fixture is.
  ~AnalysisPopupTest() override { SetGameRequestObserver(nullptr); }

  Popup* Open(uint8_t state, uint8_t attempts) {
    Popup* popup = Popup::create(layer, 1, state, 1, attempts);
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup, 0, Popup::kTag);
    return popup;
  }
  static bool Enabled(Popup* popup, int button) {
    // A button that is missing counts as not enabled.
    auto* item = FindAs<engine::MenuItem>(popup, {2, 2000, 2100, button});
    return item && item->isEnabled();
  }
  // Answers the open popup of the tag with the result, as its buttons do.
  void Answer(int tag, unsigned long id, int result) {
    // The result goes straight to the analysis popup, not through the confirmation's own buttons.
    // The confirmation therefore stays on the layer, and a test has to remove it before checking
    // that none is open.
    auto* handler = dynamic_cast<ICallBackHandler*>(layer->getChildByTag(Popup::kTag));
    ASSERT_NE(handler, nullptr);
    // Makes sure the question being answered was really asked. Result 1 stands for OK and 2 for
    // Cancel.
    ASSERT_NE(layer->getChildByTag(tag), nullptr) << tag;
    handler->CallbackMethod(id, &result);
  }

  AgencyStandIn* agency = nullptr;
  AgencyProxy proxy;
};

TEST_F(AnalysisPopupTest, CostsShownAndTheAnalysesOffWhileAnalysing) {
  struct Case {
    uint8_t state;
    bool enabled;
  };
  // Only state 4, analysing, turns the two analysis buttons off; the prices are shown in all three
  // states.
  for (const Case c : {Case{3, true}, Case{4, false}, Case{5, true}}) {
    Popup* popup = Open(c.state, 5);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Text(popup, {2, 2000, 2100, 2120, 2121}), "1500");
    EXPECT_EQ(Text(popup, {2, 2000, 2100, 2130, 2131}), "120");
    EXPECT_EQ(Enabled(popup, 2120), c.enabled) << int(c.state);
    EXPECT_EQ(Enabled(popup, 2130), c.enabled) << int(c.state);
    EXPECT_TRUE(Enabled(popup, 2110)) << "discarding stays possible";
    popup->removeFromParent();
  }
  Popup* popup = Open(3, 5);
  ASSERT_NE(popup, nullptr);
  // Id 70 leads to the advanced analysis button. The next line rules out that both lookups agree
  // only by finding nothing.
  EXPECT_EQ(popup->FindChild(70), FindByTagPath(popup, {2, 2000, 2100, 2130}));
  EXPECT_NE(popup->FindChild(70), nullptr);
}

TEST_F(AnalysisPopupTest, NormalAnalysisConfirmsWithItsMinutesOrWarnsOfTheLastAttempt) {
  Popup* popup = Open(3, 5);
  ASSERT_NE(popup, nullptr);
  popup->OnAnalysisNormal(nullptr);
  auto* confirm = layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag);
  ASSERT_NE(confirm, nullptr);
  EXPECT_EQ(Text(confirm, {1, 101}), "7 minutes") << "grade 3";
  EXPECT_EQ(Text(confirm, {1, 102}), "1500");
  Answer(CPanelPopupIntelligenceAgency::kTag, Popup::eNormal, 1);
  EXPECT_EQ(proxy.sent, (std::vector<std::string>{"analyse 3 0"}));
  // Taken off by hand, or the check below for no confirmation would find this one.
  confirm->removeFromParent();

  popup->removeFromParent();
  // With one attempt left the general popup, 400047, comes up with a warning in place of the
  // confirmation that shows minutes and price.
  popup = Open(3, 1);
  popup->OnAnalysisNormal(nullptr);
  EXPECT_EQ(PopupText(), "The last one");
  EXPECT_EQ(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
  // Cancel leaves the popup in place here, so the same question can be answered again with OK.
  Answer(400047, Popup::eNormal, 2);
  EXPECT_EQ(proxy.sent.size(), 1u) << "Cancel sends nothing";
  Answer(400047, Popup::eNormal, 1);
  EXPECT_EQ(proxy.sent.back(), "analyse 3 0");
}

TEST_F(AnalysisPopupTest, ShortagesOpenTheNotEnoughPopupInstead) {
  struct Case {
    uint32_t credit, gold;
    bool normal;
  };
  // Each case is one short in the currency its button needs and full in the other: 1499 credit
  // with 120 gold, then 1500 credit with 119 gold. A check of the wrong currency would let the
  // analysis through.
  for (const Case c : {Case{kCredits - 1, kGold, true}, Case{kCredits, kGold - 1u, false}}) {
    User().resource.Amounts[_sUserResourceInfo::kCredit] = c.credit;
    User().resource.Amounts[_sUserResourceInfo::kGold] = c.gold;
    Popup* popup = Open(3, 5);
    ASSERT_NE(popup, nullptr);
    if (c.normal) {
      popup->OnAnalysisNormal(nullptr);
    } else {
      popup->OnAnalysisAdvanced(nullptr);
    }
    // A shortage of credit shows this same text.
    EXPECT_EQ(PopupText(), "Not enough gold") << c.normal;
    EXPECT_EQ(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
    ClosePopup();
    popup->removeFromParent();
  }
}

// OK on a shortage opens the shop's credit (2) or gold (1) page in place of the agency and the
// popup.
TEST_F(AnalysisPopupTest, ShortagesLeadToTheShopInPlaceOfTheAgency) {
  test_support::ShopStandIn* shop = nullptr;
  CPanelRegistry::Instance().Register(400019, [&](CSceneBase* scene) -> CPanelBase* {
    shop = test_support::ShopStandIn::create(scene);
    return shop;
  });
  User().resource.Amounts[_sUserResourceInfo::kCredit] = 0;
  Popup* popup = Open(3, 5);
  ASSERT_NE(popup, nullptr);
  popup->OnAnalysisNormal(nullptr);
  Answer(400047, Popup::eCreditShortage, 1);
  ASSERT_NE(shop, nullptr);
  // One entry, 2: the shop was sent to the credit page exactly once. The agency and the popup have
  // left the layer by now, so their pointers are not used again.
  EXPECT_EQ(shop->categories, (std::vector<int>{2}));
  EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(IPanelIntelligenceAgency::kTag), nullptr);
}

TEST_F(AnalysisPopupTest, AdvancedAnalysisFlagsTheAgencyAndDiscardRedrawsIt) {
  Popup* popup = Open(3, 5);
  ASSERT_NE(popup, nullptr);
  popup->OnAnalysisAdvanced(nullptr);
  auto* confirm = layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag);
  ASSERT_NE(confirm, nullptr);
  // The advanced confirmation has its texts under branch 2, the normal one under branch 1.
  EXPECT_EQ(Text(confirm, {2, 102}), "120");
  Answer(CPanelPopupIntelligenceAgency::kTag, Popup::eAdvanced, 1);
  // The agency is told that the analysis is advanced in the same step that sends kind 1.
  EXPECT_EQ(agency->calls, (std::vector<std::string>{"advanced"}));
  EXPECT_EQ(proxy.sent, (std::vector<std::string>{"analyse 3 1"}));
  confirm->removeFromParent();

  popup->OnDisCard(nullptr);
  Answer(400047, Popup::eDiscard, 1);
  EXPECT_EQ(proxy.sent.back(), "delete 3");
  // Plays what follows the server's reply, since the proxy only records the request. It is this
  // call, not the request, that redraws the agency and removes the popup.
  popup->DiscardBluePrint();
  EXPECT_EQ(agency->calls, (std::vector<std::string>{"advanced", "refresh"}));
  EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
}

// A discard reply (or a close-all) may take the popup away under the popups answering to it:
// they leave with it, so none reports to a panel gone; a popup answering to another stays.
TEST_F(AnalysisPopupTest, PopupsAnsweringToItLeaveWithIt) {
  Popup* popup = Open(3, 5);
  ASSERT_NE(popup, nullptr);
  popup->OnAnalysisNormal(nullptr);
  ASSERT_NE(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
  // Two questions are now open at once under different tags, both answering to the analysis popup.
  popup->OnDisCard(nullptr);
  ASSERT_NE(layer->getChildByTag(400047), nullptr);
  CPanelPopupIntelligenceAgency* other = CPanelPopupIntelligenceAgency::create(layer);
  ASSERT_NE(other, nullptr);
  // This one names the agency as its handler, so it must survive the analysis popup.
  other->OpenPopupPanel(CPanelPopupIntelligenceAgency::eFailed1, "Other", 5, agency, 1, 0, false, nullptr);
  // Added without a tag, so the lookup by kTag below finds only the confirmation that should be
  // gone.
  layer->addChild(other);
  popup->DiscardBluePrint();
  EXPECT_EQ(layer->getChildByTag(Popup::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopupIntelligenceAgency::kTag), nullptr);
  EXPECT_EQ(layer->getChildByTag(400047), nullptr);
  EXPECT_EQ(other->getParent(), layer);
  // Leaving is not answering: no analysis and no discard may be sent as the popups go.
  EXPECT_TRUE(proxy.sent.empty());
}

}  // namespace
