/*
 * Tests the daily quest panel: the order of its rows, the progress bar, single rewards, the total
 * reward and the confirmation popup. A test sets the nine slots and the unit count, opens the
 * panel, and calls its handlers or activates menu items. A single reward passes through one of two
 * popups before the proxy sees a request, unless the press is refused. Replies are played by hand:
 * the user's data is changed first, then the panel is told, because it reads its state from there.
 */
#include "panels/social/PanelDailyQuest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialFixture.h"
#include "app/BaseCampPanels.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "panels/social/PanelPopupDailyQuest.h"
#include "platform/popups/PanelPopupRewardResource.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/DailyQuestMenuItem.h"

namespace {

using namespace social_test;

// The recruit result of the army family, as the registry makes it: it records what it shows.
class RecruitStandIn : public CPanelBase, public IPanelRecruitUnitPopup {
 public:
  static RecruitStandIn* create() {
    auto* panel = new RecruitStandIn;
    return engine::finishCreate(panel, panel->init());
  }
  // The span does not own its ids, so they are copied to outlast the call.
  void Present(std::span<const uint64_t> ids, ICallBackHandler*) override { shown.assign(ids.begin(), ids.end()); }
  void CallbackMethod(unsigned long, void*) override {}
  void HandlerRegisterStep() override {}
  std::vector<uint64_t> shown;
};

// Slots as (quest id, progress, taken); quest q needs q and rewards item q.
struct Slot {
  uint8_t quest, progress;
  bool taken;
};

// Holds the layouts, the texts and the lookups the tests share. Rows are identified by their slot
// number as tag, not by quest id, and popups are found by type among the layer's children.
class PanelDailyQuestTest : public SocialFixture {
 protected:
  PanelDailyQuestTest() {
    test_support::writeDailyQuestLayout(dir);
    test_support::writeDailyQuestPopupLayout(dir);
    SetTexts("ui", {{2, "Notice"}, {525, "VP"}, {12601, "%d of %d"}, {12600, "About"}});
    SetTexts("system", {{50012, "No slots"}, {11800, "How it works"}, {11802, "Take it?"}, {13100, "Got %s"}});
  }

  // Fills the slots from the front; those not named keep their default and count as empty. The
  // list must not be longer than Quests, as the index is not checked. A panel that is already open
  // does not follow the change, so call this before Open.
  void SetSlots(std::initializer_list<Slot> slots, bool totalTaken = false) {
    _sUserDailyQuestInfo info;
    int n = 0;
    for (const Slot& slot : slots) info.Quests[n++] = {slot.quest, slot.progress, slot.taken};
    info.AllCompleteRewardTaken = totalTaken;
    User().SetDailyQuestInfo(info);
  }
  CPanelDailyQuest* Open() {
    auto* panel = dynamic_cast<CPanelDailyQuest*>(OpenRegisteredPanel(layer, IPanelDailyQuest::kTag));
    EXPECT_NE(panel, nullptr);
    return panel;
  }
  static std::vector<int> Listed(CPanelDailyQuest* panel) {
    std::vector<int> slots;
    for (CDailyQuestMenuItem* row : panel->Rows()) slots.push_back(row->getTag());
    return slots;
  }
  static CDailyQuestMenuItem* RowOfSlot(CPanelDailyQuest* panel, int slot) {
    for (CDailyQuestMenuItem* row : panel->Rows()) {
      if (row->getTag() == slot) return row;
    }
    return nullptr;
  }
  static void Take(CPanelDailyQuest* panel, int slot) {
    CDailyQuestMenuItem* row = RowOfSlot(panel, slot);
    ASSERT_NE(row, nullptr) << slot;
    // The press is delivered as the row's button, from which the panel has to work out the slot.
    panel->OnDailyQuestOneReward(row->GetButtonMenu()->getChildren().front());
  }
  static engine::MenuItem* TotalButton(CPanelDailyQuest* panel) {
    return FindAs<engine::MenuItem>(panel, {CPanelDailyQuest::eContent, CPanelDailyQuest::eTotalReward, 1});
  }
  template <class T>
  T* Find() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
  }
};

TEST_F(PanelDailyQuestTest, ReadyQuestsComeFirstThenThoseInProgressThenTheTakenOnes) {
  // Slots 0, 3 and 8 are ready, and slot 3 shows that progress above the need (8 of 7) still
  // counts. Slots 1, 5 and 6 are in progress, 2 and 7 taken. Slot order is kept within each group,
  // and the empty slot 4 gets no row.
  SetSlots({{4, 4, false}, {5, 2, false}, {6, 6, true}, {7, 8, false}, {0, 0, false}, {8, 0, false},
            {2, 1, false}, {1, 1, true}, {3, 3, false}});
  EXPECT_EQ(Listed(Open()), (std::vector<int>{0, 3, 8, 1, 5, 6, 2, 7}));
}

