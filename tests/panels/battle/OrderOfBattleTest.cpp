// The order of battle in a real battle scene: slot selection and deployment, the supply check,
// the start check and its requests, deck switches, the re-deployment rule, touches, recon and
// the tutorial targets.

#include <algorithm>

#include "panels/battle/OrderOfBattleFixture.h"
#include "battlescene/view/BattleTile.h"
#include "engine/TouchDispatcher.h"
#include "panels/battle/OrderOfBattleRules.h"
#include "panels/battle/PanelNodes.h"
#include "panels/battle/PanelUnitBriefInfo.h"

namespace battle_scene_test {
namespace {

// Stands for no slot. The tables use it for nothing chosen before a tap and for nothing left
// chosen after it.
constexpr uint8_t kNone = oob_rules::kNoSlot;

// Adds nothing to the fixture and only names the suite. The OrderOfBattleRules tests further down
// call the rule functions directly and need no scene.
class OrderOfBattleTest : public OrderOfBattleFixture {};

// What a tap does depends on the slot chosen before it, the row chosen before it and the remove
// flag. No case here sets both a slot and a row.
TEST_F(OrderOfBattleTest, ASlotTapSelectsDeploysMovesOrRemoves) {
  // Campaign at first contact: 1001 in 0, 1002 in 1, the fixed unit in 8, 1003 in the list.
  const struct {
    const char* name;
    uint8_t selected;  // slot chosen before the tap
    uint64_t row;      // unit whose row is chosen first (0: none)
    uint8_t tapped;
    bool remove;
    // In this table the result is true exactly where the formation changes. That is no general
    // rule: the supply test below gets true for a deployment that is then refused.
    bool result;
    uint8_t slotAfter;
    // Moving 1001 from slot 0 to slot 2 gives {0, 1002, 1001}, and swapping it with slot 1 gives
    // {1002, 1001, 0}. The other units must keep their places.
    std::array<uint64_t, 3> slots012;  // units of slots 0, 1 and 2 afterwards
    bool listsTapped;                  // the unit tapped away is back in the list (1001)
  } cases[] = {
      {"empty tile, nothing chosen: selected", kNone, 0, 2, false, false, 2, {1001, 1002, 0}, false},
      {"the chosen tile again: deselected", 2, 0, 2, false, false, kNone, {1001, 1002, 0}, false},
      {"the fixed unit's tile: refused", kNone, 0, 8, false, false, kNone, {1001, 1002, 0}, false},
      {"another tile after a unit's: moved", 0, 0, 2, false, true, kNone, {0, 1002, 1001}, false},
      {"onto another unit: swapped", 0, 0, 1, false, true, kNone, {1002, 1001, 0}, false},
      {"removal of the chosen unit", 0, 0, 0, true, true, kNone, {0, 1002, 0}, true},
      {"a row, then an empty tile: deployed", kNone, 1003, 2, false, true, kNone, {1001, 1002, 1003}, false},
      {"a row, then an occupied tile: replaced", kNone, 1003, 0, false, true, kNone, {1003, 1002, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    if (c.row) PressRow(*order, c.row);
    if (c.selected != kNone) order->SetSlotChoice(c.selected);
    EXPECT_EQ(order->UnitSlotSelected(c.tapped, c.remove), c.result);
    // The grid and the list are compared only after the deployment has run its course.
    Settle();
    EXPECT_EQ(order->SelectedSlot(), c.slotAfter);
    EXPECT_EQ((std::array<uint64_t, 3>{SlotUnit(0), SlotUnit(1), SlotUnit(2)}), c.slots012);
    const std::vector<uint64_t> listed = Listed(order->OwnCards());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 1001), c.listsTapped ? 1 : 0);
    if (c.row) {
      // A deployed unit must leave the list, so that it cannot be on the grid and in the list at
      // once.
      EXPECT_EQ(std::count(listed.begin(), listed.end(), c.row), c.result ? 0 : 1);
      EXPECT_EQ(order->GetSelectedUnitDBID(), 0u) << "a deployment clears the row";
    }
    // None of these outcomes raises a message, not even the refused tap on the fixed unit.
    EXPECT_EQ(PopupText(), "");
    LeaveScene();
  }
}

// The deploy type the scene's open brief shows; -1 without a brief.
int BriefType(CBattleScene* scene) {
  // A missing brief and a brief without the type nodes both end in -1, so a caller cannot tell the
  // two apart.
  auto* brief = dynamic_cast<CPanelUnitBriefInfo*>(scene->getChildByTag(kBriefInfoTag));
  engine::Node* types = brief ? battle_panels::FindNode(brief, CPanelUnitBriefInfo::eDeployTypes) : nullptr;
  if (!types) return -1;
  // Each type has its own node, tagged with the type. The first visible one is taken, so the
  // result is clear only if the brief shows one at a time.
  for (engine::Node* type : types->getChildren()) {
    if (type->isVisible()) return type->getTag();
  }
  return -1;
}

TEST_F(OrderOfBattleTest, ARowWithoutAChosenTileOpensTheBriefAndASecondPressDropsIt) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  PressRow(*order, 1003);
  EXPECT_EQ(order->GetSelectedUnitDBID(), 1003u);
  // Type 0 is what an own unit from the list shows; a friend's unit shows type 2 in the support
  // test below.
  EXPECT_EQ(BriefType(scene), 0);
  PressRow(*order, 1003);
  EXPECT_EQ(order->GetSelectedUnitDBID(), 0u);
}

TEST_F(OrderOfBattleTest, TheSupplyCheckRefusesWhatTheLimitCannotCarry) {
  // 1001 (8) and 1002 (11) use 19; 1004 costs 17 and 1005 20.
  const struct {
    // Into an empty slot the whole cost is added: 19 + 17 = 36 and 19 + 20 = 39 just fit. Over a
    // unit its cost is given back first: 1005 over 1001 needs 19 - 8 + 20 = 31, so 31 is enough
    // and 30 is not.
    uint32_t supply;
    uint64_t row;
    uint8_t slot;
    bool deployed;
  } cases[] = {{36, 1004, 2, true}, {35, 1004, 2, false}, {39, 1005, 2, true},
               {31, 1005, 0, true}, {30, 1005, 0, false}};
  for (const auto& c : cases) {
    // The slot is cast to int because a uint8_t would be printed as a character.
    SCOPED_TRACE(testing::Message() << c.supply << " for " << c.row << " in " << int(c.slot));
    SetUp();
    user.detail.SP = c.supply;
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    PressRow(*order, c.row);
    // The tap returns true even when the supply is short, so the refusal is read from the slot and
    // the popup.
    EXPECT_TRUE(order->UnitSlotSelected(c.slot, false));
    Settle();
    EXPECT_EQ(SlotUnit(c.slot) == c.row, c.deployed);
    EXPECT_EQ(PopupText(), c.deployed ? "" : "s10001");
    // The row and the slot are let go in both outcomes, unlike the refusal of a second support
    // unit below, which keeps the row.
    EXPECT_EQ(order->GetSelectedUnitDBID(), 0u);
    EXPECT_EQ(order->SelectedSlot(), kNone);
    LeaveScene();
  }
}

TEST_F(OrderOfBattleTest, SupportUnitsSkipTheSupplyAndOnlyOneMayStand) {
  SetFriends({{kFriendUnit, 206}, {kOtherFriendUnit, 207}});
  // 1001 and 1002 use 8 + 11 = 19, so the limit is reached exactly and any supply charged for the
  // lent unit would get it refused.
  user.detail.SP = 19;  // nothing left for own units
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  order->SelectUnitList(Oob::eList_Support);
  ASSERT_EQ(Listed(order->SupportCards()).size(), 2u);
  PressRow(*order, kFriendUnit);
  EXPECT_EQ(BriefType(scene), 2) << "a friend's unit";
  EXPECT_TRUE(order->UnitSlotSelected(2, false));
  Settle();
  EXPECT_EQ(SlotUnit(2), kFriendUnit);
  EXPECT_TRUE(scene->Manager().GetCalculator()->GetUnit(kPlayerSide, 2)->IsFriendSupport());

  PressRow(*order, kOtherFriendUnit);
  // Slot 4 is empty, but the first lent unit still stands in slot 2, so this would make two.
  EXPECT_FALSE(order->UnitSlotSelected(4, false));
  EXPECT_EQ(PopupText(), "s10017");
  EXPECT_EQ(SlotUnit(4), 0u);
  EXPECT_EQ(order->SelectedSlot(), kNone);
  ClosePopup();

  EXPECT_EQ(order->GetSelectedUnitDBID(), kOtherFriendUnit) << "the refused row stays chosen";
  // The tap relies on the row kept from the refusal; pressing the row again would drop it. The
  // count stays at one because the unit in slot 2 leaves as the new one comes in.
  EXPECT_TRUE(order->UnitSlotSelected(2, false)) << "one support unit replacing the other";
  Settle();
  EXPECT_EQ(SlotUnit(2), kOtherFriendUnit);
  // The replaced unit returns to the support list, and the deployed one leaves it.
  EXPECT_EQ(Listed(order->SupportCards()), std::vector<uint64_t>{kFriendUnit});
}

TEST_F(OrderOfBattleTest, ADeploymentThatChangesNothingGivesTheControlsBack) {
  // The lender left the reloaded list: the deployment finds no unit and plays nothing.
  SetFriends({{kFriendUnit, 206}});
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  order->SelectUnitList(Oob::eList_Support);
  PressRow(*order, kFriendUnit);
  // Emptying the friends after the press leaves a chosen id that no longer belongs to any unit.
  SetFriends({});
  EXPECT_TRUE(order->UnitSlotSelected(2, false));
  // With no deployment playing, there is no end of one to switch the controls back on. They have
  // to be on as soon as the tap returns, so the test does not settle before it checks them.
  EXPECT_FALSE(scene->Manager().IsDeploymentPlaying());
  EXPECT_EQ(SlotUnit(2), 0u);
  EXPECT_TRUE(Enabled(order, Oob::eStartButton));
  EXPECT_TRUE(Enabled(order, Oob::eSortButton));

}

TEST_F(OrderOfBattleTest, ARedeploymentWithNoChangeLeftTakesBackOnlyPhaseStartUnits) {
  ASSERT_NE(OpenCampaign(kNoChanges, {{0, 1001}, {1, 1002}, {2, 1003}}), nullptr);
  Oob* order = Redeploy();
  ASSERT_NE(order, nullptr);
  // A phase other than 0 shows that this is a re-deployment and not the first contact, which has
  // different rules.
  ASSERT_NE(scene->Manager().GetCalculator()->Phase(), 0);
  EXPECT_EQ(order->ChangeableCount(), 0);
  EXPECT_EQ(PopupText(), "s10015") << "said on opening";
  ClosePopup();
  uint8_t standing = kNone;  // a phase-start unit still on the grid
  uint8_t empty = kNone;
  // Both slots are searched for, so the test does not depend on which of the three units still
  // stand. Slot 8 is left out; in the default campaign it holds the fixed unit.
  for (uint8_t slot = 0; slot < 8; ++slot) {
    if (SlotUnit(slot) && standing == kNone) standing = slot;
    if (!SlotUnit(slot) && empty == kNone) empty = slot;
  }
  ASSERT_NE(standing, kNone);
  ASSERT_NE(empty, kNone);
  const uint64_t phaseStartUnit = SlotUnit(standing);
  const uint64_t newcomer = 1006;
  // The newcomer must be in the list, or the refusals below would prove nothing.
  ASSERT_NE(RowOf(*order, newcomer), nullptr);

  PressRow(*order, newcomer);
  EXPECT_FALSE(order->UnitSlotSelected(empty, false)) << "a newcomer into an empty slot";
  EXPECT_EQ(PopupText(), "s10015");
  EXPECT_EQ(SlotUnit(empty), 0u);
  ClosePopup();
  // A refused row can stay chosen, and a second press on a chosen row drops it. Clearing the
  // choice first makes the next press choose the unit again.
  order->UnSelectUnit();
  PressRow(*order, newcomer);
  EXPECT_FALSE(order->UnitSlotSelected(standing, false)) << "a newcomer over a phase-start unit";
  EXPECT_EQ(SlotUnit(standing), phaseStartUnit);
  ClosePopup();

  order->SetSlotChoice(standing);
  // Taking a unit off is allowed with no change left, and the unit keeps its right to return, even
  // into another slot.
  ASSERT_TRUE(order->UnitSlotSelected(standing, true));
  Settle();
  EXPECT_EQ(SlotUnit(standing), 0u);
  PressRow(*order, phaseStartUnit);
  EXPECT_TRUE(order->UnitSlotSelected(empty, false)) << "a phase-start unit goes back in";
  Settle();
  EXPECT_EQ(SlotUnit(empty), phaseStartUnit);
  EXPECT_EQ(PopupText(), "");

  session.sent.clear();
  order->BattleStart();
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::PhaseStartOOB);
  // The request holds all nine slots, with 0 for an empty one, so the server can see that the unit
  // left its old slot.
  EXPECT_EQ(session.sent[0].request.formation.size(), 9u);
  EXPECT_EQ(session.sent[0].request.formation.at(empty), phaseStartUnit);
  EXPECT_EQ(session.sent[0].request.formation.at(standing), 0u);
  // The lock taken by the request is released before the reply is handed over, in the order a real
  // answer would follow.
  session.UnLock();
  scene->RS_PhaseStartOOB();
  EXPECT_EQ(Order(), nullptr) << "the scene took the reply and closed the panel";
}

