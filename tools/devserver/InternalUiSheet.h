#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The packaged sheet "internalui/ui.plist" (with its texture) below an asset folder: every
// frame the simple popup uses, each 40 × 30 pixels.
void writeInternalUiSheet(const TempDir& assets);

}  // namespace test_support
