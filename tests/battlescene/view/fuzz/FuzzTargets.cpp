/*
 * Turns arbitrary bytes into a properties file or an effect catalogue, loads it and checks what
 * must hold whatever the bytes say. Both targets write into one folder made once per process. The
 * unit target also points the process-wide file root there and restores it, so runs leave no state
 * to each other.
 */
#include "FuzzTargets.h"

#include <cmath>
#include <string>

#include "battlescene/view/EffectGenerator.h"
#include "battlescene/view/UnitViewData.h"
#include "data/Singleton.h"
#include "devserver/BattleArtWriter.h"
#include "devserver/TempDir.h"
#include "engine/AutoreleasePool.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "support/FuzzCheck.h"
#include "system/FileUtils.h"
#include "ui/AnimationNode.h"
#include "ui/ResourceFileManager.h"

namespace fuzz_targets {
namespace {

// A writable folder of this process holding the default unit 1's sheet, made once.
const test_support::TempDir& folder() {
  // Never deleted, so the folder serves all runs of the process and the sheet is written once.
  static const test_support::TempDir* dir = [] {
    auto* made = new test_support::TempDir;
    test_support::UnitArt art;
    // Each run writes its own properties file beside the sheet.
    art.writeProperties = false;
    test_support::writeUnitArt(*made, art);
    return made;
  }();
  return *dir;
}

}  // namespace

void FuzzUnitProperties(const uint8_t* data, size_t size) {
  folder().write("unit/unit_00001/properties.xml",
                 std::string(reinterpret_cast<const char*>(data), size));
  engine::FileUtils& files = engine::FileUtils::instance();
  const std::string writable = files.getWritablePath();
  files.setWritableRoot(folder().path());
  {
    engine::RefPtr<engine::Node> body(engine::Node::create());
    _sUnitViewData view;
    LoadUnitViewData(view, 1, body.get());
    size_t nodes = 0;
    for (int state = 0; state < kUnitActionStateCount; ++state) {
      const _sUnitAnimation& a = view.animation[state];
      // Frame counts and repeats come from the input, so a division by zero would show here as a
      // delay that is not finite.
      FUZZ_CHECK(std::isfinite(a.frameDelay) && a.frameDelay >= 0);
      if (a.node) {
        ++nodes;
        FUZZ_CHECK(a.node->getParent() == body.get() && a.node->getTag() == state);
      }
    }
    // A state named twice in the input must not leave an extra child behind.
    FUZZ_CHECK(nodes == body->getChildrenCount());
  }
  engine::AutoreleasePool::instance().drain();
  singleton<CResourceFileManager>::InstancePtr()->UnLoadSpriteCache("unit/unit_00001/unit_animation.plist");
  files.setWritableRoot(writable);
}

void FuzzEffectCatalogue(const uint8_t* data, size_t size) {
  const std::string path = folder().path() + "/generate.xml";
  folder().write("generate.xml", std::string(reinterpret_cast<const char*>(data), size));
  int64_t now = 5;
  CEffectGenerator catalogue(EffectClock{[&now] { return now; }, [] { return 1u; }});
  // The result is ignored: a refused file may still leave nodes, and whatever types exist are
  // checked.
  catalogue.LoadPropertys(path);
  for (const auto& [id, type] : catalogue.Types()) {
    FUZZ_CHECK(type.order.size() == type.nodeIds.size());
    // For the first type the picks fall at 5, 6, 8 and 11, so the pauses of 1, 2 and 3 s cover
    // both the running order and a reshuffle.
    for (int use = 0; use < 4; ++use, now += use) {
      const EffectNodeProperty* node = catalogue.ChooseNode(id);
      FUZZ_CHECK(!node || catalogue.Nodes().count(node->id) == 1);
    }
  }
}

}  // namespace fuzz_targets
