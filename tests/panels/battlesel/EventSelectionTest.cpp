#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/battlesel/select/PanelSelectEventBattle.h"
#include "panels/battlesel/select/PanelSelectEventMission.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "SelectionFixture.h"

namespace {

using battlesel_test::SelectionFixture;
using battlesel_test::StandIn;

constexpr int kMode = 400013, kEvents = 400095, kMissions = 400096, kBriefing = 400016;

class EventSelectionTest : public SelectionFixture {
 protected:
  EventSelectionTest() {
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // The observer counts and does nothing else; unlike the one for unit postings it leaves the
    // network lock alone, so a test that needs it free calls UnLock.
    SetGameRequestObserver([this](const ISession::GameRequest&) { ++requests; });
    SetTexts("ui", {{11660, "Left"}, {11661, "%dd %dh %dm"}, {11662, "Clears"}});
    SetTexts("system", {{12600, "Event note"}});
  }
  // The observer points to this fixture, so it is removed first. The events sit in a singleton,
  // which is dropped so that the next test does not start with them.
  ~EventSelectionTest() override {
    SetGameRequestObserver(nullptr);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
    Drop<CEventInfoMgr>();
  }

  // An event battle of the campaign running from start to end (seconds from now).
  static _sToolEventInfo Event(uint16_t index, uint32_t campaign, uint32_t limit, int64_t start, int64_t end) {
    _sToolEventInfo event;
    event.EventIndex = index;
    event.Location = 4;
    event.Kind = 8;
    event.EventBattle = campaign;
    event.MaxCount = limit;
    event.StartTime = kNow + start;
    event.EndTime = kNow + end;
    return event;
  }
  // Replaces the whole map, so an event missing from the new list is gone. With two events of one
  // index the later would win.
  static void SetEvents(const std::vector<_sToolEventInfo>& list) {
    CEventInfoMgr::ToolEventMap events;
    for (const _sToolEventInfo& event : list) events[event.EventIndex] = event;
    singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo(events);
  }
  // The player's progress in the event: clears, in-order progress, refresh (seconds from now).
  static void SetProgress(CUserInfoMgr::EventMap progress) { User().SetMyUserEventInfo(progress); }
  // The refresh time defaults to an hour ahead, so nothing is due and the list is built on
  // entering unless a test asks otherwise. The second argument is how many missions are done in
  // order, not whether the event demands an order.
  static _sUserEventInfo Progress(uint32_t clears, uint32_t inOrder = 0, int64_t refresh = 3600) {
    _sUserEventInfo mine;
    mine.Count = clears;
    mine.Progress = inOrder;
    mine.RefreshTime = kNow + refresh;
    return mine;
  }

  // The result is null when the registry makes nothing or a panel of another type. The step of
  // zero seconds lets the panel enter without moving any animation on.
  template <class T>
  T* Open(int tag, std::initializer_list<int> arguments = {}) {
    auto* panel = dynamic_cast<T*>(CPanelRegistry::Instance().Create(tag, layer, arguments));
    if (panel) layer->addChild(panel, 0, tag);
    engine::Director::instance().step(0);
    return panel;
  }
  // The buttons' tags of a list, and the texts of one button's labels in order.
  static std::vector<int> Tags(engine::Node* root, std::initializer_list<int> path) {
    std::vector<int> tags;
    if (engine::Node* list = FindByTagPath(root, path)) {
      for (engine::Node* child : list->getChildren()) tags.push_back(child->getTag());
    }
    return tags;
  }
  // A missing button gives an empty list, which is what the cases for unlisted events expect.
  static std::vector<std::string> Labels(engine::Node* button) {
    std::vector<std::string> texts;
    if (button == nullptr) return texts;
    for (engine::Node* child : button->getChildren()) {
      if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) texts.push_back(label->getString());
    }
    return texts;
  }

  int requests = 0;
};

