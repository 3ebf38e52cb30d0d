// The order of battle's lists: what they leave out, the support rows, the friend-list loading,
// the friends' cool-down timer, sorting and filters, the selection across refreshes, and the
// national bonus flags and effect.

#include <algorithm>
#include <set>

#include "engine/Sprite.h"
#include "panels/battle/OrderOfBattleFixture.h"

namespace battle_scene_test {
namespace {

// Tests that loop over a table call SetUp() and LeaveScene() in each pass, on top of the SetUp()
// the test framework runs before the body, so that one pass does not inherit the scene of the one
// before.
class OrderOfBattleListsTest : public OrderOfBattleFixture {
 protected:
  // A set drops order and repeats, so a comparison through it says which units are listed, not in
  // what order or how often. Where the order matters, the tests use Listed() directly.
  static std::set<uint64_t> AsSet(const std::vector<uint64_t>& ids) { return {ids.begin(), ids.end()}; }
  // The effect has two parts under different parents: a modal on the scene and a layer on the
  // panel. The result is true only while both exist, so false means that at least one of them is
  // gone.
  bool EffectShown(const Oob& order) const {
    return scene->getChildByTag(Oob::kEffectModalTag) && order.getChildByTag(Oob::eEffectLayer);
  }
  // A node the layout lacks counts as not shown, so expecting false here does not prove that the
  // node exists.
  static bool Shown(Oob& order, int tag) {
    engine::Node* node = battle_panels::FindNode(&order, tag);
    return node && node->isVisible();
  }
};

// 1001 and 1002 stand in the default deck, so no expected set holds them. The barred nation takes
// out 1004 and 1005 as well, and the closed type takes out 1007.
TEST_F(OrderOfBattleListsTest, TheOwnListLeavesOutWhatCannotBeDeployed) {
  const struct {
    const char* name;
    uint16_t mission;
    bool busy;  // 1007 in training, 1008 a combat support unit
    std::set<uint64_t> listed;
  } cases[] = {
      {"deployed units", kLimits, false, {1003, 1004, 1005, 1006, 1007, 1008}},
      {"barred nation 5", kNationThree, false, {1003, 1006, 1007, 1008}},
      {"closed type 1", kClosedType, false, {1003, 1004, 1005, 1006, 1008}},
      {"training and combat support", kLimits, true, {1003, 1004, 1005, 1006}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // The busy marks are written and the cards refreshed before the panel opens, so the first list
    // it builds already has to leave 1007 and 1008 out.
    if (c.busy) {
      CUserInfoMgr& state = *singleton<CUserInfoMgr>::InstancePtr();
      state.baseCamp.Trainings[0].TraineeUnitDBIDs[0] = 1007;
      state.baseCamp.CombatSupport.SupportUnitDBIDs[0] = 1008;
      user.RefreshUnitCards();
    }
    Oob* order = OpenDefault(c.mission);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(AsSet(Listed(order->OwnCards())), c.listed);
    // The row count follows the unit slots and not the cards: it stays 12 although only four to
    // six units are listed.
    EXPECT_EQ(order->OwnRowCount(), 12u) << "one row per unit slot";
    LeaveScene();
  }
}

TEST_F(OrderOfBattleListsTest, AUnitOfAClosedTypeIsNotListedWhenItLeavesItsSlot) {
  Oob* order = OpenDefault(kClosedType);  // 1002 is of the closed type 1
  ASSERT_NE(order, nullptr);
  // A removal needs the slot to be chosen first; the tap on that same slot with the remove flag
  // then takes the unit off the grid.
  order->SetSlotChoice(1);
  ASSERT_TRUE(order->UnitSlotSelected(1, true));
  Settle();
  EXPECT_EQ(SlotUnit(1), 0u);
  const std::vector<uint64_t> listed = Listed(order->OwnCards());
  // 1002 is now neither on the grid nor in the list. The removal of 1001 below is the counterpart:
  // the same steps with an open type do bring the unit back.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), 1002), 0);
  order->SetSlotChoice(0);
  ASSERT_TRUE(order->UnitSlotSelected(0, true));
  Settle();
  EXPECT_EQ(AsSet(Listed(order->OwnCards())).count(1001), 1u) << "an open type comes back";
}

TEST_F(OrderOfBattleListsTest, SupportRowsAreTheCardsRoundedUpToEvenPlusTwo) {
  // Pairs of cards and expected rows. Three cards round up to 4 and give 6 rows, the same as four
  // cards do; no cards at all still leave the two extra rows.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 2}, {1, 4}, {3, 6}, {4, 6}, {5, 8}};
  for (const auto& [cards, rows] : cases) {
    SCOPED_TRACE(cards);
    SetUp();
    std::vector<std::pair<uint64_t, uint16_t>> lent;
    // Ids count up from 5001 so that each lent unit is distinct, while the spec alternates between
    // 206 and 207.
    for (std::size_t i = 0; i < cards; ++i) lent.emplace_back(5001 + i, i % 2 ? 207 : 206);
    SetFriends(lent);
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    order->SelectUnitList(Oob::eList_Support);
    EXPECT_EQ(order->SupportCards().size(), cards);
    EXPECT_EQ(order->SupportRowCount(), rows);
    EXPECT_FALSE(Shown(*order, Oob::eOwnBox));
    EXPECT_TRUE(Shown(*order, Oob::eSupportBox));
    LeaveScene();
  }
}

TEST_F(OrderOfBattleListsTest, FriendListsLoadThenTheArtThenTheList) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  // Opening the panel may have sent requests of its own; clearing them makes the counts below
  // start at the tab switch.
  session.sent.clear();
  order->SelectUnitList(Oob::eList_Support);
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent.back().request.kind, eBattleRequest::FriendList);
  order->LoadFriendFromServer();
  EXPECT_EQ(session.sent.size(), 1u) << "nothing while the request is pending";

