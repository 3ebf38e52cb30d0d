/*
 * Gives the row tests a small UI world: a running scene, a temporary writable folder filled with
 * sprite sheets, data tables built in memory and a clock the test controls. The constructor clears
 * the shared singletons and starts the scene, and SetUp then installs the clock, the sheets and
 * the default texts. After that a test loads its specs, items or cards, creates a row, and reads
 * it back with shownOf or touches it with drag and tap. Tables and player state live in
 * singletons, so they are thrown away before and after every test. A derived SetUp has to call
 * this one first.
 */
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "devserver/EngineFiles.h"
#include "devserver/StringFileWriter.h"
#include "devserver/TableFileWriter.h"
#include "engine/LabelTTF.h"
#include "engine/MenuHandler.h"
#include "engine/Sprite.h"
#include "state/EventInfoMgr.h"
#include "state/ServerClock.h"
#include "state/StateHooks.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TouchDispatcher.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"
#include "support/HandlerTarget.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "ui/ResourceFileManager.h"
#include "ui/UISound.h"
#include "ui/UnitCardView.h"

namespace rows_test {

// Both numbers are passed on whatever the pattern uses, and an unused one is ignored. The result
// is cut at 127 characters, so longer names would lose their end.
inline std::string format(const char* pattern, int a, int b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

using test_support::HandlerTarget;

// What a child shows: its sprite frame or its text, and its colour.
struct Shown {
  std::string what;
  engine::Color3B color;
  bool visible;
};

// The UI fixture with every sheet a row loads written to the writable folder (frames of
// `FrameSizes`), a unit spec table, the UI texts given to `LoadTexts`, unit card views
// installed, and a server clock on a virtual device clock (`now`).
class RowsFixture : public testing::Test {
 protected:
  // The old state goes first, so nothing from an earlier test is seen while the scene starts. The
  // writable root is changed before the scene exists, so file lookups from then on can find the
  // temporary folder.
  RowsFixture() {
    ResetState();
    // The hook holds a pointer to this fixture, so it must be removed before the fixture is gone.
    // The destructor does that first.
    SetUISoundHook([this](unsigned char n) { sounds.push_back(n); });
    engine::FileUtils& files = engine::FileUtils::instance();
    oldWritable_ = files.getWritablePath();
    files.setWritableRoot(writable.path());
    scene = engine::Scene::create();
    director.runWithScene(scene);
    // Runs one frame, so a test does not begin with a scene that has yet to be taken up by the
    // director.
    director.step();
  }
  // Members are destroyed after this body, so the temporary folder still exists while the root is
  // put back, and the file system never points to a deleted folder.
  ~RowsFixture() override {
    SetUISoundHook(nullptr);
    engine::FileUtils::instance().setWritableRoot(oldWritable_);
    ResetState();
  }
  // Drops the shared instances, and the next InstancePtr call starts with a fresh one. Pointers
  // into the player state or the tables are dead after this. The server clock is not in the list;
  // SetUp and TearDown take care of it.
  static void ResetState() {
    singleton<CUserInfoMgr>::DestroyInstance();
    singleton<CSettingInfoMgr>::DestroyInstance();
    singleton<CDataFileMgr>::DestroyInstance();
    singleton<CEventInfoMgr>::DestroyInstance();
    singleton<CResourceFileManager>::DestroyInstance();
  }
  void SetUp() override {
    // The clock reads `now` on every call, so a test moves time by assigning to that member. The
    // function refers to this fixture and therefore has to be taken out again in TearDown.
    singleton<CServerClock>::InstancePtr()->SetDeviceClock([this] { return now; });
    singleton<CServerClock>::InstancePtr()->SetOffset(0);
    // The sheets must be on disk before the first row is created, since a row loads its frames
    // while it is built.
    for (const auto& [sheet, frames] : Sheets()) WriteSheet(sheet, frames);
    LoadTexts({});
  }
  // An override in a derived fixture has to call this, or the clock, which outlives the test,
  // would keep a function that reads a destroyed fixture.
  void TearDown() override {
    singleton<CServerClock>::InstancePtr()->SetDeviceClock(nullptr);
  }

  // The frames of each sheet the rows load; every frame is 100 × 80 unless named in Sizes.
  static const std::map<std::string, std::vector<std::string>>& Sheets();
  // Frames all get the same rectangle at the origin of a 1024 × 1024 sheet. They may overlap,
  // because the tests compare frame names and sizes and not pixels.
  void WriteSheet(const std::string& sheet, const std::vector<std::string>& frames) {
    std::vector<test_support::SheetFrameEntry> entries;
    for (const std::string& name : frames) {
      const engine::Size size(100, 80);
      entries.push_back({name, engine::Rect(0, 0, size.width, size.height), false, {}, size});
    }
    writable.write(sheet, test_support::spriteSheetPlist("sheet.png", {1024, 1024}, entries));
  }

  // UI texts (table 9) beside 630 "No clan" and 12012 "Ready".
  static void LoadTexts(std::map<int, std::string> texts) {
    // emplace leaves an existing key alone, so a test that passes its own text for 630 or 12012
    // keeps it. The map is taken by value so that the defaults can be added to it.
    texts.emplace(630, "No clan");
    texts.emplace(12012, "Ready");
    std::vector<test_support::XmlElement> entries;
    for (const auto& [id, text] : texts) entries.push_back(test_support::entry("Index", id, {{"NAME", text}}));
    const std::string file = test_support::stringTableFile(9, entries);
    singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetStringDeposit().LoadFromBuffer(
        file.data(), unsigned(file.size()));
  }

  // A failed ASSERT leaves this function but not its caller: the test is marked as failed and
  // still runs on without the table. The macro also requires the return type to be void.
  static void LoadTable(const test_support::TableFile& file) {
    const std::string bytes = file.bytes();
    ASSERT_EQ(singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit().DataLoadFromBuffer(
                  reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size())),
              0);
  }

  // Unit specs: attack maximum 100 split over the five unit types by the weights (1/10000).
  struct Spec {
    uint16_t id;
    // Weights are in ten-thousandths, so five times 2000 makes 10000 and splits an attack of 100
    // into 20 for each unit type.
    std::array<uint16_t, 5> weights;
    uint32_t durability = 200;
  };
  static void LoadSpecs(std::initializer_list<Spec> specs) {
    std::vector<test_support::RecordBytes> records;
    for (const Spec& spec : specs) {
      test_support::RecordBytes r = test_support::tableRecord(1);
      // Fills the fixed head of the record by byte offset. The offsets have to match the layout
      // that the table loader reads, so a change there must be repeated here.
      r.u16(0, spec.id).u8(2, 1).u8(3, 1).u8(4, 0).u8(7, 3).u8(16, 5);
      // Writes the same value to the six bytes from 17 to 22.
      for (int i = 0; i < 6; ++i) r.u8(17 + i, 200);
      // The second part of the record starts at byte 28. Its five 16-bit weights take bytes 28 to
      // 37, and these four 32-bit values follow at 60, 64, 68 and 72, with the durability last.
      r.u32(28 + 32, 10000).u32(28 + 36, 100).u32(28 + 40, 100).u32(28 + 44, spec.durability);
      for (int i = 0; i < 5; ++i) r.u16(28 + 2 * i, spec.weights[i]);
      records.push_back(r);
    }
    // Loads the records together as one table, so a test that needs several specs should pass them
    // in a single call.
    LoadTable(test_support::recordTable(1, records));
  }

  // Items (table 21): id, icon, kind, 32-bit amount, duration in seconds, counted amount.
  struct Item {
    uint16_t id, icon;
    // Signed here but stored as one byte, so a kind of -1 is written as 255.
    int8_t kind;
    uint32_t amount, duration = 0;
    uint16_t counted = 0;
  };
  static void LoadItems(std::initializer_list<Item> items) {
    std::vector<test_support::RecordBytes> records;
    for (const Item& item : items) {
      test_support::RecordBytes r = test_support::tableRecord(21);
      r.u16(0, item.id).u16(2, item.icon).u8(4, uint8_t(item.kind)).u32(8, item.amount);
      // Kind 12 stores its 16-bit count at offset 18 and the other kinds their 32-bit duration at
      // offset 12. The field that does not belong to the kind is ignored, so setting `duration` on
      // an item of kind 12 has no effect.
      if (item.kind == 12) {
        r.u16(18, item.counted);
      } else {
        r.u32(12, item.duration);
      }
      records.push_back(r);
    }
    LoadTable(test_support::recordTable(21, records));
  }
  // Texts of a string table (names only).
  static void LoadNames(int table, std::map<int, std::string> names) {
    std::vector<test_support::XmlElement> entries;
    for (const auto& [id, text] : names) {
      // The description is derived from the name, so a test can tell which of the two a label
      // shows: "Tank" gets the description "Tank desc".
      entries.push_back(test_support::entry("Index", id, {{"NAME", text}, {"DESCRIPTION", text + " desc"}}));
    }
    const std::string file = test_support::stringTableFile(table, entries);
    singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetStringDeposit().LoadFromBuffer(
        file.data(), unsigned(file.size()));
  }

  // Sets the reserved slot explicitly to "none", so that a new unit does not look as if it were
  // waiting in an upgrade slot. Fields not named here keep the defaults of the struct.
  static _sDBUnitInfo Unit(uint64_t dbId, uint16_t spec, uint8_t level = 1) {
    _sDBUnitInfo unit;
    unit.UnitDBID = dbId;
    unit.SpecID = spec;
    unit.Level = level;
    unit.ReservedUpgradeSlot = CUserInfoMgr::kNoReservedSlot;
    return unit;
  }

  static CUserInfoMgr& player() { return *singleton<CUserInfoMgr>::InstancePtr(); }

  // A card of the player state's for the unit.
  static CUnitCard* AddCard(const _sDBUnitInfo& unit) {
    // AddUnitCard takes a pointer to a non-const unit, so it gets a local copy and the caller's
    // unit stays unchanged.
    _sDBUnitInfo copy = unit;
    player().AddUnitCard(&copy);
    // Looks the card up again by its id. The pointer belongs to the player state, so do not delete
    // it or keep it past ResetState.
    return player().GetUnitCardByDBID(unit.UnitDBID);
  }

  // A null parent or a missing tag gives "(none)" and not visible, so calls can be chained without
  // checks. An EXPECT_FALSE on `visible` therefore also passes when the child does not exist;
  // check the text or the pointer as well if that matters.
  static Shown shownOf(const engine::Node* parent, int tag) {
    const engine::Node* child = parent ? parent->getChildByTag(tag) : nullptr;
    if (!child) return {"(none)", {}, false};
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(child)) {
      return {sprite->getDisplayFrameName(), sprite->getColor(), sprite->isVisible()};
    }
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(child)) {
      return {label->getString(), label->getColor(), label->isVisible()};
    }
    // Nodes that are neither sprites nor labels have no text of their own, but their colour and
    // visibility are still reported.
    return {"(node)", child->getColor(), child->isVisible()};
  }

  // One finger down at `from`, moved through `path` (a frame between moves), lifted at the end.
  void drag(int id, engine::Vec2 from, const std::vector<engine::Vec2>& path) {
    // A frame runs before each move, so code that works per frame sees the finger at every point.
    // The finger is lifted at the last point without another frame in between.
    engine::TouchDispatcher& touches = director.touchDispatcher();
    touches.touchBegan(id, from);
    engine::Vec2 at = from;
    for (const engine::Vec2& p : path) {
      director.step();
      touches.touchMoved(id, p);
      at = p;
    }
    touches.touchEnded(id, at);
  }
  // With an empty path the finger goes down and up at the same point within one frame, so nothing
  // that depends on time can happen between the two.
  void tap(int id, engine::Vec2 at) { drag(id, at, {}); }

  // Members are built in this order and destroyed in reverse, so the sandbox is in place before
  // the director is fetched below and outlasts the other members.
  test_support::EngineSandbox sandbox;
  engine::LogCapture quiet;
  test_support::TempDir writable;
  engine::Director& director = engine::Director::instance();
  engine::Scene* scene = nullptr;
  // The numbers passed to the UI sound hook, in the order they were played.
  std::vector<unsigned char> sounds;
  // The device time handed to the server clock. With the offset of 0 set in SetUp, the server
  // starts from the same value.
  int64_t now = 1'000'000;

 private:
  // The writable root found at construction, which the destructor restores for whatever runs next.
  std::string oldWritable_;
};

