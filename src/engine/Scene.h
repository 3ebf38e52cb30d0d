#pragma once

#include "engine/Node.h"

namespace engine {

// The root of a tree the director runs: the size of the window, anchored at its centre and
// placed by its lower-left corner.
class Scene : public Node {
 public:
  static Scene* create();
  Scene();
  bool init() override;
};

}  // namespace engine
