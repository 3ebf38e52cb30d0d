#pragma once

#include "devserver/TempDir.h"

// The operation area's layouts for panel fixtures and the headless program.
namespace test_support {

// "ui/xml/paneloperationinfo.xml": root 1000 holding the labels 1001 to 1004 and the menu 1100
// (record 1, control 1; top ranking 2, control 2; ranking rewards 3, control 3).
void writeOperationInfoLayout(const TempDir& writable);

// "ui/xml/panelpopup_operationarea.xml" with the sheet "ui/operationarea.plist" of the reward
// icons: the styles 1 to 3, each with the text 100, the amounts 200 (style 3: 200 to 204), the
// icon 300 (styles 1 and 2), the CP 400 (style 1) and the menu 130 (OK 1, cancel 2).
void writeOperationAreaPopupLayout(const TempDir& writable);

// "ui/xml/panel_operationarea.xml" and the board's background: root 1000 holding the touch
// scroll view 1400 (1280 × 720) and the sums 1300 > 1301 to 1305; node 3000 holding the
// countdown 3002 and the collect button 3003 > 1 (control 1) with its badge 4000. The board's
// background (3100 × 1400) in "ui/image/basecamp/ui/operationarea/map.plist", the reward icons
// in the shared icon sheet (SharedSheets.h; the tiles' sheet is there too).
void writeOperationAreaLayout(const TempDir& writable);

// "ui/xml/panelpvpinfolist.xml", the one layout of the battle record and the ranking lists: the
// frame 1000 (600 × 400) with the list 1100 and the close button 1200 (control 1), naming the
// operation area's shared sheet (SharedSheets.h), written with it.
void writePvpInfoListLayout(const TempDir& writable);

}  // namespace test_support
