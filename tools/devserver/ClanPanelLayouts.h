#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The clan dialog's layout "ui/xml/panelpopup_clan.xml" below the writable folder: views 1..16,
// each with the labels it fills (100..106), the OK (control 1) and Cancel (2) buttons 500 > 2 and
// 500 > 1; view 2 the join-type taps 200 > 1..3 (control 3, each with label 101) and the
// level-limit taps 201 > 1..2 (control 4; tap 2 holds the frame item 2); view 5 the grade taps
// 200 > 1..5 (control 5, each with label 103); view 8 the row anchor 400; the edit boxes 300
// (view 9) and 301 (view 11) of the frame "ui_clan_edit_bg.png" in the sheet "ui/clan.plist",
// written too with the limit frames and the icons the dialog adds.
void writeClanPopupLayout(const TempDir& writable);

}  // namespace test_support
