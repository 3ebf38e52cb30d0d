// The battle panels against events that come at the wrong moment: an answer to a question
// whose panel has gone, a reply nobody asked for or brought twice, a press on a row of the list
// not shown, a lender naming an own unit, a second button press after the result panel has
// already left, and a long mixed run of taps, presses and replies.

#include <random>
#include <set>

#include "panels/battle/OrderOfBattleFixture.h"
#include "panels/battle/PanelBattleResult.h"
#include "panels/battle/PanelUnitBriefInfo.h"

namespace battle_scene_test {
namespace {

class StrayEventsTest : public OrderOfBattleFixture {
 protected:
  void PressDeck(Oob& order, int deck) {
    engine::Node* tabs = battle_panels::FindNode(&order, Oob::eDeckTabs);
    auto* tab = dynamic_cast<engine::MenuItem*>(tabs ? tabs->getChildByTag(deck) : nullptr);
    ASSERT_NE(tab, nullptr);
    engine::callMenuHandler(&order, order.GetControlHandler(9), tab);
  }
  // 1001 moved from slot 0 to 2: the formation differs from deck 0 as stored.
  void MoveFirstUnit(Oob& order) {
    order.SetSlotChoice(0);
    ASSERT_TRUE(order.UnitSlotSelected(2, false));
    Settle();
    ClosePopup();
  }
  // Lenders: a good unit, an unknown spec, no unit at all, and an own unit's id.
  const std::vector<std::pair<uint64_t, uint16_t>> kHostileLenders = {
      {kFriendUnit, 206}, {kOtherFriendUnit, 65535}, {0, 0}, {1004, 207}};

  // Whatever the order of taps, presses and replies: no unit is both in the formation and in a
  // list, no own unit is listed twice, at most one lent unit stands, the changes stay within
  // the re-deployment's allowance, the panel's chosen tile is the scene's, and once nothing
  // plays the start button is usable again.
  void RunEvents(Oob& order, unsigned seed, int steps) {
    std::mt19937 random(seed);
    const auto pick = [&random](uint32_t n) { return uint32_t(random() % n); };
    // A press on the control group's item, as a touch: nothing while the group is disabled.
    const auto press = [&](int group, int controlId, int tag) {
      if (!Enabled(&order, group)) return;
      engine::Node* sender = engine::Node::create();
      sender->setTag(tag);
      engine::callMenuHandler(&order, order.GetControlHandler(uint16_t(controlId)), sender);
    };
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const uint32_t event = pick(14);
      if (event < 3) {
        scene->OnSelectedTile(scene->Tile(kPlayerSide, uint8_t(pick(9))));
      } else if (event < 7) {  // a row, of the hidden list too now and then
        const bool support = (order.ListType() == Oob::eList_Support) != (event == 6);
        const std::size_t cards = support ? order.SupportCards().size() : order.OwnCards().size();
        const std::size_t index = pick(uint32_t(cards + 1));
        order.OnUnitItemSelected(support ? order.GetSupportItem(index) : order.GetUnitItem(index));
      } else if (event == 7) {
        if (auto* brief = dynamic_cast<CPanelUnitBriefInfo*>(scene->getChildByTag(kBriefInfoTag))) {
          brief->OnRemove();
        } else {
          scene->OnSelectedTile(scene->Tile(kEnemySide, uint8_t(pick(9))));
        }
      } else if (event == 8) {
        press(Oob::eListTabs, 2, int(pick(2)) + 1);
      } else if (event == 9) {
        press(Oob::eDeckTabs, 9, int(pick(7)) - 1);  // tags -1 to 5
      } else if (event == 10) {
        if (!PopupText().empty()) AnswerPopup(int(1 + pick(2)));
      } else if (event == 11) {
        session.UnLock();
        switch (pick(3)) {
          case 0: scene->RS_SaveOOB(); break;
          case 1: scene->RS_FriendList({}); break;
          default: scene->RS_FirstContaceOOBError(pick(2) == 0 ? 10 : 8); break;
        }
      } else if (event == 12) {
        const uint32_t sort = Oob::SortOption();
        if (pick(2) == 0 || (sort != eSort_Damage && sort != eSort_UnitType)) {
          press(Oob::eSortButton, 4, int(pick(9)) - 1);  // tags -1 to 7
        } else {  // the filter tabs shown
          press(sort == eSort_Damage ? Oob::eDamageTabs : Oob::eTypeTabs, 3, int(pick(9)) - 1);
        }
      } else {
        press(Oob::eReconButton, 6, 0);
      }
      session.UnLock();
      Settle();
      for (int frame = 0; frame < 20; ++frame) director.step(1.0f / 30);
      ASSERT_EQ(Order(), &order);

      std::set<uint64_t> deployed;
      int lent = 0;
      for (uint8_t slot = 0; slot < 9; ++slot) {
        const CBattleUnitRevision* unit = scene->Manager().GetCalculator()->GetUnit(kPlayerSide, slot);
        if (!unit) continue;
        deployed.insert(unit->UnitDBID());
        lent += unit->IsFriendSupport() ? 1 : 0;
      }
      EXPECT_LE(lent, 1);
      EXPECT_GE(order.ChangeableCount(), 0) << "more newcomers than the allowance";
      const std::vector<uint64_t> own = Listed(order.OwnCards());
      EXPECT_EQ(std::set<uint64_t>(own.begin(), own.end()).size(), own.size()) << "an own unit listed twice";
      for (const std::vector<uint64_t>& listed : {own, Listed(order.SupportCards())}) {
        for (uint64_t id : listed) EXPECT_EQ(deployed.count(id), 0u) << id << " deployed and listed";
      }
      if (order.SelectedSlot() != oob_rules::kNoSlot) {
        EXPECT_TRUE(scene->HasSelectedTile()) << "the panel's chosen tile is the scene's";
      }
      if (!scene->Manager().IsDeploymentPlaying()) {
        EXPECT_TRUE(Enabled(&order, Oob::eStartButton)) << "the controls are back";
      }
      if (HasFailure()) break;
    }
  }
};

TEST_F(StrayEventsTest, AQuestionOfAClosedOrderOfBattleGoesWithIt) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  user.oob.UnitDBIDs[0][1][0] = 1006;
  MoveFirstUnit(*order);
  PressDeck(*order, 1);
  ASSERT_EQ(PopupText(), "s10016") << "save the changed deck?";
  // The first contact's reply (a restore may bring it late) closes the panel under its question.
  scene->RS_FirstContactOOB();
  director.step();
  ASSERT_EQ(Order(), nullptr);
  EXPECT_EQ(PopupText(), "") << "nobody is left to hear the answer";
  session.sent.clear();
  if (!PopupText().empty()) AnswerPopup(1);
  EXPECT_TRUE(session.sent.empty());
}

