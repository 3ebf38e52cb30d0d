/*
 * Checks the writers that produce layouts, game data and texts by reading their output back
 * through the program's own XML parser, data loader and text lookups. The fixture points the
 * writable root at a temporary directory, and a test writes its files first and loads them
 * afterwards. Malformed tag tables, edits beyond a table's end and unknown text tables must be
 * refused with an exception. The last test works without the fixture and compares the sheets of
 * several writers as text, byte for byte.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/BaseCampSceneLayout.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/BattleCommanderLayouts.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "devserver/OperationAreaLayouts.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/ShopLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TagTableLayout.h"
#include "devserver/TempDir.h"
#include "engine/EditBox.h"
#include "engine/LabelProtocol.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemToggle.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "support/EngineSandbox.h"
#include "support/panels/StackLayer.h"
#include "system/FileUtils.h"
#include "ui/GaugeBar.h"
#include "ui/ResourceFileManager.h"
#include "ui/ScrollMenu.h"
#include "ui/UIXmlParser.h"

namespace {

using test_support::eTagKind;

class KitWritersTest : public ::testing::Test {
 protected:
  // InitExternalFiles is given no path, so the root has to point at the directory before a test
  // loads its data set.
  KitWritersTest() { engine::FileUtils::instance().setWritableRoot(dir.path()); }
  ~KitWritersTest() override {
    singleton<CResourceFileManager>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
  }

  // Asks for the singleton on each call, so no reference outlives a DestroyInstance.
  static const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

  test_support::EngineSandbox sandbox;
  test_support::TempDir dir;
};

TEST_F(KitWritersTest, ATagTableIsBuiltByTheLayoutGeneratorWithEveryNodeAtItsPath) {
  // A button row names the stem its frames share: "join" stands for join_n, join_s and join_d. The
  // gauge row does the same with gauge_bg, gauge_bar and gauge_cover, while the edit and image
  // rows give a whole frame name.
  test_support::writeFrameSheet(dir, "ui/clan.plist",
                                {{"edit_bg.png", {60, 20}}, {"mark.png", {64, 64}}, {"gauge_bg.png", {30, 10}},
                                 {"gauge_bar.png", {30, 10}}, {"gauge_cover.png", {30, 10}},
                                 {"join_n.png", {100, 60}}, {"join_s.png", {100, 60}}, {"join_d.png", {100, 60}}});
  // A path lists the tags from the root down, and spaces around the separator are optional. Steps
  // without a row of their own, such as 1000, 1200, 2100 and 5000, are made by the generator, with
  // a class that suits their children.
  const std::vector<test_support::TagRow> rows = {
      {"1000 > 1200 > 1201", eTagKind::Edit, 0, {300, 50}, "edit_bg.png"},
      {"1000 > 1200 > 1210", eTagKind::Menu, 0, {600, 400}, ""},
      {"2000 > 2100 > 2102", eTagKind::Button, 3, {100, 60}, "join"},
      {"2000 > 2100 > 2103", eTagKind::Button, 4, {100, 60}, ""},
      {"2000 > 2201", eTagKind::Label, 0, {100, 30}, ""},
      {"3000", eTagKind::Image, 0, {64, 64}, "mark.png"},
      {"3000>3100", eTagKind::GaugeBar, 0, {300, 20}, "gauge"},
      {"4000", eTagKind::ScrollView, 0, {500, 300}, ""},
      {"5000 > 5100", eTagKind::Toggle, 6, {120, 50}, ""},
  };
  test_support::writeTagTableLayout(dir, "ui/xml/panelclansearch.xml", rows, {{"ui/clan.plist"}});
  test_support::StackLayer* layer = test_support::StackLayer::create();
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(layer, (dir.path() + "/ui/xml/panelclansearch.xml").c_str()));

  auto* box = FindAs<engine::EditBox>(layer, {1000, 1200, 1201});
  ASSERT_NE(box, nullptr);
  // The size is the row's 300 by 50, not the 60 by 20 of the background frame.
  EXPECT_EQ(box->getContentSize(), engine::Size(300, 50));
  EXPECT_NE(FindAs<CCScrollMenu>(layer, {1000, 1200, 1210}), nullptr);
  EXPECT_NE(FindAs<engine::LayerColor>(layer, {1000}), nullptr) << "made for the path: a layer";
  EXPECT_NE(FindAs<engine::LayerColor>(layer, {1000, 1200}), nullptr);
  EXPECT_NE(FindAs<CCScrollMenu>(layer, {2000, 2100}), nullptr) << "made for buttons: a menu";
  EXPECT_NE(FindAs<engine::MenuItem>(layer, {2000, 2100, 2102}), nullptr);
  EXPECT_NE(FindAs<engine::MenuItem>(layer, {2000, 2100, 2103}), nullptr);
  EXPECT_NE(FindAs<engine::LabelProtocol>(layer, {2000, 2201}), nullptr);
  EXPECT_NE(FindAs<engine::Sprite>(layer, {3000}), nullptr);
  EXPECT_NE(FindAs<CGaugeBar>(layer, {3000, 3100}), nullptr);
  EXPECT_NE(FindAs<engine::ScrollView>(layer, {4000}), nullptr);
  auto* toggle = FindAs<engine::MenuItemToggle>(layer, {5000, 5100});
  ASSERT_NE(toggle, nullptr);
  EXPECT_NE(FindAs<CCScrollMenu>(layer, {5000}), nullptr) << "made for a toggle: a menu";
  // A toggle row yields two states with the first one chosen. The second carries tag 2 and the
  // row's size, although the row names no art.
  ASSERT_EQ(toggle->getSubItems().size(), 2u);
  EXPECT_EQ(toggle->getSelectedIndex(), 0u);
  EXPECT_EQ(toggle->getSubItems()[1]->getTag(), 2);
  EXPECT_EQ(toggle->getSubItems()[1]->getContentSize(), engine::Size(120, 50));
}

// A row's place is percent of its parent; an aligned menu lays its items out as the engine's
// list does. Three 100 × 60 buttons in two columns 10 apart in a 600 × 400 menu: 210 × 130 of
// items, columns centred at (600 − 210) / 2 + 50 = 245 and 355, rows at 130 − 30 = 100 and 30,
// the whole raised by (400 − 130) / 2 = 135 (the menu's anchor at its middle).
TEST_F(KitWritersTest, ATagRowPlacesItsNodeAndAlignsItsMenu) {
  // The place {25, 50} is a quarter and a half of the parent. The expected (320, 360) therefore
  // rests on a layer of 1280 by 720.
  std::vector<test_support::TagRow> rows = {{"1000", eTagKind::Layer, 0, {200, 100}, "", false, {25, 50}},
                                            {"2000", eTagKind::Menu, 0, {600, 400}, "", false, {}, "vertical", 2, 10}};
  for (int item = 1; item <= 3; ++item) {
    rows.push_back({"2000 > " + std::to_string(item), eTagKind::Button, item, {100, 60}, ""});
  }
  test_support::writeTagTableLayout(dir, "ui/xml/placed.xml", rows, {});
  test_support::StackLayer* layer = test_support::StackLayer::create();
  ASSERT_TRUE(CUIXmlParser::UIGenerateFromXml(layer, (dir.path() + "/ui/xml/placed.xml").c_str()));
  ASSERT_NE(FindAs<engine::LayerColor>(layer, {1000}), nullptr);
  EXPECT_EQ(FindAs<engine::LayerColor>(layer, {1000})->getPosition(), engine::Vec2(320, 360));
  // Items fill a row before the next one starts, so 1 and 2 share the upper row and 3 begins the
  // lower. With the 135 added, the heights 100 and 30 become 235 and 165.
  const struct {
    int tag;
    engine::Vec2 at;
  } items[] = {{1, {245, 235}}, {2, {355, 235}}, {3, {245, 165}}};
  for (const auto& item : items) {
    auto* button = FindAs<engine::MenuItem>(layer, {2000, item.tag});
    ASSERT_NE(button, nullptr) << item.tag;
    EXPECT_EQ(button->getPosition(), item.at) << item.tag;
  }
}

// A label row that is in order but for its path, so a refusal can be put down to the path alone.
test_support::TagRow Row(const char* path) { return {path, eTagKind::Label, 0, {100, 30}, ""}; }

TEST_F(KitWritersTest, ABadTagTableIsRefused) {
  // In turn: no tag at all, a separator with nothing after it, a letter inside a tag, an empty
  // step between two separators, and a negative tag.
  for (const char* path : {"", "1000 >", "10a0", "1000 > > 1", "-5"}) {
    EXPECT_THROW(test_support::tagTableLayout({Row(path)}, {}), std::invalid_argument) << path;
  }
  // Both rows name the same node once spaces are dropped, and a node may have one row.
  EXPECT_THROW(test_support::tagTableLayout({Row("1 > 2"), Row("1>2")}, {}), std::invalid_argument);
}

TEST_F(KitWritersTest, RecordEditsAreReadBackThroughTheDataLoader) {
  // Unit spec records (table 1) by position: unit u is record u − 1, with nation u % 68 and
  // grade u % 8.
  test_support::RecordEdits edits;
  // The arguments are table, record index, byte offset and value. The value's C++ type sets how
  // many bytes are written, hence the explicit uint8_t and uint32_t. Indexes count from 0, so unit
  // 3 is record 2.
  edits.set(1, 2, 3, uint8_t(7))                                                // unit 3's grade
      .set(1, 3, 8, uint32_t(123456))                                           // unit 4's sale price
      .replace(1, 0, test_support::tableRecord(1).u16(0, 1).u8(4, 3))           // unit 1: type 3, all else 0
      .append(1, test_support::tableRecord(1).u16(0, 500).u8(2, 9).u16(8, 7));  // a new unit
  test_support::writeGameDataSet(dir, {}, edits);
  ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  const _sUnit_Spec_Data* three = Data().GetUnitSpecData(3);
  const _sUnit_Spec_Data* four = Data().GetUnitSpecData(4);
  const _sUnit_Spec_Data* one = Data().GetUnitSpecData(1);
  // The new record stands at index 12 but is found by 500, the id written at its offset 0, so the
  // lookup goes by id and not by place.
  const _sUnit_Spec_Data* added = Data().GetUnitSpecData(500);
  ASSERT_TRUE(three && four && one && added);
  EXPECT_EQ(three->grade, 7);
  // The generated 3 % 68 = 3 is still there, so the one-byte edit of the grade did not spill into
  // its neighbour.
  EXPECT_EQ(three->nation, 3);
  EXPECT_EQ(four->salePrice, 123456u);
  // Generated as 1 % 68 = 1. It reads 0 because replace starts from an empty record and keeps
  // nothing of the old one.
  EXPECT_EQ(one->nation, 0);
  EXPECT_EQ(one->unitType, 3);
  EXPECT_EQ(added->nation, 9);
  EXPECT_EQ(added->salePrice, 7u);
  ASSERT_NE(Data().GetUnitSpecData(2), nullptr);
  EXPECT_EQ(Data().GetUnitSpecData(2)->grade, 2) << "untouched";

  // An edit can change existing records alone; adding one takes append.
  test_support::RecordEdits beyond;
  beyond.set(1, 12, 0, uint8_t(1));  // 12 units: records 0 to 11
  EXPECT_THROW(test_support::writeGameDataSet(dir, {}, beyond), std::out_of_range);
}

TEST_F(KitWritersTest, TextsAreWrittenInPlaceOfTheTable) {
  test_support::writeGameDataSet(dir);
  ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  EXPECT_EQ(UiText(1), "UI 1");
  singleton<CDataFileMgr>::DestroyInstance();  // the files alone, read afresh
  CDataFileMgr& data = *singleton<CDataFileMgr>::InstancePtr();
  // writeTexts returns the path of the file it wrote, which goes straight to the loader. The file
  // holds just the texts given, so it does not add to the earlier table.
  EXPECT_NE(data.LoadStringFile(test_support::writeTexts(dir, "ui", {{105, "Gold"}, {2, "Notice"}}).c_str(), true), 0);
  EXPECT_NE(data.LoadStringFile(test_support::writeTexts(dir, "system", {{3302, "Not enough gold"}}).c_str(), true), 0);
  EXPECT_EQ(UiText(105), "Gold");
  EXPECT_EQ(UiText(2), "Notice");
  EXPECT_EQ(UiText(1), "") << "the table was written anew";
  EXPECT_EQ(SystemText(3302), "Not enough gold");
  // The table's name is checked even when there are no texts to write.
  EXPECT_THROW(test_support::writeTexts(dir, "unit", {}), std::invalid_argument);
}

// A sheet that several families' panels and the base camp map load is read once, by whichever
// loads it first: every writer of it writes the same file, holding the frames each user takes.
TEST(SharedSheetWriters, EveryWriterOfASharedSheetWritesTheSameFramesForEveryUser) {
  using Writer = std::function<void(const test_support::TempDir&)>;
  struct Case {
    const char* sheet;
    std::vector<Writer> writers;
    // May be empty, as for animation.plist; then just the equality of the writers' files is
    // checked.
    std::vector<const char*> frames;  // one or two of each user's, from the panels' code
  };
  // Wrapped in a lambda because the writer takes a further argument and the Writer type passes the
  // directory alone.
  const Writer battleUnits = [](const test_support::TempDir& dir) { test_support::writeBattleUnitUiArt(dir, {}); };
  const Writer baseCamp = [](const test_support::TempDir& dir) { test_support::writeBaseCampSceneLayout(dir); };
  const std::vector<Case> cases = {
      {"ui/image/basecamp/building/headquters.plist",
       {baseCamp, test_support::writeBCSettingLayout, test_support::writeAchievementLayout},
       {"image_basecamp_building_headquters_bc_check_box_n.png", "image_basecamp_building_headquters_bc_slot_n.png",
        "image_basecamp_building_headquters_achievement_list_bg.png",
        "image_basecamp_building_headquters_achievement_reward_receive_n.png"}},
      {"ui/image/common/gauge/gauge.plist",
       {baseCamp, battleUnits, test_support::writeUnitRowArt, test_support::writeAchievementLayout},
       {"image_common_gauge_gauge_battle_unit_hp_bar.png", "image_common_gauge_gauge_achv_bar.png",
        "image_common_gauge_gauge_achv_graph_cover.png"}},
      {"ui/image/common/icon/icon.plist",
       {baseCamp, battleUnits, test_support::writeUnitRowArt, test_support::writeIntelligenceAgencyPopupLayout,
        test_support::writeSelectCampaignMissionLayout, test_support::writeOperationAreaLayout,
        test_support::writeShopPopupLayout},
       {"image_common_icon_icon_notify_arrow.png", "image_common_icon_icon_grade_9.png",
        "image_common_icon_icon_limitraise_1.png", "image_common_icon_icon_unit_res_3_4.png",
        "image_common_icon_icon_gold.png", "image_common_icon_icon_premote.png", "coin.png"}},
      {"ui/image/basecamp/ui/operationarea/ui.plist",
       {test_support::writePvpInfoListLayout, test_support::writeRankingLayouts},
       {"image_basecamp_ui_operationarea_ui_tile_disable.png", "image_basecamp_ui_operationarea_ui_pvp_record.png",
        "image_basecamp_ui_operationarea_ui_ranking_icon_16.png"}},
      {"ui/image/common/unit/smallslot.plist",
       {test_support::writeOrderOfBattleArt, [](const test_support::TempDir& dir) { test_support::writeUnitBookLayouts(dir); }},
       {"image_common_unit_smallslot_menuitem_oob_bg.png", "image_common_unit_smallslot_bg_friendship.png",
        "image_common_unit_smallslot_menuitem_g.png"}},
      {"ui/image/common/icon/animation.plist", {test_support::writeOrderOfBattleArt, test_support::writeUnitRowArt}, {}},
      {"ui/image/common/effect/etc.plist", {test_support::writeOrderOfBattleArt, test_support::writeVipLayouts},
       {"image_common_effect_etc_001_0.png", "image_common_effect_etc_001_1.png"}},
      {"ui/image/common/flag/normal.plist", {test_support::writeOrderOfBattleArt, battleUnits},
       {"image_common_flag_normal_00.png", "image_common_flag_normal_68.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    std::string first;
    for (size_t writer = 0; writer < c.writers.size(); ++writer) {
      SCOPED_TRACE(writer);
      // A new directory for each writer, so that a sheet left by the one before cannot be taken
      // for this one's.
      const test_support::TempDir dir;
      c.writers[writer](dir);
      std::ifstream file(dir.path() + "/" + c.sheet);
      // Stops the test here, because sheets that were not written would all read as empty text and
      // compare as equal.
      ASSERT_TRUE(file.good());
      std::ostringstream bytes;
      bytes << file.rdbuf();
      // The first writer's sheet is the reference. Files equal to it are equal to each other, so
      // the frames need looking up just once, after the loop.
      if (writer == 0) first = bytes.str();
      EXPECT_EQ(bytes.str(), first);
    }
    for (const char* frame : c.frames) {
      // The name is searched together with its key tags, so a longer frame name that contains it
      // does not count.
      EXPECT_NE(first.find(std::string("<key>") + frame + "</key>"), std::string::npos) << frame;
    }
  }
}

}  // namespace
