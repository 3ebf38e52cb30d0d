/*
 * Checks the collection of depot supplies: which table entry a level uses, how the countdown and
 * button follow the supply time, what the box shows, and how a reply is stored and displayed. The
 * fixture edits the depot record, loads it, sets the building to level 2 and records the id of
 * each request sent through a loopback host. Tests move the supply time or the server clock, open
 * the receive panel and compare its labels. A reply enters through GetSupplies, which stores the
 * totals, restarts the countdown and shows the gains in a popup.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataType.h"
#include "data/tables/BuildingRecords.h"
#include "devserver/SupplyDepotLayouts.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/PanelSupplyDepotReceive.h"
#include "panels/kit/GuardedRequest.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/RmiLoopbackHost.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// Fifteen 8-byte level entries fill 964 to 1083, so the special effect's entry follows directly at
// 1084.
constexpr size_t kBoxEntries = 964, kEffectEntry = 1084;  // byte offsets in the depot record

// The depot's table: level 2 holds (700, 3, 0, 5, 0), the special effect's entry (900, 1, 1, 1, 1).
class SupplyDepotTest : public PanelFixture {
 protected:
  SupplyDepotTest() {
    test_support::RecordEdits edits;
    // Level 2 is the second entry, 8 bytes in. Its first amount takes 4 bytes and the other four
    // one byte each; bytes 13 and 15 are left out of the edits and give the two zeros.
    edits.set(eDataType_SupplyDepot, 0, kBoxEntries + 8, uint32_t{700})
        .set(eDataType_SupplyDepot, 0, kBoxEntries + 12, uint8_t{3})
        .set(eDataType_SupplyDepot, 0, kBoxEntries + 14, uint8_t{5})
        .set(eDataType_SupplyDepot, 0, kEffectEntry, uint32_t{900});
    for (size_t i = 0; i < 4; ++i) edits.set(eDataType_SupplyDepot, 0, kEffectEntry + 4 + i, uint8_t{1});
    test_support::writeGameDataSet(dir, {}, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeSupplyDepotReceiveLayout(dir);
    test_support::writeSupplyDepotPopupLayout(dir);
    SetTexts("ui", {{12301, "%d boxes"}, {12304, "Locked"}, {12314, "Received"}, {12317, "Collect %d"}});
    User().baseCamp.Buildings[CPanelSupplyDepotReceive::kDepot].Level = 2;
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    host.AttachProxy(&proxy);
    // Sends each request through the real proxy and keeps its id, which follows one leading byte.
    // The id stays 0 if the message is too short to hold one.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      Net::RmiID id = 0;
      if (host.sent.size() >= 1 + sizeof id) std::memcpy(&id, host.sent.data() + 1, sizeof id);
      sent.push_back(id);
    });
  }
  ~SupplyDepotTest() override {
    // The observer captures this fixture, so it goes first; the lock belongs to a singleton and
    // would hold back requests in the next test.
    SetGameRequestObserver(nullptr);
    host.DetachProxy(&proxy);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }

  // A reference into the user's state, so tests can move the time directly. The first box is ready
  // once the server clock has passed it, and another follows each hour.
  int64_t& SupplyTime() { return User().detail.Clocks[_sUserDetailInfo::kSupplyCollection]; }

  CPanelSupplyDepotReceive* Open() {
    CPanelSupplyDepotReceive* panel = CPanelSupplyDepotReceive::create(layer);
    EXPECT_NE(panel, nullptr);
    if (panel) layer->addChild(panel, 0, CPanelSupplyDepotReceive::kTag);
    return panel;
  }
  static engine::Node* Box(engine::Node* panel) { return FindByTagPath(panel, {1000, 1100, 1120}); }
  static engine::MenuItem* Button(engine::Node* panel) {
    return FindAs<engine::MenuItem>(panel, {1000, 1100, 1200, 1201});
  }
  CPanelSupplyDepotPopup* ReceivedPopup() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* popup = dynamic_cast<CPanelSupplyDepotPopup*>(child)) return popup;
    }
    return nullptr;
  }

  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
  std::vector<Net::RmiID> sent;
};

TEST(SupplyDepotReceiveEntries, BoxEntriesByLevelAtTheRecordsOffsets) {
  const _sSupplyDepotData depot{};
  // Measures where an entry lies inside the record, with -1 for a null entry, so results can be
  // compared with plain byte offsets.
  const auto offset = [&](const _sSupplyEntry* entry) {
    return entry ? reinterpret_cast<const char*>(entry) - reinterpret_cast<const char*>(&depot) : -1;
  };
  struct Case {
    uint8_t level;
    bool effect;
    ptrdiff_t offset;
  };
  // Level n is at 964 + 8 × (n - 1), so 15 gives 1076. Levels 0, 16 and 255 have no entry, but
  // with the effect on the level is not used, and even 0 gives 1084.
  for (const Case& c : {Case{1, false, 964}, Case{2, false, 972}, Case{15, false, 1076}, Case{0, false, -1},
                        Case{16, false, -1}, Case{255, false, -1}, Case{0, true, 1084}, Case{15, true, 1084}}) {
    EXPECT_EQ(offset(CPanelSupplyDepotReceive::BoxEntry(depot, c.level, c.effect)), c.offset) << int{c.level};
  }
  // 1084 plus the last 8-byte entry.
  EXPECT_EQ(sizeof depot, 1092u);
}

TEST_F(SupplyDepotTest, CountdownButtonAndTimerFollowTheSupplyTime) {
  struct Case {
    int64_t past;
    const char* clock;
    bool enabled, counting;
    const char* label;
  };
  // The count is the whole hours past plus one, up to six: 5 h less a second gives 4 + 1 = 5 with
  // one second left, and 5 h gives 6 and stops the timer. A time equal to the clock gives no box
  // yet. The cases of 255 and 259 h would become 0 and 4 if the count were cut to 8 bits before
  // the limit.
  const Case cases[] = {
      {0, "00:00", false, true, ""},                // 3600 s left, hours not shown
      {5 * 3600 - 1, "00:01", true, true, "Collect 5"},
      {5 * 3600, "00:00", true, false, "Collect 6"},
      {-2 * 3600 - 61, "01:01", false, true, ""},   // 2 h 1 min 1 s ahead
      {255 * 3600, "00:00", true, false, "Collect 6"},
      {259 * 3600, "00:00", true, false, "Collect 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.past);
    SupplyTime() = serverNow - c.past;
    CPanelSupplyDepotReceive* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(panel, {1000, 1100, 1110, 1111}), c.clock);
    ASSERT_NE(Button(panel), nullptr);
    EXPECT_EQ(Button(panel)->isEnabled(), c.enabled);
    engine::Node* label = Button(panel)->getChildByTag(1202);
    EXPECT_EQ(label->isVisible(), c.enabled);
    if (c.enabled) {
      EXPECT_EQ(Text(Button(panel), {1202}), c.label);
    }
    EXPECT_EQ(panel->IsCounting(), c.counting);
    // Each case needs a new panel, since the supply time is changed before the panel opens.
    panel->removeFromParent();
  }

  // A running countdown ticks with the clock and stops at the sixth box.
  SupplyTime() = serverNow - (5 * 3600 - 3);
  CPanelSupplyDepotReceive* panel = Open();
  EXPECT_EQ(Text(panel, {1000, 1100, 1110, 1111}), "00:03");
  // The clock moves 2 seconds while the frame lasts 1, and the label drops by 2: the countdown
  // follows the server time, not the sum of frame times.
  serverNow += 2;
  engine::Director::instance().step(1.0f);
  EXPECT_EQ(Text(panel, {1000, 1100, 1110, 1111}), "00:01");
  serverNow += 1;
  engine::Director::instance().step(1.0f);
  EXPECT_EQ(Text(panel, {1000, 1100, 1110, 1111}), "00:00");
  // Five full hours have passed, so six boxes wait and there is nothing left to count down to.
  EXPECT_FALSE(panel->IsCounting());
  EXPECT_EQ(Text(Button(panel), {1202}), "Collect 6");
}

TEST_F(SupplyDepotTest, TheBoxShowsTheLevelsEntryAndLocksTheSlotsWithoutAnAmount) {
  struct Case {
    uint8_t level;
    int64_t effectEnd;
    std::vector<std::string> amounts;
    uint16_t open;
  };
  // The last number counts the amounts above zero: 700, 3 and 5 give 3 open slots. The effect must
  // end strictly after now to count, and a level outside 1 to 15 gives five zeros, not a
  // neighbouring entry.
  const Case cases[] = {
      {2, 0, {"700", "3", "0", "5", "0"}, 3},
      {2, kNow + 1, {"900", "1", "1", "1", "1"}, 5},  // the special effect runs
      {2, kNow, {"700", "3", "0", "5", "0"}, 3},       // it has ended
      {0, 0, {"0", "0", "0", "0", "0"}, 0},
      {16, 0, {"0", "0", "0", "0", "0"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.level});
    _sBuildingBasicInfo& depot = User().baseCamp.Buildings[CPanelSupplyDepotReceive::kDepot];
    depot.Level = c.level;
    depot.SpecialEffectEndTime = c.effectEnd;
    CPanelSupplyDepotReceive* panel = Open();
    ASSERT_NE(panel, nullptr);
    engine::Node* box = Box(panel);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(box, {1121 + i}), c.amounts[i]) << i;
    EXPECT_EQ(panel->GetOpenSlots(), c.open);
    // Slots fill from the front whichever amounts are zero.
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      // With 3 open, slots 0 to 2 are free and 3 and 4 locked, although the amounts at 2 and 4 are
      // the zero ones. The locks follow the number of amounts, not their places.
      EXPECT_EQ(box->getChildByTag(1131 + k)->isVisible(), k >= c.open);
      auto* label = dynamic_cast<engine::LabelProtocol*>(box->getChildByTag(1126 + k));
      if (k >= c.open) {
        EXPECT_EQ(label->getString(), "Locked");
        EXPECT_EQ(box->getChildByTag(1126 + k)->getColor(), (engine::Color3B{128, 128, 128}));
      } else if (k >= 1 && k <= 3) {
        // The number of boxes falls along the slots: 5 for slot 1, 4 for slot 2 and 3 for slot 3.
        EXPECT_EQ(label->getString(), std::to_string(6 - k) + " boxes");
      }
    }
    panel->removeFromParent();
  }
}

TEST_F(SupplyDepotTest, CollectingSendsOnceUnderTheLockAndTheReplyStoresShowsAndRestarts) {
  SupplyTime() = serverNow - 3 * 3600;
  CPanelSupplyDepotReceive* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Two presses without a reply between them must give one request.
  panel->ReceiveSupplyItem(nullptr);
  panel->ReceiveSupplyItem(nullptr);  // the lock holds
  EXPECT_EQ(sent, (std::vector<Net::RmiID>{C2GS::Rmi_RQ_SupplyDepotGetSupplies}));

  // The reply carries new totals, not gains, so these starting values decide what the popup shows.
  User().resource.Amounts[_sUserResourceInfo::kCredit] = 1000;
  User().unitUpgradeResource.Counts[2][0] = 20;
  User().resource.Amounts[_sUserResourceInfo::kEngineers] = 4;
  protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo> supplies;
  // In these entries 1 in the first place means a unit resource and 0 a building one, and the last
  // number is the new total. Entries with an unknown type, category or slot must leave the user's
  // counts alone.
  supplies[1] = {1, 2, 0, 0, 50};  // category 2, grade 0: 20 → 50
  supplies[2] = {2, 0, 0, 0, 9};   // of no known type
  supplies[3] = {1, 4, 0, 0, 9};   // no such category
  supplies[4] = {0, 0, 1, 0, 9};   // engineers: 4 → 9
  supplies[7] = {1, 0, 0, 0, 9};   // no such slot
  panel->GetSupplies(1500, supplies, serverNow + 600);

  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kCredit], 1500u);
  EXPECT_EQ(User().unitUpgradeResource.Counts[2][0], 50);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kEngineers], 9u);
  EXPECT_EQ(User().unitUpgradeResource.Counts[0][0], 0) << "slot 7 ignored";
  // The reply also sets the next supply time. 600 seconds ahead shows as 10:00 and turns the
  // button off again.
  EXPECT_EQ(SupplyTime(), serverNow + 600);
  EXPECT_TRUE(panel->IsCounting());
  EXPECT_EQ(Text(panel, {1000, 1100, 1110, 1111}), "10:00");
  EXPECT_FALSE(Button(panel)->isEnabled());

  CPanelSupplyDepotPopup* popup = ReceivedPopup();
  ASSERT_NE(popup, nullptr);
  engine::Node* style = popup->GetStyleNode();
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->getTag(), 6);
  EXPECT_EQ(Text(style, {100}), "Received");
  // The gain is the new total less the old: 1500 - 1000 for credit, and 50 - 20 in the next slot.
  EXPECT_EQ(Text(style, {4011}), "500");
  EXPECT_EQ(Text(style, {4012}), "30");
  // Slot 2 carried nothing that counts: the list ends there, slot 4's gain stays covered.
  EXPECT_TRUE(style->getChildByTag(4008)->isVisible());
  EXPECT_TRUE(style->getChildByTag(4010)->isVisible());
  // The engineers did gain 9 - 4 = 5, but an empty slot before them ends the visible list. The
  // stored total is right all the same.
  EXPECT_NE(Text(style, {4015}), "5");

  // Without a popup the totals are stored all the same.
  popup->removeFromParent();
  // Without its layout the popup cannot be built, so storing the totals must not depend on it.
  std::filesystem::remove(std::filesystem::path(dir.path()) / "ui/xml/panelsupplydepotpopup.xml");
  supplies = {};
  supplies[1] = {1, 2, 0, 0, 70};
  // One second past is enough for a first box, so the button comes back on.
  panel->GetSupplies(1600, supplies, serverNow - 1);
  EXPECT_EQ(ReceivedPopup(), nullptr);
  EXPECT_EQ(User().resource.Amounts[_sUserResourceInfo::kCredit], 1600u);
  EXPECT_EQ(User().unitUpgradeResource.Counts[2][0], 70);
  EXPECT_TRUE(Button(panel)->isEnabled());
}

TEST_F(SupplyDepotTest, TheReceivedListStopsAtTheFirstEmptySlotAndTheAnswersAreOneAndZero) {
  // Packs the id and the answer into one number: id 3 with answer 1 is 31, id 5 with answer 0 is
  // 50.
  struct Recorder : ICallBackHandler {
    void CallbackMethod(unsigned long id, void* data) override {
      answers.push_back(static_cast<int>(id) * 10 + *static_cast<int*>(data));
    }
    std::vector<int> answers;
  } recorder;
  CPanelSupplyDepotPopup* popup = CPanelSupplyDepotPopup::create(layer);
  ASSERT_NE(popup, nullptr);
  layer->addChild(popup);
  // The third amount is 0, so the list ends after two. The covers stay on from there, and the 4 in
  // the fourth place is not shown.
  popup->OpenReceiveResPopup(3, &recorder, {0, 2, 0, 0, 1}, {500, 3, 0, 4, 0});
  engine::Node* style = popup->GetStyleNode();
  ASSERT_NE(style, nullptr);
  // All seven styles are children of the popup, and opening one must hide the other six.
  for (int tag = 1; tag <= 7; ++tag) EXPECT_EQ(popup->getChildByTag(tag)->isVisible(), tag == 6) << tag;
  const bool covered[] = {false, false, true, true, true};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(style->getChildByTag(4006 + i)->isVisible(), covered[i]) << i;
  EXPECT_EQ(Text(style, {4011}), "500");
  EXPECT_EQ(Text(style, {4012}), "3");
  EXPECT_NE(Text(style, {4014}), "4");
  popup->OnOk(nullptr);
  EXPECT_EQ(popup->getParent(), nullptr);

  for (bool back : {false, true}) {
    CPanelSupplyDepotPopup* message = CPanelSupplyDepotPopup::create(layer);
    layer->addChild(message);
    // The text holds a backslash and an n as two characters, as a data file would; the popup has
    // to turn them into a line break.
    message->OpenSupplyDepotPopup(2, "Title", "a\\nb", 5, &recorder);
    EXPECT_EQ(Text(message->GetStyleNode(), {100}), "Title");
    EXPECT_EQ(Text(message->GetStyleNode(), {200}), "a\nb");
    back ? message->keyBackClicked() : message->OnCancel(nullptr);
    EXPECT_EQ(message->getParent(), nullptr);
  }
  EXPECT_EQ(recorder.answers, (std::vector<int>{31, 50, 50})) << "OK 1, cancel and back 0, never 2";
}

TEST_F(SupplyDepotTest, TheRegistryMakesTheRealPanels) {
  for (int tag : {CPanelSupplyDepotReceive::kTag, CPanelSupplyDepotPopup::kTag}) {
    CPanelBase* made = CPanelRegistry::Instance().Create(tag, layer, {});
    // Checks the concrete class, as a placeholder made under the same tag would also be a
    // CPanelBase.
    EXPECT_TRUE(tag == CPanelSupplyDepotReceive::kTag ? dynamic_cast<CPanelSupplyDepotReceive*>(made) != nullptr
                                                      : dynamic_cast<CPanelSupplyDepotPopup*>(made) != nullptr)
        << tag;
  }
}

}  // namespace
