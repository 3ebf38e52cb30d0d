#pragma once

#include "devserver/TempDir.h"

// The shared popups' layouts for panel fixtures and the headless program, written below the
// writable folder: the generic popup (one layer per style 1, 2, 6, 14 with title 102, text 103,
// texts 107 and 108 where the style has them and the button menu 104: control 1 on the
// one-button notice, 2 then 1 on the others) and the description bubble (a 300 × 200 frame
// sprite 1000 holding labels 1001 and 1002, its layer centred on the screen).
namespace test_support {

void writePopupLayouts(const TempDir& writable);

}  // namespace test_support
