// The battle panels against events that come at the wrong moment: an answer to a question
// whose panel has gone, a reply nobody asked for or brought twice, a press on a row of the list
// not shown, and a second button press after the result panel has already left.

#include "panels/battle/OrderOfBattleFixture.h"
#include "panels/battle/PanelBattleResult.h"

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
