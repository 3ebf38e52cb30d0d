#pragma once

#include <string>

namespace engine {
class Node;
}

// Watches the world-view introduction the first start's download plays and, once its skip shows
// (the download done), touches the skip button, as a player who has seen enough would. Idle
// while no introduction is up.
class CWorldViewAnswerer {
 public:
  // One look at the running scene (null: none); the line to print, else empty.
  std::string Step(engine::Node* running);
  // "world view to scene N, skipped" once the skip's touch ended it (", its skip not taken" when
  // the touch missed), else empty.
  std::string Summary() const;

 private:
  bool seen_ = false;     // the introduction was up
  bool skipped_ = false;  // its skip was touched
  bool taken_ = false;    // and the touch ended it
  int scenes_ = 0;        // the last scene counter seen
};