TEST_F(PanelDailyQuestTest, TheBarCountsTakenAndEmptySlotsAndTheTotalWaitsForNine) {
  // An empty slot counts as done, otherwise a short day could never reach nine. The second case
  // has 1 taken and 8 empty, the third 1 taken and 7 empty, which stops at 8 because a ready quest
  // counts only once taken.
  const struct {
    const char* what;
    std::initializer_list<Slot> slots;
    bool totalTaken;
    int done;
    bool enabled;
  } cases[] = {
      {"seven taken, two empty", {{1, 1, true}, {2, 2, true}, {3, 3, true}, {4, 4, true}, {5, 5, true},
                                   {6, 6, true}, {7, 7, true}}, false, 9, true},
      {"the total taken too", {{1, 1, true}}, true, 9, false},
      {"one ready, not taken", {{1, 1, false}, {2, 2, true}}, false, 8, false},
  };
  for (const auto& c : cases) {
    SetSlots(c.slots, c.totalTaken);
    CPanelDailyQuest* panel = Open();
    int full = 0;
    for (int bar = 0; bar < 9; ++bar) {
      auto* sprite = FindAs<engine::Sprite>(panel, {CPanelDailyQuest::eContent, CPanelDailyQuest::eBars, 1201 + bar});
      ASSERT_NE(sprite, nullptr);
      const bool done = sprite->getDisplayFrameName() == "image_basecamp_ui_main_panel_daily_progress_bar_1.png";
      // Checks the place as well as the number: the done bars must be the first ones, with no gap.
      EXPECT_EQ(done, bar < c.done) << c.what << " bar " << bar;
      full += done;
    }
    EXPECT_EQ(full, c.done) << c.what;
    EXPECT_EQ(Text(panel, {CPanelDailyQuest::eContent, CPanelDailyQuest::eBars, CPanelDailyQuest::eDoneLabel}),
              std::to_string(c.done) + " of 9") << c.what;
    EXPECT_EQ(FindByTagPath(panel, {CPanelDailyQuest::eContent, CPanelDailyQuest::eAllDone})->isVisible(), c.done == 9);
    EXPECT_EQ(TotalButton(panel)->isEnabled(), c.enabled) << c.what;
    // The next case needs a panel built from its own slots, so this one leaves the layer first.
    panel->removeFromParent();
  }
}

TEST_F(PanelDailyQuestTest, OneRewardConfirmsFirstAndTheReplyMarksItsRow) {
  SetSlots({{6, 6, false}, {3, 3, false}});  // a credit and a unit reward
  SetUnits(10, 2);                           // every slot filled
  CPanelDailyQuest* panel = Open();
  // Slot 1 holds the unit reward. With no room for a unit the press ends in a notice and the
  // confirmation does not open.
  Take(panel, 1);
  EXPECT_EQ(PopupText(), "No slots");
  ClosePopup();
  Take(panel, 0);
  auto* popup = Find<CPanelPopup_DailyQuest>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Text(popup, {CPanelPopup_DailyQuest::eContent, CPanelPopup_DailyQuest::eAmount}), "100");
  EXPECT_EQ(Text(popup, {CPanelPopup_DailyQuest::eContent, CPanelPopup_DailyQuest::eMessage}), "Take it?");
  FindAs<engine::MenuItem>(popup, {1, 120, 1})->activate();  // close: nothing sent
  EXPECT_EQ(Find<CPanelPopup_DailyQuest>(), nullptr);
  EXPECT_TRUE(proxy.names.empty());
  Take(panel, 0);
  FindAs<engine::MenuItem>(Find<CPanelPopup_DailyQuest>(), {1, 120, 2})->activate();
  // The request names the slot, 0, and not the quest in it, which is 6.
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"quest 0"}));
  User().dailyQuest.Quests[0].Rewarded = true;  // as the reply writes it
  panel->DailyQuestRewardComplete();
  EXPECT_TRUE(RowOfSlot(panel, 0)->IsReceived());
  // One taken quest and seven empty slots make 8; the unit reward in slot 1 is still open.
  EXPECT_EQ(Text(panel, {CPanelDailyQuest::eContent, CPanelDailyQuest::eBars, CPanelDailyQuest::eDoneLabel}), "8 of 9");
}

