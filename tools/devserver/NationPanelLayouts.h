#pragma once

#include "devserver/TempDir.h"

// The nation panels' layouts for panel fixtures and the headless program, with the sheet
// "ui/nations.plist" of the frames they name (the flag buttons and the bonus pictures of
// nations 0 to 9 and 68, at levels 0 to 4, the flag of an empty slot, 97, the flag button
// and the count's background).
namespace test_support {

// "ui/xml/panelnationalbonus.xml": root 1000 holding the flag menu 1100 (buttons 1 to 4,
// control 3), the picture 1200, the title 1300, the description 1400 and the menu 1500
// (confirm 1, control 1; close 2, control 2).
void writeNationalBonusLayout(const TempDir& writable);

// "ui/xml/panelpopup_enablenation.xml" and "ui/xml/panelpopup_disablenation.xml": root 1000
// holding the backgrounds 1100 > 1101 and 1102, the title 1200, the button sets 1400 > 1410
// and 1420 (OK 1, control 1; cancel 2, control 2) and the content 1300: for the first the
// flag menu 1310 and the label 1311, for the second the slot list 1310 (label 1311, slots 1 to
// 3 with the flag 1 and the name 2) beside the layer 1320.
void writeNationPopupLayouts(const TempDir& writable);

// "ui/xml/panelpopup_signalcorps.xml": the same frame around the content's pages 1 (label 1),
// 2 (labels 1 and 2, icon 3), 3 and 4 (labels 1 and 2).
void writeSignalCorpsPopupLayout(const TempDir& writable);

// "ui/xml/panelnationselect.xml": root 1000 holding the heading 1001, the flag menu 1100 and
// the about button 1200 > 1 (control 1); "ui/xml/panelpopup_nationselect.xml": the pages 1000
// (flag 1100 > 1101, name 1100 > 1102, question 1200, confirm and close 1300 > 1 and 2) and
// 2000 (title 2001, text 2002, close 2300 > 2).
void writeNationSelectLayouts(const TempDir& writable);

}  // namespace test_support
