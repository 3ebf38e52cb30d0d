#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The packaged sheets below an asset folder, each frame 40 × 30 pixels:
// "internalui/ui.plist" (with its texture) with every frame the simple popup and the login
// scene's lists use;
void writeInternalUiSheet(const TempDir& assets);
// "updater/updater.plist" with every frame the logo and update scenes use, and the endless
// smoke particle file "updater/smoke.plist".
void writeUpdaterSheet(const TempDir& assets);

}  // namespace test_support
