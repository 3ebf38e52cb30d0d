#pragma once

#include <cstdint>

#include "engine/LayerColor.h"

// A clan emblem: a background and three image layers (children 1000 to 1002), each showing
// "image_common_clanmark_clanmark_<layer>_<id>.png".
class CClanMark : public engine::LayerColor {
 public:
  using engine::LayerColor::init;
  static CClanMark* create(uint16_t layer0, uint16_t layer1, uint16_t layer2);
  // Replaces that layer's image; nothing for another layer or a missing frame.
  void RefreshClanMark(int layer, uint16_t imageId);
  void RefreshClanMark(uint16_t layer0, uint16_t layer1, uint16_t layer2);

 private:
  CClanMark() = default;
  bool init(uint16_t layer0, uint16_t layer1, uint16_t layer2);
};
