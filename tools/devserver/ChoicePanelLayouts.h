#pragma once

#include "devserver/TempDir.h"

namespace test_support {

// The packaged layouts of the language and graphic-quality choice below the asset folder:
// "internalui/panelselectlanguage.xml" and "internalui/panelselectgraphicquality.xml" (its two
// quality buttons side by side).
void writeChoicePanelLayouts(const TempDir& assets);

}  // namespace test_support
