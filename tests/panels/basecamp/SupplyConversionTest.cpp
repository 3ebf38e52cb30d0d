/*
 * Checks the arithmetic of supply conversions first as plain rules, then through the depot popup,
 * the VP help and result popup and the convert panel. The fixture writes an edited data set and
 * layouts, loads them, fills the user's state and replays every game request into a loopback host,
 * so tests can read the bytes sent. A typical path is a button's tag opening a popup, the popup
 * answering a callback with a count, the panel sending a request and a completion call updating
 * state. The session lock is shared by all tests, so it is released between requests and at
 * teardown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/DataType.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SupplyDepotLayouts.h"
#include "engine/EditBox.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelPopupVpConvert.h"
#include "panels/basecamp/PanelSupplyDepotConvert.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/SupplyConversionRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitNumbers.h"
#include "platform/popups/PanelPopupRewardResource.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/RmiLoopbackHost.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

TEST(SupplyConversionRules, CountsStayWithinTheCapsInFullWidth) {
  struct Typed {
    const char* text;
    uint32_t cost, limit;
    uint16_t count;
  };
  // The largest count is the limit divided by the cost, rounded down: 60000 / 7 and 59999 / 7 both
  // give 8571, as 8571 × 7 is 59997. Text that is no positive number becomes 1, so a count is
  // never 0.
  const Typed typed[] = {
      {"9000", 7, 60000, 8571},  {"8571", 7, 60000, 8571}, {"8572", 7, 59999, 8571}, {"12", 7, 60000, 12},
      {"abc", 7, 60000, 1},      {"0", 7, 60000, 1},       {"-5", 7, 60000, 1},
      {"99999999999999999999", 7, 60000, 8571},  // twenty digits saturate, then the cost limits
      {"70000", 0, 60000, 60000},                 // a cost of 0 limits only the count
      {"65537", 0, 60000, 60000},                 // no 16-bit wrap to 1
  };
  for (const Typed& t : typed) {
    EXPECT_EQ(supply_rules::TypedCount(ParseTypedInteger(t.text), t.cost, t.limit), t.count) << t.text;
  }
  struct Step {
    uint16_t count;
    uint32_t cost;
    uint16_t next;
  };
  // A step is taken only if the new count times the cost stays within 60000: 8572 × 7 is 60004, so
  // 8571 stays, while 2 × 30000 is exactly 60000 and passes. With a cost of 0 the count itself
  // still stops at 60000.
  for (const Step& s : {Step{8571, 7, 8571}, Step{8570, 7, 8571}, Step{1, 0, 2}, Step{60000, 0, 60000},
                        Step{59999, 1, 60000}, Step{1, 60000, 1}, Step{1, 30000, 2}}) {
    EXPECT_EQ(supply_rules::StepUp(s.count, s.cost), s.next) << s.count << " at " << s.cost;
  }
  // Two conversions are allowed while none was made today, otherwise one; a large number of uses
  // must not take the result below 1.
  EXPECT_EQ(supply_rules::DailyMaxCount(0), 2);
  EXPECT_EQ(supply_rules::DailyMaxCount(1), 1);
  EXPECT_EQ(supply_rules::DailyMaxCount(200), 1);
  // 300 × 300 is 90000, 24464 in 16 bits; 2 × 128 is 256, 0 in 8 bits.
  EXPECT_TRUE(supply_rules::Exceeds(0, 300, 300, 59999));
  // In 8 bits the product would be 0 and 5 would pass the limit of 9; in full width the sum is
  // 261.
  EXPECT_TRUE(supply_rules::Exceeds(5, 2, 128, 9));
  // Landing exactly on the limit is no excess: 59990 + 9 is 59999, and one more is over.
  EXPECT_FALSE(supply_rules::Exceeds(59990, 9, 1, 59999));
  EXPECT_TRUE(supply_rules::Exceeds(59990, 10, 1, 59999));
}

TEST(SupplyConversionRules, TheDailyResetMovesPastNowByWholeDays) {
  const int64_t now = 1'800'000'000, day = 86400;
  struct Case {
    int64_t reset, next;
  };
  // The result lies strictly after now: three days added to the first case only reach now, so a
  // fourth follows. The second keeps its offset of 5 seconds, a reset still ahead is left alone,
  // and 0 lands on the next multiple of 86400.
  for (const Case& c : {Case{now - 3 * day, now + day}, Case{now - 3 * day - 5, now + day - 5}, Case{now, now + day},
                        Case{now + 5, now + 5}, Case{0, now - now % day + day}}) {
    EXPECT_EQ(supply_rules::NextDailyReset(c.reset, now), c.next) << c.reset;
  }
  // Subtracting the smallest 64-bit value from now would overflow a signed integer, so the rule
  // has to deal with this input without that plain difference.
  EXPECT_GT(supply_rules::NextDailyReset(INT64_MIN, now), now) << "no wrap";
}

// The depot's table: grade 1 of any category costs 7 units and 10 credit each; VP kind 1 costs
// 10 VP and 5 gold and gives 300 of each grade; kind 6 20 VP for 1000 credit; kind 7 30 VP and
// 1 gold for one unit.
class SupplyConversionTest : public PanelFixture {
 protected:
  static constexpr uint8_t kDepot = eDataType_SupplyDepot;
  // Builds the world in order: the edited data set is written before the data manager loads it,
  // and the layouts and texts exist before a test creates a panel.
  SupplyConversionTest() {
    test_support::RecordEdits edits;
    // A conversion entry is 8 bytes, with the unit cost in its first byte and the credit cost 4
    // bytes on. Entry 1 is grade 1 and entry 4 the building resources, at 2 units and 1 credit.
    edits.set(kDepot, 0, 924 + 8 * 1, uint8_t{7}).set(kDepot, 0, 928 + 8 * 1, uint32_t{10});
    edits.set(kDepot, 0, 924 + 8 * 4, uint8_t{2}).set(kDepot, 0, 928 + 8 * 4, uint32_t{1});
    edits.set(kDepot, 0, 616, uint16_t{10}).set(kDepot, 0, 618, uint16_t{5});
    // A VP record takes 44 bytes: two 16-bit costs, then five 8-byte entries (4 + 5 × 8). Each
    // entry holds its grade number, here 1 to 5, at byte 2 and its amount at byte 4, hence the
    // kind stride of 44 below.
    for (size_t i = 0; i < 5; ++i) {
      edits.set(kDepot, 0, 616 + 4 + 8 * i + 2, uint16_t(i + 1)).set(kDepot, 0, 616 + 4 + 8 * i + 4, uint32_t{300});
    }
    edits.set(kDepot, 0, 616 + 44 * 5, uint16_t{20}).set(kDepot, 0, 616 + 44 * 5 + 8, uint32_t{1000});
    edits.set(kDepot, 0, 616 + 44 * 6, uint16_t{30}).set(kDepot, 0, 616 + 44 * 6 + 2, uint16_t{1});
    edits.set(kDepot, 0, 616 + 44 * 6 + 8, uint32_t{1});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeSupplyDepotPopupLayout(dir);
    test_support::writeSupplyDepotConvertLayout(dir);
    test_support::writeVpConvertLayout(dir);
    test_support::writeRewardResourceLayout(dir);
    SetTexts("ui", {{12334, "unit resources"}, {12340, "credit"}, {12341, "units"}, {12342, "Got %s"},
                    {12343, "About %s"}, {12302, "x%d"}, {12324, "grade %d"}});
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    host.AttachProxy(&proxy);
    // Runs each request against the real proxy and copies the bytes at once, so that earlier
    // messages stay readable after later sends. The lambda captures this fixture and must be
    // removed before the fixture dies.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      sent.push_back(host.sent);
    });
    User().resource.Amounts[_sUserResourceInfo::kCredit] = 100000;
    User().resource.Amounts[_sUserResourceInfo::kVeteranPoints] = 1000;
    User().resource.Amounts[_sUserResourceInfo::kGold] = 100;
    // Close to the cap of 60000 but not at it: the VP test expects kind 3 to stay enabled, in
    // contrast to the full category 3 behind kind 4.
    User().unitUpgradeResource.Counts[2][1] = 59000;
    User().vip.UnitSlotPurchases = 2;  // 10 slots
  }
  ~SupplyConversionTest() override {
    // Cleared first, because the session would otherwise keep a callback into a destroyed fixture.
    SetGameRequestObserver(nullptr);
    host.DetachProxy(&proxy);
    Unlock();
  }
  // Stands in for the reply that ends a request. Without it the next guarded request would be held
  // back, also in a later test, since the manager is a singleton.
  static void Unlock() { singleton<CNetworkMgr>::InstancePtr()->UnLock(); }

  // The request's id and the bytes after its serial.
  struct Sent {
    Net::RmiID id = 0;
    std::vector<uint8_t> args;
  };
  // Splits message n into one leading byte, the id, a 4-byte serial that is skipped, and the
  // arguments. A missing or short message gives id 0 and no arguments, so a test fails on its
  // comparison and not on a read out of bounds.
  Sent Request(size_t n) const {
    Sent out;
    if (n >= sent.size() || sent[n].size() < 1 + sizeof out.id + 4) return out;
    std::memcpy(&out.id, sent[n].data() + 1, sizeof out.id);
    out.args.assign(sent[n].begin() + 1 + sizeof out.id + 4, sent[n].end());
    return out;
  }

  // The supply depot popup shown in that style.
  CPanelSupplyDepotPopup* Popup(uint8_t style) const {
    // The style is compared too, because several depot popups can be on the layer at once, such as
    // a gold message above an open conversion.
    for (engine::Node* child : layer->getChildren()) {
      auto* popup = dynamic_cast<CPanelSupplyDepotPopup*>(child);
      if (popup && popup->GetStyle() == style) return popup;
    }
    return nullptr;
  }
  // Returns the layer's first child of type T in child order, or null if there is none.
  template <class T>
  T* Find() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
  }
  // Uses EXPECT and a null check, since gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  CPanelSupplyDepotPopup* OpenPopup() {
    CPanelSupplyDepotPopup* popup = CPanelSupplyDepotPopup::create(layer);
    EXPECT_NE(popup, nullptr);
    if (popup) layer->addChild(popup);
    return popup;
  }
  CPanelSupplyDepotConvert* OpenConvert() {
    CPanelSupplyDepotConvert* panel = CPanelSupplyDepotConvert::create(layer);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelSupplyDepotConvert::kTag);
    return panel;
  }
  // Reads the item at path 300, 301 of the shown style; a missing item counts as disabled.
  static bool OkEnabled(CPanelSupplyDepotPopup* popup) {
    auto* ok = FindAs<engine::MenuItem>(popup->GetStyleNode(), {300, 301});
    return ok && ok->isEnabled();
  }
  // The handlers read the choice from the sender's tag. The sender lives on the stack for this one
  // call.
  static void Tap(void (CPanelSupplyDepotPopup::*handler)(engine::Ref*), CPanelSupplyDepotPopup* popup, int tag) {
    engine::Node sender;
    sender.setTag(tag);
    (popup->*handler)(&sender);
  }

  struct Recorder : ICallBackHandler {
    void CallbackMethod(unsigned long id, void* data) override {
      // Null data is recorded as -1 to keep it apart from 0, the answer for cancel.
      answers.push_back({id, data ? *static_cast<int*>(data) : -1});
    }
    std::vector<std::pair<unsigned long, int>> answers;
  } recorder;
  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(SupplyConversionTest, ResourceConversionCostsStepsTypedCountsAndTheCap) {
  CPanelSupplyDepotPopup* popup = OpenPopup();
  // Holding 10000 keeps two limits apart: a typed count is cut by the 60000 cap on the cost, not
  // by what the user holds.
  User().unitUpgradeResource.Counts[0][1] = 70000 / 7;  // 10000 of grade 1
  popup->OpenConvertResPopup(1, &recorder, 0, 1);
  ASSERT_EQ(popup->GetStyle(), CPanelSupplyDepotPopup::eResourceConvert);
  engine::Node* style = popup->GetStyleNode();
  EXPECT_EQ(Text(style, {3004}), "7");
  EXPECT_EQ(Text(style, {3005}), "10");
  EXPECT_TRUE(OkEnabled(popup));
  popup->TypeCount("9000");
  EXPECT_EQ(popup->GetCount(), 8571);
  // Ends the edit, after which the cost labels, colours and OK button are compared with the new
  // count.
  popup->editBoxReturn(nullptr);
  EXPECT_EQ(Text(style, {3004}), "59997");
  EXPECT_EQ(style->getChildByTag(3004)->getColor(), (engine::Color3B{239, 19, 19})) << "holds 10000";
  // 8571 conversions cost 59997 units and only 10000 are held, so the count is accepted but cannot
  // be confirmed.
  EXPECT_FALSE(OkEnabled(popup));
  // 8572 × 7 would be 60004, so the step up changes nothing.
  popup->OnIncreaseResCount(nullptr);
  EXPECT_EQ(popup->GetCount(), 8571);
  popup->OnDecreaseResCount(nullptr);
  EXPECT_EQ(popup->GetCount(), 8570);
  for (const char* text : {"abc", "99999999999999999999"}) {
    popup->TypeCount(text);
    EXPECT_EQ(popup->GetCount(), text[0] == 'a' ? 1 : 8571) << text;
  }

  // Ten below the cap held in the target grade: a count of 11 would pass it.
  User().unitUpgradeResource.Counts[0][2] = 59990;
  // 59990 + 11 is 60001, one over the cap; the 10 typed further down gives exactly 60000 and is no
  // excess.
  popup->TypeCount("11");
  popup->editBoxReturn(nullptr);
  EXPECT_TRUE(popup->HasExcess());
  EXPECT_EQ(popup->GetExcessCategory(), 0);
  EXPECT_EQ(popup->GetExcessKind(), 2);
  // With an excess, OK opens the limit popup in place of answering: the recorder stays empty and
  // the count can still be corrected.
  popup->OnOk(nullptr);
  EXPECT_NE(Find<CPanelPopup_RewardResource>(), nullptr) << "the limit popup";
  EXPECT_EQ(popup->getParent(), layer) << "this one stays";
  EXPECT_TRUE(recorder.answers.empty());
  popup->TypeCount("10");
  popup->editBoxReturn(nullptr);
  EXPECT_FALSE(popup->HasExcess());
  // Keeps the popup open after OK, so one popup gives two answers under id 1: the count 10, then 0
  // from cancel.
  popup->SetCloseAfterOk(false);
  popup->OnOk(nullptr);
  EXPECT_EQ(popup->getParent(), layer) << "waits for the reply";
  popup->OnCancel(nullptr);
  EXPECT_EQ(recorder.answers, (std::vector<std::pair<unsigned long, int>>{{1, 10}, {1, 0}})) << "cancel is 0";
  EXPECT_EQ(popup->getParent(), nullptr);

  // No such target grade; the building resources' conversion has its own cost and target.
  CPanelSupplyDepotPopup* refused = OpenPopup();
  // Grades run from 0 to 4, so grade 4 has nothing above it. The refused call leaves style 0, and
  // the same popup can then be opened for another conversion.
  refused->OpenConvertResPopup(1, &recorder, 0, 4);
  EXPECT_EQ(refused->GetStyle(), 0);
  refused->OpenConvertBuildingResPopup(2, &recorder);
  EXPECT_EQ(Text(refused->GetStyleNode(), {3004}), "2");
  // The target is already at the cap, so even a count of 1 is over. The excess category names the
  // building resources, as they belong to no unit category.
  User().resource.Amounts[_sUserResourceInfo::kEngineers] = 60000;
  refused->editBoxReturn(nullptr);
  EXPECT_TRUE(refused->HasExcess());
  EXPECT_EQ(refused->GetExcessCategory(), CPanelSupplyDepotPopup::kExcessBuilding);
}

TEST_F(SupplyConversionTest, VpConversionKindsDailyLimitsAndExcess) {
  // Opening the popup must roll this past reset forward and clear both daily counts. Three days
  // reach exactly now, which is not after it, so the new reset is a day ahead.
  User().vpConversionResetTime = kNow - 3 * 86400;
  User().vpConversionCounts[0] = 1;
  User().vpConversionCounts[1] = 1;
  User().unitUpgradeResource.Counts[3][4] = 60000;
  // Ten units fill the ten slots, which is what disables kind 7, the one that gives a unit.
  User().basic.Profile.UnitCount = 10;
  CPanelSupplyDepotPopup* popup = OpenPopup();
  popup->OpenConvertVPPopup(3, &recorder);
  EXPECT_EQ(User().vpConversionResetTime, kNow + 86400);
  EXPECT_EQ(User().vpConversionCounts[0], 0);
  EXPECT_EQ(User().vpConversionCounts[1], 0);
  engine::Node* style = popup->GetStyleNode();
  std::vector<bool> enabled;
  for (int kind = 1; kind <= 7; ++kind) enabled.push_back(FindAs<engine::MenuItem>(style, {210, kind})->isEnabled());
  EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false, true, true, false})) << "category 3 full, no slot";
  EXPECT_FALSE(OkEnabled(popup));

  // Kind 6 with no use today reaches 2; with one it stays at 1, typed or stepped.
  Tap(&CPanelSupplyDepotPopup::OnVPConvert, popup, 6);
  EXPECT_EQ(popup->GetVpKind(), 6);
  EXPECT_EQ(Text(style, {1001}), "20");
  EXPECT_TRUE(OkEnabled(popup));
  for (int i = 0; i < 3; ++i) popup->OnIncreaseResCount(nullptr);
  EXPECT_EQ(popup->GetCount(), 2);
  // Changed behind the open popup: the next steps must use the current daily count, so after going
  // down from 2 to 1 the step up is refused.
  User().vpConversionCounts[0] = 1;
  popup->OnDecreaseResCount(nullptr);
  popup->OnIncreaseResCount(nullptr);
  EXPECT_EQ(popup->GetCount(), 1);
  popup->TypeCount("40");
  EXPECT_EQ(popup->GetCount(), 1);

  // Kind 1 gives 300 of every grade: 300 of them would add 90000.
  Tap(&CPanelSupplyDepotPopup::OnVPConvert, popup, 1);
  EXPECT_EQ(popup->GetCount(), 1);
  EXPECT_FALSE(popup->HasExcess());
  // 300 conversions at 10 VP cost 3000 against 1000 held, and each grade would gain 90000. All
  // five entries are over, and the reported one is the last, index 4.
  popup->TypeCount("300");
  popup->editBoxReturn(nullptr);
  EXPECT_EQ(Text(style, {1001}), "3000");
  EXPECT_EQ(style->getChildByTag(1001)->getColor(), (engine::Color3B{239, 19, 19})) << "1000 VP held";
  EXPECT_FALSE(OkEnabled(popup));
  EXPECT_TRUE(popup->HasExcess());
  EXPECT_EQ(popup->GetExcessKind(), 4) << "the last slot over wins";
  Tap(&CPanelSupplyDepotPopup::OnVPConvert, popup, 1);  // unchosen
  EXPECT_EQ(popup->GetVpKind(), 0);
  EXPECT_FALSE(OkEnabled(popup));
  // The tags just outside the kinds 1 to 7 must choose nothing.
  for (int tag : {0, 8}) {
    Tap(&CPanelSupplyDepotPopup::OnVPConvert, popup, tag);
    EXPECT_EQ(popup->GetVpKind(), 0) << tag;
  }

  // Help pages from the table.
  Tap(&CPanelSupplyDepotPopup::OnVPConvertHelp, popup, 1);
  auto* help = dynamic_cast<CPanelPopup_VpConvert*>(layer->getChildByTag(CPanelSupplyDepotPopup::kHelpTag));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->GetPage(), 2);
  EXPECT_EQ(Text(help, {2, 100}), "About unit resources");
  // The table's entries appear in reverse: the fifth is at tag 210 and the first at 214.
  EXPECT_EQ(Text(help, {2, 210}), "grade 5");
  EXPECT_EQ(Text(help, {2, 214}), "grade 1");
  EXPECT_EQ(Text(help, {2, 200}), "x300");
  // Removed first, so that the null check after the next tap proves that kind 5 opens no help
  // page.
  help->removeFromParent();
  Tap(&CPanelSupplyDepotPopup::OnVPConvertHelp, popup, 5);
  EXPECT_EQ(layer->getChildByTag(CPanelSupplyDepotPopup::kHelpTag), nullptr);
}

TEST_F(SupplyConversionTest, ConvertButtonsTagsAndTheCapOfTheTarget) {
  struct Case {
    int tag;
    bool valid;
    uint8_t category, kind;
  };
  // Each category takes five tags from 87 + 5 × category, and the grade falls as the tag rises.
  // Tag 93 is 6 past 87: category 1, offset 1, grade 4 - 1 = 3. Offset 0 is the top grade, which
  // has no conversion, so 87 and 102 are refused, as are 86 and 107 outside the range.
  for (const Case& c : {Case{88, true, 0, 3}, Case{91, true, 0, 0}, Case{93, true, 1, 3}, Case{106, true, 3, 0},
                        Case{87, false, 0, 0}, Case{102, false, 0, 0}, Case{86, false, 0, 0},
                        Case{107, false, 0, 0}}) {
    // 9 is no valid category or grade, so a match shows that the call wrote both outputs.
    uint8_t category = 9, kind = 9;
    EXPECT_EQ(CPanelSupplyDepotConvert::ConversionOf(c.tag, category, kind), c.valid) << c.tag;
    if (c.valid) {
      EXPECT_EQ(category, c.category) << c.tag;
      EXPECT_EQ(kind, c.kind) << c.tag;
    }
  }

  User().unitUpgradeResource.Counts[0][4] = 60000;
  User().unitUpgradeResource.Counts[0][3] = 59999;
  CPanelSupplyDepotConvert* panel = OpenConvert();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Text(panel, {1, 1000, 1140}), "60000");
  // A count at the cap has its own colour; 59999, one below it, stays white.
  EXPECT_EQ(FindByTagPath(panel, {1, 1000, 1140})->getColor(), (engine::Color3B{255, 190, 16}));
  EXPECT_EQ(FindByTagPath(panel, {1, 1000, 1141})->getColor(), (engine::Color3B{255, 255, 255}));
  EXPECT_EQ(Text(panel, {1, 1000, 1161}), "0");
  EXPECT_FALSE(FindByTagPath(panel, {1, 1000, 1110, 1111})->isVisible());
  EXPECT_EQ(panel->FindChild(75), FindByTagPath(panel, {1, 1000, 1110, 1115}));

  engine::Node button;
  button.setTag(88);  // grade 3 into 4, which is full
  panel->ConvertResource(&button);
  EXPECT_EQ(layer->getChildByTag(CPanelSupplyDepotConvert::kPopupTag), nullptr);
  EXPECT_NE(Find<CPanelPopup_RewardResource>(), nullptr);
  // Grade 2 into grade 3, which holds 59999: there is room for one more, so the conversion popup
  // opens.
  button.setTag(89);
  panel->ConvertResource(&button);
  auto* popup = dynamic_cast<CPanelSupplyDepotPopup*>(layer->getChildByTag(CPanelSupplyDepotConvert::kPopupTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetStyle(), CPanelSupplyDepotPopup::eResourceConvert);
  EXPECT_EQ(panel->GetCategory(), 0);
  EXPECT_EQ(panel->GetKind(), 2);
}

TEST_F(SupplyConversionTest, RequestsCarryTheirArgumentsAndTheResultReloadsAfterUnits) {
  CPanelSupplyDepotConvert* panel = OpenConvert();
  ASSERT_NE(panel, nullptr);
  engine::Node button;
  button.setTag(90);  // category 0, grade 1
  // The press makes the panel remember the category and grade; the callback below brings only the
  // count.
  panel->ConvertResource(&button);
  int zero = 0, three = 3;
  // Calls the panel as the popup would; 0 is the cancel answer.
  panel->CallbackMethod(CPanelSupplyDepotConvert::eUnitConvert, &zero);
  EXPECT_TRUE(sent.empty()) << "a count of 0 sends nothing";
  panel->CallbackMethod(CPanelSupplyDepotConvert::eUnitConvert, &three);
  Unlock();
  panel->CallbackMethod(CPanelSupplyDepotConvert::eBuildingConvert, &three);
  Unlock();
  // The panel counts VP kinds from 0, so 5 is the table's kind 6 and 6 its kind 7.
  panel->SetPendingVp(5, 3);
  panel->CallbackMethod(CPanelSupplyDepotConvert::eVpConvert, &three);
  Unlock();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(Request(0).id, C2GS::Rmi_RQ_SupplyDepotUpgradeResource);
  // The 16-bit count comes first, low byte first, then 1 for unit resources, category 0 and grade
  // 1. The building request has 0 in all three last bytes.
  EXPECT_EQ(Request(0).args, (std::vector<uint8_t>{3, 0, 1, 0, 1}));
  EXPECT_EQ(Request(1).args, (std::vector<uint8_t>{3, 0, 0, 0, 0}));
  EXPECT_EQ(Request(2).id, C2GS::Rmi_RQ_SupplyDepotUseVP);
  // Here the kind comes first and the 16-bit count after it.
  EXPECT_EQ(Request(2).args, (std::vector<uint8_t>{5, 3, 0}));

  // Short of the gold of one conversion of kind 7: the gold popup, no request.
  User().resource.Amounts[_sUserResourceInfo::kGold] = 0;
  panel->SetPendingVp(6, 1);
  int one = 1;
  panel->CallbackMethod(CPanelSupplyDepotConvert::eVpConvert, &one);
  EXPECT_EQ(sent.size(), 3u);
  CPanelSupplyDepotPopup* gold = Popup(CPanelSupplyDepotPopup::eMessageCancel);
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(Text(gold->GetStyleNode(), {100}), "System 6") << "the data set's text";
  gold->removeFromParent();

  // Three conversions into credit: the counter grows by 3 when the effect ends.
  panel->SetPendingVp(5, 3);
  panel->UsedVPComplete(5, 0, 0, 0, 0, 3000);
  EXPECT_NE(layer->getChildByTag(CPanelSupplyDepotConvert::kEffectTag), nullptr);
  // The effect is still on the layer when the call returns and gone after 2.2 seconds; the daily
  // count and the result popup are checked after that.
  engine::Director::instance().step(1.0f);
  engine::Director::instance().step(1.2f);
  EXPECT_EQ(layer->getChildByTag(CPanelSupplyDepotConvert::kEffectTag), nullptr);
  EXPECT_EQ(User().vpConversionCounts[0], 3);
  auto* result = Find<CPanelPopup_VpConvert>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Text(result, {1, 100}), "Got credit");
  EXPECT_EQ(Text(result, {1, 200}), "3000");
  EXPECT_NE(FindByTagPath(result, {1, CPanelPopup_VpConvert::kIconTag}), nullptr);
  // Cleared first, so the check after OK shows that a credit result does not ask for a reload.
  User().SetNeedsLoad(eNeedsLoad_UnitList, false);
  result->OnOk(nullptr);
  EXPECT_FALSE(User().IsNeedsLoad(eNeedsLoad_UnitList)) << "only units reload";

  // Units: the reload comes after OK, cancel and the back key alike.
  for (int close = 0; close < 3; ++close) {
    SCOPED_TRACE(close);
    User().SetNeedsLoad(eNeedsLoad_Basic, false);
    User().SetNeedsLoad(eNeedsLoad_UnitList, false);
    panel->SetPendingVp(6, 1);
    panel->UsedVPComplete(6, 0, 0, 0, 11, 1);
    engine::Director::instance().step(2.2f);
    result = Find<CPanelPopup_VpConvert>();
    ASSERT_NE(result, nullptr);
    close == 0 ? result->OnOk(nullptr) : close == 1 ? result->OnCancel(nullptr) : result->keyBackClicked();
    EXPECT_EQ(Find<CPanelPopup_VpConvert>(), nullptr);
    EXPECT_TRUE(User().IsNeedsLoad(eNeedsLoad_Basic));
    EXPECT_TRUE(User().IsNeedsLoad(eNeedsLoad_UnitList));
  }
  // One conversion in each of the three rounds; kind 7 has its own counter beside that of kind 6.
  EXPECT_EQ(User().vpConversionCounts[1], 3);
}

}  // namespace
