#include "WorldViewAnswerer.h"

#include "NodeCast.h"
#include "Touches.h"
#include "panels/battlesel/story/PanelWorldViewScenario.h"
#include "panels/kit/TagPath.h"

namespace {

CPanelWorldViewScenario* Find(engine::Node* node) {
  if (auto* panel = NodeAs<CPanelWorldViewScenario>(node)) return panel;
  for (engine::Node* child : node->getChildren()) {
    if (CPanelWorldViewScenario* found = Find(child)) return found;
  }
  return nullptr;
}

}  // namespace

std::string CWorldViewAnswerer::Step(engine::Node* running) {
  CPanelWorldViewScenario* panel = running ? Find(running) : nullptr;
  if (panel == nullptr || !panel->isRunning() || skipped_) return "";
  std::string line;
  if (!seen_) line = "world view: the introduction plays while the download runs";
  seen_ = true;
  scenes_ = panel->GetSceneCounter();
  if (!panel->IsSkipEnabled()) return line;
  engine::Node* skip = FindByTagPath(panel, {1, CPanelWorldViewScenario::kSkipButton});
  if (skip == nullptr || !skip->isVisible()) return line;
  touches::Tap(*skip);
  skipped_ = true;
  return (line.empty() ? "" : line + "\n") + "world view: skip touched at scene " + std::to_string(scenes_) + " of " +
         std::to_string(CPanelWorldViewScenario::kScenes);
}

std::string CWorldViewAnswerer::Summary() const {
  return skipped_ ? "world view to scene " + std::to_string(scenes_) + ", skipped" : "";
}