// What one event's button shows, from its times and the player's clears.
TEST_F(EventSelectionTest, TheListShowsRunningEventsWithTimeLeftAndClears) {
  struct Case {
    const char* name;
    int64_t start, end;
    uint32_t clears, limit;
    bool listed;
    std::vector<std::string> labels;
    bool complete;
  };
  // Both ends of the running time count as inside: an event is listed in its very last second,
  // only without a time label, as no time is left. 90061 seconds are 86400 + 3600 + 60 + 1, shown
  // as "1d 1h 1m"; seconds are cut off, so 59 reads as all zeros.
  const Case cases[] = {
      {"starting in a second", 1, 100, 0, 3, false, {}, false},
      {"started a second ago", -1, 90061, 0, 3, true, {"Left", "1d 1h 1m", "Clears", "0 / 3"}, false},
      {"ending this second", -100, 0, 1, 3, true, {"Left", "Clears", "1 / 3"}, false},
      {"ended a second ago", -100, -1, 0, 3, false, {}, false},
      {"the limit reached", -100, 59, 3, 3, true, {"Left", "0d 0h 0m", "Clears", "3 / 3"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetEvents({Event(7, 2, c.limit, c.start, c.end)});
    SetProgress({{7, Progress(c.clears)}});
    auto* panel = Open<CPanelSelectEventBattle>(kEvents);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(Tags(panel, {1000, 1100}), c.listed ? std::vector<int>{7} : std::vector<int>{});
    engine::Node* button = FindByTagPath(panel, {1000, 1100, 7});
    EXPECT_EQ(Labels(button), c.labels);
    if (button) {
      engine::LabelTTF* count = nullptr;
      bool marked = false;
      for (engine::Node* child : button->getChildren()) {
        // Each label overwrites the one before, so count ends as the last label, the clears, whose
        // colour is checked below.
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) count = label;
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        marked |= sprite && sprite->getDisplayFrameName() == "image_basecamp_ui_battlelist_ui_btn_event_battle_complete.png";
      }
      EXPECT_EQ(marked, c.complete);
      ASSERT_NE(count, nullptr);
      EXPECT_EQ(count->getColor().r, c.complete ? 239 : 255);
    }
    layer->removeAllChildren();
  }
}

// Entering the list: a due refresh is asked for (the reply builds the list) unless the lock is
// held, when the list is built as it stands.
TEST_F(EventSelectionTest, ADueRefreshIsAskedForOnceAndAHeldLockStillBuildsTheList) {
  struct Case {
    const char* name;
    std::vector<_sToolEventInfo> events;
    CUserInfoMgr::EventMap progress;
    bool locked;
    int requests;
    std::vector<int> listed;
    const char* note;  // " ": the layout's, not built
  };
  // A refresh is due as soon as its time is reached: 1 second ahead is not due, 0 is. One due
  // event is enough to hold back the whole list, event 1 included, until the reply comes. An event
  // without a record of the player's asks for nothing.
  const Case cases[] = {
      {"none running", {}, {}, false, 0, {}, " "},
      {"no record", {Event(1, 1, 3, -5, 500)}, {}, false, 0, {1}, "Event note"},
      {"not due", {Event(1, 1, 3, -5, 500)}, {{1, Progress(0, 0, 1)}}, false, 0, {1}, "Event note"},
      {"due now, lock free", {Event(1, 1, 3, -5, 500), Event(2, 2, 3, -5, 500)}, {{2, Progress(0, 0, 0)}}, false, 1,
       {}, " "},
      {"every one due, lock held", {Event(1, 1, 3, -5, 500), Event(2, 2, 3, -5, 500)},
       {{1, Progress(0, 0, -1)}, {2, Progress(0, 0, -1)}}, true, 0, {1, 2}, "Event note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    requests = 0;
    SetEvents(c.events);
    SetProgress(c.progress);
    // The lock has to be taken before the panel opens, since the decision to ask or to build is
    // made on entering.
    if (c.locked) singleton<CNetworkMgr>::InstancePtr()->Lock();
    auto* panel = Open<CPanelSelectEventBattle>(kEvents);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(Tags(panel, {1000, 1100}), c.listed);
    EXPECT_EQ(Text(panel, {1000, 1200}), c.note);
    if (c.requests > 0) {
      // The reply's rebuild.
      panel->UpdateEventBattleList();
      EXPECT_EQ(Tags(panel, {1000, 1100}), (std::vector<int>{1, 2}));
    }
    // A lock left over from one case would make the next build its list without asking.
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
    layer->removeAllChildren();
  }
}

TEST_F(EventSelectionTest, AnEventOpensItsMissionsUnlessItsLimitIsReachedAndBackReturnsToTheMode) {
  StandInFor(kMode);
  SetEvents({Event(1, 1, 3, -5, 500), Event(2, 2, 3, -5, 500)});
  SetProgress({{1, Progress(3)}, {2, Progress(1)}});
  auto* panel = Open<CPanelSelectEventBattle>(kEvents);
  ASSERT_NE(panel, nullptr);
  // Event 1 has 3 clears of 3, so pressing its button leads nowhere. Event 2 has 1 of 3 and opens.
  FindAs<engine::MenuItem>(panel, {1000, 1100, 1})->activate();
  EXPECT_EQ(layer->getChildByTag(kMissions), nullptr);
  FindAs<engine::MenuItem>(panel, {1000, 1100, 2})->activate();
  auto* missions = dynamic_cast<CPanelSelectEventMission*>(layer->getChildByTag(kMissions));
  ASSERT_NE(missions, nullptr);
  EXPECT_EQ(missions->GetEventIndex(), 2);
  engine::Director::instance().step(0);
  EXPECT_EQ(layer->getChildByTag(kEvents), nullptr);
  // The missions' back key: the list again; the list's: the mode choice.
  missions->keyBackClicked();
  engine::Director::instance().step(0);
  auto* list = dynamic_cast<CPanelSelectEventBattle*>(layer->getChildByTag(kEvents));
  ASSERT_NE(list, nullptr);
  list->keyBackClicked();
  EXPECT_NE(Opened(kMode), nullptr);
}

// In order: missions up to the progress are ready, the next is new, those after it are shut.
TEST_F(EventSelectionTest, MissionsFollowTheProgressOfAnInOrderEvent) {
  WriteCampaigns(5);
  // The note is set again after the campaigns are written anew, so the check of label 2000 does
  // not depend on the constructor's text still being there.
  SetTexts("system", {{12600, "Event note"}});
  struct Case {
    const char* name;
    uint32_t inOrder;
    uint32_t progress;
    std::vector<bool> ready, enabled;
  };
  // With progress 2, missions 1 and 2 are ready, 3 is enabled but without the ready picture, and 4
  // and 5 are disabled. With progress 0 only mission 1 can be pressed. Without the order flag the
  // progress has no effect, and all five are ready.
  const Case cases[] = {
      {"in order, progress 2", 1, 2, {true, true, false, false, false}, {true, true, true, false, false}},
      {"free order", 0, 2, {true, true, true, true, true}, {true, true, true, true, true}},
      {"in order, none yet", 1, 0, {false, false, false, false, false}, {true, false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    _sToolEventInfo event = Event(4, 3, 9, -5, 500);
    // The first value of an event says whether its missions must be played in order.
    event.Values[0] = c.inOrder;
    SetEvents({event});
    SetProgress({{4, Progress(2, c.progress)}});
    auto* panel = Open<CPanelSelectEventMission>(kMissions, {4});
    ASSERT_NE(panel, nullptr);
    // The label counts clears against the limit and is separate from the in-order progress: it
    // reads 2/9 in the last case too, where the progress is 0.
    EXPECT_EQ(Text(panel, {1000, 1101}), "2/9");
    EXPECT_EQ(Text(panel, {2000}), "Event note");
    std::vector<bool> ready, enabled;
    for (int m = 1; m <= 5; ++m) {
      auto* button = FindAs<engine::MenuItemSprite>(panel, {1000, 1102, m});
      ASSERT_NE(button, nullptr);
      auto* picture = dynamic_cast<engine::Sprite*>(button->getNormalImage());
      ready.push_back(picture && picture->getDisplayFrameName() == "image_basecamp_ui_battlelist_ui_btn_mission_ready_event_n.png");
      enabled.push_back(button->isEnabled());
      EXPECT_EQ(Labels(button).front(), "# " + std::to_string(m));
    }
    EXPECT_EQ(ready, c.ready);
    EXPECT_EQ(enabled, c.enabled);
    layer->removeAllChildren();
  }
}

// A mission opens the briefing in event mode with what is left of the limit; the event map
// replaced under the open panel is read anew, and an event gone leads back to the list.
TEST_F(EventSelectionTest, AMissionOpensTheEventBriefingAndAnEndedEventLeadsBack) {
  StandInFor(kBriefing);
  StandInFor(kEvents);
  SetEvents({Event(4, 3, 5, -5, 500)});
  SetProgress({{4, Progress(2)}});
  auto* panel = Open<CPanelSelectEventMission>(kMissions, {4});
  ASSERT_NE(panel, nullptr);
  FindAs<engine::MenuItem>(panel, {1000, 1102, 2})->activate();
  ASSERT_NE(Opened(kBriefing), nullptr);
  // Campaign, mission, mode and tries left: event 4 belongs to campaign 3, and a limit of 5 less 2
  // clears leaves 3. Mode 1 is the event battle.
  EXPECT_EQ(Opened(kBriefing)->arguments, (std::vector<int>{3, 2, 1, 3}));
  layer->removeChildByTag(kBriefing);
  // The events replaced (a larger limit): the open panel reads the new record.
  SetEvents({Event(4, 3, 300, -5, 500), Event(5, 4, 1, -5, 500)});
  FindAs<engine::MenuItem>(panel, {1000, 1102, 1})->activate();
  ASSERT_NE(Opened(kBriefing), nullptr);
  // 300 less 2 would be 298, but the count handed to the briefing stops at 255.
  EXPECT_EQ(Opened(kBriefing)->arguments, (std::vector<int>{3, 1, 1, 255}));
  layer->removeChildByTag(kBriefing);
  // Emptied so that the last check sees only what the final press opens: the event list and no
  // briefing.
  made.clear();
  // Gone: back to the event list, no briefing.
  SetEvents({Event(5, 4, 1, -5, 500)});
  FindAs<engine::MenuItem>(panel, {1000, 1102, 1})->activate();
  EXPECT_EQ(made, (std::vector<int>{kEvents}));
}

// Back from an event battle the base camp hands over the campaign: the running event of it,
// and with the replay flag the briefing of the mission at once.
TEST_F(EventSelectionTest, SetMissionFindsTheRunningEventOfTheCampaign) {
  StandInFor(kBriefing);
  // Events 9 and 11 share campaign 6, but 11 starts only in ten seconds, so 9 is the one to be
  // found.
  SetEvents({Event(4, 3, 5, -5, 500), Event(9, 6, 5, -5, 500), Event(11, 6, 5, 10, 500)});
  auto* panel = dynamic_cast<CPanelSelectEventMission*>(CPanelRegistry::Instance().Create(kMissions, layer, {}));
  ASSERT_NE(panel, nullptr);
  panel->SetMission(6, 2);
  EXPECT_EQ(panel->GetEventIndex(), 9);
  // SetMission has already built the mission list, before the panel has joined the layer.
  EXPECT_EQ(Tags(panel, {1000, 1102}), (std::vector<int>{1, 2}));
  // Set before addChild, because the panel looks at the flag as it enters.
  singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart = true;
  layer->addChild(panel, 0, kMissions);
  engine::Director::instance().step(0);
  ASSERT_NE(Opened(kBriefing), nullptr);
  // The player has no record for event 9 here, so the full limit of 5 is left.
  EXPECT_EQ(Opened(kBriefing)->arguments, (std::vector<int>{6, 2, 1, 5}));
  singleton<CSettingInfoMgr>::InstancePtr()->transient.battleRestart = false;
  // Arguments beyond 16 bits are refused.
  EXPECT_EQ(CPanelRegistry::Instance().Create(kMissions, layer, {70000}), nullptr);
}

}  // namespace
