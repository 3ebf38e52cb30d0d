#pragma once

#include <initializer_list>

#include "app/BaseCampScene.h"
#include "engine/MenuItem.h"
#include "panels/kit/TagPath.h"

// How the scripted players find what the base camp shows.
namespace stage_nodes {

// The scene's child of the tag when it is of that type, else null.
template <class T>
T* Tagged(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}

// The scene's last child of that type (lists and dialogs carry no tag of their own).
template <class T>
T* Last(CBaseCampScene& camp) {
  T* found = nullptr;
  for (engine::Node* child : camp.getChildren()) {
    if (auto* typed = dynamic_cast<T*>(child)) found = typed;
  }
  return found;
}

// The enabled, visible button at the path of the running panel with the tag, pressed; false
// while either is not there yet.
inline bool Press(CBaseCampScene& camp, int tag, std::initializer_list<int> path) {
  engine::Node* panel = camp.getChildByTag(tag);
  if (panel == nullptr || !panel->isRunning()) return false;
  auto* button = FindAs<engine::MenuItem>(panel, path);
  if (button == nullptr || !button->isEnabled() || !button->isVisible()) return false;
  button->activate();
  return true;
}

}  // namespace stage_nodes
