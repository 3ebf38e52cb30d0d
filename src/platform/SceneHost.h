#pragma once

#include <cstdint>

namespace engine {
class Node;
}

// What the tutorial engine drives on the running scene; the base camp and the battle scene
// implement it (the one that does not have an operation ignores it).
class ISceneHost {
 public:
  virtual ~ISceneHost() = default;
  // Shows or hides the scene's explanation layer.
  virtual void SetExplainVisible(bool visible) = 0;
  // The battle scene's status (0 explanation, 8 running); the base camp ignores it.
  virtual void SetBattleStatus(uint8_t status) = 0;
  virtual void CloseAllOpenedPanel() = 0;
  // Opens the building information panel on the building; the battle scene ignores it.
  virtual void OpenBuildingInfoPanel(uint8_t building) = 0;
  // The control a tutorial target names, or null.
  virtual engine::Node* FindChild(int target) = 0;
};
