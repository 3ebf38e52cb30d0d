#pragma once

#include "ui/ControlLayer.h"

namespace engine {
class Scene;
}

// The base of every scene layer: listens to the back key and is told whenever one of its panels
// enters or leaves the node tree.
class CSceneBase : public CControlLayer {
 public:
  bool init() override;
  // As the control layer's, then enables the back key.
  bool initWithColor(const engine::Color4B& color) override;
  using CControlLayer::initWithColor;

  // Each call pairs with one entry or exit of the panel; concrete scenes follow their open
  // panels with them.
  virtual void NotifyPanelOpened(CControlLayer* panel) = 0;
  virtual void NotifyPanelClosed(CControlLayer* panel) = 0;
};

// A plain engine scene holding `layer` tagged `tag`, as every scene of the game is built; null
// (the layer dropped) when either is null.
engine::Scene* SceneWithLayer(CSceneBase* layer, int tag);
