/*
 * Checks which national bonus levels a formation of nine cells reaches and which of them is new
 * since the last formation. A small table is written in the file's own layout and loaded from
 * memory, and the calculator then turns formations into lists of packed nation and level entries.
 * Calculate fills the current list, Reset moves it to the previous one, and GetCurrentNation
 * compares the two, so the order of these calls decides what counts as new. The last test takes
 * the table from the shared data manager instead of a loader passed in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/NationalBonusCalculator.h"
#include "data/DataFileLoader.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/TableFileWriter.h"

namespace {

constexpr uint8_t kNationalBonusTable = 3;
constexpr uint8_t kEmpty = CNationalBunusCalculator::kNoNation;

// A table row at its file layout: nation, level count, then per level (44 bytes from offset 4)
// the units it requires at its second byte.
test_support::RecordBytes BonusRow(uint16_t nation, const std::vector<uint8_t>& required,
                                   int levelCount = -1) {
  test_support::RecordBytes row = test_support::tableRecord(kNationalBonusTable);
  // A negative count stands for the number of levels given. Another value is written as it is,
  // which lets a row claim 200 levels while only four are filled.
  row.u16(0, nation).u8(2, uint8_t(levelCount < 0 ? int(required.size()) : levelCount));
  // The requirement of level 0 is at offset 5, of level 1 at 49, of level 2 at 93 and of level 3
  // at 137.
  for (std::size_t level = 0; level < required.size(); ++level)
    row.u8(4 + 44 * level + 1, required[level]);
  return row;
}

// The nation is in the upper 16 bits: Entry(2, 1) is 0x00020001. Levels count from 1, so even
// nation 0 never gives 0, which is free to mean that nothing was reached.
uint32_t Entry(uint16_t nation, uint16_t level) { return uint32_t(nation) << 16 | level; }

OBJECT_MATRIX9<uint8_t> Formation(const std::vector<uint8_t>& units) {
  OBJECT_MATRIX9<uint8_t> cells;
  // Unused cells must hold the empty value and not 0, because 0 is a nation with a row of its own.
  // Units past the ninth are dropped.
  cells.fill(kEmpty);
  for (std::size_t i = 0; i < units.size() && i < cells.size(); ++i) cells[i] = units[i];
  return cells;
}

class NationalBonusCalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nation 2: levels at 2 and 3 units; 5: 1, 3, 6, 9; 0: one level at 4; 68: a row that
    // asks for nothing; 9: a level count past the four a row holds; 7 has no row.
    const std::string file =
        test_support::recordTable(
            kNationalBonusTable,
            {BonusRow(0, {4}), BonusRow(2, {2, 3}), BonusRow(5, {1, 3, 6, 9}),
             BonusRow(9, {1, 2, 3, 4}, 200), BonusRow(kEmpty, {0})})
            .bytes();
    // The loader reports success with 0.
    ASSERT_EQ(loader.GetDataDeposit().DataLoadFromBuffer(
                  reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size())),
              0);
  }

  CDataFileLoader loader;
  // Takes the address of loader, so it has to stay declared after it.
  CNationalBunusCalculator calculator{&loader};
};

TEST_F(NationalBonusCalculatorTest, ListsEveryReachedLevelByNationThenLevel) {
  const struct Case {
    const char* name;
    std::vector<uint8_t> units;
    std::vector<uint32_t> entries;
  } cases[] = {
      {"nine empty cells", {}, {}},
      {"three of a nation of 2 and 3", {2, 2, 2}, {Entry(2, 1), Entry(2, 2)}},
      {"two of it", {2, kEmpty, 2}, {Entry(2, 1)}},
      {"one of it", {2}, {}},
      {"a nation without a row", {7, 7, 7, 7, 7, 7, 7, 7, 7}, {}},
      {"ids above 68 count for nobody", {69, 200, 255, 255}, {}},
      {"nations in ascending id", {5, 2, 0, 5, 2, 0, 0, 0, 5}, {Entry(0, 1), Entry(2, 1), Entry(5, 1), Entry(5, 2)}},
      {"all four levels", {5, 5, 5, 5, 5, 5, 5, 5, 5}, {Entry(5, 1), Entry(5, 2), Entry(5, 3), Entry(5, 4)}},
      {"a row reads four levels at most", {9, 9, 9, 9, 9, 9, 9, 9, 9},
       {Entry(9, 1), Entry(9, 2), Entry(9, 3), Entry(9, 4)}},
  };
  // One calculator serves all cases without a Reset. Calculate must therefore replace the current
  // list and not add to it, and the previous list stays empty throughout.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(calculator.Calculate(Formation(c.units)), c.entries.size());
    EXPECT_EQ(calculator.GetCurrentList(), c.entries);
    EXPECT_TRUE(calculator.GetPreviousList().empty());
  }
}

// The owner's sequence on a change: Reset, Calculate, GetCurrentNation.
TEST_F(NationalBonusCalculatorTest, TellsTheFirstLevelTheChangeHasNewlyReached) {
  // Each step starts from the formation of the step before it, so their order matters.
  const struct Step {
    const char* name;
    std::vector<uint8_t> units;
    uint32_t reached;
  } steps[] = {
      {"the same levels", {2, 2}, 0},
      {"one more level", {2, 2, 2}, Entry(2, 2)},
      {"a level lost and none gained", {2, 2}, 0},
      {"two nations at once: the lower id", {2, 2, 2, 5}, Entry(2, 2)},
      {"a nation's higher level only", {2, 2, 2, 5, 5, 5}, Entry(5, 2)},
      {"everything lost", {}, 0},
  };
  EXPECT_EQ(calculator.GetCurrentNation(), 0u);
  calculator.Calculate(Formation({2, 2}));
  // With an empty previous list each reached level is new, and the first of them is reported.
  EXPECT_EQ(calculator.GetCurrentNation(), Entry(2, 1));  // nothing was there before
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // A copy taken before Reset, which empties the current list.
    const std::vector<uint32_t> before = calculator.GetCurrentList();
    calculator.Reset();
    EXPECT_EQ(calculator.GetPreviousList(), before);
    EXPECT_TRUE(calculator.GetCurrentList().empty());
    calculator.Calculate(Formation(step.units));
    // For units 2, 2, 2, 5 after 2, 2 the new entries are (2, 2) and (5, 1), and the first in the
    // list wins. With three units of nation 5 after that, only (5, 2) is new.
    EXPECT_EQ(calculator.GetCurrentNation(), step.reached);
  }
}

// Without a loader the calculator reads the game's data.
TEST(NationalBonusCalculator, ReadsTheGamesDataByDefault) {
  // This loader is shared by the whole process, so the test fills it before the calculator is
  // used.
  CDataFileLoader& game = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  const std::string file = test_support::recordTable(kNationalBonusTable, {BonusRow(3, {1})}).bytes();
  ASSERT_EQ(game.GetDataDeposit().DataLoadFromBuffer(
                reinterpret_cast<const unsigned char*>(file.data()), unsigned(file.size())),
            0);
  CNationalBunusCalculator calculator;
  EXPECT_EQ(calculator.Calculate(Formation({3})), 1);
  EXPECT_EQ(calculator.GetCurrentNation(), Entry(3, 1));
  // Drops the shared instance, so the table loaded here does not reach later tests.
  singleton<CDataFileMgr>::DestroyInstance();
}

}  // namespace
