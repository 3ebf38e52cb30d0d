/*
 * Feeds arbitrary bytes to the tutorial script loader and checks the rules that its result must
 * keep, whether loading succeeds or fails.
 */
#include "FuzzTargets.h"

#include <cmath>

#include "support/FuzzCheck.h"
#include "system/MessageBox.h"
#include "system/PlatformLog.h"
#include "tutorial/TutorialScripts.h"

namespace fuzz_targets {

void FuzzTutorialScript(const uint8_t* data, size_t size) {
  engine::LogCapture quiet;
  CTutorialScripts scripts;
  const bool loaded = scripts.Load(reinterpret_cast<const char*>(data), size, "fuzz.xml");
  // Drops any box the load has shown, so they do not add up over many inputs.
  engine::clearMessageBoxes();
  // A failed load must not leave behind the tutorials read before the error.
  if (!loaded) FUZZ_CHECK(scripts.Tutorials().empty());
  for (const auto& [id, tutorial] : scripts.Tutorials()) {
    FUZZ_CHECK(tutorial.id == id);
    FUZZ_CHECK(!tutorial.nodes.empty());
    for (const auto& [nodeId, node] : tutorial.nodes) {
      FUZZ_CHECK(node.id == nodeId);
      FUZZ_CHECK(node.type < eNode_Invalid);
      FUZZ_CHECK(std::isfinite(node.time) && std::isfinite(node.x) && std::isfinite(node.y) &&
                 std::isfinite(node.rotation));
      // A text node must name a string that was loaded with it.
      if (node.type == eNode_Text) FUZZ_CHECK(scripts.HasString(node.textid));
      if (node.type == eNode_Screen) FUZZ_CHECK(node.touch <= eTouch_Free);
    }
  }
}

}  // namespace fuzz_targets