  CUserInfoMgr::FriendMap friends;
  _sFriendInfo lender;
  lender.User.MainUnit.UnitDBID = kFriendUnit;
  lender.User.MainUnit.SpecID = 206;
  friends[Net::Guid::RandomGuid()] = lender;
  // The reply is played in three steps: the data goes into the user info, the session lock is
  // released, and then the scene gets the reply. The lock must be free by then, because handling
  // this reply sends the next request.
  user.SetFriendInfo(friends, session.now);
  session.UnLock();
  scene->RS_FriendList({});
  ASSERT_EQ(session.sent.size(), 2u);
  EXPECT_EQ(session.sent.back().request.kind, eBattleRequest::FriendRecommendList);
  // The lender is already stored, but the list stays empty until the recommended users have
  // arrived too.
  EXPECT_TRUE(order->SupportCards().empty());

  user.SetRecommandUserInfo({}, session.now);
  session.UnLock();
  scene->RS_FriendRecommendList({});
  EXPECT_EQ(session.sent.size(), 2u);
  EXPECT_EQ(Listed(order->SupportCards()), std::vector<uint64_t>{kFriendUnit})
      << "without an updater the art counts as present";
}

TEST_F(OrderOfBattleListsTest, AFriendsCoolingUnitBecomesUsableOnTheTimer) {
  CServerClock& clock = *singleton<CServerClock>::InstancePtr();
  // The server clock reads session.now with no offset, so adding to session.now moves the
  // cool-down without any real waiting.
  clock.SetDeviceClock([this] { return session.now; });
  clock.SetOffset(0);
  SetFriends({{kFriendUnit, 206}});
  CUserInfoMgr::FriendMap friends = user.GetFriendInfo();
  // The unit becomes free at now + 100. At 99 seconds the row must still be off, and at exactly
  // 100 it must be on, so the limit itself already counts as free.
  friends.begin()->second.MainUnitUsedTime = session.now + 100;
  user.SetFriendInfo(friends, session.now);
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  order->SelectUnitList(Oob::eList_Support);
  // This pointer is used again after the timer has run, so the test relies on the timer changing
  // the row in place and not building a new one.
  CUnitMenuItem* row = RowOf(*order, kFriendUnit);
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isEnabled()) << "cooling down";
  session.now += 99;
  director.step(1.0f);
  EXPECT_FALSE(row->isEnabled());
  session.now += 1;
  director.step(1.0f);
  EXPECT_TRUE(row->isEnabled()) << "the once-a-second timer";
}

