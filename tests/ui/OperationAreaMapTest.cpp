/*
 * Checks the operation area board from data to touch: table records and the player's cell states
 * go in, and tiles, selections and open reports come out. The fixture writes the sprite sheets,
 * loads the records and sets the states before it creates the map, then puts the map in a scroll
 * view that receives the touches. The open handler writes to the same log as the "ui:" entries, so
 * one comparison covers what was reported and in which order. A cell's index has its row in the
 * low byte and its column in the next.
 */
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "devserver/TableFileWriter.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "state/UserInfoMgr.h"
#include "ui/OperationAreaMap.h"

namespace {

using engine::Vec2;
using test_support::SheetFrameEntry;

SheetFrameEntry frame(const std::string& name, float width, float height) {
  return {name, engine::Rect(0, 0, width, height), false, {}, {width, height}};
}

// The first five fields become a table record; state goes into the player's data under the same
// row and column, and the map has to bring the two together.
struct Cell {
  uint8_t row, column, kind, reward;
  uint16_t amount;
  uint8_t state;
};

// A 1000 × 600 board seen 1:1 through a 1280 × 720 view at the screen's origin, so screen
// points are board points up to (1000, 600) and off the board beyond.
class OperationAreaMapTest : public testing::Test, public ui_test::LayoutFixture {
 protected:
  // The tests carry numbers worked out from these entries, such as index 256 for row 0, column 1,
  // so a changed entry needs those changed too.
  static constexpr Cell kCells[] = {
      {0, 1, 1, 1, 500, 1},  // an open area with gold
      {1, 0, 1, 0, 0, 2},    // an occupied area without a reward
      {1, 2, 1, 7, 9, 0},    // a reward index the map does not know
      {0, 3, 0, 0, 0, 0},    // plain
      {2, 1, 2, 0, 0, 0},    // home
      {3, 2, 3, 0, 0, 0},    // not shown
  };

  // The player data is dropped first so that no cell state from an earlier test survives. A failed
  // ASSERT ends SetUp, and GoogleTest then skips the test body, so the tests use map without
  // checking it.
  void SetUp() override {
    singleton<CUserInfoMgr>::DestroyInstance();
    writable.write("ui/image/basecamp/ui/operationarea/map.plist",
                   test_support::spriteSheetPlist(
                       "map.png", {1024, 1024},
                       {frame("image_basecamp_ui_operationarea_map_bg.png", 1000, 600)}));
    std::vector<SheetFrameEntry> tiles;
    for (int kind = 0; kind < 3; ++kind) {
      tiles.push_back(frame("image_basecamp_ui_operationarea_ui_tile_type_" + std::to_string(kind) + ".png", 108, 124));
    }
    for (int state = 0; state < 4; ++state) {
      tiles.push_back(frame("image_basecamp_ui_operationarea_ui_tile_status_" + std::to_string(state) + ".png", 108, 124));
    }
    tiles.push_back(frame("image_basecamp_ui_operationarea_ui_tile_disable.png", 108, 124));
    writable.write("ui/image/basecamp/ui/operationarea/ui.plist",
                   test_support::spriteSheetPlist("ui.png", {1024, 1024}, tiles));
    writable.write("ui/image/common/icon/icon.plist",
                   test_support::spriteSheetPlist("icon.png", {64, 64},
                                                  {frame("image_common_icon_icon_gold.png", 40, 40)}));
    std::vector<test_support::RecordBytes> records;
    for (const Cell& c : kCells) {
      test_support::RecordBytes r = test_support::tableRecord(19);
      // Row, column, kind and reward take one byte each at offsets 0, 1, 2 and 4, and the amount
      // two bytes from offset 6.
      r.u8(0, c.row).u8(1, c.column).u8(2, c.kind).u8(4, c.reward).u16(6, c.amount);
      records.push_back(r);
      player().operationArea.Cells[c.row][c.column] = c.state;
    }
    const std::string table = test_support::recordTable(19, records).bytes();
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()
                  ->GetDataFileLoader()
                  .GetDataDeposit()
                  .DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(table.data()),
                                      unsigned(table.size())),
              0);
    map = COperationAreaMap::create();
    ASSERT_NE(map, nullptr);
    map->SetOpenHandler([this](uint16_t index) { log.push_back("open:" + std::to_string(index)); });
    view = CTouchScrollView::create(engine::Size(1280, 720), map);
    view->setCanvas(map);
    scene->addChild(view);
    director.step();
  }
  void TearDown() override {
    singleton<CUserInfoMgr>::DestroyInstance();
  }
  static CUserInfoMgr& player() { return *singleton<CUserInfoMgr>::InstancePtr(); }
  // One finger down and up at the point, a frame apart.
  void tap(Vec2 at) {
    touches().touchBegan(1, at);
    director.step();
    touches().touchEnded(1, at);
  }

  COperationAreaMap* map = nullptr;
  CTouchScrollView* view = nullptr;
};

