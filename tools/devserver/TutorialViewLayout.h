#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The tutorial overlay's layout "ui/xml/paneltutorialview.xml" below the writable folder: the
// content layer 2000 with the message box 2100 (its button menu 2110, control 1, at the lower
// right, and the label 2120) and the portrait 2200.
void writeTutorialViewLayout(const TempDir& writable);

}  // namespace test_support