TEST_F(OrderOfBattleListsTest, ARefusedFirstContactClearsTheLentUnitAndReloads) {
  SetFriends({{kFriendUnit, 206}});
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  order->SelectUnitList(Oob::eList_Support);
  Deploy(*order, kFriendUnit, 2);
  ASSERT_EQ(SlotUnit(2), kFriendUnit);
  // Cleared after the deployment, so the one request counted below can only come from the refusal.
  // No tab is pressed again to cause it.
  session.sent.clear();
  scene->RS_FirstContaceOOBError(10);
  Settle();
  EXPECT_EQ(SlotUnit(2), 0u);
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent.back().request.kind, eBattleRequest::FriendList);
}

TEST_F(OrderOfBattleListsTest, TheSortButtonCyclesAndOnlyItsFilterTabsShow) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  // The sort option and the filters are read through the class and not through a panel object, so
  // they can outlast a panel. The cycle below counts on starting at 1.
  EXPECT_EQ(Oob::SortOption(), 1u);
  // Each entry gives the option after one press. Six presses run from 1 through 6 and back to 1;
  // the damage tabs belong to option 3 and the type tabs to option 5.
  const struct {
    uint32_t after;
    bool damageTabs, typeTabs;
  } presses[] = {{2, false, false}, {3, true, false}, {4, false, false},
                 {5, false, true},  {6, false, false}, {1, false, false}};
  engine::Node* sort = battle_panels::FindNode(order, Oob::eSortButton);
  ASSERT_NE(sort, nullptr);
  for (const auto& p : presses) {
    SCOPED_TRACE(p.after);
    // The sort button has a child for each option, tagged with the option's number. The child of
    // the current option is the visible one, and it is handed to the handler as the sender, as a
    // real press would do.
    engine::Node* shown = sort->getChildByTag(int(Oob::SortOption()));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    engine::callMenuHandler(order, order->GetControlHandler(4), shown);
    EXPECT_EQ(Oob::SortOption(), p.after);
    EXPECT_EQ(Shown(*order, Oob::eDamageTabs), p.damageTabs);
    EXPECT_EQ(Shown(*order, Oob::eTypeTabs), p.typeTabs);
  }
}

TEST_F(OrderOfBattleListsTest, FiltersAreKeptThroughTheBattleAndResetByTheNext) {
  Oob* order = OpenDefault(kClosedType);
  ASSERT_NE(order, nullptr);
  // Option 5 is the one that shows the type tabs, so it has to be set before their state means
  // anything.
  order->ChangeComboItemSort(5);
  engine::Node* types = battle_panels::FindNode(order, Oob::eTypeTabs);
  ASSERT_NE(types, nullptr);
  auto* closed = dynamic_cast<engine::MenuItem*>(types->getChildByTag(1));
  auto* open = dynamic_cast<engine::MenuItem*>(types->getChildByTag(2));
  ASSERT_TRUE(closed && open);
  EXPECT_FALSE(closed->isEnabled()) << "the tab of a closed type";
  EXPECT_TRUE(open->isEnabled());
  engine::callMenuHandler(order, order->GetControlHandler(3), open);
  EXPECT_EQ(Oob::TypeFilter(), 2u);
  const uint64_t first = Listed(order->OwnCards()).front();
  // Either unit may lead: the test fixes that type 2 comes first but leaves the order among units
  // of that type open.
  EXPECT_TRUE(first == 1003 || first == 1008) << "type 2 first, not " << first;

  // Only the panel is removed and opened again; the scene stays, so this is still the same battle.
  scene->removeChildByTag(kOrderOfBattleTag);
  scene->OpenBattleOrder();
  ASSERT_NE(Order(), nullptr);
  EXPECT_EQ(Oob::SortOption(), 5u) << "kept for the same battle";
  EXPECT_EQ(Oob::TypeFilter(), 2u);

  LeaveScene();
  SetUp();
  ASSERT_NE(OpenDefault(), nullptr);
  EXPECT_EQ(Oob::SortOption(), 1u) << "the next battle starts from the defaults";
  EXPECT_EQ(Oob::TypeFilter(), 0u);
}

TEST_F(OrderOfBattleListsTest, TheChosenRowSurvivesARefresh) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  PressRow(*order, 1006);
  // The new sort order and the refresh may both move the row. The choice is held by unit id, so
  // the row is looked up again afterwards and not kept from before.
  order->ChangeComboItemSort(6);
  order->UpdateUnitList();
  EXPECT_EQ(order->GetSelectedUnitDBID(), 1006u);
  CUnitMenuItem* row = RowOf(*order, 1006);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isSelected());
  // The own list is already showing, yet choosing it again still drops the selection.
  order->SelectUnitList(Oob::eList_Own);
  EXPECT_EQ(order->GetSelectedUnitDBID(), 0u) << "a tab switch clears it";
}

