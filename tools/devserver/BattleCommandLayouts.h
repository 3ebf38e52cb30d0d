#pragma once

#include <set>

#include "devserver/TempDir.h"

// The layouts of the battle's command bar, unit brief and cut-scene panels, written into the
// writable folder with the nodes each panel reads. A tag named in `omitted` is left out with
// everything below it.
namespace test_support {

// "ui/xml/panelbattlecommand.xml": 1000 with the command menu 1100 (picture items 1 to 4,
// event 1) and the cost labels 1001 to 1004; 2000 with the BAP gauge 2001 and the labels 2002
// and 2003; the unit-info menu 3000 (one item, event 2).
void writeCommandBarLayout(const TempDir& root, const std::set<int>& omitted = {});

// "ui/xml/panelunitbriefinfo.xml": card holder 1000, name 2000, type icon 3000, class 3001,
// the hit-point gauge 4000 and label 4001, in 5000 the labels 5001 to 5006 and the priority
// sprites 5007 to 5011, in 6000 the deploy types 6100 (children 0 to 3) and the remove area
// 6200 (a menu with the remove item, event 1), the help 7000 and the menu 8000 with close
// 8001 (event 2) and help 8002 (event 3).
void writeUnitBriefLayout(const TempDir& root, const std::set<int>& omitted = {});

// "ui/xml/panelcutscene.xml": 1000 with the flash 1100 and the holders 1300 and 1400 in 1200.
// "ui/xml/panelintroscenario.xml": node 1 with a background (tag 0) and the page layers 1000
// to 4000 with their children (1001 to 1004, 2001, 3001 to 3004, 4001 to 4006).
void writeCutSceneLayouts(const TempDir& root, const std::set<int>& omitted = {});

// Every battle panel's layout above and in devserver/BattlePanelLayouts.h, with the popup's.
void writeBattlePanelLayouts(const TempDir& root);

}  // namespace test_support
