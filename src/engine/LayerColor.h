#pragma once

#include "engine/Layer.h"

namespace engine {

// A layer filling its content rectangle with one colour and opacity.
class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);

  // Transparent black over the window.
  bool init() override;
  // The colour over the window.
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  void appendDumpDetails(std::string& line) const override;
};

}  // namespace engine