TEST_F(OrderOfBattleListsTest, TheBonusEffectPlaysOncePerNewlyReachedLevel) {
  // Nation 3 reaches level 1 with three units and level 2 with six.
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  engine::Node* flags = battle_panels::FindNode(order, Oob::eBonusFlags);
  ASSERT_NE(flags, nullptr);
  EXPECT_FALSE(flags->getChildByTag(1)->isVisible()) << "two units reach nothing";
  // A step with a unit deploys it, one without a unit but with the remove flag empties the slot,
  // and one with neither only refreshes the list.
  const struct {
    const char* step;
    uint64_t unit;
    uint8_t slot;
    bool remove;
    bool effect;
  } steps[] = {
      {"a third unit of nation 3", 1003, 2, false, true},
      {"a unit of another nation", 1004, 3, false, false},
      {"the third unit removed", 0, 2, true, false},
      {"and deployed again", 1003, 4, false, true},
      {"a list refresh", 0, 0, false, false},
  };
  // The steps share one scene and build on each other. Nation 3 stands at 3, 3, 2, 3 and 3 units,
  // so the effect plays on the two rises from 2 to 3 and not while the count stays at 3.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    if (s.unit) {
      Deploy(*order, s.unit, s.slot);
    } else if (s.remove) {
      order->SetSlotChoice(s.slot);
      ASSERT_TRUE(order->UnitSlotSelected(s.slot, true));
      Settle();
    } else {
      order->UpdateUnitList();
    }
    EXPECT_EQ(EffectShown(*order), s.effect);
    if (s.effect) {
      auto* title = dynamic_cast<engine::Sprite*>(order->getChildByTag(Oob::eEffectLayer)->getChildren().back());
      ASSERT_NE(title, nullptr);
      EXPECT_EQ(title->getDisplayFrameName(), "image_battle_ui_oob_nb_03_1.png");
      // Ending the effect inside the step keeps it from being mistaken for a new one in the next
      // step.
      order->CallbackMethod(Oob::kEffectTouched, nullptr);  // a tap ends it
      EXPECT_FALSE(EffectShown(*order));
    }
  }
  EXPECT_TRUE(flags->getChildByTag(1)->isVisible());
  EXPECT_FALSE(flags->getChildByTag(2)->isVisible());
  auto* flag = dynamic_cast<engine::Sprite*>(flags->getChildByTag(1));
  ASSERT_NE(flag, nullptr);
  EXPECT_EQ(flag->getDisplayFrameName(), "image_common_flag_normal_03.png");
  auto* level = dynamic_cast<engine::LabelProtocol*>(flags->getChildByTag(1)->getChildByTag(1));
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->getString(), "1");

  journal.clear();
  engine::callMenuHandler(order, order->GetControlHandler(7), nullptr);
  // The entry names nation 3 and level 1, so the press reports the level that the flag shows.
  EXPECT_EQ(journal, std::vector<std::string>{"bonus 3/1"});
}

TEST_F(OrderOfBattleListsTest, TheEffectEndsOnTheVirtualClock) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  Deploy(*order, 1003, 2);
  ASSERT_TRUE(EffectShown(*order));
  // The effect lasts 0.1 + 2.6 + 0.2 = 2.9 seconds in all: it is still there at 2.8 and gone at
  // 3.0.
  director.step(2.8f);
  EXPECT_TRUE(EffectShown(*order));
  director.step(0.2f);
  EXPECT_FALSE(EffectShown(*order)) << "0.1 + 2.6 + 0.2 s";

  // The effect does not repeat while level 1 holds, so the third unit has to leave and return
  // before it plays again.
  order->SetSlotChoice(2);
  ASSERT_TRUE(order->UnitSlotSelected(2, true));
  Settle();
  Deploy(*order, 1003, 2);
  ASSERT_TRUE(EffectShown(*order));
  // The modal hangs on the scene and not on the panel, so removing the panel in the middle of the
  // effect must take the modal away explicitly, or it would stay behind on the scene.
  scene->removeChildByTag(kOrderOfBattleTag);
  EXPECT_EQ(scene->getChildByTag(Oob::kEffectModalTag), nullptr) << "the modal leaves with the panel";
}

}  // namespace
}  // namespace battle_scene_test
