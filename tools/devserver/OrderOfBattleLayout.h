#pragma once

#include <set>

#include "devserver/TempDir.h"

// The order-of-battle panel's layout and art, written into the writable folder.
namespace test_support {

// "ui/xml/panelorderofbattle.xml": the flags 1 to 4 (each with its level label 1) in 1000, the
// type-count labels 2001 to 2004 in 2000, the supply nodes 3001 to 3005 in 3000 (badge 3002
// with states 0 and 1, gauge 3004), the list area 4000 (list-type tabs 4100 with items 1 and 2,
// damage tabs 4200 with items 0 to 5, unit-type tabs 4210 with items 0 to 3, the sort button
// 4300 with one item per option 1 to 6, the list boxes 4400 and 4500 with their scroll menus
// 4410 and 4510), the battle-command button 5100 in 5000, label 6001 in 6000, the recon button
// 7100 (states 7101 and 7102) and the start menu 7200 (item 1) in 7000, and the deck tabs 8100
// (items 0 to 3) in 8000. A tag named in `omitted` is left out with everything below it.
void writeOrderOfBattleLayout(const TempDir& root, const std::set<int>& omitted = {});

// The sheets the panel, its unit rows and its national bonus effect load: the small unit slot
// looks (the friend rows' among them), "ui/image/battle/ui/oob.plist" (start button, supply gauge, bonus titles of nations 0
// to 68 at levels 0 to 4), the large flags and the effect glows.
void writeOrderOfBattleArt(const TempDir& root);

}  // namespace test_support