TEST(OrderOfBattleRules, WithNoChangeLeftANewcomerOnlyReplacesANewcomer) {
  // The formation at phase start decides who is a newcomer: here everyone but 1001 and 1002. A
  // phase-start unit may go anywhere, while a newcomer may only take the place of another
  // newcomer. An occupant of 0 is an empty slot and not a newcomer.
  const std::array<uint64_t, 9> start = {1001, 1002, 0, 0, 0, 0, 0, 0, 0};
  const struct {
    uint64_t chosen, occupant;
    bool allowed;
  } cases[] = {{1001, 0, true},        // a phase-start unit back into an empty slot
               {1002, 1003, true},     // a phase-start unit over a newcomer
               {1003, 1004, true},     // a newcomer over a newcomer
               {1003, 0, false},       // a newcomer into an empty slot
               {1003, 1001, false}};   // a newcomer over a phase-start unit
  for (const auto& c : cases) {
    EXPECT_EQ(oob_rules::MayRedeploy(start, c.chosen, c.occupant), c.allowed)
        << c.chosen << " over " << c.occupant;
  }
}

TEST(OrderOfBattleRules, TheStartCheckShowsTheLastFailure) {
  // Every unit gets the same id, so the check has to count slots and not distinct ids. The
  // defaults describe an own unit of an allowed nation, and a case names only what differs.
  const auto unit = [](uint8_t type, uint8_t cost, bool support = false, uint8_t nation = 3,
                       bool allowed = true) {
    oob_rules::SlotUnit u;
    u.present = true;
    u.id = 1;
    u.type = type;
    u.cost = cost;
    u.support = support;
    u.nation = nation;
    u.nationAllowed = allowed;
    return u;
  };
  // Limits for types 0 to 3. A limit of 0 closes the type, and the check reports that with its own
  // title and text, not those of a limit exceeded.
  const std::array<uint8_t, 4> limits = {2, 0, 3, 1};
  const struct {
    const char* name;
    std::vector<oob_rules::SlotUnit> units;
    // A support unit counts as present but costs nothing: one with cost 10 passes at supply 0.
    int32_t supply;
    bool ok;
    uint16_t title, text;
    // Refused nations fail the check without a title or text; the list alone says why. Slots with
    // nations 7, 5 and 7 give {7, 5}.
    std::vector<uint8_t> nations;
  } cases[] = {
      {"within every limit", {unit(0, 10), unit(2, 10)}, 20, true, 0, 0, {}},
      {"no unit at all", {}, 20, false, 20308, 10002, {}},
      {"only a support unit", {unit(0, 10, true)}, 0, true, 0, 0, {}},
      {"type 0 over its limit", {unit(0, 1), unit(0, 1), unit(0, 1)}, 20, false, 20302, 10003, {}},
      {"a closed type", {unit(1, 1)}, 20, false, 20305, 10019, {}},
      {"supply over the limit wins over a type", {unit(3, 10), unit(3, 11)}, 20, false, 20306, 10022, {}},
      {"the higher type's text wins", {unit(0, 1), unit(0, 1), unit(0, 1), unit(1, 1)}, 20, false, 20305, 10019, {}},
      {"refused nations, once each in slot order",
       {unit(0, 1, false, 7, false), unit(2, 1, false, 5, false), unit(2, 1, false, 7, false)},
       20, false, 0, 0, {7, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Slots past the copied units keep their default state and count as empty. Where several
    // checks fail, the later one overwrites the text: two type-3 units costing 10 + 11 = 21 break
    // both the type limit of 1 and the supply of 20, and the supply text remains.
    oob_rules::Formation slots{};
    std::copy(c.units.begin(), c.units.end(), slots.begin());
    const oob_rules::StartCheck check = oob_rules::CheckStart(slots, limits, c.supply);
    EXPECT_EQ(check.ok, c.ok);
    EXPECT_EQ(check.title, c.title);
    EXPECT_EQ(check.text, c.text);
    EXPECT_EQ(check.refusedNations, c.nations);
  }
}

TEST_F(OrderOfBattleTest, StartRefusesWithTheCheckTextsOrTheBarredNations) {
  const struct {
    uint16_t mission;
    std::map<uint8_t, uint64_t> deck;
    const char* popup;
    // The line expected in the journal, or null where the popup alone reports the refusal. Barred
    // nations go to the journal and leave the popup empty.
    const char* journalLine;
  } cases[] = {
      {kLimits, {{0, 1001}, {1, 1004}}, "s10006", nullptr},  // a second type-3 unit
      {kNationThree, {{0, 1001}, {1, 1005}}, "", "barred 5"},
      {kClosedType, {{0, 1001}, {1, 1002}}, "s10019", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mission);
    SetUp();
    Oob* order = OpenCampaign(c.mission, c.deck);
    ASSERT_NE(order, nullptr);
    ClosePopup();  // the check ran on opening already
    // Opening the panel runs the same check, so both the popup and the journal are emptied here;
    // what is found below must come from the start button.
    journal.clear();
    const std::size_t sent = session.sent.size();
    engine::callMenuHandler(order, order->GetControlHandler(1), nullptr);
    EXPECT_EQ(session.sent.size(), sent) << "nothing is sent";
    EXPECT_EQ(PopupText(), c.popup);
    if (c.journalLine) {
      // Other entries may stand in the journal too; the test only asks that this one is among
      // them.
      EXPECT_NE(std::find(journal.begin(), journal.end(), c.journalLine), journal.end());
    }
    LeaveScene();
  }
}

TEST_F(OrderOfBattleTest, BattleStartSendsEveryFirstContactSlot) {
  SetFriends({{kFriendUnit, 206}});
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  order->SelectUnitList(Oob::eList_Support);
  PressRow(*order, kFriendUnit);
  ASSERT_TRUE(order->UnitSlotSelected(4, false));
  Settle();
  ClosePopup();
  session.sent.clear();
  // With the lock held, the press must not be queued either, or the battle would start later
  // without the player asking again.
  session.locked = true;
  order->BattleStart();
  EXPECT_TRUE(session.sent.empty() && session.queued.empty()) << "a held lock loses the press";
  session.locked = false;
  order->BattleStart();
  ASSERT_EQ(session.sent.size(), 1u);
  const BattleRequest& request = session.sent[0].request;
  EXPECT_EQ(request.kind, eBattleRequest::FirstContactOOB);
  // Empty slots are sent as 0 and not left out, so the map has nine entries. The deck save further
  // down sends only the slots that hold own units.
  EXPECT_EQ(request.formation, (BattleFormationMap{{0, 1001}, {1, 1002}, {2, 0}, {3, 0},
                                                   {4, kFriendUnit}, {5, 0}, {6, 0}, {7, 0}, {8, 0}}))
      << "the fixed unit's slot 8 is sent as 0";
  // The lent unit stands in the formation like the others, so the request also has to name its
  // slot.
  EXPECT_EQ(request.friendSlot, 4);
  EXPECT_EQ(request.deck, 0);
  EXPECT_TRUE(request.saveFormation);
  // The command slots must go out as the battle manager holds them, so they are compared with its
  // copy and not with fixed values.
  const _sBattleCommandSlotInfoList commands = scene->Manager().BattleCommandSlots();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(request.commandSlots.Entries[i].Command.Tree, commands.Entries[i].Command.Tree);
    EXPECT_EQ(request.commandSlots.Entries[i].Command.Command, commands.Entries[i].Command.Command);
  }
}

TEST_F(OrderOfBattleTest, DeckSwitchAppliesAnUnchangedDeckAndAsksToSaveAChangedOne) {
  // Writes deck 1 into the stored decks, where the second index is the deck and the third the
  // slot. It is called after the panel has opened on deck 0, so the switch must read the stored
  // deck at that moment.
  const auto storeDeckOne = [this] {
    user.oob.UnitDBIDs[0][1][0] = 1006;
    user.oob.UnitDBIDs[0][1][4] = 1007;
  };
  // The handler learns the deck from the tag of the tab it is given. A failed assertion in here
  // leaves only the lambda; the test body goes on.
  const auto press = [](Oob& order, int deck) {
    engine::Node* tabs = battle_panels::FindNode(&order, Oob::eDeckTabs);
    auto* tab = dynamic_cast<engine::MenuItem*>(tabs ? tabs->getChildByTag(deck) : nullptr);
    ASSERT_NE(tab, nullptr);
    engine::callMenuHandler(&order, order.GetControlHandler(9), tab);
  };
  {
    SCOPED_TRACE("unchanged");
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    storeDeckOne();
    ClosePopup();
    press(*order, 1);
    Settle();
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(order->CurrentDeck(), 1);
    // The switch is also remembered as the last deck, which decides the deck the panel opens with.
    EXPECT_EQ(user.lastDeck[0], 1);
    // Slot 1 must be empty: deck 1 stores nothing there, so 1002 has to go and not stay on from
    // deck 0.
    EXPECT_EQ((std::array<uint64_t, 3>{SlotUnit(0), SlotUnit(1), SlotUnit(4)}),
              (std::array<uint64_t, 3>{1006, 0, 1007}));
    const std::vector<uint64_t> listed = Listed(order->OwnCards());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 1001), 1) << "the old deck's units are listed";
    EXPECT_EQ(std::count(listed.begin(), listed.end(), 1006), 0);
    LeaveScene();
  }
  {
    // Decks store own units only, so slot 2 is 0 in the store while the lent unit stands there.
    // Taking that as a change would ask the player to save something that cannot be saved.
    SCOPED_TRACE("a support unit over a stored 0 is no change");
    SetUp();
    SetFriends({{kFriendUnit, 206}});
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    storeDeckOne();
    order->SelectUnitList(Oob::eList_Support);
    PressRow(*order, kFriendUnit);
    ASSERT_TRUE(order->UnitSlotSelected(2, false));
    Settle();
    ClosePopup();
    press(*order, 1);
    Settle();
    EXPECT_EQ(PopupText(), "");
    EXPECT_EQ(order->CurrentDeck(), 1);
    EXPECT_EQ(SlotUnit(2), kFriendUnit) << "the lent unit stays";
    LeaveScene();
  }
  // Answer 1 saves the old deck before the switch, and answer 2 drops the change. The switch to
  // deck 1 follows in both cases.
  for (int answer : {1, 2}) {
    SCOPED_TRACE(answer == 1 ? "changed, saved" : "changed, not saved");
    SetUp();
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    storeDeckOne();
    order->SetSlotChoice(0);
    ASSERT_TRUE(order->UnitSlotSelected(2, false));  // 1001 moves from 0 to 2
    Settle();
    ClosePopup();
    session.sent.clear();
    press(*order, 1);
    EXPECT_EQ(PopupText(), "s10016");
    AnswerPopup(answer);
    if (answer == 1) {
      ASSERT_EQ(session.sent.size(), 1u);
      EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::SaveOOB);
      // The deck being left is saved, not the one just pressed.
      EXPECT_EQ(session.sent[0].request.deck, 0);
      EXPECT_EQ(session.sent[0].request.formation, (BattleFormationMap{{1, 1002}, {2, 1001}}))
          << "own units only";
      session.UnLock();
      scene->RS_SaveOOB();
      // The stored deck takes over the move when the reply arrives: 1001 is in slot 2 and slot 0
      // is 0.
      EXPECT_EQ(user.oob.UnitDBIDs[0][0][2], 1001u);
      EXPECT_EQ(user.oob.UnitDBIDs[0][0][0], 0u);
    } else {
      EXPECT_TRUE(session.sent.empty());
    }
    // When saving, the new deck is expected only after the reply has been handled; without saving,
    // it follows straight from the answer.
    Settle();
    EXPECT_EQ(order->CurrentDeck(), 1);
    EXPECT_EQ(SlotUnit(0), 1006u);
    LeaveScene();
  }
}

