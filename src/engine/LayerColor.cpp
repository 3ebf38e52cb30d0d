/*
 * Creates a layer with a colour, an opacity and a size. Every creation path ends in the
 * `initWithColor` that takes a width and height; the shorter forms fill in the window size, and
 * `init` also fills in transparent black.
 */
#include "engine/LayerColor.h"

#include <cstdio>

#include "engine/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
  auto* layer = new LayerColor;
  return finishCreate(layer, layer->init());
}

LayerColor* LayerColor::create(const Color4B& color) {
  auto* layer = new LayerColor;
  return finishCreate(layer, layer->initWithColor(color));
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  auto* layer = new LayerColor;
  return finishCreate(layer, layer->initWithColor(color, width, height));
}

bool LayerColor::init() {
  const Size win = Director::instance().getWinSize();
  return initWithColor(Color4B{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color) {
  const Size win = Director::instance().getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // The qualified call matters: a virtual `init()` would land in `LayerColor::init`, which calls
  // back here without end.
  if (!Layer::init()) return false;
  setColor(Color3B{color.r, color.g, color.b});
  setOpacity(color.a);
  // Must follow `Layer::init`, which sets the window size and would overwrite this one.
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::appendDumpDetails(std::string& line) const {
  // Four values of up to three digits make at most 24 characters and the terminator, which fits.
  char text[48];
  std::snprintf(text, sizeof text, " color=(%u,%u,%u,%u)", getColor().r, getColor().g, getColor().b,
                getOpacity());
  line += text;
}

}  // namespace engine