// A tile's position follows from its cell: row 2, column 1 gives x = 522 + 108 × 2 = 738 and y =
// 68 + 62 × 1 = 130, the home position below. Child 1 is visible for kinds 0 and 2, child 2 for
// kind 1, where one of its four children, tagged by state, shows.
TEST_F(OperationAreaMapTest, TilesShowTheirKindStateAndReward) {
  EXPECT_EQ(map->getContentSize(), engine::Size(1000, 600));
  for (const Cell& c : kCells) {
    COperationAreaTile* tile = map->FindTile(c.row, c.column);
    if (c.kind > 2) {
      EXPECT_EQ(tile, nullptr);
      continue;
    }
    ASSERT_NE(tile, nullptr) << int(c.row) << "," << int(c.column);
    EXPECT_EQ(tile->getTag(), c.row | c.column << 8);
    EXPECT_EQ(tile->getPosition(), Vec2(522 + 108 * c.row, 68 + 62 * c.column));
    const engine::Node* status = tile->getChildByTag(2);
    EXPECT_EQ(status->isVisible(), c.kind == 1);
    EXPECT_EQ(tile->getChildByTag(1)->isVisible(), c.kind != 1);
    if (c.kind == 1) {
      for (int state = 0; state < 4; ++state) {
        EXPECT_EQ(status->getChildByTag(state)->isVisible(), state == c.state);
      }
    }
  }
  EXPECT_EQ(map->FindTile(0, 2), nullptr);  // no record
  EXPECT_EQ(map->GetHomePosition(), Vec2(738, 130));
  const COperationAreaTile* gold = map->FindTile(0, 1);
  EXPECT_EQ(dynamic_cast<engine::Sprite*>(gold->getChildByTag(3))->getDisplayFrameName(),
            "image_common_icon_icon_gold.png");
  EXPECT_EQ(gold->getChildByTag(3)->getScale(), 0.6f);
  EXPECT_EQ(dynamic_cast<engine::LabelTTF*>(gold->getChildByTag(4))->getString(), "500");
  // Reward 7 is unknown, so neither icon nor label is made, although the record has an amount of
  // 9.
  EXPECT_EQ(map->FindTile(1, 2)->getChildByTag(3), nullptr);
  EXPECT_EQ(map->FindTile(1, 2)->getChildByTag(4), nullptr);
  EXPECT_EQ(map->FindTile(1, 0)->getChildByTag(3), nullptr);
}

TEST_F(OperationAreaMapTest, TapsOpenOccupiableAreasAtTouchEnd) {
  struct Case {
    const char* name;
    Vec2 at;
    uint16_t selected;  // after the touch began
    ui_test::Log reports;
  } const cases[] = {
      {"area (0, 1)", {580, 130}, 256, {"ui:29", "open:256"}},
      {"area (1, 0)", {640, 75}, 1, {"ui:29", "open:1"}},
      {"row 0, column 255", {525, 70}, COperationAreaMap::kNoSelection, {}},
      {"plain tile", {580, 260}, COperationAreaMap::kNoSelection, {}},
      {"home tile", {758, 130}, COperationAreaMap::kNoSelection, {}},
      {"off the grid", {100, 100}, COperationAreaMap::kNoSelection, {}},
  };
  for (const Case& c : cases) {
    // A selection outlives the touch that made it, so it is cleared before each case.
    map->unselected();
    log.clear();
    touches().touchBegan(1, c.at);
    EXPECT_EQ(map->GetSelectedIndex(), c.selected) << c.name;
    EXPECT_TRUE(log.empty()) << c.name;
    director.step();
    touches().touchEnded(1, c.at);
    EXPECT_EQ(log, c.reports) << c.name;
  }
}

TEST_F(OperationAreaMapTest, TapsOffTheBoardReopenAndDragsClearTheSelection) {
  tap({580, 130});
  tap({1200, 700});  // on the view, off the board: no selection is reported
  EXPECT_EQ(log, (ui_test::Log{"ui:29", "open:256", "ui:29", "open:256"}));
  EXPECT_EQ(map->GetSelectedIndex(), 256);  // the selection stays

  log.clear();
  // Without a handler the tap still logs its "ui:" entry, and nothing is called.
  map->SetOpenHandler(nullptr);
  tap({580, 130});
  EXPECT_EQ(log, (ui_test::Log{"ui:29"}));

  // Last, as it pans the board.
  log.clear();
  // The finger goes down on area (0, 1) and moves 80 points right; as this is a drag, the
  // selection is dropped and the release logs nothing.
  drag(1, {580, 130}, {{590, 130}, {620, 130}, {660, 130}});
  EXPECT_EQ(map->GetSelectedIndex(), COperationAreaMap::kNoSelection);
  EXPECT_TRUE(log.empty());
}

TEST_F(OperationAreaMapTest, FreshMapOpensNothingAndTheFlagFollowsTheStates) {
  COperationAreaMap* fresh = COperationAreaMap::create();
  fresh->SetOpenHandler([this](uint16_t index) { log.push_back("open:" + std::to_string(index)); });
  fresh->excuted();
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(map->IsNoOpenArea());

  // Area (0, 1) is the only one of kind 1 in state 1. Moving it to 3 leaves the states 3, 2 and 0,
  // so no area is open, but the flag turns true only when RefreshOperationArea goes over the
  // board.
  player().operationArea.Cells[0][1] = 3;
  map->SetOperationAreaTileStatus({0, 1});
  EXPECT_FALSE(map->IsNoOpenArea());  // one area's state leaves the flag
  EXPECT_TRUE(map->FindTile(0, 1)->getChildByTag(2)->getChildByTag(3)->isVisible());
  map->RefreshOperationArea();
  EXPECT_TRUE(map->IsNoOpenArea());
  player().operationArea.Cells[1][2] = 1;
  map->RefreshOperationArea();
  EXPECT_FALSE(map->IsNoOpenArea());
  EXPECT_TRUE(map->FindTile(1, 2)->getChildByTag(2)->getChildByTag(1)->isVisible());
}

}  // namespace