TEST_F(OrderOfBattleTest, AVersusBattleUsesTheDeckLimitsAndNeverTheSupportList) {
  Oob* order = OpenVersus();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->TypeLimits(), (std::array<uint8_t, 4>{9, 9, 9, 3}));
  EXPECT_EQ(order->SupplyLimit(), 80 + 30);
  // The list tabs are off from the start. Switching all contents on must leave them off and still
  // enable the deck tabs, so the one call has to treat the two differently.
  EXPECT_FALSE(Enabled(order, Oob::eListTabs));
  order->SetEnableAllContents(true);  // as the end of every deployment does
  EXPECT_FALSE(Enabled(order, Oob::eListTabs)) << "support units cannot be used here";
  EXPECT_TRUE(Enabled(order, Oob::eDeckTabs));
}

TEST_F(OrderOfBattleTest, AStoredDeckAboveThreeIsDeckZero) {
  // Decks run from 0 to 3. The value is set before the panel opens, because the panel picks its
  // deck then; 7 must fall back to deck 0 and not be used as an index.
  user.lastDeck[0] = 7;
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->CurrentDeck(), 0);
}

TEST_F(OrderOfBattleTest, TheCountersShowTypesSupplyAndTheLockedStart) {
  user.detail.SP = 30;
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  EXPECT_EQ(order->UsedSupply(), 19);
  EXPECT_EQ(order->SupplyLimit(), 30);
  // A missing label gives a text that no expectation matches, so the test fails with a readable
  // message and does not follow a null pointer.
  const auto text = [order](int tag) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(battle_panels::FindNode(order, tag));
    return label ? label->getString() : std::string("<none>");
  };
  // The labels from 2001 on show units standing over units allowed, one label for each type.
  EXPECT_EQ(text(2001), "1/3");
  EXPECT_EQ(text(2002), "1/3");
  EXPECT_EQ(text(2004), "1/1") << "the fixed unit counts for its type";
  EXPECT_EQ(text(3001), "30");
  // What is left of the supply: 30 - 8 - 11 = 11.
  EXPECT_EQ(text(3005), "11");
  EXPECT_EQ(text(6001), "2") << "the mission's changes";
}

