#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "devserver/StringFileWriter.h"
#include "devserver/TableFileWriter.h"
#include "engine/EditBox.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/select/PanelBattleInformation.h"
#include "panels/battlesel/select/PanelPopupAutoBattle.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NationPanels.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "ui/UnitCardView.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using Panel = CPanelBattleInformation;
using Popup = CPanelPopup_AutoBattle;
using test_support::RecordBytes;

// Each start the panels send: mode, campaign, mission (after the id and the serial).
struct Start {
  // The order differs from the panel's arguments, which run campaign, mission, mode: a panel
  // opened with {1, 1, 2, 4} is expected to send {2, 1, 1}.
  int mode, campaign, mission;
  // Lets whole vectors of starts be compared, so a missing, extra or reordered request fails as
  // surely as a wrong number.
  bool operator==(const Start&) const = default;
};

// Stands in for the nation-enable popup: records what it was opened for.
class NationPopup : public CPanelBase, public IEnableNationPopup {
 public:
  static NationPopup* create(CSceneBase* scene) {
    auto* panel = new NationPopup;
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  // Keeps the id and the handler but does not call back. A test plays the player's answer itself
  // by passing the same id to the panel's CallbackMethod.
  void OpenPopup(uint16_t, uint16_t, unsigned long id, ICallBackHandler* to) override {
    callbackId = id;
    handler = to;
  }
  unsigned long callbackId = 0;
  ICallBackHandler* handler = nullptr;
};

// The constructor's slots and TP satisfy the first two start conditions, so a case has to spoil
// just the one it is about. A start request holds the network lock until something frees it, and
// that state outlives a single panel.
class BattleInformationTest : public SelectionFixture {
 protected:
  BattleInformationTest() {
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // Reads the mode from byte 0, the campaign from bytes 1 and 2 and the mission from bytes 3 and
    // 4. The two-byte fields sit at odd offsets, hence the copies instead of pointer casts. A
    // request shorter than five bytes is still recorded, as zeros, so it shows up as an unexpected
    // start.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      const std::vector<uint8_t> bytes = wire(send);
      uint8_t mode = 0;
      uint16_t campaign = 0, mission = 0;
      if (bytes.size() >= 5) {
        std::memcpy(&mode, bytes.data(), 1);
        std::memcpy(&campaign, bytes.data() + 1, 2);
        std::memcpy(&mission, bytes.data() + 3, 2);
      }
      starts.push_back({mode, campaign, mission});
    });
    // The factory runs when the panel asks for the popup by its key, so a non-null `nation` means
    // that the nation condition was reached and not met.
    CPanelRegistry::Instance().Register(kEnableNationPopupKey, [this](CSceneBase* scene) -> CPanelBase* {
      nation = NationPopup::create(scene);
      return nation;
    });
    User().vip.UnitSlotPurchases = 2;  // 10 slots, no units
    // Missions 1 and 2 cost 10 and 20 unless a test overwrites the byte, so 100 pays for either.
    User().detail.TacticPoint = 100;
    // Every objective text has its own wording or letter, so choosing the wrong variant changes
    // the string even when the numbers agree.
    SetTexts("ui", {{11621, "destroy %d"}, {11622, "destroy all %d"}, {11623, "hold %d"}, {11624, "hold %d phases"},
                    {11625, "target %d"}, {11626, "a %d %d"}, {11627, "b %d %d"}, {11628, "c %d %d"},
                    {11629, "d %d %d"}, {11630, "e %d %d"}, {11631, "f %d %d"}, {11632, "g %d %d"},
                    {11633, "h %d %d"}, {2, "Slots"}});
    SetTexts("system", {{50012, "Slots are full"}});
  }
  ~BattleInformationTest() override {
    // The observer captures `this` and has to be gone before the fixture is. The lock may still be
    // held by a start that got no reply, and the event manager may hold a test's event; either
    // would leak into the next test.
    SetGameRequestObserver(nullptr);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
    Drop<CEventInfoMgr>();
  }

  // Campaign 1 (axis, easy) anew with missions 1 and 2 as `edit` makes them and mission 1's
  // description; the data reloaded.
  void WriteMission(const std::function<void(RecordBytes&, unsigned)>& edit, const std::string& description = "x") {
    std::vector<RecordBytes> records;
    test_support::XmlElement campaign = test_support::element("NODE");
    campaign.attribute("CampaignIndex", "1");
    campaign.child(test_support::element("NAME", "Campaign 1"));
    for (unsigned m = 1; m <= 2; ++m) {
      RecordBytes record = test_support::missionRecord(uint16_t(m));
      // Byte 8 is the TP cost. It is set before `edit` runs, so a test can replace it, and every
      // other byte keeps the record's default unless `edit` writes it.
      record.u8(8, uint8_t(10 * m));
      edit(record, m);
      records.push_back(record);
      campaign.child(test_support::entry("MissionIndex", m,
                                         {{"NAME", "Name " + std::to_string(m)},
                                          {"SUBNAME", "Sub " + std::to_string(m)},
                                          {"DESCRIPTION", m == 1 ? description : "x"}}));
    }
    test_support::TableFile file = test_support::campaignTable(1, 1, records);
    file.body[4] = 0;
    file.body[6] = 0;
    dir.write("campaign/data/001.cdf", file.bytes());
    dir.write("campaign/string/001.xml", test_support::stringTableFile(5, {campaign}));
    // Both files are on disk by now. Dropping the manager makes the load run on a new instance, so
    // nothing of an earlier round's mission remains. A failed ASSERT here leaves this helper and
    // not the calling test.
    singleton<CDataFileMgr>::DestroyInstance();
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  }

  // Gives null when creation is refused or yields another type; nothing is added to the layer
  // then. The panel is added under its own kTag, which is how the closing test finds it again.
  Panel* Open(std::initializer_list<int> arguments) {
    auto* panel = dynamic_cast<Panel*>(CPanelRegistry::Instance().Create(Panel::kTag, layer, arguments));
    if (panel) layer->addChild(panel, 0, Panel::kTag);
    return panel;
  }
  // A missing node counts as hidden, so an expected false covers both cases.
  static bool Shown(engine::Node* root, std::initializer_list<int> path) {
    engine::Node* node = FindByTagPath(root, path);
    return node && node->isVisible();
  }
  // Keeps the children's order, which the reward tests rely on. A list that isn't found gives an
  // empty vector.
  static std::vector<int> Tags(engine::Node* root, std::initializer_list<int> path) {
    std::vector<int> tags;
    if (engine::Node* list = FindByTagPath(root, path)) {
      for (engine::Node* child : list->getChildren()) tags.push_back(child->getTag());
    }
    return tags;
  }
  static void Press(engine::Node* root, std::initializer_list<int> path) {
    auto* item = FindAs<engine::MenuItem>(root, path);
    ASSERT_NE(item, nullptr);
    item->activate();
  }
  // Searches the layer's direct children by type, so it needs no tag and gives null once the popup
  // has closed.
  Popup* OpenedPopup() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* popup = dynamic_cast<Popup*>(child)) return popup;
    }
    return nullptr;
  }
  static CSettingInfoMgr::TransientSettings& Transient() {
    return singleton<CSettingInfoMgr>::InstancePtr()->transient;
  }
  // Plays the part of the reply that would free the lock after a start.
  static void Unlock() { singleton<CNetworkMgr>::InstancePtr()->UnLock(); }

  // Filled by the observer in the order of sending; tests that loop clear it for each case.
  std::vector<Start> starts;
  NationPopup* nation = nullptr;

 private:
  battlesel_test::RequestBytes wire;
};

