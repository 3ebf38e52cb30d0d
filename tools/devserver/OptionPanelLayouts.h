#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The nickname change's layout "ui/xml/panelnicknamechange.xml" below the writable folder: the
// edit box 2000 (frame "ui_common_edit_bg.png" of the sheet "ui/nickname.plist", written too),
// the labels 1200 to 1500, the buttons 3002 and 3003 (control 3) and the close (1) and confirm
// (2) buttons.
void writeNickNameChangeLayout(const TempDir& writable);
// The coupon popup's layout "ui/xml/panelpopup_option.xml": the message label 1001, the edit box
// 1100 (the same frame), the confirm button 1200 > 1300 (control 2), the close (1) and paste (3)
// buttons.
void writeCouponPopupLayout(const TempDir& writable);
// The options' layout "ui/xml/paneloption.xml": the tab buttons 1100 > 1101-1103 (controls 3, 4,
// 5), the pages 1200, 1300 and 1400, the settings' toggles 1200 > 1210 > 1211-1214 (controls
// 10, 11, 12, 13), the openers 1200 > 1220 > 1221-1225 (controls 14-18), the link buttons
// 1300 > 1310 > 1311 and 1312 (controls 30, 31), close (1) and confirm (2).
void writeOptionLayout(const TempDir& writable);
// The clan chat's layout "ui/xml/panelchat.xml": the bar 1000 (600 wide) with the open button
// (1) and the group tab 1100 > 1110 > 1111, the tray 1200 (500 × 40) with its labels 1210 and
// 1220, the chat layer 2000 with the list 2100 (600 × 400), the edit box 2200 (400 wide), the
// measuring label 2300 and the close button (2); and the sheet of the two row bubbles (300 × 60).
void writeChatLayout(const TempDir& writable);

}  // namespace test_support