// Touches as the player gives them: a row of the list, then an own tile, then the start button.
TEST_F(OrderOfBattleTest, TouchesOnARowAndATileDeployAndTheStartButtonSendsTheFirstContact) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  ClosePopup();
  engine::TouchDispatcher& touches = director.touchDispatcher();
  // Presses and lifts one finger at the centre of the node, converted to world space because the
  // dispatcher does not know the node's own coordinates. The step afterwards lets the director act
  // on the touch.
  const auto tap = [&](engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::Vec2 at = node->convertToWorldSpace({size.width / 2, size.height / 2});
    touches.touchBegan(1, at);
    touches.touchEnded(1, at);
    director.step();
  };
  CUnitMenuItem* row = RowOf(*order, 1003);
  ASSERT_NE(row, nullptr);
  tap(row);
  ASSERT_EQ(order->GetSelectedUnitDBID(), 1003u) << "the row took the touch";
  // The stand-ins of the brief and the command bar cover the screen; the real ones do not.
  scene->CloseBriefPanel();
  scene->getChildByTag(kCommandPanelTag)->setVisible(false);
  // The fixture's field puts every tile on one point, so the tile's tap goes in as the scene
  // hands it on.
  scene->OnSelectedTile(scene->Tile(kPlayerSide, 2));
  Settle();
  EXPECT_EQ(SlotUnit(2), 1003u);
  EXPECT_EQ(order->GetSelectedUnitDBID(), 0u);

  session.sent.clear();
  engine::Node* start = order->FindChild(4);
  ASSERT_NE(start, nullptr);
  // 1003 is the third unit of nation 3, so the bonus effect is playing and its modal lies over the
  // panel. It takes the first tap on the start button, and only the second one reaches the button.
  ASSERT_NE(scene->getChildByTag(Oob::kEffectModalTag), nullptr) << "nation 3 reached level 1";
  tap(start);
  EXPECT_EQ(scene->getChildByTag(Oob::kEffectModalTag), nullptr) << "the first tap ends the effect";
  EXPECT_TRUE(session.sent.empty());
  tap(start);
  ASSERT_EQ(session.sent.size(), 1u);
  EXPECT_EQ(session.sent[0].request.kind, eBattleRequest::FirstContactOOB);
  EXPECT_EQ(session.sent[0].request.formation.at(2), 1003u);
}

