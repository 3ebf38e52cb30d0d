#pragma once

#include "devserver/TempDir.h"

// The shop family's layouts, written from their tables of nodes by tag.
namespace test_support {

// "ui/xml/panelpopup_shop.xml": one child per style (1, 2, 3, 4, 6, 7, 8, 9, 14, 15, 16, 17,
// 18), each with the title 102, text 103, second text 107 and third 108 (pictures in the
// package details 8 and 9), and the menu 104 with OK (button 1, control 1) and Cancel
// (button 2, control 2); the details also carry the contents button (control 3) and the
// item detail button (control 5) in menu 105. The sheets the details load, with the frames
// "pkg.png" and "coin.png".
void writeShopPopupLayout(const TempDir& writable);

}  // namespace test_support
