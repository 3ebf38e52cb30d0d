#pragma once

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

// A player's finger for the answerers: a touch that begins and ends at one world point, through
// the engine's touch dispatch, so that whatever lies on top there (an overlay, a menu) has it.
namespace touches {

inline void TapAt(const engine::Vec2& world) {
  constexpr int kFinger = 1;
  engine::TouchDispatcher& dispatch = engine::Director::instance().touchDispatcher();
  dispatch.touchBegan(kFinger, world);
  dispatch.touchEnded(kFinger, world);
}

// The node's centre in world coordinates.
inline engine::Vec2 Centre(const engine::Node& node) {
  const engine::Size& size = node.getContentSize();
  return node.convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

inline void Tap(const engine::Node& node) { TapAt(Centre(node)); }

}  // namespace touches
