/*
 * Drives the attendance boards and the stamp event panel and checks what a player would see of
 * them. A test fills the shared user and event singletons, opens a panel, steps the director's
 * clock and presses the back key. A stamp runs under a modal on the panel's parent, and the back
 * key does nothing until it ends, so tests wait before they close such a board. Closing one board
 * can open the next in the same parent, which is why panels are looked up again by tag after a
 * back key. The last two tests run this chain from the base camp's entry sequence.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SocialFixture.h"
#include "app/BaseCampPanels.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "engine/Director.h"
#include "engine/LabelProtocol.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/kit/KitPopups.h"
#include "panels/social/PanelAttendance.h"
#include "panels/social/PanelStampEvent.h"
#include "panels/social/StampBoard.h"
#include "state/EventInfoMgr.h"

namespace {

using namespace social_test;
using Board = CPanelAttendance;

// The board items: credits of the item's number; beginner day 5 has none.
test_support::RecordEdits BoardItems() {
  // The two regular sets take ids 10001 to 10028 and 10101 to 10128, the beginner's ten days 10201
  // to 10210. The id is also written as the 32-bit value at offset 8, so a label that reads 10203
  // tells a test which record it came from.
  test_support::RecordEdits edits = SocialItems();
  std::vector<uint16_t> ids;
  for (uint16_t base : {10001, 10101}) {
    for (uint16_t n = 0; n < 28; ++n) ids.push_back(uint16_t(base + n));
  }
  for (uint16_t n = 0; n < 10; ++n) {
    // n counts from 0, so n = 4 is id 10201 + 4 = 10205, the reward of day 5.
    if (n != 4) ids.push_back(uint16_t(10201 + n));
  }
  for (uint16_t id : ids) {
    edits.append(21, test_support::tableRecord(21).u16(0, id).u16(2, uint16_t(id % 100)).u8(4, 2).u32(8, id));
  }
  return edits;
}

// The helpers below write to singletons, so what one call sets holds until a later call replaces
// it. That is how a test can go through several cases with boards opened one after the other.
class BoardsTest : public SocialFixture {
 protected:
  BoardsTest() {
    // The data manager is destroyed so that the next InstancePtr() makes one that has read nothing
    // yet. The new data set must be on disk before InitExternalFiles() runs.
    singleton<CDataFileMgr>::DestroyInstance();
    test_support::writeGameDataSet(dir, {}, BoardItems());
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeAttendanceLayout(dir);
    test_support::writeStampEventLayout(dir);
    SetTexts("ui", {{12816, "Event item"}});
    // The beginner title puts the player's name in place of %s, and text 15007 is what the popup
    // shows for event item 7.
    SetTexts("system", {{12300, "Regular %s"}, {12302, "Beginner %s"}, {15007, "A medal"}});
  }
  // The events set by a test live in a singleton, which would otherwise carry them into the next
  // test.
  ~BoardsTest() override { Drop<CEventInfoMgr>(); }

  // The first two values are day counts, out of 10 and out of 28. The third is no day but the
  // index of the regular board's reward set.
  static void Days(uint8_t beginner, uint8_t regular, uint8_t set) {
    User().detail.Attendance[_sUserDetailInfo::kAttendance10Count] = beginner;
    User().detail.Attendance[_sUserDetailInfo::kAttendance28Count] = regular;
    User().detail.Attendance[_sUserDetailInfo::kAttendance28RewardSet] = set;
  }
  // As the openers do: made by the registry, then the kind (and the stamp at entry).
  Board* OpenBoard(bool beginner, bool stamp, CSceneBase* on = nullptr) {
    on = on ? on : layer;
    auto* board = dynamic_cast<Board*>(CPanelRegistry::Instance().Create(IPanelAttendance::kTag, on));
    EXPECT_NE(board, nullptr);
    // EXPECT_NE records a failure and goes on, so a missing board has to return here before it is
    // used.
    if (!board) return nullptr;
    board->SetBeginnerAttendance(beginner);
    // The stamp is asked for while the board is not yet a child of the scene, and its modal must
    // still be found on the parent afterwards.
    if (stamp) board->RunAttendanceAni();
    // A board and its successor share this tag, so a lookup by tag gives the board that is open
    // now.
    on->addChild(board, 0, IPanelAttendance::kTag);
    return board;
  }
  // Slots are numbered by day from 1, not from 0.
  static engine::Node* Slot(engine::Node* board, int n) {
    return FindByTagPath(board, {Board::eMenu, n});
  }
  // A mark that is still fading in does not count: it must be visible and fully opaque. A null
  // slot or one without a mark gives false.
  static bool Collected(engine::Node* slot) {
    auto* check = slot ? slot->getChildByTag(stamp_board::kMarkCheck) : nullptr;
    return check && check->isVisible() && check->getOpacity() == 255;
  }
  // Adding 0.5 before the cast rounds to the nearest tenth, so a product just under 28 still gives
  // 28 steps and not 27. Small steps let timed actions finish one after the other as they do in
  // play.
  static void Wait(float seconds) {
    for (int tenth = 0; tenth < int(seconds * 10 + 0.5f); ++tenth) engine::Director::instance().step(0.1f);
  }
  // A running stamp event of the attendance flow with `count` stamps: number stamps but for
  // stamp 3 (an item reward, item 6) and stamp 4 (event item 7).
  static void AddStampEvent(uint16_t index, uint8_t count, unsigned today, uint32_t collected) {
    // The viewed value of the event holds today's stamp number, with 0 for no stamp to run. The
    // collected count goes to the user's own progress, apart from the event.
    _sStampEventInfo event;
    event.Header.EventIndex = index;
    event.Header.TitleStyle = 3;
    event.Header.Values[kStampLocationByte] = 4;
    event.Header.Values[2] = 1;
    event.Header.Values[3] = count;
    event.Header.StartTime = kNow - 1000;  // the session's clock and the panel clock differ by 100 s here
    event.Header.EndTime = kNow + 1000;
    // The fill overwrites the whole array, so it has to come before the two exceptions. The array
    // counts from 0 and the slots from 1: Stamps[2] is stamp 3.
    for (auto& stamp : event.Stamps) stamp = {0, 1, eCredit100};
    event.Stamps[2] = {0, 2, eCredit100};
    event.Stamps[3] = {0, 3, 7};
    CEventInfoMgr::StampEventMap events;
    // An event stored under index 1 is carried into the new map. Other earlier events are not in
    // it.
    if (const _sStampEventInfo* old = singleton<CEventInfoMgr>::InstancePtr()->GetStampEventInfoByIndex(1)) {
      events[1] = *old;
    }
    events[index] = event;
    singleton<CEventInfoMgr>::InstancePtr()->SetStampEventInfo(events);
    CUserInfoMgr::ViewEventMap viewed;
    viewed[index] = today;
    User().SetViewEventInfo(viewed);
    CUserInfoMgr::EventMap progress;
    _sUserEventInfo mine;
    mine.Count = collected;
    progress[index] = mine;
    User().SetMyUserEventInfo(progress);
  }
  static constexpr int kStampLocationByte = 0;
};

TEST_F(BoardsTest, ABeginnerOfThreeDaysSeesThemStampedAndTodaysRewardIsItem10203) {
  Days(3, 0, 0);
  std::strncpy(User().basic.Profile.Name, "Ann", sizeof User().basic.Profile.Name);
  Board* board = OpenBoard(true, true);
  engine::Node* node = board->Board();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->getTag(), Board::eBeginnerBoard);
  EXPECT_FALSE(board->getChildByTag(Board::eRegularBoard)->isVisible());
  // Three days count as attended, but day 3 gets its mark through the animation, so just days 1
  // and 2 are complete at this moment.
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Collected(Slot(node, n)), n <= 3 && n != 3) << n << " (3 is stamped now)";
  EXPECT_EQ(Text(node, {1100}), "Beginner Ann");
  EXPECT_EQ(Text(Slot(node, 2), {Board::eAmountLabel}), "10202");
  EXPECT_EQ(Slot(node, 5)->getChildByTag(Board::eAmountLabel), nullptr) << "no item: the empty slot";
  EXPECT_TRUE(board->IsAnimating());
  engine::Node* modal = layer->getChildByTag(stamp_board::kModalTag);
  ASSERT_NE(modal, nullptr);
  bool reward = false;
  // The reward is found by its text among the modal's direct children, whatever tag its label has.
  for (engine::Node* child : modal->getChildren()) {
    auto* label = dynamic_cast<engine::LabelProtocol*>(child);
    reward = reward || (label && label->getString() == "10203");
  }
  EXPECT_TRUE(reward) << "the modal shows item 10203";
  // The stamp is still running after 2.5 s and has ended after 2.8 s. The back key is pressed at
  // 2.5 s to show that it is ignored until then.
  Wait(2.5f);
  board->keyBackClicked();
  ASSERT_EQ(layer->getChildByTag(IPanelAttendance::kTag), board) << "the back key waits for the stamp";
  Wait(0.3f);
  EXPECT_FALSE(board->IsAnimating());
  EXPECT_EQ(layer->getChildByTag(stamp_board::kModalTag), nullptr);
  EXPECT_TRUE(Collected(Slot(node, 3)));
  // Opened with its stamp and with no entry flag set by this test, the beginner board closes
  // without a regular board in its place.
  board->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(IPanelAttendance::kTag), nullptr);
}

TEST_F(BoardsTest, TheRegularBoardReadsTheRewardSetOfItsIndex) {
  // The set index moves the ids by 100: day 28 is 10028 in set 0 and 10128 in set 1. Set 2 would
  // start at 10201, which exists as a beginner item, yet the regular board must leave its slots
  // empty.
  const struct {
    uint8_t set;
    const char* first;
    const char* last;
  } cases[] = {{0, "10001", "10028"}, {1, "10101", "10128"}, {2, "(none)", "(none)"}};
  for (const auto& c : cases) {
    Days(10, 28, c.set);
    Board* board = OpenBoard(false, false);
    EXPECT_EQ(Text(Slot(board->Board(), 1), {Board::eAmountLabel}), c.first);
    EXPECT_EQ(Text(Slot(board->Board(), 28), {Board::eAmountLabel}), c.last);
    // An empty slot takes no mark, even though all 28 days count as attended.
    EXPECT_EQ(Collected(Slot(board->Board(), 28)), c.set < 2);
    board->removeFromParent();
  }
}

TEST_F(BoardsTest, ABoardWithoutTodaysRewardStaysClosable) {
  const struct {
    uint8_t days, set;
  } cases[] = {{0, 0}, {28, 2}};  // day 0; a board index without rewards
  for (const auto& c : cases) {
    Days(10, c.days, c.set);
    // The flag is set as it is at entry, to check that closing the board clears it even when no
    // stamp ran.
    User().attendanceA = true;
    Board* board = OpenBoard(false, true);
    // With no animation and no modal nothing holds the back key, so the board closes without a
    // wait.
    EXPECT_FALSE(board->IsAnimating());
    EXPECT_EQ(layer->getChildByTag(stamp_board::kModalTag), nullptr);
    board->keyBackClicked();
    EXPECT_EQ(layer->getChildByTag(IPanelAttendance::kTag), nullptr) << int(c.days);
    EXPECT_FALSE(User().attendanceA);
  }
}

TEST_F(BoardsTest, FromTheBottomMenuTheBeginnerBoardLeadsToTheRegularOneAndThatToTheStampEvent) {
  Days(4, 5, 0);
  // Today's value is 0, so event 9 has no stamp to run and its two collected stamps count at once.
  AddStampEvent(9, 6, 0, 2);
  Board* beginner = OpenBoard(true, false);
  beginner->keyBackClicked();
  // The regular board takes the tag the beginner board had. The old pointer must not be used from
  // here on, since its board has left the layer.
  auto* regular = dynamic_cast<Board*>(layer->getChildByTag(IPanelAttendance::kTag));
  ASSERT_NE(regular, nullptr);
  EXPECT_FALSE(regular->IsBeginner());
  EXPECT_FALSE(regular->IsAnimating());
  regular->keyBackClicked();
  EXPECT_EQ(layer->getChildByTag(IPanelAttendance::kTag), nullptr);
  auto* stamps = dynamic_cast<CPanelStampEvent*>(layer->getChildByTag(IPanelStampEvent::kTag));
  ASSERT_NE(stamps, nullptr);
  EXPECT_EQ(stamps->CollectedCount(), 2);
}

TEST_F(BoardsTest, AStampEventPicksItsBoardAndRowsByItsCount) {
  const struct {
    uint8_t count;
    int board, shown;
  } cases[] = {{6, CPanelStampEvent::eSmallBoard, 6}, {10, CPanelStampEvent::eLargeBoard, 10},
               {15, CPanelStampEvent::eLargeBoard, 14}};
  for (const auto& c : cases) {
    // The 15 collected stamps are cut to what the board shows: 6, 10 and 14. The last case has 15
    // stamps, one more than the large board shows.
    AddStampEvent(5, c.count, 0, 15);
    CPanelStampEvent* board = CPanelStampEvent::create(layer, 5, false);
    ASSERT_NE(board, nullptr);
    layer->addChild(board);
    EXPECT_EQ(board->Board()->getTag(), c.board) << int(c.count);
    EXPECT_EQ(FindByTagPath(board->Board(), {CPanelStampEvent::eStamps})->getChildrenCount(), size_t(c.shown));
    EXPECT_EQ(board->CollectedCount(), c.shown) << "15 collected shows every stamp of the event";
    // Tag 3 is the item reward set in Stamps[2], whose label shows its amount.
    EXPECT_EQ(Text(board->Board(), {CPanelStampEvent::eStamps, 3, CPanelStampEvent::eAmountLabel}), "100");
    board->removeFromParent();
  }
}

TEST_F(BoardsTest, TodaysEventItemStampEndsWithItsPopupAndSpendsTheViewedValue) {
  // Three of six stamps are collected and the fourth, the event item, is today's.
  AddStampEvent(5, 6, 4, 3);
  auto* board = dynamic_cast<CPanelStampEvent*>(CPanelRegistry::Instance().Create(IPanelStampEvent::kTag, layer));
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->SetStampEvent(5));
  // The event has to be set first, because the stamp to run is read from that event's viewed
  // value.
  board->RunItemGetAni();
  layer->addChild(board, 0, IPanelStampEvent::kTag);
  EXPECT_NE(layer->getChildByTag(stamp_board::kModalTag), nullptr);
  Wait(2.8f);
  EXPECT_EQ(layer->getChildByTag(stamp_board::kModalTag), nullptr);
  EXPECT_EQ(PopupText(), "A medal");
  EXPECT_EQ(User().GetViewEventInfo(5), 0u);
}

TEST_F(BoardsTest, AViewedValueOutsideTheEventOrAMissingEventRunsNothing) {
  // With 0 there is no stamp today, and 7 lies past the event's 6 stamps. The value must end at 0
  // in both cases, or 7 would be tried again at the next opening.
  for (unsigned today : {0u, 7u}) {
    AddStampEvent(5, 6, today, 0);
    CPanelStampEvent* board = CPanelStampEvent::create(layer, 5, true);
    layer->addChild(board);
    board->RunItemGetAni();
    EXPECT_EQ(layer->getChildByTag(stamp_board::kModalTag), nullptr) << today;
    EXPECT_EQ(User().GetViewEventInfo(5), 0u);
    EXPECT_EQ(board->CollectedCount(), 0);
    board->removeFromParent();
  }
  AddStampEvent(5, 6, 2, 0);
  // This map replaces the viewed value of event 5 and names event 8, which is not stored.
  // SetStampEvent refuses it but still has to clear its value.
  CUserInfoMgr::ViewEventMap viewed{{8, 2}};
  User().SetViewEventInfo(viewed);
  auto* board = dynamic_cast<CPanelStampEvent*>(CPanelRegistry::Instance().Create(IPanelStampEvent::kTag, layer));
  EXPECT_FALSE(board->SetStampEvent(8));
  EXPECT_EQ(User().GetViewEventInfo(8), 0u);
}

TEST_F(BoardsTest, AtEntryTheBeginnerBoardThenTheRegularOneThenTheStampEventComeUp) {
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  Days(2, 7, 0);
  AddStampEvent(6, 6, 3, 2);
  // Both flags are set, so the sequence has a beginner and a regular board to show before the
  // stamp event.
  User().attendanceA = User().attendanceB = true;
  camp->ContinueEnterFSM(1);
  auto* board = dynamic_cast<Board*>(camp->getChildByTag(IPanelAttendance::kTag));
  ASSERT_NE(board, nullptr);
  EXPECT_TRUE(board->IsBeginner());
  // Without this wait the back key would be ignored and the lookup below would find the beginner
  // board again.
  Wait(2.8f);
  board->keyBackClicked();
  board = dynamic_cast<Board*>(camp->getChildByTag(IPanelAttendance::kTag));
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->IsBeginner());
  EXPECT_TRUE(board->IsAnimating()) << "the regular board's stamp";
  Wait(2.8f);
  board->keyBackClicked();
  EXPECT_EQ(camp->getChildByTag(IPanelAttendance::kTag), nullptr);
  auto* stamps = dynamic_cast<CPanelStampEvent*>(camp->getChildByTag(IPanelStampEvent::kTag));
  ASSERT_NE(stamps, nullptr);
  Wait(2.8f);
  stamps->keyBackClicked();
  EXPECT_EQ(camp->getChildByTag(IPanelStampEvent::kTag), nullptr) << "its stamp spent, the event is not shown again";
  EXPECT_EQ(camp->EnterStep(), 4);
}

TEST_F(BoardsTest, WithoutBoardsTheEntrySequenceGoesOn) {
  test_support::writeTopMenuLayout(dir);
  test_support::writeBottomMenuLayout(dir);
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  // A factory that returns null gives the sequence no board whose closing could continue it.
  CPanelRegistry::Instance().Register(IPanelAttendance::kTag, [](CSceneBase*) -> CPanelBase* { return nullptr; });
  CPanelRegistry::Instance().Register(IPanelStampEvent::kTag, [](CSceneBase*) -> CPanelBase* { return nullptr; });
  AddStampEvent(6, 6, 3, 2);
  User().attendanceA = User().attendanceB = true;
  // No back key can follow here, so this one call has to pass both boards and the stamp event and
  // reach step 4. The flags and the viewed value must be spent on the way.
  camp->ContinueEnterFSM(1);
  EXPECT_EQ(camp->EnterStep(), 4);
  EXPECT_FALSE(User().attendanceA || User().attendanceB);
  EXPECT_EQ(User().GetViewEventInfo(6), 0u);
}

}  // namespace