TEST_F(StrayEventsTest, ASaveReplyChangesTheDeckOnlyForTheSaveAskedFor) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  user.oob.UnitDBIDs[0][1][0] = 1006;
  MoveFirstUnit(*order);
  scene->RS_SaveOOB();  // asked by nobody
  Settle();
  EXPECT_EQ(user.oob.UnitDBIDs[0][0][0], 1001u) << "deck 0 as stored";
  EXPECT_EQ(user.oob.UnitDBIDs[0][0][2], 0u);
  EXPECT_EQ(order->CurrentDeck(), 0);
  EXPECT_EQ(SlotUnit(2), 1001u) << "the formation stays";

  PressDeck(*order, 1);
  AnswerPopup(1);
  ASSERT_EQ(session.sent.size(), 1u);
  session.UnLock();
  scene->RS_SaveOOB();
  Settle();
  EXPECT_EQ(user.oob.UnitDBIDs[0][0][2], 1001u) << "the asked save";
  ASSERT_EQ(order->CurrentDeck(), 1);
  ASSERT_EQ(SlotUnit(0), 1006u);
  order->SetSlotChoice(0);
  ASSERT_TRUE(order->UnitSlotSelected(3, false));  // an unsaved change of deck 1
  Settle();
  scene->RS_SaveOOB();  // the same reply once more
  EXPECT_EQ(user.oob.UnitDBIDs[0][1][0], 1006u) << "deck 1 keeps what the server has";
  EXPECT_EQ(user.oob.UnitDBIDs[0][1][3], 0u);
}

TEST_F(StrayEventsTest, ADeckSwitchDropsTheChosenTile) {
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  user.oob.UnitDBIDs[0][1][0] = 1006;
  ClosePopup();
  EXPECT_FALSE(order->UnitSlotSelected(2, false));  // tile 2 chosen
  ASSERT_EQ(order->SelectedSlot(), 2);
  PressDeck(*order, 1);  // the unchanged deck 0 gives way to deck 1 at once
  Settle();
  ASSERT_EQ(order->CurrentDeck(), 1);
  EXPECT_EQ(order->SelectedSlot(), oob_rules::kNoSlot) << "the scene shows no tile chosen";
  PressRow(*order, 1003);
  Settle();
  EXPECT_EQ(SlotUnit(2), 0u) << "a row alone opens its brief and deploys nothing";
  EXPECT_EQ(order->GetSelectedUnitDBID(), 1003u);
}