// The refusals come from the arguments alone: none at all, three instead of four, mode 3 where 0
// to 2 are in use, and campaign -1. The last line opens the same mission with valid ones.
TEST_F(BattleInformationTest, IsRefusedWithoutItsArguments) {
  WriteMission([](RecordBytes&, unsigned) {});
  for (std::initializer_list<int> arguments : {std::initializer_list<int>{}, {1, 1, 0}, {1, 1, 3, 1}, {-1, 1, 0, 0}}) {
    EXPECT_EQ(Open(arguments), nullptr);
  }
  EXPECT_NE(Open({1, 1, 0, 0}), nullptr);
}

// The separator is a backslash followed by c, and empty pieces make no page. In the third case the
// text starts and ends with a separator, so cutting gives an empty piece, a, b, c and another
// empty piece, which leaves three pages. Arrows appear when there is more than one page.
TEST_F(BattleInformationTest, TheDescriptionIsPagedAtEverySeparator) {
  struct Case {
    const char* description;
    std::vector<std::string> pages;
    bool arrows;
  };
  const Case cases[] = {
      {"one page", {"one page"}, false},
      {"first\\c\\csecond", {"first", "second"}, true},
      {"\\ca\\cb\\cc\\c", {"a", "b", "c"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    WriteMission([](RecordBytes&, unsigned) {}, c.description);
    Panel* panel = Open({1, 1, 0, 0});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPages(), c.pages);
    EXPECT_EQ(Text(panel, {2, 1000, 1400}), c.pages[0]);
    EXPECT_EQ(Shown(panel, {2, 1000, 1500, 1501, 1502}), c.arrows);
    EXPECT_EQ(Shown(panel, {2, 1000, 1500, 1501, 1503}), c.arrows);
    EXPECT_EQ(Text(panel, {2, 1000, 1100}), "Name 1");
    EXPECT_EQ(Text(panel, {2, 1000, 1200}), "Sub 1");
    layer->removeAllChildren();
  }
}

TEST_F(BattleInformationTest, NextPageWrapsAndTheArrowsStayHiddenAfterTheLast) {
  WriteMission([](RecordBytes&, unsigned) {}, "a\\cb\\cc");
  Panel* panel = Open({1, 1, 0, 0});
  ASSERT_NE(panel, nullptr);
  // The panel opens on "a". The first press shows "b" with arrows, the second "c", the last page,
  // which hides them. The third wraps to "a" and the fourth gives "b" again, both without arrows:
  // once the last page has been seen they don't return. The handler is called directly, so hidden
  // arrows don't stop the paging.
  const struct { const char* page; bool arrows; } steps[] = {{"b", true}, {"c", false}, {"a", false}, {"b", false}};
  for (const auto& step : steps) {
    panel->OnNextPage(nullptr);
    EXPECT_EQ(Text(panel, {2, 1000, 1400}), step.page);
    EXPECT_EQ(Shown(panel, {2, 1000, 1500, 1501, 1502}), step.arrows);
  }
}

TEST_F(BattleInformationTest, TheObjectiveTextFollowsItsTypeAndCounts) {
  struct Case {
    uint8_t type, first, second, third;
    std::string text;
  };
  // The type picks a family of texts and the counts pick the variant. Type 0 looks at the third
  // count, type 1 at the first, and type 3 at whether the first and third are 1. Type 4 chooses by
  // the first and third but prints the first and second, so {4, 2, 7, 2} reads "h 2 7". Type 5 has
  // no text and leaves the label empty.
  const Case cases[] = {
      {0, 0, 0, 1, "destroy 1"}, {0, 0, 0, 2, "destroy all 2"}, {1, 1, 0, 0, "hold 1"},  {1, 3, 0, 0, "hold 3 phases"},
      {2, 4, 0, 0, "target 4"},  {3, 1, 0, 1, "a 1 1"},         {3, 1, 0, 5, "b 1 5"},   {3, 2, 0, 1, "c 2 1"},
      {3, 2, 0, 3, "d 2 3"},     {4, 1, 7, 0, "e 1 7"},         {4, 0, 7, 2, "f 0 7"},   {4, 2, 7, 1, "g 2 7"},
      {4, 2, 7, 2, "h 2 7"},     {5, 2, 7, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The type is at byte 9 and the counts are at 10, 11 and, far from them, 260. Both missions
    // get the same bytes, though mission 1 is the one opened.
    WriteMission([&](RecordBytes& r, unsigned) { r.u8(9, c.type).u8(10, c.first).u8(11, c.second).u8(260, c.third); });
    Panel* panel = Open({1, 1, 0, 0});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Text(panel, {2, 2000, 2100}), c.text);
    layer->removeAllChildren();
  }
}

TEST_F(BattleInformationTest, TheInformationSideShowsTheFourNumbersAndTheCost) {
  WriteMission([](RecordBytes& r, unsigned) { r.u8(174, 4).u8(175, 3).u8(176, 2).u8(177, 1); });
  Panel* panel = Open({1, 1, 0, 0});
  ASSERT_NE(panel, nullptr);
  // Bytes 174 to 177 hold 4, 3, 2, 1 and go to labels 2200 to 2203 in that order; four different
  // values make a swapped pair visible.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Text(panel, {2, 2000, 2200 + k}), std::to_string(4 - k));
  EXPECT_EQ(Text(panel, {2, 2000, 2600}), "10");
}

// Missions 1 and 2 give units 3 and 5 on the first clear, 7 and 99 (no spec row) on a repeat.
TEST_F(BattleInformationTest, TheFirstClearByModeChoosesUnitsTitlesAndBadges) {
  WriteMission([](RecordBytes& r, unsigned) { r.u16(46, 3).u16(50, 5).u16(104, 7).u16(108, 99); });
  // The event stays set for all five cases, so the campaign and challenge rows also show that an
  // event alone doesn't bring its badge: mode 1 is needed too.
  CEventInfoMgr::ToolEventMap events;
  _sToolEventInfo event;
  event.EventIndex = 9;
  event.Kind = 8;
  event.EventBattle = 1;
  event.Values[0] = 1;
  events[9] = event;
  singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo(events);
  struct Case {
    const char* name;
    uint8_t clears;
    int mission, mode;
    bool firstClear, titles, challengeBadge, eventBadge;
    std::vector<int> units;
  };
  // Clears count missions in order, so the first clear is mission clears + 1. With 0 clears,
  // mission 2 is not a first clear even though it was not won yet, and it shows the repeat
  // rewards. The challenge mode doesn't count as a first clear at all. Unit tags are positions
  // from 1, not unit numbers; on a repeat, unit 99 has no spec row and drops out, which leaves
  // {1}.
  const Case cases[] = {
      {"campaign, next mission", 0, 1, 0, true, true, false, false, {1, 2}},
      {"campaign, cleared mission", 1, 1, 0, false, false, false, false, {1}},
      {"event, next in order", 0, 1, 1, true, true, false, true, {1, 2}},
      {"event, mission 2 ahead", 0, 2, 1, false, false, false, true, {1}},
      {"challenge never", 0, 1, 2, false, false, true, false, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClears({{1, c.clears}});
    Panel* panel = Open({1, c.mission, c.mode, 5});
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->IsFirstClear(), c.firstClear);
    EXPECT_EQ(Shown(panel, {2, 2000, 2300}), c.titles);
    EXPECT_EQ(Shown(panel, {2, 2000, 2301}), c.titles);
    EXPECT_EQ(Shown(panel, {2, 2000, 2700}), c.challengeBadge);
    EXPECT_EQ(Shown(panel, {2, 2000, 2701}), c.eventBadge);
    EXPECT_EQ(Tags(panel, {2, 2000, 2400}), c.units);
    // Each holds the unit's large card (184 × 228) and takes its size.
    for (int tag : c.units) {
      engine::Node* button = FindByTagPath(panel, {2, 2000, 2400, tag});
      auto* card = button ? dynamic_cast<CUnitCardLargeView*>(button->getChildByTag(Panel::kRewardCardTag)) : nullptr;
      ASSERT_NE(card, nullptr) << tag;
      EXPECT_EQ(card->getContentSize().width, 184);
      EXPECT_EQ(card->getContentSize().height, 228);
      EXPECT_EQ(button->getContentSize().width, 184);
      EXPECT_EQ(button->getContentSize().height, 228);
    }
    layer->removeAllChildren();
  }
}

TEST_F(BattleInformationTest, RewardKindsAreTaggedByKindAndIndexInOrder) {
  WriteMission([](RecordBytes& r, unsigned) {
    r.u32(28, 1).u32(32, 2).u32(36, 3).u16(40, 4).u8(42, 5).u16(44, 6);
    // Three of the seven rows become rewards: {0, 0, 0} gets tag 0, {0, 0, 1} tag 1, and {1, 2, 7}
    // tag 307, which is 100 * (1 + 2) + 7. The other four are left out: second byte 4, index 100,
    // amount 0 and first byte 2.
    const uint8_t entries[7][4] = {{0, 0, 0, 5}, {0, 0, 1, 5}, {1, 2, 7, 5}, {1, 4, 1, 5},
                                   {1, 0, 100, 5}, {1, 1, 1, 0}, {2, 0, 0, 9}};
    for (int k = 0; k < 7; ++k) {
      for (int b = 0; b < 4; ++b) r.u8(56 + 4 * k + b, entries[k][b]);
    }
    r.u32(88, 2).u8(144, 1).u8(145, 3).u8(146, 99).u8(147, 1);  // repeat: experience, unit resource 3, 99
  });
  SetClears({{1, 0}});
  Panel* first = Open({1, 1, 0, 0});
  ASSERT_NE(first, nullptr);
  // The six single amounts come first, five tagged 800 and one 500, followed by the rows that were
  // kept.
  EXPECT_EQ(Tags(first, {2, 2000, 2500}), (std::vector<int>{800, 800, 500, 800, 800, 800, 0, 1, 307}));
  layer->removeAllChildren();
  SetClears({{1, 1}});
  Panel* repeat = Open({1, 1, 0, 0});
  ASSERT_NE(repeat, nullptr);
  // A repeat reads its own bytes: the experience gives 800 and resource kind 3 with index 99 gives
  // 100 * (1 + 3) + 99 = 499. So 99 is still accepted where 100 is not.
  EXPECT_EQ(Tags(repeat, {2, 2000, 2500}), (std::vector<int>{800, 499}));
}

TEST_F(BattleInformationTest, StartConditionsStopAtTheFirstThatFails) {
  struct Case {
    const char* name;
    uint8_t slotPurchases;
    uint16_t tp;
    uint8_t nation;
    bool replay;
    std::vector<Start> starts;
    std::string popup;
    bool nationPopup;
  };
  // The checks run slots, TP, nation, and each case that fails several shows which comes first.
  // With 0 purchases there are no slots, so even an army without units fills them. TP 10 pays the
  // cost of 10 while 9 does not, and short TP opens neither this popup nor the nation's. A replay
  // skips the nation condition and starts.
  const Case cases[] = {
      {"all hold", 2, 100, 0, false, {{0, 1, 1}}, "(none)", false},
      {"TP equal to the cost", 2, 10, 0, false, {{0, 1, 1}}, "(none)", false},
      {"full slots before short TP", 0, 5, 1, false, {}, "Slots are full", false},
      {"short TP before the nation", 2, 9, 1, false, {}, "(none)", false},
      {"nation condition", 2, 100, 1, false, {}, "(no style)", true},  // its stand-in has the tag
      {"nation condition on a replay", 2, 100, 1, true, {{0, 1, 1}}, "(none)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteMission([&](RecordBytes& r, unsigned) { r.u8(13, c.nation); });
    User().vip.UnitSlotPurchases = c.slotPurchases;
    User().detail.TacticPoint = c.tp;
    // Has to be set before the panel enters, because entering is what reads it and sends the
    // start.
    Transient().battleRestart = c.replay;
    starts.clear();
    nation = nullptr;
    Panel* panel = Open({1, 1, 0, 0});
    ASSERT_NE(panel, nullptr);
    engine::Director::instance().step(0);  // a replay starts on entering
    if (!c.replay) panel->OnStart(nullptr);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(PopupText(), c.popup);
    EXPECT_EQ(nation != nullptr, c.nationPopup);
    if (nation) {
      EXPECT_EQ(nation->callbackId, Panel::kNationStart);
    }
    // The flag ends cleared in every case, so a later panel doesn't start a battle by itself.
    EXPECT_FALSE(Transient().battleRestart);
    // A start that went out still holds the lock, and the next case's start would be dropped under
    // it.
    Unlock();
    layer->removeAllChildren();
  }
}

// The answer arrives as a pointer to an int, 1 for yes and 2 for no. The refusals come first,
// while no start and no popup exist, so the empty results mean something. A yes goes straight on,
// to the series popup or to the start according to the id, and doesn't ask about the nation again
// although the condition still isn't met.
TEST_F(BattleInformationTest, TheNationPopupsConfirmationStartsOrOpensTheSeries) {
  WriteMission([](RecordBytes& r, unsigned) { r.u8(13, 1); });
  Panel* panel = Open({1, 1, 0, 0});
  ASSERT_NE(panel, nullptr);
  int confirmed = 1, cancelled = 2;
  panel->CallbackMethod(Panel::kNationStart, &cancelled);
  panel->CallbackMethod(Panel::kNationAuto, &cancelled);
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(OpenedPopup(), nullptr);
  panel->OnAuto(nullptr);
  ASSERT_NE(nation, nullptr);
  EXPECT_EQ(nation->callbackId, Panel::kNationAuto);
  panel->CallbackMethod(Panel::kNationAuto, &confirmed);
  EXPECT_NE(OpenedPopup(), nullptr);
  panel->CallbackMethod(Panel::kNationStart, &confirmed);
  EXPECT_EQ(starts, (std::vector<Start>{{0, 1, 1}}));
}

TEST_F(BattleInformationTest, TheReplayFlagIsClearedUnlessTheStartWasDroppedUnderTheLock) {
  WriteMission([](RecordBytes&, unsigned) {});
  struct Case {
    const char* name;
    bool locked;
    std::function<void(Panel*)> act;
    bool flagAfter;
    size_t startsSent;
  };
  // A start dropped under the lock keeps the flag, so OnBattleStart can make up for it once the
  // lock is free, and that call sends one start and clears the flag. Closing clears it without
  // sending.
  const Case cases[] = {
      {"sent on entering", false, [](Panel*) {}, false, 1},
      {"dropped under a held lock", true, [](Panel*) {}, true, 0},
      {"the restart after the lock", true, [&](Panel* p) { Unlock(); p->OnBattleStart(); }, false, 1},
      {"closed", true, [](Panel* p) { p->OnClose(nullptr); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    starts.clear();
    // The first case leaves the lock held by its own start, so each case begins by freeing it and
    // takes it again just where the case asks for it.
    Unlock();
    if (c.locked) singleton<CNetworkMgr>::InstancePtr()->Lock();
    Transient().battleRestart = true;
    Panel* panel = Open({1, 1, 0, 0});
    ASSERT_NE(panel, nullptr);
    engine::Director::instance().step(0);
    c.act(panel);
    EXPECT_EQ(Transient().battleRestart, c.flagAfter);
    EXPECT_EQ(starts.size(), c.startsSent);
    layer->removeAllChildren();
  }
}

// Both ways out are ignored while the start waits for its reply. The panel follows the lock
// itself: freeing it is enough to end the waiting, and the next back key closes.
TEST_F(BattleInformationTest, CloseAndBackWaitWhileTheStartIsOutstanding) {
  WriteMission([](RecordBytes&, unsigned) {});
  Panel* panel = Open({1, 1, 0, 0});
  ASSERT_NE(panel, nullptr);
  panel->OnStart(nullptr);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_TRUE(panel->IsStartOutstanding());
  panel->OnClose(nullptr);
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Panel::kTag), panel) << "the reply looks for the panel";
  Unlock();  // an error reply frees the lock
  EXPECT_FALSE(panel->IsStartOutstanding());
  panel->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(Panel::kTag), nullptr);
}

TEST_F(BattleInformationTest, EnteringSetsTheListTheBaseCampReopens) {
  WriteMission([](RecordBytes&, unsigned) {});
  // The list number is not the mode: 0 gives 1, 1 gives 4 and 2 gives 3.
  const struct { int mode; uint8_t next; } cases[] = {{0, 1}, {1, 4}, {2, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Transient().nextBattlePanel = 3;
    ASSERT_NE(Open({1, 1, c.mode, 1}), nullptr);
    engine::Director::instance().step(0);
    EXPECT_EQ(Transient().nextBattlePanel, c.next);
    layer->removeAllChildren();
  }
}

TEST_F(BattleInformationTest, TheSeriesPopupStartsTheSeriesAndTheBattle) {
  WriteMission([](RecordBytes&, unsigned) {});
  Panel* panel = Open({1, 1, 2, 4});
  ASSERT_NE(panel, nullptr);
  panel->OnAuto(nullptr);
  Popup* popup = OpenedPopup();
  ASSERT_NE(popup, nullptr);
  // The count begins at 1, so two presses make 3, within the limit of 4, and the label shows 3
  // battles * 10 TP = 30. Confirming closes the popup, stores a total of 3 and sends one start,
  // not three.
  popup->OnIncrease(nullptr);
  popup->OnIncrease(nullptr);
  EXPECT_EQ(Text(popup, {1, 111}), "30");
  popup->OnOk(nullptr);
  EXPECT_EQ(OpenedPopup(), nullptr);
  EXPECT_EQ(User().GetAutoBattle().total, 3);
  EXPECT_EQ(starts, (std::vector<Start>{{2, 1, 1}}));
}

// The popup's count against TP, the cost of one battle and the limit.
TEST_F(BattleInformationTest, TheSeriesCountStaysWithinItsBounds) {
  struct Case {
    const char* name;
    uint16_t tp;
    uint8_t cost, limit;
    int increases;
    const char* typed;  // null: nothing typed
    uint8_t count;
  };
  // The count is the smallest of TP / cost, the limit and 255, but at least 1; limit 0 sets no
  // limit and cost 0 no TP bound. 30 TP at 10 each pay for 3, so a typed 5 becomes 3. Typed
  // numbers are bounded before they are stored in a byte: 300 gives 255 and not the wrapped 44.
  const Case cases[] = {
      {"+ stops at what TP pays", 30, 10, 0, 5, nullptr, 3},
      {"typed beyond TP", 30, 10, 0, 0, "5", 3},
      {"typed beyond the limit", 1000, 10, 2, 0, "9", 2},
      {"typed 0", 30, 10, 0, 0, "0", 1},
      {"typed 300", 60000, 1, 0, 0, "300", 255},
      {"typed -5", 100, 10, 0, 0, "-5", 1},
      {"typed 70000", 60000, 1, 0, 0, "70000", 255},
      {"cost 0 sets no TP bound", 0, 0, 0, 0, "40", 40},
      {"+ stops at 255", 60000, 0, 0, 300, nullptr, 255},
      {"+ stops at the limit", 1000, 10, 4, 9, nullptr, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    User().detail.TacticPoint = c.tp;
    Popup* popup = Popup::create(layer, c.cost, c.limit, 11, nullptr);
    ASSERT_NE(popup, nullptr);
    layer->addChild(popup);
    for (int k = 0; k < c.increases; ++k) popup->OnIncrease(nullptr);
    auto* box = FindAs<engine::EditBox>(popup, {1, 106});
    ASSERT_NE(box, nullptr);
    if (c.typed) {
      // Typing comes in two steps, the changed text and then the return; the result is compared
      // after both.
      popup->editBoxTextChanged(box, c.typed);
      popup->editBoxReturn(box);
    }
    EXPECT_EQ(popup->GetCount(), c.count);
    // The box shows the bounded count again, not what was typed, so the player sees the number the
    // series will use.
    EXPECT_EQ(box->getText(), std::to_string(c.count));
    EXPECT_EQ(Text(popup, {1, 111}), std::to_string(unsigned(c.count) * c.cost));
    popup->OnCancel(nullptr);
    EXPECT_EQ(OpenedPopup(), nullptr);
  }
}

TEST_F(BattleInformationTest, TheTutorialPointsAtTheStartButton) {
  WriteMission([](RecordBytes&, unsigned) {});
  Panel* panel = Open({1, 1, 0, 0});
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->FindChild(27), FindByTagPath(panel, {2, 2000, 2800, 2}));
  // Needed beside the comparison above, which would also hold if both lookups gave null.
  EXPECT_NE(panel->FindChild(27), nullptr);
  EXPECT_EQ(panel->FindChild(28), nullptr);
}

}  // namespace
