#pragma once

#include <set>
#include <string>

#include "devserver/TempDir.h"

// The sprite sheets that the base camp map and the panels or scenes of several families load.
// A loaded sheet is not read again, so whichever writes one first (the served files before the
// base camp loads, a fixture, a headless stage) must write every frame its users take: each
// sheet has this one writer, and every family's writer calls it. A frame named in `omitted` is
// left out (a test of the art missing).
namespace test_support {

// "ui/image/common/icon/icon.plist": the base camp's notice arrow (48 × 64); the battle
// selection's TP (40 × 40), XP, credit, VP, RP, ticket, gold, construction and engineer icons
// and the resource and empty-slot buttons (50 × 50); the operation area's promotion icon
// (40 × 40); the unit resources' icons "image_common_icon_icon_unit_res_<type>_<i>.png" (types 0
// to 3, i 0 to 4, 60 × 60); the shop's coin (30 × 30); the battle units' grade, small grade and
// limit-raise icons 0 to 9 (20 × 20).
void writeIconSheet(const TempDir& dir, const std::set<std::string>& omitted = {});

// "ui/image/common/gauge/gauge.plist": the battle unit's durability and damage bars (100 × 10)
// and the achievements' two gauges "image_common_gauge_gauge_achv" and "..._achv_graph" (_bg,
// _bar, _cover; 300 × 20).
void writeGaugeSheet(const TempDir& dir, const std::set<std::string>& omitted = {});

// "ui/image/basecamp/building/headquters.plist": the battle-command tree's marks
// "image_basecamp_building_headquters_bc_*" (40 × 40, its slot button 96 × 96) and the
// achievements' row art "image_basecamp_building_headquters_achievement_*" (the row back 700 ×
// 120, the number back 80 × 30, the receive button 142 × 68, the left, right and top reward
// buttons 60 × 60).
void writeHeadquartersSheet(const TempDir& dir);

// "ui/image/basecamp/ui/operationarea/ui.plist": the operation area's tiles
// "image_basecamp_ui_operationarea_ui_tile_type_<0..2>.png", "..._status_<0..3>.png" and
// "..._disable.png" (108 × 124), the PvP record's back "..._pvp_record.png" (200 × 40), the
// ranking rewards' current-rank back (700 × 100), row button "..._pvp_ranking_reward_bg" (700 ×
// 100) and grade icons "..._ranking_icon_01.png" to "_16.png" (60 × 60).
void writeOperationAreaUiSheet(const TempDir& dir);

// "ui/image/common/unit/smallslot.plist": the order of battle's rows
// "image_common_unit_smallslot_menuitem_<oob|supprot|friend>_<n|s|d|bg>.png" and the
// friendship back "..._bg_friendship.png" (100 × 80), the museum's rows
// "image_common_unit_smallslot_menuitem_<n|s|d|l|g>.png" (90 × 120).
void writeSmallSlotSheet(const TempDir& dir);

// "ui/image/common/icon/animation.plist": no frame any writer's users take yet.
void writeIconAnimationSheet(const TempDir& dir);

// "ui/image/common/effect/etc.plist": the effects "image_common_effect_etc_001_0.png" (100 × 80)
// and "..._001_1.png" (the shop's VIP glow, 200 × 200).
void writeEffectEtcSheet(const TempDir& dir);

// "ui/image/common/flag/normal.plist": the flags "image_common_flag_normal_<00..68>.png" (40 ×
// 20).
void writeNormalFlagSheet(const TempDir& dir, const std::set<std::string>& omitted = {});

}  // namespace test_support
