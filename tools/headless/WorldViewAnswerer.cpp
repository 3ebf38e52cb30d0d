#include "WorldViewAnswerer.h"

#include "NodeCast.h"
#include "Touches.h"
#include "engine/RefPtr.h"
#include "panels/battlesel/story/PanelWorldViewScenario.h"
#include "panels/kit/TagPath.h"
#include "update/UpdateScene.h"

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
  if (skipped_ || running == nullptr) return "";
  // The introduction plays only on the update scene: other scenes' trees are not walked.
  CPanelWorldViewScenario* panel = nullptr;
  for (engine::Node* child : running->getChildren()) {
    if (NodeAs<CUpdateScene>(child)) panel = Find(child);
  }
  if (panel == nullptr || !panel->isRunning()) return "";
  std::string line;
  if (!seen_) line = "world view: the introduction plays while the download runs";
  seen_ = true;
  scenes_ = panel->GetSceneCounter();
  if (!panel->IsSkipEnabled()) return line;
  engine::Node* skip = FindByTagPath(panel, {1, CPanelWorldViewScenario::kSkipButton});
  if (skip == nullptr || !skip->isVisible()) return line;
  const engine::RefPtr<CPanelWorldViewScenario> held(panel);  // the touch may remove it
  touches::Tap(*skip);
  skipped_ = true;
  // A skip that lies where no touch reaches it would leave the presentation to play its whole
  // cycle: the touch counts only when the panel has reported its end.
  taken_ = panel->HasReported();
  return (line.empty() ? "" : line + "\n") + "world view: skip touched at scene " +
         std::to_string(scenes_) + " of " + std::to_string(CPanelWorldViewScenario::kScenes) +
         (taken_ ? "" : ", the touch not taken");
}

std::string CWorldViewAnswerer::Summary() const {
  if (!skipped_) return "";
  return "world view to scene " + std::to_string(scenes_) +
         (taken_ ? ", skipped" : ", its skip not taken");
}