TEST_F(OrderOfBattleTest, ReconSlidesTheListAwayAndBackWithTheContentsOffMeanwhile) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  engine::Node* area = battle_panels::FindNode(order, Oob::eListArea);
  ASSERT_NE(area, nullptr);
  // Positions are taken from the layout and not written as numbers, so the test holds when the
  // layout moves the list.
  const float home = area->getPosition().x;
  const float width = area->getContentSize().width;
  // The same button works both ways: the first press moves the list right by its own width, the
  // second brings it home.
  for (const float to : {home + width, home}) {
    SCOPED_TRACE(to);
    engine::callMenuHandler(order, order->GetControlHandler(6), nullptr);
    EXPECT_FALSE(Enabled(order, Oob::eSortButton));
    // The slide is over after 0.3 seconds, but the controls come back 0.2 seconds later. They are
    // still off at 0.3 and on at 0.55, so a second press cannot hit a list that has barely
    // stopped.
    director.step(0.3f);
    EXPECT_FLOAT_EQ(area->getPosition().x, to);
    EXPECT_FALSE(Enabled(order, Oob::eSortButton)) << "0.2 s more";
    director.step(0.25f);
    EXPECT_TRUE(Enabled(order, Oob::eSortButton));
  }
}

TEST_F(OrderOfBattleTest, TheTutorialFindsItsTargets) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  // The tutorial asks for its targets by number: 3 is the first row of the list, 4 the button
  // inside the start node and 83 the first list tab. A number without a target, such as 5, gives
  // null.
  EXPECT_EQ(order->FindChild(3), order->GetUnitItem(0));
  EXPECT_EQ(order->FindChild(4), battle_panels::FindNode(battle_panels::FindNode(order, Oob::eStartButton), 1));
  EXPECT_EQ(order->FindChild(28), battle_panels::FindNode(order, 5101));
  EXPECT_EQ(order->FindChild(83), battle_panels::FindNode(order, Oob::eListTabs)->getChildren()[0]);
  EXPECT_EQ(order->FindChild(5), nullptr);
}