// The map is built once, on the first call, and then shared by the tests of the program, so it is
// handed out as const. Every SetUp writes all of it to disk, and a row that needs a new frame gets
// it by adding the name here.
inline const std::map<std::string, std::vector<std::string>>& RowsFixture::Sheets() {
  static const std::map<std::string, std::vector<std::string>> sheets = [] {
    std::map<std::string, std::vector<std::string>> all;
    // References into a std::map stay valid while other keys are added, so `icons`, `small` and
    // the others below can still be extended much later in this function.
    auto& icons = all["ui/image/common/icon/icon.plist"];
    for (int kind = 0; kind < 5; ++kind) icons.push_back(format("image_common_icon_icon_attack_type_%d.png", kind));
    // Includes both ends, so there are 15 rank icons, 0 to 14.
    for (int rank = 0; rank <= 14; ++rank) icons.push_back(format("image_common_icon_icon_rank_%d.png", rank));
    // A sheet without frames is still written, so loading it finds a file.
    all["ui/image/common/icon/animation.plist"] = {};
    all["ui/image/common/gauge/gauge.plist"] = {
        "image_common_gauge_gauge_oob_unit_hp_bg.png", "image_common_gauge_gauge_oob_unit_hp_bar.png",
        "image_common_gauge_gauge_oob_unit_hp_cover.png", "image_common_gauge_gauge_friendship_bg.png",
        "image_common_gauge_gauge_friendship_bar.png", "image_common_gauge_gauge_friendship_cover.png"};
    all["ui/image/common/unit/largeslot.plist"] = {
        "image_common_unit_largeslot_menuitem_n.png", "image_common_unit_largeslot_menuitem_s.png",
        "image_common_unit_largeslot_menuitem_d.png", "image_common_unit_largeslot_menuitem_m.png",
        "image_common_unit_largeslot_noselect.png", "image_common_unit_largeslot_warning.png"};
    auto& small = all["ui/image/common/unit/smallslot.plist"];
    // Combines three looks with six endings into 18 frame names.
    for (const char* look : {"menuitem_oob", "menuitem", "menuitem_supprot"}) {
      for (const char* end : {"n", "s", "d", "bg", "l", "g"}) {
        small.push_back(std::string("image_common_unit_smallslot_") + look + "_" + end + ".png");
      }
    }
    small.push_back("image_common_unit_smallslot_bg_cooldown.png");
    small.push_back("image_common_unit_smallslot_bg_friendship.png");
    auto& flags = all["ui/image/common/flag/nation.plist"];
    // Two digits with a leading zero: nation 3 becomes image_common_flag_nation_03.png, the name
    // the ranking test expects.
    for (int nation = 0; nation < 4; ++nation) flags.push_back(format("image_common_flag_nation_%02d.png", nation));
    all["ui/image/basecamp/ui/main/panel.plist"] = {
        "image_basecamp_ui_main_panel_postbox_list_bg.png", "image_basecamp_ui_main_panel_btn_postbox_take_n.png",
        "image_basecamp_ui_main_panel_btn_postbox_take_s.png", "image_basecamp_ui_main_panel_btn_postbox_take_d.png",
        "image_basecamp_ui_main_panel_daily_list_bg.png", "image_basecamp_ui_main_panel_daily_list_complete.png",
        "image_basecamp_ui_main_panel_btn_daily_recieve_n.png", "image_basecamp_ui_main_panel_btn_daily_recieve_s.png",
        "image_basecamp_ui_main_panel_btn_daily_recieve_d.png", "image_basecamp_ui_shop_itemicon_0007.png",
        "image_basecamp_ui_shop_itemicon_0009.png"};
    all["ui/image/common/panel/popup.plist"] = {"image_common_panel_popup_bg_text_01.png"};
    auto& nine = all["ui/image/common/panel/stretchable.plist"];
    for (int n = 6; n <= 10; ++n) nine.push_back(format("image_common_panel_stretchable_ninegrid_%02d.png", n));
    icons.insert(icons.end(), {"image_common_icon_icon_grade_7.png", "image_common_icon_icon_gold.png",
                               "image_common_icon_icon_credit.png"});
    // Appends to the list assigned above. An assignment replaces a whole list, so additions to the
    // same sheet have to come after it; the gauge and clan button sheets below depend on the same
    // order.
    all["ui/image/basecamp/ui/main/panel.plist"].push_back("image_basecamp_ui_main_panel_reward_complete.png");
    all["ui/image/common/gauge/gauge.plist"].insert(all["ui/image/common/gauge/gauge.plist"].end(),
        {"image_common_gauge_gauge_achv_bg.png", "image_common_gauge_gauge_achv_bar.png",
         "image_common_gauge_gauge_achv_cover.png"});
    auto& shop = all["ui/image/basecamp/ui/shop/ui.plist"];
    // Three bases with three button states each give nine frames.
    for (const char* base : {"btn_item", "btn_item_gold_bonus", "eventshop_item"}) {
      for (const char* end : {"_n.png", "_s.png", "_d.png"}) shop.push_back(std::string("image_basecamp_ui_shop_ui_") + base + end);
    }
    for (const char* name : {"item_top_bg", "gold_plus_50", "gold_plus_100", "purchase_condition_1", "purchase_condition_2",
                             "purchase_condition_3", "purchase_timelimit"}) {
      shop.push_back(std::string("image_basecamp_ui_shop_ui_") + name + ".png");
    }
    all["ui/image/basecamp/ui/shop/package.plist"] = {"image_basecamp_ui_shop_package_icon_0001.png",
                                                      "image_basecamp_ui_shop_package_icon_0003.png"};
    for (const char* name : {"vip", "won", "honor_point"}) icons.push_back(std::string("image_common_icon_icon_") + name + ".png");
    auto& coins = all["ui/image/basecamp/ui/shop/animation.plist"];
    // Numbers run from 00 to 16, which makes 17 animation frames.
    for (int n = 0; n <= 16; ++n) coins.push_back(format("image_basecamp_ui_shop_animation_gold_bonus_%02d.png", n));
    all["ui/image/basecamp/ui/clan/button.plist"] = {
        "image_basecamp_ui_clan_button_shop_n.png", "image_basecamp_ui_clan_button_shop_s.png",
        "image_basecamp_ui_clan_button_shop_d.png", "image_basecamp_ui_clan_panel_shop_btn_bg.png",
        "image_basecamp_ui_clan_panel_shop_item_bg.png", "image_basecamp_ui_clan_panel_shop_btn_sold.png",
        "image_common_icon_icon_unit_res_0_1.png", "image_common_icon_icon_construct.png",
        "image_basecamp_ui_clan_panel_item_quantity_3.png"};
    icons.push_back("image_common_icon_icon_clan_point.png");
    all["ui/image/battle/ui/result.plist"] = {"image_battle_ui_result_unit_slot_bg.png",
                                              "image_battle_ui_result_cover_maxlevel.png"};
    all["ui/image/basecamp/building/trainingcenter.plist"] = {"image_basecamp_building_trainingcenter_xp_bg.png"};
    all["ui/image/common/gauge/gauge.plist"].insert(all["ui/image/common/gauge/gauge.plist"].end(),
        {"image_common_gauge_gauge_training_exp_current_cover.png", "image_common_gauge_gauge_training_exp_current_bar.png",
         "image_common_gauge_gauge_training_exp_next_bar.png"});
    small.insert(small.end(), {"image_common_unit_smallslot_levelup_effect.png", "image_common_unit_smallslot_levelup_a_0.png",
                               "image_common_unit_smallslot_levelup_a_1.png"});
    // The item icon 0007 is listed here as well as in the main panel sheet, so it can be found
    // whichever of the two sheets is loaded.
    all["ui/image/basecamp/building/headquters.plist"] = {
        "image_basecamp_building_headquters_achievement_list_bg.png",
        "image_basecamp_building_headquters_achievement_number_bg.png",
        "image_basecamp_building_headquters_achievement_reward_receive_n.png",
        "image_basecamp_building_headquters_achievement_reward_receive_s.png",
        "image_basecamp_building_headquters_achievement_reward_receive_d.png",
        "image_basecamp_building_headquters_achievement_reward_complete.png",
        "image_basecamp_ui_shop_itemicon_0007.png"};
    for (const char* end : {"n", "s", "d", "bg"}) {
      small.push_back(std::string("image_common_unit_smallslot_menuitem_friend_") + end + ".png");
    }
    auto& clanButtons = all["ui/image/basecamp/ui/clan/button.plist"];
    for (const char* end : {"n", "s", "d"}) {
      clanButtons.push_back(std::string("image_basecamp_ui_clan_button_menuitem_") + end + ".png");
    }
    for (int n = 0; n < 6; ++n) {
      clanButtons.push_back(format("image_basecamp_ui_clan_button_img_member_item_bg_%d.png", n));
    }
    auto& top = all["ui/image/common/topranker/topranker.plist"];
    // Plates 00 to 04. The ranking test expects 01 to 03 for the first three ranks and 04 for the
    // ranks after them.
    for (int n = 0; n <= 4; ++n) top.push_back(format("image_common_topranker_topranker_num_back_%02d.png", n));
    for (int n = 0; n <= 2; ++n) top.push_back(format("image_common_topranker_topranker_icon_pvp_result_%d.png", n));
    for (const char* name : {"top_ranker_bg", "pvp_point_bg", "ranking_point", "score_icon", "ranking_ranking",
                             "nation_bg", "pvp_top_ranker_now_rank", "jointoperation_point_bg", "participation_count",
                             "score", "flag_info_bg", "top_ranker_select"}) {
      top.push_back(std::string("image_common_topranker_topranker_") + name + ".png");
    }
    // The flag and the cross that fill the three icon places of an alliance war row.
    icons.insert(icons.end(), {"image_common_icon_icon_flag.png", "image_common_icon_icon_x.png"});
    return all;
  }();
  return sheets;
}

}  // namespace rows_test
