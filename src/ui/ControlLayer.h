#pragma once

#include <cstdint>
#include <map>

#include "data/CallBackHandler.h"
#include "engine/LayerColor.h"
#include "engine/MenuHandler.h"

// The base layer of every scene layer and panel: a colour layer over the visible area that maps
// small control ids to button handlers, so that layouts can name a button's action by number.
// Main thread only.
class CControlLayer : public engine::LayerColor, public ICallBackHandler {
 public:
  ~CControlLayer() override;

  // Every concrete scene and panel registers its button handlers here; `initWithColor` calls
  // it first, so the map is complete before a layout is read.
  virtual void HandlerRegisterStep() = 0;
  // Reports of popups and other reporters; the default ignores them.
  void CallbackMethod(unsigned long id, void* data) override;
  // The node a tutorial step points at for a panel-specific target number; null by default.
  virtual engine::Node* FindChild(int id);

  // Transparent black over the visible area.
  bool init() override;
  // Registers the handlers, then sizes the layer to the visible area and places it at the
  // visible origin; false when the colour layer cannot be initialised.
  bool initWithColor(const engine::Color4B& color) override;
  using engine::LayerColor::initWithColor;

  // The first registration of an id wins; a null handler is ignored (the id stays free).
  void RegisterHandler(uint16_t id, engine::MenuHandler handler);
  // Null when the id is not registered, which makes a bound button inert.
  engine::MenuHandler GetControlHandler(uint16_t id) const;
  void ClearHandler();

 private:
  std::map<uint16_t, engine::MenuHandler> handlers_;
};
