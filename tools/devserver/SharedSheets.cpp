/*
 * Writes sprite sheets at fixed plist paths, each from a list of frame names and sizes gathered in
 * its own function. Names mostly come from a stem joined to suffixes in small loops, while
 * addButtonFrames extends the same list for a button's stem. Writers that accept omitted names
 * pass the finished list through one filter; the others hand it straight to writeFrameSheet. No
 * state is kept between the functions, and each writes a different path.
 */
#include "devserver/SharedSheets.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "devserver/TagTableLayout.h"

namespace test_support {
namespace {

using Frames = std::vector<std::pair<std::string, engine::Size>>;

// Filters the finished list, keeping its order. Names must match in full, with ".png", so an
// omitted stem removes nothing and a button's frames have to be named one by one. An omitted name
// that fits no frame is ignored.
void WriteKept(const TempDir& dir, const std::string& plist, const Frames& frames,
               const std::set<std::string>& omitted) {
  Frames kept;
  for (const auto& frame : frames) {
    if (!omitted.count(frame.first)) kept.push_back(frame);
  }
  writeFrameSheet(dir, plist, kept);
}

}  // namespace

void writeIconSheet(const TempDir& dir, const std::set<std::string>& omitted) {
  const std::string icon = "image_common_icon_icon_";
  Frames frames = {{icon + "notify_arrow.png", {48, 64}}, {icon + "tp.png", {40, 40}}};
  for (const char* name : {"xp", "credit", "vp", "rp", "ticket", "gold", "construct", "engineer"}) {
    frames.emplace_back(icon + name + ".png", engine::Size{50, 50});
  }
  addButtonFrames(frames, icon + "res", {50, 50});
  // Spelled out in full because this name does not begin with the icon stem, though it belongs to
  // the same sheet.
  addButtonFrames(frames, "image_common_unit_largeslot_empty", {50, 50});
  frames.emplace_back(icon + "premote.png", engine::Size{40, 40});
  // Twenty frames, from unit_res_0_0 to unit_res_3_4; the type comes first in the name.
  for (int type = 0; type < 4; ++type) {
    for (int i = 0; i < 5; ++i) {
      frames.emplace_back(icon + "unit_res_" + std::to_string(type) + "_" + std::to_string(i) + ".png",
                          engine::Size{60, 60});
    }
  }
  // This name carries no stem: the shop popup's layout asks for "coin.png" exactly so and lists
  // this sheet.
  frames.emplace_back("coin.png", engine::Size{30, 30});
  // Three stems for each of ten digits, 30 frames in all, such as grade_0.png, grade_small_0.png
  // and limitraise_0.png.
  for (int number = 0; number < 10; ++number) {
    for (const char* stem : {"grade_", "grade_small_", "limitraise_"}) {
      frames.emplace_back(icon + stem + std::to_string(number) + ".png", engine::Size{20, 20});
    }
  }
  WriteKept(dir, "ui/image/common/icon/icon.plist", frames, omitted);
}

void writeGaugeSheet(const TempDir& dir, const std::set<std::string>& omitted) {
  Frames frames = {{"image_common_gauge_gauge_battle_unit_hp_bar.png", {100, 10}},
                   {"image_common_gauge_gauge_battle_unit_hp_dmg_bar.png", {100, 10}}};
  // The second stem extends the first, yet the six names stay distinct: one gives
  // gauge_achv_bar.png, the other gauge_achv_graph_bar.png.
  for (const char* stem : {"image_common_gauge_gauge_achv", "image_common_gauge_gauge_achv_graph"}) {
    for (const char* end : {"_bg.png", "_bar.png", "_cover.png"}) frames.push_back({std::string(stem) + end, {300, 20}});
  }
  WriteKept(dir, "ui/image/common/gauge/gauge.plist", frames, omitted);
}

void writeHeadquartersSheet(const TempDir& dir) {
  const std::string command = "image_basecamp_building_headquters_bc_";
  Frames frames;
  for (const char* mark : {"check_box_n", "check_box_s", "edge_01", "edge_02", "edge_03", "effect_title_new",
                           "effect_title_enhance", "menu_attack_n", "menu_attack_s", "menu_defense_n", "menu_defense_s",
                           "menu_assistance_n", "menu_assistance_s", "arrow_01_n", "arrow_01_s", "arrow_02_n",
                           "arrow_02_s", "arrow_03_n", "arrow_03_s", "arrange_img", "slot_locked"}) {
    frames.emplace_back(command + mark + ".png", engine::Size{40, 40});
  }
  // Kept out of the loop above because it is a button and larger than the 40 × 40 marks; the
  // loop's slot_locked is a separate plain frame.
  addButtonFrames(frames, command + "slot", {96, 96});
  const std::string achievement = "image_basecamp_building_headquters_achievement_";
  frames.push_back({achievement + "list_bg.png", {700, 120}});
  frames.push_back({achievement + "number_bg.png", {80, 30}});
  addButtonFrames(frames, achievement + "reward_receive", {142, 68});
  for (const char* side : {"left", "right", "top"}) addButtonFrames(frames, achievement + "reward_" + side, {60, 60});
  writeFrameSheet(dir, "ui/image/basecamp/building/headquters.plist", frames);
}

void writeOperationAreaUiSheet(const TempDir& dir) {
  const std::string area = "image_basecamp_ui_operationarea_ui_";
  Frames frames;
  for (int kind = 0; kind < 3; ++kind) frames.push_back({area + "tile_type_" + std::to_string(kind) + ".png", {108, 124}});
  for (int state = 0; state < 4; ++state) {
    frames.push_back({area + "tile_status_" + std::to_string(state) + ".png", {108, 124}});
  }
  frames.push_back({area + "tile_disable.png", {108, 124}});
  frames.push_back({area + "pvp_record.png", {200, 40}});
  frames.push_back({area + "pvp_ranking_reward_now_rank.png", {700, 100}});
  addButtonFrames(frames, area + "pvp_ranking_reward_bg", {700, 100});
  // Grades start at 1 and are padded to two digits: 9 becomes ranking_icon_09.png and 10 stays
  // ranking_icon_10.png.
  for (int grade = 1; grade <= 16; ++grade) {
    frames.push_back({area + "ranking_icon_" + (grade < 10 ? "0" : "") + std::to_string(grade) + ".png", {60, 60}});
  }
  writeFrameSheet(dir, "ui/image/basecamp/ui/operationarea/ui.plist", frames);
}

void writeSmallSlotSheet(const TempDir& dir) {
  const std::string slot = "image_common_unit_smallslot_";
  Frames frames;
  // Three looks with four endings give twelve frames, from menuitem_oob_n.png to
  // menuitem_friend_bg.png.
  for (const char* look : {"menuitem_oob", "menuitem_supprot", "menuitem_friend"}) {
    for (const char* end : {"n", "s", "d", "bg"}) frames.push_back({slot + look + "_" + end + ".png", {100, 80}});
  }
  frames.push_back({slot + "bg_friendship.png", {100, 80}});
  // These have no look between "menuitem_" and the ending, so they cannot clash with the names
  // above, and they have their own size and endings.
  for (const char* end : {"n", "s", "d", "l", "g"}) frames.push_back({slot + "menuitem_" + end + ".png", {90, 120}});
  writeFrameSheet(dir, "ui/image/common/unit/smallslot.plist", frames);
}

void writeIconAnimationSheet(const TempDir& dir) { writeFrameSheet(dir, "ui/image/common/icon/animation.plist", {}); }

void writeEffectEtcSheet(const TempDir& dir) {
  writeFrameSheet(dir, "ui/image/common/effect/etc.plist",
                  {{"image_common_effect_etc_001_0.png", {100, 80}}, {"image_common_effect_etc_001_1.png", {200, 200}}});
}

void writeNormalFlagSheet(const TempDir& dir, const std::set<std::string>& omitted) {
  Frames frames;
  char name[64];
  for (int nation = 0; nation <= 68; ++nation) {
    // Pads to two digits, so nation 0 gives normal_00.png. The longest name takes 32 bytes with
    // its terminator, half the buffer.
    std::snprintf(name, sizeof name, "image_common_flag_normal_%02d.png", nation);
    // The pair copies the text into its own string, so the buffer can be reused on the next turn.
    frames.push_back({name, {40, 20}});
  }
  WriteKept(dir, "ui/image/common/flag/normal.plist", frames, omitted);
}

}  // namespace test_support
