/*
 * Checks sorting a list of unit rows and finding a row or its neighbours by DB id. Sorting hands
 * the cards out again among the rows and leaves the row objects in their places. The cards belong
 * to the player's list in the user singleton, so a test adds its units there before it builds rows
 * from their ids.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/Singleton.h"
#include "engine/RefPtr.h"
#include "panels/kit/UnitRows.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/panels/PlainUnitRow.h"

namespace {

using test_support::PlainUnitRow;

_sDBUnitInfo Unit(uint64_t id, uint8_t level) {
  _sDBUnitInfo unit;
  unit.UnitDBID = id;
  unit.Level = level;
  return unit;
}

class UnitRowsTest : public ::testing::Test {
 protected:
  ~UnitRowsTest() override { singleton<CUserInfoMgr>::DestroyInstance(); }

  static CUnitCard* Card(uint64_t id) { return User().GetUnitCardByDBID(id); }
  static CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

  // Rows holding the player's units of these DB ids, 0 for an empty row.
  UnitRowList Rows(std::initializer_list<uint64_t> ids) {
    UnitRowList rows;
    for (uint64_t id : ids) {
      // The returned list holds plain pointers; kept owns the rows until the fixture goes, so
      // several lists can be in use at once.
      kept.emplace_back(PlainUnitRow::create());
      kept.back()->SetCard(id ? Card(id) : nullptr);
      rows.push_back(kept.back().get());
    }
    return rows;
  }
  static std::vector<uint64_t> Ids(const UnitRowList& rows) {
    std::vector<uint64_t> ids;
    for (const CUnitMenuItem* row : rows) ids.push_back(row->GetCard() ? row->GetCard()->GetDBInfo().UnitDBID : 0);
    return ids;
  }

  test_support::EngineSandbox sandbox;
  std::vector<engine::RefPtr<PlainUnitRow>> kept;
};

TEST_F(UnitRowsTest, SortingGivesTheCardsBackInOrderFromTheFirstRowAndMakesNoRow) {
  for (const _sDBUnitInfo& unit : {Unit(1, 5), Unit(2, 9), Unit(3, 5), Unit(4, 1)}) User().AddUnitCard(&unit);
  // Levels: 1 → 5, 2 → 9, 3 → 5, 4 → 1; no spec, no upgrade: level, then the DB id decide.
  struct Case {
    eSort sort;
    eFilter filter;
    std::vector<uint64_t> order;
  };
  // Units 1 and 3 tie at level 5, and 1 comes first in both directions: the filter turns the level
  // order, not the tie-break. Empty rows end up last either way. With the sort value 7 the cards
  // still close up, from 3, 0, 1, 4, 0, 2 to 3, 1, 4, 2.
  const Case cases[] = {
      {eSort_Level, eFilter_None, {2, 1, 3, 4, 0, 0}},
      {eSort_Level, eFilter_Ascending, {4, 1, 3, 2, 0, 0}},
      {eSort_SupplyPoint, eFilter_None, {2, 1, 3, 4, 0, 0}},
      {eSort_Default, eFilter_None, {2, 1, 3, 4, 0, 0}},
      {static_cast<eSort>(7), eFilter_None, {3, 1, 4, 2, 0, 0}},  // no order: as the rows held them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sort << "/" << c.filter);
    UnitRowList rows = Rows({3, 0, 1, 4, 0, 2});
    const UnitRowList before = rows;
    SortUnitList(rows, c.sort, c.filter);
    EXPECT_EQ(rows, before) << "the same row objects in the same places";
    EXPECT_EQ(Ids(rows), c.order);
    // Rows that the sort fills or empties must change their enabled state with it.
    for (const CUnitMenuItem* row : rows) EXPECT_EQ(row->isEnabled(), row->GetCard() != nullptr);
  }
}

TEST_F(UnitRowsTest, ACardThePlayerNoLongerHoldsIsLeftOut) {
  for (const _sDBUnitInfo& unit : {Unit(1, 5), Unit(2, 9)}) User().AddUnitCard(&unit);
  // This card is owned by the test and is not in the player's list. Its level 50 would put it
  // first, yet the sort drops it and leaves the last row empty.
  std::unique_ptr<CUnitCard> gone = CUnitCard::create(Unit(99, 50));
  ASSERT_NE(gone, nullptr);
  UnitRowList rows = Rows({1, 0, 2});
  rows[1]->SetCard(gone.get());
  SortUnitList(rows, eSort_Level, eFilter_None);
  EXPECT_EQ(Ids(rows), (std::vector<uint64_t>{2, 1, 0}));
  // The row holds the player's own card object, not a copy of it.
  EXPECT_EQ(rows[0]->GetCard(), Card(2));
}

TEST_F(UnitRowsTest, FindingARowAndItsNeighboursAmongTheEnabledOnes) {
  for (const _sDBUnitInfo& unit : {Unit(1, 1), Unit(2, 1), Unit(3, 1), Unit(4, 1)}) User().AddUnitCard(&unit);
  const UnitRowList rows = Rows({1, 0, 2, 3, 4});
  rows[2]->setEnabled(false);  // unit 2 is shown but cannot be picked
  const UnitRowList single = Rows({0, 3, 0});
  const UnitRowList none;
  struct Case {
    const UnitRowList* rows;
    uint64_t id;
    CUnitMenuItem* byId;
    CUnitMenuItem* prev;
    CUnitMenuItem* next;
  };
  // The candidates for neighbours are the rows of units 1, 3 and 4. Going back from 3 skips the
  // disabled row of unit 2 and the empty one and lands on 1. A lone candidate is its own neighbour
  // on both sides.
  const Case cases[] = {
      {&rows, 1, rows[0], rows[4], rows[3]},   // the first wraps back to the last
      {&rows, 3, rows[3], rows[0], rows[4]},
      {&rows, 4, rows[4], rows[3], rows[0]},   // the last wraps on to the first
      {&rows, 2, rows[2], nullptr, nullptr},   // found, but not a candidate
      {&rows, 77, nullptr, nullptr, nullptr},  // unknown
      {&rows, 0, nullptr, nullptr, nullptr},   // empty rows never match
      {&single, 3, single[1], single[1], single[1]},
      {&none, 3, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(FindItemByDBID(*c.rows, c.id), c.byId);
    EXPECT_EQ(FindPrevItem(*c.rows, c.id), c.prev);
    EXPECT_EQ(FindNextItem(*c.rows, c.id), c.next);
  }
}

}  // namespace