TEST_F(OrderOfBattleTest, ALayoutWithoutANodeStillDeploysRefreshesAndStarts) {
  // Each pass leaves one tagged node out of the layout and then walks through the actions that use
  // such nodes. The panel has to skip what is missing and still do the rest.
  for (int omitted : {1000, 2000, 3000, 4000, 4100, 4300, 4410, 4510, 5000, 7000, 7200, 8100}) {
    SCOPED_TRACE(omitted);
    SetUp();
    // The reduced layout is written after SetUp() and before the panel opens, so it is the one the
    // panel gets built from.
    test_support::writeOrderOfBattleLayout(writable, {omitted});
    SetFriends({{kFriendUnit, 206}});
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    ClosePopup();
    order->SetSlotChoice(0);
    EXPECT_TRUE(order->UnitSlotSelected(2, false));
    Settle();
    EXPECT_EQ(SlotUnit(2), 1001u);
    order->SelectUnitList(Oob::eList_Support);
    // Option 3 calls for the damage tabs and the recon press below moves the list area, so both
    // are exercised even when the node they need is missing.
    order->ChangeComboItemSort(3);
    order->UpdateUnitList();
    engine::callMenuHandler(order, order->GetControlHandler(6), nullptr);
    // One second is longer than the half second that the slide and the wait after it take, so the
    // controls are back before the start.
    director.step(1.0f);
    session.sent.clear();
    order->BattleStart();
    EXPECT_EQ(session.sent.size(), 1u);
    session.locked = false;  // the next case starts without a request outstanding
    LeaveScene();
  }
}

}  // namespace
}  // namespace battle_scene_test