TEST_F(StrayEventsTest, ADeckSwitchListsNoneOfTheNewDecksUnits) {
  Oob* order = OpenDefault();  // deck 0: 1001 in 0, 1002 in 1
  ASSERT_NE(order, nullptr);
  user.oob.UnitDBIDs[0][1][0] = 1002;  // deck 1: the two swapped, and 1003 in 4
  user.oob.UnitDBIDs[0][1][1] = 1001;
  user.oob.UnitDBIDs[0][1][4] = 1003;
  ClosePopup();
  PressDeck(*order, 1);
  Settle();
  ASSERT_EQ((std::array<uint64_t, 3>{SlotUnit(0), SlotUnit(1), SlotUnit(4)}),
            (std::array<uint64_t, 3>{1002, 1001, 1003}));
  const std::vector<uint64_t> listed = Listed(order->OwnCards());
  for (uint64_t id : {1001, 1002, 1003}) {
    EXPECT_EQ(std::count(listed.begin(), listed.end(), id), 0) << id << " stands in the formation";
  }
}

TEST_F(StrayEventsTest, ARowOfTheHiddenListIsNotTaken) {
  for (uint8_t slot : {uint8_t(2), oob_rules::kNoSlot}) {
    SCOPED_TRACE(slot == oob_rules::kNoSlot ? "no tile chosen" : "a tile chosen");
    SetUp();
    SetFriends({{kFriendUnit, 206}});
    user.detail.SP = 19;  // no supply left for another own unit
    Oob* order = OpenDefault();
    ASSERT_NE(order, nullptr);
    CUnitMenuItem* own = RowOf(*order, 1003);
    ASSERT_NE(own, nullptr);
    order->SelectUnitList(Oob::eList_Support);
    order->SetSlotChoice(slot);
    order->OnUnitItemSelected(own);  // e.g. a tutorial target on the own list
    Settle();
    EXPECT_EQ(order->GetSelectedUnitDBID(), 0u);
    EXPECT_EQ(SlotUnit(2), 0u) << "no own unit past the supply check";
    EXPECT_EQ(scene->getChildByTag(kBriefInfoTag), nullptr);
    LeaveScene();
  }
}

TEST_F(StrayEventsTest, AnOwnUnitStaysOwnWhenALenderNamesItsId) {
  SetFriends({{1003, 206}});  // a friend list claiming the id of one of the player's units
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  ClosePopup();
  PressRow(*order, 1003);
  ASSERT_TRUE(order->UnitSlotSelected(2, false));
  Settle();
  const CBattleUnitRevision* unit = scene->Manager().GetCalculator()->GetUnit(kPlayerSide, 2);
  ASSERT_NE(unit, nullptr);
  EXPECT_FALSE(unit->IsFriendSupport()) << "the own list deploys the player's own unit";
}

TEST_F(StrayEventsTest, AnyRunOfEventsKeepsTheListsAndTheFormationApart) {
  SetFriends(kHostileLenders);
  Oob* order = OpenDefault();
  ASSERT_NE(order, nullptr);
  RunEvents(*order, 5, 400);  // a run that switches onto a deck reordering its units
}

TEST_F(StrayEventsTest, AnyRunOfEventsKeepsARedeploymentWithinItsAllowance) {
  SetFriends(kHostileLenders);
  ASSERT_NE(OpenDefault(kLimits), nullptr);
  Oob* order = Redeploy();
  ASSERT_NE(order, nullptr);
  RunEvents(*order, 3, 300);
}

TEST_F(StrayEventsTest, TheResultPanelLeavesOnceWhicheverButtonFollows) {
  for (bool confirmFirst : {true, false}) {
    SCOPED_TRACE(confirmFirst ? "confirm, then restart" : "restart, then confirm");
    SetUp();
    CBattleScene* battle = RunCampaign();
    ASSERT_NE(battle, nullptr);
    user.detail.TacticPoint = 999;
    user.battleClear.States[battle->StartInfo().CampaignId & 0xFF] = 0;
    auto* panel = dynamic_cast<CPanelBattleResult*>(CPanelRegistry::Instance().Create(kResultTag, battle));
    ASSERT_NE(panel, nullptr);
    battle->addChild(panel, 3, kResultTag);
    ASSERT_TRUE(panel->Open(0, battle, kResultPanelClosed));
    ASSERT_TRUE(panel->IsRestartEnabled());
    settings.transient = {};
    journal.clear();
    if (confirmFirst) {
      panel->OnConfirm();
      panel->OnReStartBattle();
    } else {
      panel->OnReStartBattle();
      const uint8_t clears = user.battleClear.States[battle->StartInfo().CampaignId & 0xFF];
      panel->OnConfirm();
      EXPECT_EQ(user.battleClear.States[battle->StartInfo().CampaignId & 0xFF], clears);
    }
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(settings.transient.battleRestart, !confirmFirst) << "the base camp restarts only when asked";
    EXPECT_FALSE(settings.transient.campaignCompleteNotice);
    LeaveScene();
  }
}

}  // namespace
}  // namespace battle_scene_test
