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

}  // namespace test_support