TEST_F(PanelDailyQuestTest, ACappedRewardAsksThroughTheRewardResourcePopup) {
  // The cap lies at 60000: 59990 + 10 just reaches it, while 59990 + 11 would lose a point and has
  // to be asked about.
  User().resource.Amounts[_sUserResourceInfo::kVeteranPoints] = 59990;
  SetSlots({{1, 1, false}, {2, 2, false}});  // VP 10, VP 11
  CPanelDailyQuest* panel = Open();
  Take(panel, 1);
  auto* question = Find<CPanelPopup_RewardResource>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(Find<CPanelPopup_DailyQuest>(), nullptr);
  // This answer sends the request directly; the usual confirmation does not follow the question.
  question->onOk(nullptr);
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"quest 1"}));
  Take(panel, 0);
  EXPECT_NE(Find<CPanelPopup_DailyQuest>(), nullptr) << "10 VP reach the cap, no question";
}

TEST_F(PanelDailyQuestTest, AQuestWithoutRecordOrRewardDoesNothing) {
  // The slot still gets a row, since Take asserts one, so the press itself has to cope with the
  // missing record.
  SetSlots({{99, 5, false}});  // the table has quests 1 to 9
  CPanelDailyQuest* panel = Open();
  Take(panel, 0);
  EXPECT_EQ(Find<CPanelPopup_DailyQuest>(), nullptr);
  EXPECT_EQ(PopupText(), "(none)");
  EXPECT_TRUE(proxy.names.empty());
}

TEST_F(PanelDailyQuestTest, TheTotalRewardCountsUnitRewardsLeftAgainstTheSlots) {
  SetSlots({{3, 3, false}, {6, 6, true}});  // one unit reward still to take
  SetUnits(9, 2);                           // 9 of 10: 9 + 1 fills them
  CPanelDailyQuest* panel = Open();
  // One quest is untaken, so the bar stands at 8 and the button is off. The handler is called
  // directly to reach its slot check: 9 units and 1 unit reward to come leave no room for the
  // total reward's own unit.
  panel->OnDailyQuestTotalReward(nullptr);
  EXPECT_EQ(PopupText(), "No slots");
  ClosePopup();
  // With the unit quest taken nothing more is to come: 9 + 0 leaves one of the 10 slots free, and
  // the request goes out.
  SetSlots({{3, 3, true}, {6, 6, true}});
  panel->removeFromParent();
  panel = Open();
  panel->OnDailyQuestTotalReward(nullptr);
  EXPECT_EQ(proxy.names, (std::vector<std::string>{"all quests"}));
}

TEST_F(PanelDailyQuestTest, TheTotalRewardsUnitGoesToTheRecruitResultOnceItsArtIsIn) {
  CPanelRegistry::Instance().Register(kRecruitUnitPopupTag, [](CSceneBase*) -> CPanelBase* {
    return RecruitStandIn::create();
  });
  // Nine empty slots count as nine done, which is the shortest way to an enabled total button.
  SetSlots({});
  CPanelDailyQuest* panel = Open();
  ASSERT_TRUE(TotalButton(panel)->isEnabled());
  _sDBUnitInfo unit;
  unit.UnitDBID = 77;
  // The unit must be handed over before the callback, which is where the panel opens the recruit
  // result and passes the unit's id on.
  panel->SetCompleteRewardUnit(unit);
  panel->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  auto* recruit = dynamic_cast<RecruitStandIn*>(layer->getChildByTag(kRecruitUnitPopupTag));
  ASSERT_NE(recruit, nullptr);
  EXPECT_EQ(recruit->shown, (std::vector<uint64_t>{77}));
  EXPECT_FALSE(TotalButton(panel)->isEnabled());
}

// Neither a recruit panel nor a unit is provided here; the callback must still switch the button
// off, so the total cannot be asked for again.
TEST_F(PanelDailyQuestTest, WithoutTheRecruitResultTheButtonStillGoesOff) {
  SetSlots({});
  CPanelDailyQuest* panel = Open();
  panel->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  EXPECT_FALSE(TotalButton(panel)->isEnabled());
}

TEST_F(PanelDailyQuestTest, TheConfirmationShowsTimedGoodsInWholeDays) {
  // The popup is opened alone, without the panel, to check how it words a timed item: a two-day
  // booster shows its days, 2, as the amount.
  auto* popup = CPanelPopup_DailyQuest::create(layer);
  ASSERT_NE(popup, nullptr);
  layer->addChild(popup);
  popup->OpenReceiveReward(eBooster2Days, 100, nullptr);
  EXPECT_EQ(Text(popup, {CPanelPopup_DailyQuest::eContent, CPanelPopup_DailyQuest::eAmount}), "2");
  EXPECT_EQ(FindAs<engine::Sprite>(popup, {1, 100})->getDisplayFrameName(), "image_basecamp_ui_shop_itemicon_0011.png");
  // Confirming closes a visible popup, so one that is hidden and still on the layer afterwards has
  // ignored the press.
  popup->setVisible(false);
  popup->OnConfirm(nullptr);
  EXPECT_EQ(popup->getParent(), layer) << "a hidden popup answers nothing";
}

}  // namespace
